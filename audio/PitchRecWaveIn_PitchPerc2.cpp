/*
 * Feeds captured samples, one window at a time, to the library's percussive pitch detector and
 * turns its events into separate notes. SetInstrument loads the parameters; Run, on the worker,
 * creates the detector, processes the queue, drains what is left and releases the detector.
 * PitchPercMethod selects one of two detector set-ups, and Event takes that choice into account
 * when it applies the tuning factor. noteOnTime links Event with Run: Event stores the onset, and
 * Run uses it to close a note that has been held too long.
 */
#include "audio/PitchRecWaveIn_PitchPerc2.h"

#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"
#include "audio/PitchRecSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kvLib {

namespace {
constexpr int32_t kPerc2Method = 2;
constexpr int32_t kHeldNoteMs = 2000;
} // namespace

PitchRecWaveIn_PitchPerc2::PitchRecWaveIn_PitchPerc2(PitchRecController* ownerController)
    : PitchRecWorkerAnalyze(ownerController) {}

PitchRecWaveIn_PitchPerc2::PitchRecWaveIn_PitchPerc2(PitchRecController* ownerController,
                                                     const std::vector<std::string>& libraryNames)
    : PitchRecWorkerAnalyze(ownerController, libraryNames) {}

PitchRecWaveIn_PitchPerc2::~PitchRecWaveIn_PitchPerc2() {
    PitchRecWaveIn_PitchPerc2::Reset();
    HaltWorker();
}

