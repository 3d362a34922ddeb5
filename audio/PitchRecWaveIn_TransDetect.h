#pragma once
// Analysis method 4: the outside library's transient detector on a worker thread; every confident transient
// becomes a 30 ms note A4.

#include "audio/PitchRecWorkerAnalyze.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {

class PitchRecWaveIn_TransDetect : public PitchRecWorkerAnalyze {
public:
    explicit PitchRecWaveIn_TransDetect(PitchRecController* owner);
    PitchRecWaveIn_TransDetect(PitchRecController* owner, const std::vector<std::string>& libraryNames);
    ~PitchRecWaveIn_TransDetect() override;

    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Reset() override;
    bool Start() override;
    bool Stop() override;
    void Run() override;

    // The transient rule for one detector record (worker thread; public for the tests).
    void Transient(const TransientInfo& record);

    int32_t channelCount = 1;
    int32_t windowSize = 6000;
    int32_t fftOver = 0;
    float oversamp = 24.0f;
    float startThresh = 1.2f;
    float minConf = 1.6f;
    float minAttStrength = 0.15f;
    float minOff = 0.15f;
    float lowFreq = 0.0f;
    float highFreq = 550.0f;
    int32_t numpeaks = 4;
    int32_t mode = 5;
    int32_t evmode = 1;
    float minLevel = 0.022f;
    float Confidence = 0.7f;
    int32_t ShowMoreData = 0;

private:
    void TransientsOf(int32_t count);

    int64_t consumed = 0;
    std::vector<float> work;
    std::vector<TransientInfo> records;
};

} // namespace kvLib
