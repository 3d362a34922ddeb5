/*
 * Samples come in on the capture thread through AddSamples and wait in one input queue until the
 * analysis takes them out in fixed amounts. If the analysis holds that queue, the block goes to an
 * overflow queue, which is joined on later in its original order. Where both locks are needed, the
 * sample lock is taken before the overflow lock. Start resets the times to -1, and the first block
 * after it sets the start of the run.
 */
#include "audio/PitchRecAnalyze.h"

#include "audio/PitchRecController.h"
#include "audio/PitchRecInstrument.h"

#include <cmath>
#include <mutex>

namespace kvLib {

int32_t FramesToMs(int64_t frames, float rate) {
    if (rate <= 0.0f)
        return 0;
    return static_cast<int32_t>(std::lround(static_cast<double>(frames) * 1000.0 / rate));
}

// A bad frequency or reference gives 0, not base. With base 6900, 880 Hz against 440 Hz is one
// octave, so the result is 8100.
int32_t CentsFrom(int32_t base, float frequency, float reference) {
    if (frequency <= 1e-10f || reference <= 0.0f)
        return 0;
    float octaves = std::log10(frequency / reference) * 3.321928094887362f;
    return base + static_cast<int32_t>(std::lround(1200.0f * octaves));
}

// The rate is copied once here, so a controller that changes its rate must build a new analyzer.
PitchRecAnalyze::PitchRecAnalyze(PitchRecController* ownerController)
    : owner(ownerController), sampleRate(ownerController ? ownerController->SampleRate() : 44100.0f) {}

PitchRecAnalyze::~PitchRecAnalyze() = default;

bool PitchRecAnalyze::IsRunning() const {
    return running;
}

bool PitchRecAnalyze::IsBusy() const {
    return false;
}

int32_t PitchRecAnalyze::GetWindowSize() const {
    return windowSize;
}

void PitchRecAnalyze::SetWindowSize(int32_t size) {
    windowSize = size;
}

void PitchRecAnalyze::OnNotify(int32_t) {}

void PitchRecAnalyze::AddSamples(const kvAudioBuffer& block) {
    if (!IsRunning() || block.ChannelCount() < 1 || block.frameCount <= 0)
        return;
    if (startTime < 0) {
        startTime = block.timeStamp;
        analysisTime = block.timeStamp;
        std::lock_guard<kvMutex> aside(overflowLock);
        overflowQueue.clear();
    }
    const float* samples = block.Channel(0);
    // The capture thread never waits for the analysis: while it holds the queue, the block is kept aside.
    if (!sampleLock.TryLock()) {
        std::lock_guard<kvMutex> aside(overflowLock);
        overflowQueue.insert(overflowQueue.end(), samples, samples + block.frameCount);
        return;
    }
    // Samples kept aside are older than this block, so they go in first to keep the stream in time
    // order.
    TakeOverflow();
    inputQueue.insert(inputQueue.end(), samples, samples + block.frameCount);
    sampleLock.Unlock();
}

void PitchRecAnalyze::TakeOverflow() {
    std::lock_guard<kvMutex> aside(overflowLock);
    inputQueue.insert(inputQueue.end(), overflowQueue.begin(), overflowQueue.end());
    overflowQueue.clear();
}

void PitchRecAnalyze::SetInstrumentType(int32_t type) {
    instrumentType = type;
}

bool PitchRecAnalyze::WaitUntil(int32_t) {
    return true;
}

bool PitchRecAnalyze::SetInstrument(const PitchRecInstrument* instrument) {
    ClearAnalysisQueues();
    if (instrument)
        instrumentTypeId = instrument->typeId;
    return true;
}

bool PitchRecAnalyze::Reset() {
    Stop();
    ClearAnalysisQueues();
    return true;
}

bool PitchRecAnalyze::Start() {
    startTime = -1;
    reserved1 = -1;
    analysisTime = -1;
    reserved2 = 0;
    ClearAnalysisQueues();
    running = true;
    return IsRunning();
}

// The flag falls before the lock is taken, so later blocks are turned away while the waiting
// samples are joined on.
bool PitchRecAnalyze::Stop() {
    running = false;
    // Blocks kept aside when capture ends are analysed with the rest, not lost.
    std::lock_guard<kvMutex> hold(sampleLock);
    TakeOverflow();
    return !IsRunning();
}

// A stopped analyzer stays stopped.
bool PitchRecAnalyze::Restart() {
    if (IsRunning()) {
        Stop();
        Start();
    } else {
        Stop();
    }
    return true;
}

bool PitchRecAnalyze::SetPriority(int32_t) {
    return false;
}

void PitchRecAnalyze::SetOption(uint8_t value) {
    if (value != option)
        option = value;
}

void PitchRecAnalyze::Run() {}

void PitchRecAnalyze::Poll() {}

bool PitchRecAnalyze::TakeSamples(float* out, size_t count) {
    std::lock_guard<kvMutex> hold(sampleLock);
    if (count == 0 || inputQueue.size() < count)
        return false;
    std::copy_n(inputQueue.begin(), count, out);
    inputQueue.erase(inputQueue.begin(), inputQueue.begin() + static_cast<std::ptrdiff_t>(count));
    return true;
}

// Samples still kept aside are not counted.
size_t PitchRecAnalyze::QueuedSamples() {
    std::lock_guard<kvMutex> hold(sampleLock);
    return inputQueue.size();
}

// The inner scope releases the first lock before the second is taken, so the two are not held
// together.
void PitchRecAnalyze::ClearAnalysisQueues() {
    {
        std::lock_guard<kvMutex> hold(firstQueueLock);
        firstAnalysisQueue.clear();
    }
    std::lock_guard<kvMutex> hold(secondQueueLock);
    secondAnalysisQueue.clear();
}

// Read from the controller at each call, so a new reference takes effect without a restart.
float PitchRecAnalyze::OwnerReferenceA() const {
    return owner ? owner->ReferenceA() : 440.0f;
}

} // namespace kvLib
