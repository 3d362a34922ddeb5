/*
 * Runs an analyzer's loop on its own thread: each accepted block signals the worker, NextPass
 * wakes on that signal or after 100 ms and polls, and notes leave through Post as messages to the
 * owner. keepRunning governs the loop, while the base running state decides whether blocks are
 * accepted. currentNote links one voiced frame to the next until EndNote clears it.
 */
#include "audio/PitchRecWorkerAnalyze.h"

#include "audio/PitchRecController.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

namespace {
constexpr int32_t kWakeSignal = 1;
constexpr int32_t kWaitMs = 100;
} // namespace

int32_t VelocityOf(float amplitude) {
    return std::min(127, static_cast<int32_t>(std::lround(amplitude * 64.0f)));
}

PitchRecWorkerAnalyze::PitchRecWorkerAnalyze(PitchRecController* ownerController) : PitchRecAnalyze(ownerController) {}

PitchRecWorkerAnalyze::PitchRecWorkerAnalyze(PitchRecController* ownerController,
                                             const std::vector<std::string>& libraryNames)
    : PitchRecAnalyze(ownerController), library(libraryNames) {}

bool PitchRecWorkerAnalyze::IsBusy() const {
    return worker.IsRunning();
}

void PitchRecWorkerAnalyze::AddSamples(const kvAudioBuffer& block) {
    if (!IsRunning())
        return;
    PitchRecAnalyze::AddSamples(block);
    worker.Signal(kWakeSignal);
}

// A negative analysisTime also counts as reached; false means that the worker ended first.
bool PitchRecWorkerAnalyze::WaitUntil(int32_t timeMs) {
    while (worker.IsRunning()) {
        int32_t analysed = analysisTime;
        if (analysed < 0 || analysed >= timeMs)
            return true;
        worker.WaitStop(kWaitMs);
    }
    return false;
}

bool PitchRecWorkerAnalyze::SetPriority(int32_t level) {
    return worker.SetPriority(level);
}

bool PitchRecWorkerAnalyze::StartWorker() {
    // The running flag goes up before the worker starts, so that no block between the two is dropped.
    PitchRecAnalyze::Start();
    // NextPass tests this flag first, so a thread started before it was set could end at once.
    keepRunning = true;
    if (!worker.Start(&PitchRecWorkerAnalyze::WorkerBody, this)) {
        keepRunning = false;
        PitchRecAnalyze::Stop();
    }
    return IsRunning();
}

bool PitchRecWorkerAnalyze::StopWorker() {
    worker.SetPriority(0);
    PitchRecAnalyze::Stop();
    HaltWorker();
    return !worker.IsRunning();
}

void PitchRecWorkerAnalyze::HaltWorker() {
    // The flag falls before the signal: a worker waiting in NextPass wakes, polls once more and
    // gets false on its next call.
    keepRunning = false;
    worker.Signal(kWakeSignal);
    worker.StopAndWait();
}

bool PitchRecWorkerAnalyze::NextPass() {
    if (!keepRunning)
        return false;
    worker.WaitSignal(kWaitMs, kWakeSignal);
    Poll();
    return true;
}

int32_t PitchRecWorkerAnalyze::WorkerBody(void* self) {
    static_cast<PitchRecWorkerAnalyze*>(self)->Run();
    return 0;
}

void PitchRecWorkerAnalyze::Post(int32_t time, uint8_t status, int32_t data1, int32_t data2) {
    if (owner)
        owner->PushMessage(time, kPitchRecNotes, status, static_cast<uint8_t>(data1), static_cast<uint8_t>(data2));
}

// The first voiced frame fixes the nearest note and later frames only bend it, one step per cent.
// With no note sounding, 6940 cents give note 69 and bend 8192 + 40 = 8232, sent as 40 and 64;
// 7080 cents then keep note 69 and send 8372 as 52 and 65. The note-on goes last, so volume and
// bend are already in place.
void PitchRecWorkerAnalyze::PostPitch(int32_t time, int32_t cents, int32_t velocity) {
    bool sounding = currentNote != kNoNote;
    int32_t note = sounding ? currentNote : (cents + 50) / 100;
    int32_t bend = std::clamp(cents - 100 * note + kBendCentre, 0, kBendMax);
    Post(time, kPitchRecControl, kPitchRecVolumeControl, velocity);
    Post(time, kPitchRecPitchBend, bend & 0x7F, (bend >> 7) & 0x7F);
    if (!sounding) {
        currentNote = note;
        Post(time, kPitchRecNoteOn, note, velocity);
    }
}

void PitchRecWorkerAnalyze::EndNote(int32_t time) {
    if (currentNote == kNoNote)
        return;
    Post(time, kPitchRecNoteOff, currentNote, kPitchRecOffVelocity);
    currentNote = kNoNote;
}

} // namespace kvLib
