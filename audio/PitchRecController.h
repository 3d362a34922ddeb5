#pragma once
// The object behind the pitch-recognition exports: it listens to a capture device, hands every block to the
// analyzer chosen for the use and the instrument, queues the analyzer's results for the host to poll, and can
// record the captured audio (WAVE) and the results (Standard MIDI File).

#include "Tutorio/SoundIn.h"
#include "Tutorio/kvChunkFile.h"
#include "Tutorio/kvFile.h"
#include "Tutorio/kvMutex.h"
#include "audio/PitchRecAnalyze.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecLevel.h"
#include "audio/kvAudioFile.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

// Channel codes of the results: the recognised notes and the unsmoothed stream.
constexpr uint8_t kPitchRecNotes = 20;
constexpr uint8_t kPitchRecRaw = 21;
// Message kinds of the results.
constexpr uint8_t kPitchRecNoteOff = 0x80;
constexpr uint8_t kPitchRecNoteOn = 0x90;
constexpr uint8_t kPitchRecControl = 0xB0;
constexpr uint8_t kPitchRecPitchBend = 0xE0;
constexpr uint8_t kPitchRecVolumeControl = 7;
constexpr uint8_t kPitchRecOffVelocity = 64;
constexpr int32_t kNoNote = 255;
constexpr int32_t kBendCentre = 8192;
constexpr int32_t kBendMax = 16383;

// Method numbers of the analyzers.
enum PitchRecMethod : int32_t {
    kMethodZeroCrossing = 0,
    kMethodEnvelopeZeroCrossing = 1,
    kMethodF0Tracker = 2,
    kMethodPercussive = 3,
    kMethodTransients = 4,
    kMethodClap = 5,
    kMethodNone = 6,
    kMethodWindowedF0 = 7,
};

// Uses of ApplyInstrument.
enum PitchRecUse : int32_t { kUseAccompaniment = 0, kUseTuner = 1, kUseAssessment = 2 };

struct PitchRecMessage {
    int32_t time = 0;
    uint8_t channel = 0;
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

class PitchRecController {
public:
    PitchRecController(kvLib::SoundIn* device, kvLib::SoundIn* secondSource = nullptr);
    ~PitchRecController();
    PitchRecController(const PitchRecController&) = delete;
    PitchRecController& operator=(const PitchRecController&) = delete;

    bool Prepare(float sampleRate);
    void SetMethod(int32_t method);
    void ApplyInstrument(const PitchRecInstrument* instrument, int32_t use, int32_t forcedMethod);
    bool Enable(bool on);
    bool IsActive();
    bool IsBusy();
    void SetTargetNote(int32_t note);
    bool SetAudioRecordFile(const char* path);
    bool EnableAudioRecord(bool on);
    bool SetMidiRecordFile(const char* path);
    bool EnableMidiRecord(bool on);
    bool SetPitchBendRange(int32_t range);
    bool PushMessage(int32_t time, uint8_t channel, uint8_t status, uint8_t data1, uint8_t data2);
    bool PopMessage(PitchRecMessage& out);
    void OnCaptureBlock(kvLib::kvAudioBuffer& block);

    kvLib::SoundIn* Device() const { return device; }
    int32_t CurrentMethod() const { return currentMethod; }
    float SampleRate() const { return sampleRate; }
    float ReferenceA() const { return referenceA; }
    void SetReferenceA(float hz) { referenceA = hz; }
    int32_t VoiceMode() const { return voiceMode; }
    void SetVoiceMode(bool on) { voiceMode = on ? 1 : 0; }
    bool PitchBendOutput() const { return pitchBendOutput != 0; }
    // Quiet input raised to the analyzers' level (PitchRecLevel); off unless asked for.
    void SetLevelTracking(bool on) { levelTracking = on; }
    bool LevelTracking() const { return levelTracking; }
    void SetPitchBendOutput(bool on) { pitchBendOutput = on ? 1 : 0; }
    bool RawStream() const { return rawStream != 0; }
    int32_t TargetNote() const { return targetNote; }
    float TargetFrequency() const { return targetFrequency; }
    int32_t PitchBendRange() const { return pitchBendRange; }
    // The current analyzer, for the tests: only while no other thread replaces it.
    kvLib::PitchRecAnalyze* Analyzer() const { return analyzer.get(); }

private:
    static void CaptureListener(kvLib::kvAudioBuffer& block, void* context);
    static void SecondListener(kvLib::kvAudioBuffer& block, void* context);
    void CloseMidiRecord();

    std::atomic<int32_t> voiceMode{0};
    std::atomic<uint8_t> pitchBendOutput{0};
    std::atomic<uint8_t> rawStream{0};
    float targetFrequency = 0.0f;
    int32_t targetNote = kNoNote;
    std::deque<int32_t> messages;
    kvLib::kvRWLock queueLock;
    kvLib::SoundIn* device;
    kvLib::SoundIn* secondSource;
    kvLib::kvMutex audioRecordLock;
    kvAudioFile audioRecordFile;
    uint8_t audioRecordFileSet = 0;
    uint8_t audioRecording = 0;
    kvLib::kvMutex midiRecordLock;
    kvLib::kvFile midiRecordPath{""};
    std::unique_ptr<kvLib::kvFile> midiRecordFile;
    std::unique_ptr<kvLib::kvChunkWriter> chunkWriter;
    uint8_t midiRecordFileSet = 0;
    uint8_t midiRecording = 0;
    int32_t pitchBendRange = 16384;
    int32_t lastMidiRecordTime = 0;
    kvLib::ChunkInfo trackChunk;
    std::atomic<float> referenceA{440.0f};
    std::atomic<float> sampleRate{44100.0f};
    int32_t currentMethod = 0;
    kvLib::kvRWLock analyzerLock;
    std::unique_ptr<kvLib::PitchRecAnalyze> analyzer;
    // Capture thread only.
    std::atomic<bool> levelTracking{false};
    kvLib::PitchRecLevel level;
    kvLib::kvAudioBuffer levelled;
};

// The analyzer of a method number; null for 6 and any number without one.
std::unique_ptr<kvLib::PitchRecAnalyze> CreatePitchRecAnalyzer(int32_t method, PitchRecController* owner);
