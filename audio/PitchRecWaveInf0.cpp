/*
 * Finds the pitch of overlapping windows of captured samples and turns it into a monophonic note
 * stream. On the worker, Run moves samples into buffer one shift at a time; once a full window is
 * there, AnalyseWindow measures its peak, asks the library for a pitch and posts or ends the note.
 * Run then drops one shift from the front, so that neighbouring windows overlap when the shift is
 * shorter than the window. SetInstrument keeps the shift within the window, which this sliding
 * relies on.
 */
#include "audio/PitchRecWaveInf0.h"

#include "Tutorio/kvClock.h"
#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecSettings.h"
#include "audio/PitchRecWaveIn_PitchF0.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {
constexpr int32_t kShiftAt44100 = 512;
} // namespace

PitchRecWaveInf0::PitchRecWaveInf0(PitchRecController* ownerController) : PitchRecWorkerAnalyze(ownerController) {}

PitchRecWaveInf0::PitchRecWaveInf0(PitchRecController* ownerController, const std::vector<std::string>& libraryNames)
    : PitchRecWorkerAnalyze(ownerController, libraryNames) {}

PitchRecWaveInf0::~PitchRecWaveInf0() {
    PitchRecWaveInf0::Reset();
    HaltWorker();
}

bool PitchRecWaveInf0::SetInstrument(const PitchRecInstrument* instrument) {
    if (!instrument || instrument->typeId == instrumentType)
        return false;
    HaltWorker();
    instrumentType = instrument->typeId;
    accompanimentCancelling = 0;
    // Scales the shift with the sample rate to keep its duration about the same: 22050 Hz gives
    // 256 samples and 48000 Hz gives 557.
    windowShift = static_cast<int32_t>(sampleRate) * kShiftAt44100 / 44100;
    windowSize = 0;
    fftSize = 512;
    type = 2;
    minF0 = F0LowerLimit(instrument->LowestNote());
    maxF0 = F0UpperLimit(instrument->HighestNote());
    maxAnaFreq = std::min(2.0f * maxF0, sampleRate / 2.0f);
    noiseLevel = 50.0f;
    weiSpecMatch = 0.26f;
    weiEnvDif = 0.14f;
    Confidence = 0.7f;
    AmplConfidence = 0.25f;
    AmplOffConfidence = 0.1f;
    if (std::unique_ptr<kvINIFile> file = OpenPitchRecSettings()) {
        // The section is shared with PitchRecWaveIn_PitchF0, so a key that both read changes both
        // methods.
        PitchRecSectionReader read(*file, "f0_PitchF0", instrument->typeId);
        read.ReadWindowSize("windowShift", windowShift);
        read.ReadWindowSize("fftSize", fftSize);
        read.ReadWindowSize("windowSize", windowSize);
        read.Read("type", type);
        read.Read("minF0", minF0);
        read.Read("maxF0", maxF0);
        read.Read("maxAnaFreq", maxAnaFreq);
        read.Read("noiseLevel", noiseLevel);
        read.Read("weiSpecMatch", weiSpecMatch);
        read.Read("weiEnvDif", weiEnvDif);
        read.Read("Confidence", Confidence);
        read.Read("AmplConfidence", AmplConfidence);
        read.Read("AmplOffConfidence", AmplOffConfidence);
        read.Read("AccompCancelation", accompanimentCancelling);
        read.Read("ShowMoreData", ShowMoreData);
    }
    // A size still at 0 is derived from the lowest frequency; a minimum of 0 or less leaves it at
    // 0, and Run then analyses nothing.
    if (windowSize == 0 && minF0 > 0.0f)
        windowSize = F0WindowSize(sampleRate, minF0);
    PitchRecAnalyze::windowSize = windowSize;
    // Run erases one shift from a buffer that is only known to hold one window. A longer shift
    // would erase past its end.
    windowShift = std::min(windowShift, windowSize);
    return PitchRecAnalyze::SetInstrument(instrument);
}

bool PitchRecWaveInf0::Reset() {
    PitchRecAnalyze::Reset();
    windowSize = 0;
    PitchRecAnalyze::windowSize = 0;
    return true;
}

bool PitchRecWaveInf0::Start() {
    if (IsRunning())
        return IsRunning();
    currentNote = kNoNote;
    return StartWorker();
}

bool PitchRecWaveInf0::Stop() {
    return StopWorker();
}

// The order of the values is fixed by the library call. The estimate covers windowSize samples, so
// window must hold at least that many.
float PitchRecWaveInf0::Estimate(const float* window, float* confidence) {
    const float values[7] = {sampleRate, minF0, maxF0, maxAnaFreq, noiseLevel, weiSpecMatch, weiEnvDif};
    return library.Mmf02(window, windowSize, fftSize, type, values, confidence);
}

bool PitchRecWaveInf0::MoveOneShift() {
    // A shift of 0 would take nothing and still report success, and the loop in Run would never
    // end.
    if (windowShift <= 0)
        return false;
    std::vector<float> moved(static_cast<size_t>(windowShift));
    if (!TakeSamples(moved.data(), moved.size()))
        return false;
    buffer.insert(buffer.end(), moved.begin(), moved.end());
    return true;
}

void PitchRecWaveInf0::Run() {
    buffer.clear();
    position = 0;
    // A negative size is raised to 0 first, as the conversion to size_t would make it huge.
    windowBuffer.assign(static_cast<size_t>(std::max(windowSize, 0)), 0.0f);
    float warmUp = 0.0f;
    if (windowSize > 0)
        Estimate(windowBuffer.data(), &warmUp);
    auto analyseQueued = [this] {
        while (windowSize > 0 && MoveOneShift()) {
            // With a window of 702 and a shift of 512, the first shift is too short. The second
            // makes 1024: one window is analysed, 512 samples go and 512 stay for the next.
            if (buffer.size() < static_cast<size_t>(windowSize))
                continue;
            std::copy_n(buffer.begin(), windowSize, windowBuffer.begin());
            // position is the first frame of the window, so a pitch is dated at the window's
            // start.
            AnalyseWindow(windowBuffer.data(), FramesToMs(position, sampleRate));
            buffer.erase(buffer.begin(), buffer.begin() + windowShift);
            position += windowShift;
        }
    };
    while (NextPass())
        analyseQueued();
    // Takes in what was queued between the last pass and the stop.
    analyseQueued();
    // No later window can end this note, so it is closed at the current clock time.
    if (currentNote != kNoNote) {
        auto t = static_cast<int32_t>(GetMilliseconds());
        analysisTime = t;
        EndNote(t);
    }
}

void PitchRecWaveInf0::AnalyseWindow(const float* window, int32_t windowTimeMs) {
    int32_t t = windowTimeMs + startTime;
    analysisTime = t;
    float peak = 0.0f;
    // The estimator returns no level, so the largest absolute sample stands for loudness, in the
    // velocity and in the note-off test.
    for (int32_t i = 0; i < windowSize; ++i)
        peak = std::max(peak, std::fabs(window[i]));
    float confidence = 0.0f;
    float f0 = Estimate(window, &confidence);
    int32_t cents = CentsFrom(6900, f0, OwnerReferenceA());
    // A window without a confident pitch ends the note only when it is quiet: with a limit of 0.1,
    // a peak of 0.3 lets the note sound on and a peak of 0.05 ends it.
    if (f0 > 0.0f && confidence >= Confidence)
        PostPitch(t, cents, VelocityOf(peak));
    else if (peak < AmplOffConfidence)
        EndNote(t);
}

} // namespace kvLib