// "1,0.5/2,0.25/3" gives the partials 1 and 2 with the weights 0.5 and 0.25; the lone 3 has no
// comma and is skipped. The old lists are cleared first, so a null or empty text leaves both
// empty.
void PitchRecWaveIn_PitchPerc2::SetPartialList(const char* text) {
    partials.clear();
    partialWeights.clear();
    if (!text || !*text)
        return;
    std::string all(text);
    size_t start = 0;
    for (;;) {
        size_t end = all.find('/', start);
        std::string entry = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t comma = entry.find(',');
        if (comma != std::string::npos) {
            std::string second = entry.substr(comma + 1);
            // Whatever follows a second comma is dropped: "1,0.5,9" has the weight 0.5.
            second = second.substr(0, second.find(','));
            // Both arrays grow together, so an index means the same entry in each. Text that is
            // not a number reads as 0 and still adds its entry.
            partials.push_back(std::strtod(entry.substr(0, comma).c_str(), nullptr));
            partialWeights.push_back(std::strtod(second.c_str(), nullptr));
        }
        // The last entry has no slash after it. A trailing slash only leaves an empty entry, which
        // adds nothing.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

bool PitchRecWaveIn_PitchPerc2::SetInstrument(const PitchRecInstrument* instrument) {
    // An instrument of the type already set returns false and leaves the parameters alone.
    if (!instrument || instrument->typeId == instrumentType)
        return false;
    // Run uses these parameters while it works, so the worker is halted before they change.
    HaltWorker();
    instrumentType = instrument->typeId;
    oversamp = 24.0f, startThresh = 2.7f, minConf = 2.7f, minAttStrength = 0.8f, minOff = 0.11f;
    lowFreq = 85.5f, highFreq = 9500.0f, windowSize = 6000, fftOver = 0, numpeaks = 26, mode = 5, evmode = 0;
    hoff = 0.2f, minLevel = 0.01f, histLen = 8.4f, evExpo = 0.6f, durFac = 1.2f, minF0 = 500.0f, maxF0 = 4500.0f;
    anaFreq = 6000.0f, avdur = 0.2f, avtoff = 0.007f, attenuateFac = 0.35f, bandW = 0.15f, comp = 0.05f;
    AmplConfidence = 0.25f, PitchPercMethod = kPerc2Method, accompanimentCancelling = 0;
    if (std::unique_ptr<kvINIFile> file = OpenPitchRecSettings()) {
        PitchRecSectionReader read(*file, "f0_PitchPerc2", instrument->typeId);
        read.Read("fftOver", fftOver);
        // Each key is paired with the address of its field, so a new float setting needs one more
        // pair here and a default above.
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
        for (auto [key, value] : {std::pair<const char*, float*>{"hoff", &hoff},
                                  {"minLevel", &minLevel},
                                  {"histLen", &histLen},
                                  {"evExpo", &evExpo},
                                  {"durFac", &durFac},
                                  {"minF0", &minF0},
                                  {"maxF0", &maxF0},
                                  {"anaFreq", &anaFreq},
                                  {"avdur", &avdur},
                                  {"avtoff", &avtoff},
                                  {"attenuateFac", &attenuateFac},
                                  {"bandW", &bandW},
                                  {"comp", &comp},
                                  {"tuneFac", &tuneFac},
                                  {"AmplConfidence", &AmplConfidence}})
            read.Read(key, *value);
        read.Read("AccompCancelation", accompanimentCancelling);
        read.Read("PitchPercMethod", PitchPercMethod);
        read.Read("ShowMoreData", ShowMoreData);
        read.ReadWindowSize("windowSize", windowSize);
        CharString list = file->GetString(CharString("f0_PitchPerc2"), CharString("partialList"), CharString(""));
        // The general section's list serves as the fallback for the instrument's own section: for
        // type 3, a list in "f0_PitchPerc2_3" wins over the one in "f0_PitchPerc2".
        list = file->GetString(CharString::Format("f0_PitchPerc2_%d", instrument->typeId), CharString("partialList"),
                               list);
        SetPartialList(list.GetText());
    }
    // The base class keeps a separate windowSize, which must match this one.
    PitchRecAnalyze::windowSize = windowSize;
    return PitchRecAnalyze::SetInstrument(instrument);
}

bool PitchRecWaveIn_PitchPerc2::Reset() {
    PitchRecAnalyze::Reset();
    windowSize = 0;
    PitchRecAnalyze::windowSize = 0;
    return true;
}

// The detector is created later, in Run. A true result therefore says that the worker runs, not
// that the library accepted the parameters.
bool PitchRecWaveIn_PitchPerc2::Start() {
    if (IsRunning())
        return IsRunning();
    currentNote = kNoNote;
    noteOnTime = 0;
    return StartWorker();
}

bool PitchRecWaveIn_PitchPerc2::Stop() {
    PitchRecAnalyze::Stop();
    HaltWorker();
    // The result tells whether the worker has really ended.
    return !worker.IsRunning();
}

// Packs the fields into the arrays the library expects. The order within each array is part of the
// call, so fields must not be moved.
bool PitchRecWaveIn_PitchPerc2::CreateDetector() {
    auto rate = static_cast<int32_t>(sampleRate);
    const int32_t modes[3] = {numpeaks, mode, evmode};
    if (PitchPercMethod == kPerc2Method) {
        // The fourth value is 0.0 where the other set-up passes minAttStrength. Run hands that
        // threshold and minLevel over separately, through SetTdThresholds.
        const double first[7] = {oversamp, startThresh, minConf, 0.0, minOff, lowFreq, highFreq};
        const double second[11] = {hoff,  0.0,     histLen, evExpo, durFac,      minF0,
                                   maxF0, anaFreq, avdur,   avtoff, attenuateFac};
        return library.InitPitchPerc2(windowSize, fftOver, rate, first, modes, second, partials, partialWeights, bandW,
                                      comp);
    }
    // Any method other than 2 comes here. tuneFac goes to the detector in this call, whereas the
    // set-up above does not receive it and leaves the tuning to Event.
    const double first[7] = {oversamp, startThresh, minConf, minAttStrength, minOff, lowFreq, highFreq};
    const double second[6] = {minF0, maxF0, durFac, attenuateFac, tuneFac, minLevel};
    return library.InitPitchPerc(windowSize, fftOver, rate, first, modes, second);
}

void PitchRecWaveIn_PitchPerc2::EventsOf(int32_t count) {
    records.assign(static_cast<size_t>(count), F0Info{});
    library.GetF0Info(records.data(), count);
    for (const F0Info& r : records)
        Event(r);
}

void PitchRecWaveIn_PitchPerc2::Run() {
    // The size is tested first, so no detector is created for an empty window, and the worker
    // simply ends.
    if (windowSize <= 0 || !CreateDetector())
        return;
    // Must follow CreateDetector, as it adjusts the detector just set up.
    library.SetTdThresholds(minLevel, minAttStrength);
    consumed = 0;
    work.resize(static_cast<size_t>(windowSize));
    auto analyseQueued = [&] {
        while (TakeSamples(work.data(), work.size())) {
            consumed += windowSize;
            int32_t k = library.Process(work.data(), windowSize);
            if (k >= 1) {
                EventsOf(k);
                // The events have already set the analysis time and the note state, so the timeout
                // check below is only for windows without an event.
                continue;
            }
            int32_t t = startTime + FramesToMs(consumed, sampleRate);
            analysisTime = t;
            // Checked once per window without an event, so a note may outlast the limit a little.
            // With an onset at 1000, a window at 3000 keeps the note and one at 3136 ends it.
            if (currentNote != kNoNote && t - noteOnTime > kHeldNoteMs) {
                EndNote(t);
                noteOnTime = 0;
            }
        }
    };
    while (NextPass())
        analyseQueued();
    // What was captured before the stop is analysed too.
    analyseQueued();
    // Events the detector still holds are fetched until none are left; only then may it be
    // released.
    for (int32_t k = library.Finish(kFinishFlag); k > 0; k = library.Finish(kFinishFlag))
        EventsOf(k);
    library.Deinit();
}

// Each valid event replaces the sounding note, even when the pitch is the same.
void PitchRecWaveIn_PitchPerc2::Event(const F0Info& r) {
    auto t = static_cast<int32_t>(std::lround(std::lround(r.time * 1000.0) + static_cast<double>(startTime)));
    analysisTime = t;
    if (r.invalid != 0)
        return;
    float f = r.f0;
    // Tuning comes before the conversion to cents, so that it shifts the chosen note as well. For
    // method 1 the detector was given the factor itself.
    if (PitchPercMethod > 1 && tuneFac != 1.0f)
        f *= tuneFac;
    int32_t cents = CentsFrom(6900, f, OwnerReferenceA());
    int32_t velocity = VelocityOf(r.amplitude);
    // The old note ends before the new one is judged: an event of amplitude 0.2 against a limit of
    // 0.25 leaves silence.
    EndNote(t);
    noteOnTime = 0;
    if (f > 0.0f && r.amplitude >= AmplConfidence) {
        PostPitch(t, cents, velocity);
        // Starts the count for the timeout in Run.
        noteOnTime = t;
    }
}

} // namespace kvLib
