#pragma once
// Analysis method 2: the outside library's continuous F0 estimator on a worker thread of its own, turned into
// one monophonic stream of note-on, volume, pitch-bend and note-off messages. The note is chosen at the onset;
// later changes of pitch travel as pitch bend.

#include "audio/PitchRecWorkerAnalyze.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace kvLib {

// The frequency limits from an instrument's first note range: an octave beyond each end, within 22.05-4410 Hz.
float F0LowerLimit(int32_t lowestNote);
float F0UpperLimit(int32_t highestNote);
// 3.5 periods of the lowest fundamental, rounded.
int32_t F0WindowSize(float sampleRate, float minF0);

class PitchRecWaveIn_PitchF0 : public PitchRecWorkerAnalyze {
public:
    explicit PitchRecWaveIn_PitchF0(PitchRecController* owner);
    // Binds the given analysis library instead of the one found by name.
    PitchRecWaveIn_PitchF0(PitchRecController* owner, const std::vector<std::string>& libraryNames);
    ~PitchRecWaveIn_PitchF0() override;

    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Reset() override;
    bool Start() override;
    bool Stop() override;
    void Run() override;

    // The emission rule for one estimator record (worker thread; public for the tests).
    void Emit(const F0Info& record);

    int32_t channelCount = 1;
    int32_t windowSize = 842;
    int32_t fftOver = 0;
    float oversamp = 4.0f;
    int32_t type = 2;
    float minF0 = 260.0f;
    float maxF0 = 2100.0f;
    float maxAnaFreq = 4400.0f;
    float noiseLevel = 50.0f;
    float weiSpecMatch = 0.26f;
    float weiEnvDif = 0.14f;
    float centerOfGravityNorm = -1.0f;
    float Confidence = 0.7f;
    float AmplConfidence = 0.25f;
    float CoefConfidence = 0.7f;
    float AmplOffConfidence = 0.1f;
    float CoefOffConfidence = 0.4f;
    int32_t ShowMoreData = 0;

private:
    void EmitAll(int32_t count);
    void AnalyseQueued();

    int64_t consumedFrames = 0;
    std::vector<float> work;
    std::vector<F0Info> records;
};

} // namespace kvLib
