#pragma once
// Analysis method 1: a window sliding by one sub-block; the envelope of its sub-blocks skips attacks and cuts
// decays, upward zero crossings are placed between samples, their distances clustered with an 8 % tolerance
// inside the instrument's range, and a ring of recent estimates steadies the note. On the capture thread.

#include "audio/PitchRecAnalyze.h"
#include "audio/PitchRecZeroCrossing.h"

#include <cstdint>
#include <vector>

namespace kvLib {

class PitchRecWaveIn2 : public PitchRecAnalyze {
public:
    static constexpr int kRing = 6;
    static constexpr int kMaxSubBlocks = 8;
    enum Stream { kSteadied = 0, kRaw = 1 };

    explicit PitchRecWaveIn2(PitchRecController* owner);
    ~PitchRecWaveIn2() override;

    void AddSamples(const kvAudioBuffer& block) override;
    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Start() override;

    float UpperLevel() const { return upperLevel; }
    float LowerLevel() const { return lowerLevel; }
    // The note decision on one estimate (public for the tests).
    void NoteDecision(PitchEstimate e);

    int32_t blockLength = 512;
    int32_t minStableCount = 2;
    float tolerance = 0.08f;
    float spreadFactor = 0.0015f;
    float jumpOctaves = 0.25f;
    int32_t historyDepth = 2;
    float minF0 = 20.0f;
    float maxF0 = 2000.0f;
    float strongFactor = 0.667f;
    float weakFactor = 0.5f;
    std::vector<float> buffer;
    int32_t fill = 0;
    int32_t hop = 0;
    int32_t doubleHop = 0;
    int32_t ringIndex = 0;
    PitchEstimate ring[kRing];
    PitchEstimate posted[2];

private:
    struct SubBlock {
        float maximum, minimum, peak, positiveThreshold, negativeThreshold;
    };
    // The window, the sub-block and the levels for a frequency range and an instrument type.
    void Configure(float lowest, float highest, int32_t typeId);
    // Analyses the window from offset t; answers how many samples it moves on.
    int32_t WindowAnalysis(int32_t t, PitchEstimate& e);
    void Store(const PitchEstimate& e);
    void Post(const PitchEstimate& e, int stream);
    bool NotePosted() const { return posted[kSteadied].rawNote != kNoNote; }

    SubBlock subBlocks[kMaxSubBlocks] = {};
    float crossings[kMaxCrossings][2] = {};
    DistanceCluster<float> clusters[kMaxClusters + 1];
};

} // namespace kvLib
