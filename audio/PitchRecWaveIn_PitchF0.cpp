/*
 * Turns captured audio into one stream of notes by way of the library's continuous F0 estimator.
 * SetInstrument derives the frequency limits and the window size, and lets the settings override
 * them. Start sets up the estimator and then the worker, whose Run pulls queued samples, hands
 * them to the library and passes each returned record to Emit. Emit decides whether a record
 * sounds or ends a note. Stop ends the worker before it releases the estimator, because Run still
 * drains it on the way out.
 */
#include "audio/PitchRecWaveIn_PitchF0.h"

#include "Tutorio/kvClock.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecSettings.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {
// The twelfth root of two: twelve steps of it double the frequency.
constexpr float kSemitone = 1.0594631f;
constexpr float kLowestF0 = 22.05f;
constexpr float kHighestF0 = 4410.0f;
} // namespace

// Note 69 is 440 Hz. A lowest note of 69 goes down twelve semitones to 57, which is 220 Hz. Note 5
// would fall to -7, is held at 0 (about 8.2 Hz) and then raised to 22.05 Hz.
float F0LowerLimit(int32_t lowestNote) {
    float f = 440.0f * std::pow(kSemitone, static_cast<float>(std::max(0, lowestNote - 12) - 69));
    return f <= kLowestF0 ? kLowestF0 : f;
}

// A highest note of 69 goes up to 81, which is 880 Hz. Note 120 is held at 127, about 12.5 kHz,
// and then lowered to 4410 Hz.
float F0UpperLimit(int32_t highestNote) {
    float f = 440.0f * std::pow(kSemitone, static_cast<float>(std::min(127, highestNote + 12) - 69));
    return f >= kHighestF0 ? kHighestF0 : f;
}

// At 44100 Hz and a lowest fundamental of 220 Hz this is 3.5 * 44100 / 220 = 701.6, so 702
// samples.
int32_t F0WindowSize(float rate, float lowest) {
    // A lowest frequency from the settings may be as small as a float goes: the window stays within its range.
    const double samples = std::round(3.5 * rate / lowest);
    // The negated test also catches a NaN, for which every ordered comparison is false.
    if (!(samples >= 1.0))
        return 1;
    // The limit is tested in double, before the cast: converting a value outside the int32_t range
    // is undefined.
    return samples <= kMaxAnalysisWindow ? static_cast<int32_t>(samples) : kMaxAnalysisWindow;
}

PitchRecWaveIn_PitchF0::PitchRecWaveIn_PitchF0(PitchRecController* ownerController)
    : PitchRecWorkerAnalyze(ownerController) {}

PitchRecWaveIn_PitchF0::PitchRecWaveIn_PitchF0(PitchRecController* ownerController,
                                               const std::vector<std::string>& libraryNames)
    : PitchRecWorkerAnalyze(ownerController, libraryNames) {}

PitchRecWaveIn_PitchF0::~PitchRecWaveIn_PitchF0() {
    // The worker reads this object: it ends before any member goes.
    PitchRecWaveIn_PitchF0::Reset();
    HaltWorker();
}

bool PitchRecWaveIn_PitchF0::SetInstrument(const PitchRecInstrument* instrument) {
    // The same instrument type again changes nothing and returns false, so the settings are not
    // read a second time for it.
    if (!instrument || instrument->typeId == instrumentType)
        return false;
    // The worker reads the fields below, so it is halted before they are rewritten.
    HaltWorker();
    instrumentType = instrument->typeId;
    oversamp = 4.0f;
    accompanimentCancelling = 0;
    // 0 means not chosen: a size still 0 after the settings are read is derived from minF0.
    windowSize = 0;
    fftOver = 0;
    type = 2;
    noiseLevel = 50.0f;
    weiSpecMatch = 0.26f;
    weiEnvDif = 0.14f;
    centerOfGravityNorm = -1.0f;
    Confidence = 0.7f;
    AmplConfidence = 0.25f;
    CoefConfidence = 0.7f;
    AmplOffConfidence = 0.1f;
    CoefOffConfidence = 0.4f;
    minF0 = F0LowerLimit(instrument->LowestNote());
    maxF0 = F0UpperLimit(instrument->HighestNote());
    // Twice the upper limit, but no more than half the sample rate: 880 Hz gives 1760 Hz. This
    // uses the limit from the instrument; a maxF0 read from the settings below does not move it.
    maxAnaFreq = std::min(2.0f * maxF0, sampleRate / 2.0f);
    if (std::unique_ptr<kvINIFile> file = OpenPitchRecSettings()) {
        PitchRecSectionReader read(*file, "f0_PitchF0", instrument->typeId);
        read.ReadWindowSize("windowSize", windowSize);
        read.Read("fftOver", fftOver);
        read.Read("oversamp", oversamp);
        read.Read("type", type);
        read.Read("minF0", minF0);
        read.Read("maxF0", maxF0);
        read.Read("maxAnaFreq", maxAnaFreq);
        read.Read("noiseLevel", noiseLevel);
        read.Read("weiSpecMatch", weiSpecMatch);
        read.Read("weiEnvDif", weiEnvDif);
        read.Read("centerOfGravityNorm", centerOfGravityNorm);
        read.Read("Confidence", Confidence);
        read.Read("AmplConfidence", AmplConfidence);
        read.Read("CoefConfidence", CoefConfidence);
        read.Read("AmplOffConfidence", AmplOffConfidence);
        read.Read("CoefOffConfidence", CoefOffConfidence);
        read.Read("AccompCancelation", accompanimentCancelling);
        read.Read("ShowMoreData", ShowMoreData);
    }
    // A minimum of 0 or less (from the settings) would give no window.
    if (windowSize == 0 && minF0 > 0.0f)
        windowSize = F0WindowSize(sampleRate, minF0);
    // The base class has a windowSize of its own, hidden by the one here, so both must be set.
    PitchRecAnalyze::windowSize = windowSize;
    return PitchRecAnalyze::SetInstrument(instrument);
}

