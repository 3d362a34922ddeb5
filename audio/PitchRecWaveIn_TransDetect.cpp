/*
 * Marks onsets in the captured audio with short notes of fixed pitch, using the library's
 * transient detector. SetInstrument loads the parameters; Run, on the worker, creates the
 * detector, feeds it full windows, drains it and releases it. Each record passes through
 * Transient, which posts the whole note at once, its end included. No sounding note is therefore
 * tracked between records, and none has to be closed when the worker ends.
 */
#include "audio/PitchRecWaveIn_TransDetect.h"

#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecSettings.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {
constexpr int32_t kOnsetNote = 69;
constexpr int32_t kOnsetNoteMs = 30;
// MIDI sends a 14-bit bend as two 7-bit bytes. This is the upper one; the standard centre of 8192
// gives 64, with 0 as the lower byte.
constexpr int32_t kBendCentreHigh = kBendCentre >> 7;
} // namespace

PitchRecWaveIn_TransDetect::PitchRecWaveIn_TransDetect(PitchRecController* ownerController)
    : PitchRecWorkerAnalyze(ownerController) {}

PitchRecWaveIn_TransDetect::PitchRecWaveIn_TransDetect(PitchRecController* ownerController,
                                                       const std::vector<std::string>& libraryNames)
    : PitchRecWorkerAnalyze(ownerController, libraryNames) {}

PitchRecWaveIn_TransDetect::~PitchRecWaveIn_TransDetect() {
    PitchRecWaveIn_TransDetect::Reset();
    HaltWorker();
}

bool PitchRecWaveIn_TransDetect::SetInstrument(const PitchRecInstrument* instrument) {
    // The type already set is refused with false, and its parameters stay as they are.
    if (!instrument || instrument->typeId == instrumentType)
        return false;
    // Run reads the parameters on the worker, so it must not be active while they are replaced.
    HaltWorker();
    instrumentType = instrument->typeId;
    windowSize = 6000, fftOver = 0, oversamp = 24.0f, startThresh = 1.2f, minConf = 1.6f, minAttStrength = 0.15f;
    minOff = 0.15f, lowFreq = 0.0f, highFreq = 550.0f, numpeaks = 4, mode = 5, evmode = 1, minLevel = 0.022f;
    Confidence = 0.7f, accompanimentCancelling = 0;
    if (std::unique_ptr<kvINIFile> file = OpenPitchRecSettings()) {
        PitchRecSectionReader read(*file, "f0_TransDetect", instrument->typeId);
        read.ReadWindowSize("windowSize", windowSize);
        read.Read("fftOver", fftOver);
        for (auto [key, value] : {std::pair<const char*, float*>{"oversamp", &oversamp},
                                  {"startThresh", &startThresh},
                                  {"minConf", &minConf},
                                  {"minAttStrength", &minAttStrength},
                                  {"minOff", &minOff},
                                  {"lowFreq", &lowFreq},
                                  {"highFreq", &highFreq}})
            read.Read(key, *value);
        read.Read("numpeaks", numpeaks);
        read.Read("mode", mode);
        read.Read("evmode", evmode);
        read.Read("minLevel", minLevel);
        read.Read("Confidence", Confidence);
        read.Read("AccompCancelation", accompanimentCancelling);
        read.Read("ShowMoreData", ShowMoreData);
    }
    // Keeps the base class's own windowSize equal to the one that hides it.
    PitchRecAnalyze::windowSize = windowSize;
    return PitchRecAnalyze::SetInstrument(instrument);
}

bool PitchRecWaveIn_TransDetect::Reset() {
    PitchRecAnalyze::Reset();
    windowSize = 0;
    PitchRecAnalyze::windowSize = 0;
    return true;
}

// Only the thread is started here. Run creates the detector, so a failure there ends the worker
// after Start has already returned.
bool PitchRecWaveIn_TransDetect::Start() {
    if (IsRunning())
        return IsRunning();
    return StartWorker();
}

bool PitchRecWaveIn_TransDetect::Stop() {
    PitchRecAnalyze::Stop();
    HaltWorker();
    return !worker.IsRunning();
}

void PitchRecWaveIn_TransDetect::TransientsOf(int32_t count) {
    // Blank records for the library to fill; they are then handled in the order it gives them.
    records.assign(static_cast<size_t>(count), TransientInfo{});
    library.GetTransientInfo(records.data(), count);
    for (const TransientInfo& r : records)
        Transient(r);
}

void PitchRecWaveIn_TransDetect::Run() {
    const double first[7] = {oversamp, startThresh, minConf, minAttStrength, minOff, lowFreq, highFreq};
    const int32_t modes[3] = {numpeaks, mode, evmode};
    // A window of 0 or less ends the run before the library is called, so there is nothing to
    // release on this path.
    if (windowSize <= 0 ||
        !library.InitTransDetect(windowSize, fftOver, static_cast<int32_t>(sampleRate), first, modes, minLevel))
        return;
    consumed = 0;
    work.resize(static_cast<size_t>(windowSize));
    auto analyseQueued = [&] {
        while (TakeSamples(work.data(), work.size())) {
            consumed += windowSize;
            int32_t k = library.Process(work.data(), windowSize);
            // Records bring their own times. A window without any moves the analysis time on by
            // the frames consumed.
            if (k > 0)
                TransientsOf(k);
            else
                analysisTime = startTime + FramesToMs(consumed, sampleRate);
        }
    };
    while (NextPass())
        analyseQueued();
    // What was captured before the stop is analysed too.
    analyseQueued();
    // Transients still held by the detector come out here, before it is released.
    for (int32_t k = library.Finish(kFinishFlag); k > 0; k = library.Finish(kFinishFlag))
        TransientsOf(k);
    library.Deinit();
}

void PitchRecWaveIn_TransDetect::Transient(const TransientInfo& r) {
    // Seconds from the start of capture become milliseconds on the controller's time scale: 0.25 s
    // with a startTime of 1000 gives 1250.
    auto t = static_cast<int32_t>(std::lround(std::lround(r.time * 1000.0) + static_cast<double>(startTime)));
    analysisTime = t;
    // A rejected record has still moved analysisTime, so progress shows without a note.
    if (r.invalid != 0 || r.confidence < Confidence)
        return;
    // A data byte holds 7 bits: a strength above 1 gives the loudest velocity, never a byte past 127.
    int32_t velocity = std::clamp(static_cast<int32_t>(std::lround(r.strength * 127.0f)), 0, 127);
    // A strength of 0.5 gives 63.5, rounded to 64, for both volume and velocity. Volume and a
    // centred bend go out before the note-on, so the note starts with them in force.
    Post(t, kPitchRecControl, kPitchRecVolumeControl, velocity);
    Post(t, kPitchRecPitchBend, 0, kBendCentreHigh);
    Post(t, kPitchRecNoteOn, kOnsetNote, velocity);
    // The end is posted now with a later time: an onset at 1250 ends at 1280.
    Post(t + kOnsetNoteMs, kPitchRecNoteOff, kOnsetNote, kPitchRecOffVelocity);
}

} // namespace kvLib
