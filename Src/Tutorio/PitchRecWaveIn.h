#pragma once
// The recognizer that hears a capture device itself: every captured block is analysed on the device's capture
// thread (the signal's period found in the time domain, turned into a key and a bend in cents, a note decided
// over consecutive blocks) and the notes are queued as the same packed MIDI-like messages the library's
// recognizer gives.

#include "Tutorio/PitchRec.h"
#include "Tutorio/TutorioSoundIn.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Tutorio {

// One analysed block; the previous block's record stays beside the current one.
struct PitchAnalysisState {
    static constexpr int32_t kNoNote = 255;

    double frequency = 0.0; // Hz, 0 = none
    int32_t bend = 0;       // cents from the note
    int32_t unused1 = 0, unused2 = 0;
    int32_t onsetTime = 0; // ms of the capture clock
    int32_t unused3 = 0;
    int32_t magnitude = 0;
    int32_t detectedNote = kNoNote;
    int32_t soundingNote = kNoNote;
    int32_t stabilityCount = 0;
    int32_t dominantPeak = 0;
    int32_t maximum = 0, minimum = 0;
    int32_t blockOnsetTime = 0, blockPeak = 0; // the loudest sample of the last onset sub-block
};

// One writer (the capture thread) and one reader: each message is two words, the time and the packed message.
class MessageRing {
public:
    static constexpr int32_t kCapacity = 256; // words

    MessageRing();
    ~MessageRing();
    MessageRing(const MessageRing&) = delete;
    MessageRing& operator=(const MessageRing&) = delete;

    // False, and nothing written, when the two words do not fit.
    bool Put(int32_t time, uint32_t message);
    // False, outputs untouched, when fewer than two words wait.
    bool Take(int32_t& time, uint32_t& message);
    int32_t Count() const { return count.load(std::memory_order_acquire); }

private:
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    std::atomic<int32_t> count{0};
    void* block = nullptr; // the storage's memory block, locked for the ring's life
    uint32_t* words = nullptr;
};

class PitchRecWaveIn : public PitchRec {
public:
    static constexpr int32_t kAnalysisRate = 44100;
    static constexpr int32_t kWindowAt44100 = 512;
    static constexpr int32_t kHistoryWindows = 4;
    static constexpr int32_t kHistoryDepthEntries = 6;
    static constexpr int32_t kOnsetSubBlock = kAnalysisRate / 86; // 512 samples
    static constexpr int32_t kIdleLevel = 20;
    static constexpr int32_t kSoundingLevel = 10;
    static constexpr int32_t kPeriodTolerance = 5;
    static constexpr int32_t kMaxCycles = 20;
    static constexpr int32_t kMaxCyclesPastNew = 10;
    static constexpr double kDefaultAFrequency = 440.0;
    static constexpr double kChangeThreshold = 0.25; // octave
    static constexpr double kSpreadTolerance = 0.0015;
    static constexpr int32_t kBendCentre = 8192;
    static constexpr int32_t kBendLargest = 16383;
    static constexpr int32_t kOffVelocity = 64;
    static constexpr uint8_t kOnsetController = 12;

    // Takes the device, which may be null; the recognizer owns it.
    explicit PitchRecWaveIn(SoundIn* device);
    ~PitchRecWaveIn() override;

    bool IsActive() override;
    int GetMeterLevel() override { return meter.load(std::memory_order_relaxed); }
    void SetAFrequency(int hz) override { aFrequency = hz; }
    void SetOnsetDetection(bool on, int level) override { onsetThreshold = on ? level : 0; }
    void SetWaveType(int type) override;
    void SetVoiceMode(bool on) override { voiceMode = on ? 1 : 0; }
    void SetPitchBend(bool on) override { pitchBendOutput = on ? 1 : 0; }
    void SetRawNoteOutput(bool on) override { rawNoteOutput = on ? 1 : 0; }
    void SetReservedFlag(bool on) override { reservedFlag = on ? 1 : 0; }
    bool Init(int rate) override;
    bool Enable(bool on) override;
    bool GetMessage(int& time, int& status, int& data1, int& data2) override;
    int GetMicVolume() override;
    bool SetMicVolume(int volume) override;
    bool GetPlayThru() override;
    bool SetPlayThru(bool on) override;
    int GetMicSource() override;
    bool SetMicSource(int index) override;
    int GetMicSources(PtrList<CharString>& list) override;
    // The capture clock the block times are stamped with, so that a caller learns each message's age.
    int GetSystemTime() override;

    // The device's callback: one captured block of raw PCM (8-bit unsigned or 16-bit signed frames).
    static void CaptureBlock(int32_t time, const uint8_t* data, int32_t length, void* context);

    const PitchAnalysisState& Current() const { return current; }
    int32_t ValidSamples() const { return validSamples; }
    double AFrequency() const { return aFrequency; }

private:
    void Capture(int32_t time, const uint8_t* data, int32_t length);
    void AnalyseBlock(int32_t time, int32_t windowLength, int32_t fresh);
    void DetectOnsets(int32_t time, int32_t windowLength, int32_t fresh);
    void DetectPeriod(const int16_t* window, int32_t windowLength, int32_t fresh);
    void DecideNote();
    void Emit();
    void Queue(int32_t time, uint8_t status, int32_t data1, int32_t data2);
    void QueueBend(uint8_t status);
    int32_t Velocity() const;
    void ClearHistories();

    SoundIn* device = nullptr;
    MessageRing* ring = nullptr;
    double frequencyHistory[kHistoryDepthEntries] = {};
    double changeHistory[kHistoryDepthEntries] = {};
    int32_t historyLength = 0;
    std::vector<int16_t> samples; // oldest first
    int32_t validSamples = 0;
    PitchAnalysisState current;
    PitchAnalysisState previous;
    // The settings below are set on any thread while the capture thread reads them.
    std::atomic<double> aFrequency{kDefaultAFrequency};
    int32_t window = kWindowAt44100;
    std::atomic<int32_t> onsetThreshold{0};
    int32_t historyDepth = 2;
    int32_t confirmations = 1;
    int32_t idleLevel = kIdleLevel;
    int32_t soundingLevel = kSoundingLevel;
    std::atomic<int32_t> voiceMode{0};
    int32_t waveType = 0;
    std::atomic<uint8_t> pitchBendOutput{0};
    std::atomic<uint8_t> rawNoteOutput{0};
    std::atomic<uint8_t> reservedFlag{0};
    int32_t fullScale = 127;                    // the loudest velocity's magnitude: 8-bit 127, 16-bit 32768
    int32_t subBlockPeak = 0, subBlockTime = 0; // the previous onset sub-block's, across blocks
    std::atomic<int32_t> meter{0};              // read on any thread, written on the capture thread
};

} // namespace Tutorio
