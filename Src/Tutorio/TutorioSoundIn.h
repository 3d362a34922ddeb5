#pragma once
// The practice library's own capture layer: an abstract device that hands raw PCM blocks, stamped with the
// milliseconds of the moment their last byte was captured, to one registered callback. The wave-in pitch detector
// is its consumer. Gain and input source follow the MIDI driver's microphone settings, reached through hooks that
// the driver registers (this library sits below it).

#include "Tutorio/PtrList.h"
#include "Tutorio/TutorioCharString.h"

#include <atomic>
#include <cstdint>

namespace Tutorio {

// (time in milliseconds, the block's bytes, their count, the registered context).
using CaptureCallback = void (*)(int32_t time, const uint8_t* data, int32_t length, void* context);

// The MIDI driver's microphone settings as the capture layer sees them.
struct MicInputSettings {
    double (*getGain)() = nullptr;
    void (*setGain)(double) = nullptr;
    int32_t (*getSource)() = nullptr;
    void (*setSource)(int32_t) = nullptr;
};
void SetMicInputSettings(const MicInputSettings& settings);
double GetMicInputGain();
void SetMicInputGain(double gain);
int32_t GetMicInputSource();
void SetMicInputSource(int32_t source);

class SoundIn {
public:
    static constexpr double kUnityGain = 1.0; // half of the mixer's volume range
    static constexpr int32_t kDefaultChannels = 2;
    static constexpr int32_t kDefaultBitsPerSample = 8;
    static constexpr int32_t kDefaultBytesPerFrame = 2;

    explicit SoundIn(intptr_t ownerValue = 0);
    virtual ~SoundIn() = default;
    SoundIn(const SoundIn&) = delete;
    SoundIn& operator=(const SoundIn&) = delete;

    virtual void SetCallback(CaptureCallback function, void* context);
    virtual bool Open(int rate);
    virtual bool Close();
    virtual bool Start();
    virtual bool Stop();
    virtual int GetSampleRate() { return sampleRate; }
    virtual bool SetSampleRate(int rate);
    virtual double GetGain() { return gain; }
    virtual bool SetGain(double value);
    virtual int GetPlayThru() { return playThru; }
    virtual bool SetPlayThru(int value);
    virtual int GetSource() { return source; }
    virtual bool SetSource(int index);
    // Puts the selectable inputs' names in the list (emptied first); their count. The base knows none.
    virtual int GetSources(PtrList<CharString>& list);

    bool IsRunning() const { return running != 0; }
    int32_t GetChannels() const { return channels; }
    int32_t GetBitsPerSample() const { return bitsPerSample; }
    int32_t GetBytesPerFrame() const { return bytesPerFrame; }
    int32_t GetFramesPerBlock() const { return framesPerBlock; }

protected:
    // Hands one captured block to the callback, when one is registered and the device runs.
    void Deliver(int32_t time, const uint8_t* data, int32_t length);

    std::atomic<uint8_t> running{0};
    double gain = kUnityGain;
    int32_t sampleRate = 0;
    int32_t playThru = 0;
    int32_t source = 0;
    CaptureCallback callback = nullptr;
    void* callbackContext = nullptr;
    intptr_t owner = 0;
    int32_t channels = kDefaultChannels;
    int32_t bitsPerSample = kDefaultBitsPerSample;
    int32_t bytesPerFrame = kDefaultBytesPerFrame;
    int32_t framesPerBlock = 0;
    int32_t bytesPerBlock = 0;
};

} // namespace Tutorio
