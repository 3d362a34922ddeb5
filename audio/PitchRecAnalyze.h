#pragma once
// Base of the pitch-recognition analyzers: the input sample queue fed from the capture thread, the analysis
// queues of the subclasses, the running state and the small conversions they share.

#include "Tutorio/kvAudioBuffer.h"
#include "Tutorio/kvMutex.h"

#include <atomic>
#include <cstdint>
#include <deque>

class PitchRecController;
struct PitchRecInstrument;

namespace kvLib {

// frames × 1000 / rate, rounded half away from zero.
int32_t FramesToMs(int64_t frames, float sampleRate);
// base + 1200 × log2(frequency / reference) rounded half away from zero; 0 for frequencies of 1e-10 or less.
int32_t CentsFrom(int32_t base, float frequency, float reference);

class PitchRecAnalyze {
public:
    explicit PitchRecAnalyze(PitchRecController* owner);
    virtual ~PitchRecAnalyze();
    PitchRecAnalyze(const PitchRecAnalyze&) = delete;
    PitchRecAnalyze& operator=(const PitchRecAnalyze&) = delete;

    virtual bool IsRunning() const;
    virtual bool IsBusy() const;
    virtual int32_t GetWindowSize() const;
    virtual void SetWindowSize(int32_t size);
    virtual void OnNotify(int32_t value);
    // On the capture thread: queues the block's first channel for the analysis.
    virtual void AddSamples(const kvAudioBuffer& block);
    virtual void SetInstrumentType(int32_t type);
    virtual bool WaitUntil(int32_t timeMs);
    virtual bool SetInstrument(const PitchRecInstrument* instrument);
    virtual bool Reset();
    virtual bool Start();
    virtual bool Stop();
    virtual bool Restart();
    virtual bool SetPriority(int32_t level);
    virtual void SetOption(uint8_t value);
    virtual void Run();
    virtual void Poll();

    int32_t StartTime() const { return startTime; }
    int32_t AnalysisTime() const { return analysisTime; }
    int32_t InstrumentType() const { return instrumentType; }
    uint8_t Option() const { return option; }

protected:
    // Moves exactly count samples from the input queue's front into out; false (nothing taken) when fewer wait.
    bool TakeSamples(float* out, size_t count);
    size_t QueuedSamples();
    void ClearAnalysisQueues();
    // With the sample lock held: moves the samples kept aside to the end of the input queue.
    void TakeOverflow();
    float OwnerReferenceA() const;

    PitchRecController* owner;
    kvRWLock analysisLock;
    int32_t reserved0 = 0;
    std::atomic<bool> running{false};
    float sampleRate;
    float upperLevel = 0.157f;
    float lowerLevel = 0.142f;
    int32_t windowSize = 0;
    int32_t instrumentType = -1;
    int32_t instrumentTypeId = 0;
    kvMutex sampleLock;
    std::deque<float> inputQueue;
    kvMutex firstQueueLock;
    std::deque<float> firstAnalysisQueue;
    kvMutex overflowLock;
    std::deque<float> overflowQueue;
    kvMutex secondQueueLock;
    std::deque<float> secondAnalysisQueue;
    std::deque<float> thirdAnalysisQueue;
    uint8_t accompanimentCancelling = 0;
    std::atomic<int32_t> startTime{-1};
    int32_t reserved1 = -1;
    std::atomic<int32_t> analysisTime{-1};
    int32_t reserved2 = 0;
    uint8_t option = 1;
};

} // namespace kvLib
