#pragma once
// Analysis method 5: claps from the sample peaks of every captured block, on the capture thread. A note A4
// sounds from the first loud chunk until the first chunk without a loud sample.

#include "audio/PitchRecAnalyze.h"

#include <cstdint>

namespace kvLib {

class PitchRecWaveIn_Clap : public PitchRecAnalyze {
public:
    struct Peak {
        int32_t time = 0;
        float peak = 0.0f;
    };

    explicit PitchRecWaveIn_Clap(PitchRecController* owner);
    ~PitchRecWaveIn_Clap() override;

    void AddSamples(const kvAudioBuffer& block) override;
    bool SetInstrument(const PitchRecInstrument* instrument) override;

    Peak chunk;
    Peak clap;
    float clapThreshold = 0.63f;
};

} // namespace kvLib
