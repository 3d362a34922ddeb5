#pragma once
// Analysis method 0: the period of each loud analysis block from the distances between the peaks after its
// upward zero crossings, clustered with a 10 % tolerance, steadied over blocks by the voice mode, on the capture
// thread without a library or a thread of its own.

#include "audio/PitchRecAnalyze.h"
#include "audio/PitchRecZeroCrossing.h"

#include <cstdint>
#include <vector>

namespace kvLib {

class PitchRecWaveIn : public PitchRecAnalyze {
public:
    static constexpr int kHistory = 6;
    // A sub-block below this share of the sounding note's peak, followed by one this many times louder that reaches
    // the upper level threshold, is the note played again: repeated notes stay apart.
    static constexpr float kReattackDip = 0.5f;
    static constexpr float kReattackRise = 2.0f;

    explicit PitchRecWaveIn(PitchRecController* owner);
    ~PitchRecWaveIn() override;

    void AddSamples(const kvSampleBlock& block) override;
    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Start() override;
    bool Stop() override;

    float UpperLevel() const { return upperLevel; }
    float LowerLevel() const { return lowerLevel; }

    float strongFactor = 0.667f;
    float weakFactor = 0.5f;
    float freqHistory[kHistory] = {};
    float intervalHistory[kHistory] = {};
    std::vector<float> buffer;
    int32_t fill = 0;
    int32_t hop = 0;
    PitchEstimate current;
    PitchEstimate previous;
    float jumpOctaves = 0.25f;
    float spreadFactor = 0.0015f;
    int32_t blockLength = 512;
    int32_t historyDepth = 2;
    int32_t minStableCount = 1;
    // The loudest block since the steadied note began (0 while none sounds) and the peak of the last sub-block.
    float notePeak = 0.0f;
    float lastSubBlockPeak = 0.0f;

private:
    void AnalyseBlock(int32_t firstSampleTime);
    bool Reattack();
    void PeriodAnalysis(int32_t firstSampleTime);
    void NoteDecision(float frequency);
    void PostChanges();
    void ClearHistories();
};

} // namespace kvLib
