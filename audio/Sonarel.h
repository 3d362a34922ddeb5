#pragma once
// The exported API of the audio library `sonarel`: plain C functions, bound by name at run time.
// Integers are 32-bit signed unless marked otherwise; paths are 8-bit strings.
//
// Engine handles (soft synthesizer, pitch recognition, echo cancelling) are opaque pointer-sized values
// that the library looks up among its live engines; an unknown or freed handle is refused like a null one.
// Device objects (SONAREL_GetSoundOutInstance, SONAREL_GetSoundInInstance) are objects of the in-house audio
// classes that the caller uses and owns.

#include <cstdint>

extern "C" {

typedef void* SONAREL_HANDLE;
typedef void* SONAREL_BLOCK; // a global memory block (GlobalAlloc); the receiver frees it with GlobalFree

enum SonarelResult : int32_t {
    SONAREL_SUCCESS = 1,
    SONAREL_CANCEL = 0,
    SONAREL_INVALID_PARAMETER = -1,
    SONAREL_CANNOT_OPEN_MIDIFILE = -2,
    SONAREL_CANNOT_OPEN_SNDFONT = -3,
    SONAREL_CANNOT_CREATE_OUTPUTFILE = -4,
    SONAREL_CANNOT_SIZE_STREAM = -5,
    SONAREL_CANNOT_INIT_SOFTSYNTH = -6,
    SONAREL_CANNOT_OPEN_STREAM = -7,
    SONAREL_CANNOT_READ_MIDIFILE = -8,
    SONAREL_UNKNOWN_EXTENSION = -9,
    SONAREL_COMPRESSION_ERROR = -10,
};

enum SonarelPRecParameter : int32_t {
    SONAREL_PREC_ENABLE = 0,
    SONAREL_PREC_MICVOLUME = 1,
    SONAREL_PREC_MICPLAYTHRU = 2,
    SONAREL_PREC_MICSOURCE = 3,
    SONAREL_PREC_AFREQUENCY = 4,
    SONAREL_PREC_VOICEMODE = 5,
    SONAREL_PREC_PITCHBEND = 6,
    SONAREL_PREC_NOTEOFFTHRESHOLD = 7,
    SONAREL_PREC_WAVETYPE = 8,
    SONAREL_PREC_METERLEVEL = 9,
    SONAREL_PREC_HASMICPLAYTHRU = 10,
    SONAREL_PREC_INSTRUMENTTYPE = 11,
    SONAREL_PREC_INSTRUMENTNAME = 12,
    SONAREL_PREC_MICSOURCENAME = 13,
    SONAREL_PREC_AUDIORECORDFILE = 14,
    SONAREL_PREC_AUDIORECORDENABLE = 15,
    SONAREL_PREC_MIDIRECORDFILE = 16,
    SONAREL_PREC_MIDIRECORDENABLE = 17,
    SONAREL_PREC_PITCHBENDRANGE = 18,
    SONAREL_PREC_BUSY = 19,
    SONAREL_PREC_MICBUSY = 20,
};

enum SonarelSoftSynthParameter : int32_t {
    SONAREL_SOFTSYNTH_ENABLE = 0,
    SONAREL_SOFTSYNTH_VOLUME = 1,
    SONAREL_SOFTSYNTH_MASTERVOLUME = 2,
    SONAREL_SOFTSYNTH_SOURCE = 3,
    SONAREL_SOFTSYNTH_LATENCY = 4,
    SONAREL_SOFTSYNTH_SOURCENAME = 5,
};

#define SONAREL_API __attribute__((visibility("default")))

// Library and devices.
SONAREL_API int64_t SONAREL_GetSystemTime();
SONAREL_API int32_t SONAREL_SetDebugLevel(int32_t level);
SONAREL_API void* SONAREL_GetSoundOutInstance();
SONAREL_API void* SONAREL_GetSoundInInstance(const char* wavePath);
SONAREL_API int32_t SONAREL_SaveAsWave(const char* midiFilePath, const char* defaultFile, const char* sndFontPath,
                                       int32_t sampleRate);

// A part of the sound that the caller makes itself (its virtual instruments): the tracks whose device name it
// claims reach it instead of the synthesizer, and what it renders is added to every block before the limiter.
// Times are the synthesizer's: milliseconds of the file, the synthesizer's latency included.
typedef struct SONAREL_RENDERSOURCE {
    void* context;
    // The caller's number for the tracks of a device name, or -1 when the synthesizer plays them.
    int32_t (*claimTrack)(void* context, const char* deviceName);
    // A channel message of a claimed track: status with the track's MIDI channel, and its data bytes.
    void (*message)(void* context, int32_t part, int32_t timeMs, uint8_t status, uint8_t data1, uint8_t data2);
    // Adds the sound from startMs up to endMs, frames long, into left and right.
    void (*render)(void* context, int32_t startMs, int32_t endMs, float* left, float* right, int32_t frames);
} SONAREL_RENDERSOURCE;
// SONAREL_SaveAsWave with the caller's part mixed in; a null source renders as SONAREL_SaveAsWave does.
SONAREL_API int32_t SONAREL_SaveAsWaveWithSource(const char* midiFilePath, const char* defaultFile,
                                                 const char* sndFontPath, int32_t sampleRate,
                                                 const SONAREL_RENDERSOURCE* source);

// Soft synthesizer.
SONAREL_API SONAREL_HANDLE SONAREL_InitSoftSynth(const char* sndFontPath, int32_t sampleRate);
SONAREL_API SONAREL_HANDLE SONAREL_InitSoftSynthCustom(const char* sndFontPath, int32_t sampleRate, void* soundOut);
SONAREL_API int32_t SONAREL_FreeSoftSynth(SONAREL_HANDLE handle);
SONAREL_API int32_t SONAREL_SetSoftSynthParameter(SONAREL_HANDLE handle, int32_t param, intptr_t value);
SONAREL_API int32_t SONAREL_GetSoftSynthParameter(SONAREL_HANDLE handle, int32_t param, intptr_t* value);
SONAREL_API int32_t SONAREL_GetSoftSynthSources(SONAREL_HANDLE handle, int32_t* count, SONAREL_BLOCK* names);
SONAREL_API int32_t SONAREL_GetSoftSynthBankInfo(SONAREL_HANDLE handle, int32_t slot, int32_t bank, int32_t* count,
                                                 SONAREL_BLOCK* names);
SONAREL_API int32_t SONAREL_GetSoftSynthPatchInfo(SONAREL_HANDLE handle, int32_t slot, int32_t bank, int32_t preset,
                                                  int32_t* count, SONAREL_BLOCK* names);
SONAREL_API int32_t SONAREL_SendSoftSynthMessage(SONAREL_HANDLE handle, uint32_t timeStamp, uint32_t message);
SONAREL_API int32_t SONAREL_GetSoftSynthBuffer(SONAREL_HANDLE handle, uint32_t timeStamp, float** channels,
                                               int32_t channelCount, int32_t frameCount);
// The slot that SONAREL_LoadSoftSynthBank takes to unload every bank.
#define SONAREL_ALL_SLOTS (-255)
SONAREL_API int32_t SONAREL_LoadSoftSynthBank(SONAREL_HANDLE handle, int32_t slot, const char* sndFontPath);
SONAREL_API int32_t SONAREL_FlushSoftSynthMIDIQueue(SONAREL_HANDLE handle);

// Pitch recognition.
SONAREL_API SONAREL_HANDLE SONAREL_InitPitchRec(int32_t sampleRate);
SONAREL_API SONAREL_HANDLE SONAREL_InitPitchRecCustom(int32_t sampleRate, void* soundIn);
SONAREL_API int32_t SONAREL_FreePitchRec(SONAREL_HANDLE handle);
SONAREL_API int32_t SONAREL_SetPRecParameter(SONAREL_HANDLE handle, int32_t param, intptr_t value);
SONAREL_API int32_t SONAREL_GetPRecParameter(SONAREL_HANDLE handle, int32_t param, intptr_t* value);
SONAREL_API int32_t SONAREL_GetPRecSources(SONAREL_HANDLE handle, int32_t* count, SONAREL_BLOCK* names);
SONAREL_API int32_t SONAREL_GetPRecMessage(SONAREL_HANDLE handle, int32_t* timeStamp, uint32_t* message);

// Echo cancelling.
SONAREL_API SONAREL_HANDLE SONAREL_InitAEC(int32_t instrument);
SONAREL_API int32_t SONAREL_FreeAEC(SONAREL_HANDLE handle);
SONAREL_API int32_t SONAREL_SetAECParameter(SONAREL_HANDLE handle, int32_t param, float value);
SONAREL_API int32_t SONAREL_GetAECParameter(SONAREL_HANDLE handle, int32_t param, float* value);
SONAREL_API int32_t SONAREL_PerformAEC(SONAREL_HANDLE handle, const char* srcPath, const char* dstPath);

} // extern "C"
