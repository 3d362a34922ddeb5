#pragma once
// Analysis method 3: the outside library's percussive pitch detector on a worker thread. Every reported event
// ends the sounding note and, with a pitch and enough amplitude, starts a new one; a note that no event ends is
// closed after two seconds.

#include "audio/PitchRecWorkerAnalyze.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kvLib {

class PitchRecWaveIn_PitchPerc2 : public PitchRecWorkerAnalyze {
public:
    explicit PitchRecWaveIn_PitchPerc2(PitchRecController* owner);
    PitchRecWaveIn_PitchPerc2(PitchRecController* owner, const std::vector<std::string>& libraryNames);
    ~PitchRecWaveIn_PitchPerc2() override;

    bool SetInstrument(const PitchRecInstrument* instrument) override;
    bool Reset() override;
    bool Start() override;
    bool Stop() override;
    void Run() override;

    // The event rule for one detector record (worker thread; public for the tests).
    void Event(const F0Info& record);
    // Splits "a,b/c,d" into the two partial arrays (entries of fewer than two parts add nothing).
    void SetPartialList(const char* text);

    int32_t channelCount = 1;
    int32_t windowSize = 6000;
    int32_t fftOver = 0;
    float oversamp = 24.0f;
    float startThresh = 2.7f;
    float minConf = 2.7f;
    float minAttStrength = 0.8f;
    float minOff = 0.11f;
    float lowFreq = 85.5f;
    float highFreq = 9500.0f;
    int32_t numpeaks = 26;
    int32_t mode = 5;
    int32_t evmode = 0;
    float hoff = 0.2f;
    float minLevel = 0.01f;
    float histLen = 8.4f;
    float evExpo = 0.6f;
    float durFac = 1.2f;
    float minF0 = 500.0f;
    float maxF0 = 4500.0f;
    float anaFreq = 6000.0f;
    float avdur = 0.2f;
    float avtoff = 0.007f;
    float attenuateFac = 0.35f;
    float bandW = 0.15f;
    float comp = 0.05f;
    float tuneFac = 1.0f;
    std::vector<double> partials;
    std::vector<double> partialWeights;
    float AmplConfidence = 0.25f;
    int32_t PitchPercMethod = 2;
    int32_t ShowMoreData = 0;
    int32_t noteOnTime = 0;

private:
    bool CreateDetector();
    void EventsOf(int32_t count);

    int64_t consumed = 0;
    std::vector<float> work;
    std::vector<F0Info> records;
};

} // namespace kvLib
