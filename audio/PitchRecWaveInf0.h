#pragma once
// Analysis method 7: overlapping windows of the signal, each handed to the outside library's single-window
// estimator, turned into the same monophonic note stream as the F0 tracker; a window's peak level ends a note.

#include "audio/PitchRecWorkerAnalyze.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace kvLib {

class PitchRecWaveInf0 : public PitchRecWorkerAnalyze {
public:
    explicit PitchRecWaveInf0(PitchRecController* owner);
    PitchRecWaveInf0(PitchRecController* owner, const std::vector<std::string>& libraryNames);
    ~PitchRecWaveInf0() override;

    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Reset() override;
    bool Start() override;
    bool Stop() override;
    void Run() override;

    // One window's decision (worker thread; public for the tests).
    void AnalyseWindow(const float* window, int32_t windowTimeMs);

    int32_t windowSize = 512;
    int32_t type = 2;
    int32_t windowShift = 100;
    int32_t fftSize = 512;
    float minF0 = 60.0f;
    float maxF0 = 2000.0f;
    float maxAnaFreq = 11025.0f;
    float noiseLevel = 50.0f;
    float weiSpecMatch = 0.23f;
    float weiEnvDif = 0.22f;
    float Confidence = 0.7f;
    float AmplConfidence = 0.25f;
    float AmplOffConfidence = 0.1f;
    int32_t ShowMoreData = 0;

private:
    float Estimate(const float* window, float* confidence);
    bool MoveOneShift();

    std::deque<float> buffer;
    std::vector<float> windowBuffer;
    int64_t position = 0;
};

} // namespace kvLib