bool PitchRecWaveIn_PitchF0::Reset() {
    PitchRecAnalyze::Reset();
    windowSize = 0;
    PitchRecAnalyze::windowSize = 0;
    return true;
}

bool PitchRecWaveIn_PitchF0::Start() {
    if (IsRunning())
        return IsRunning();
    currentNote = kNoNote;
    double values[7] = {minF0, maxF0, maxAnaFreq, noiseLevel, weiSpecMatch, weiEnvDif, centerOfGravityNorm};
    // The estimator must be ready before the worker starts, since Run calls it without setting it
    // up. If this fails, no worker is started.
    if (!library.InitF0Estimate(windowSize, fftOver, static_cast<int32_t>(sampleRate), oversamp, type, values))
        return false;
    consumedFrames = 0;
    // Without a worker the estimator has no user, so it is released at once.
    if (!StartWorker())
        library.Deinit();
    return IsRunning();
}

bool PitchRecWaveIn_PitchF0::Stop() {
    bool stopped = StopWorker();
    library.Deinit();
    return stopped;
}

void PitchRecWaveIn_PitchF0::EmitAll(int32_t count) {
    // Each batch starts from blank records, while the vector keeps its storage between batches.
    records.assign(static_cast<size_t>(count), F0Info{});
    library.GetF0Info(records.data(), count);
    for (const F0Info& r : records)
        Emit(r);
}

void PitchRecWaveIn_PitchF0::AnalyseQueued() {
    for (;;) {
        // The library says how many frames it wants next, so the block size may differ from one
        // turn to the next.
        int32_t n = library.GetRequiredSampleFrames(0);
        if (n <= 0)
            return;
        work.resize(static_cast<size_t>(n) * static_cast<size_t>(channelCount));
        if (!TakeSamples(work.data(), work.size()))
            return;
        consumedFrames += n;
        int32_t k = library.Process(work.data(), n);
        // With no record to carry a time, the frames consumed so far move the analysis time on.
        if (k <= 0)
            analysisTime = startTime + FramesToMs(consumedFrames, sampleRate);
        else
            EmitAll(k);
    }
}

void PitchRecWaveIn_PitchF0::Run() {
    while (NextPass())
        AnalyseQueued();
    // What was captured before the stop is analysed too, then the estimator is drained.
    AnalyseQueued();
    // One call may not empty the estimator: it is asked again until it reports no more records.
    for (int32_t k = library.Finish(kFinishFlag); k > 0; k = library.Finish(kFinishFlag))
        EmitAll(k);
    // No further record can end a note that still sounds here, so it is closed at the current
    // clock time.
    if (currentNote != kNoNote) {
        auto t = static_cast<int32_t>(GetMilliseconds());
        analysisTime = t;
        EndNote(t);
    }
}

void PitchRecWaveIn_PitchF0::Emit(const F0Info& r) {
    // The record's time is in seconds from the start of capture: 1.5 s with a startTime of 2000
    // gives 3500 ms. Invalid records move analysisTime as well.
    auto t = static_cast<int32_t>(std::lround(std::lround(r.time * 1000.0) + static_cast<double>(startTime)));
    analysisTime = t;
    if (r.invalid != 0)
        return;
    int32_t cents = CentsFrom(6900, r.f0, OwnerReferenceA());
    // With the default limits, a frame of confidence 0.6, coefficient 0.5 and amplitude 0.2
    // neither posts a pitch nor ends the note. A coefficient of 0.3 with an amplitude of 0.05 ends
    // it.
    bool voiced =
        r.f0 > 0.0f && r.confidence >= Confidence && r.coefficient >= CoefConfidence && r.amplitude >= AmplConfidence;
    // A note ends where the estimator no longer holds it and the level is down: a weak frame within a note is a
    // momentary dropout, not the note's end.
    if (voiced)
        PostPitch(t, cents, VelocityOf(r.amplitude));
    else if (r.coefficient < CoefOffConfidence && r.amplitude < AmplOffConfidence)
        EndNote(t);
}

} // namespace kvLib
