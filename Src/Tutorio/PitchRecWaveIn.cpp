/*
 * Recognizes notes in captured audio and queues them as MIDI-like messages. The device calls
 * CaptureBlock; Capture reduces the block to one channel at kAnalysisRate and appends it to
 * samples; AnalyseBlock measures the level, looks for a period through DetectPeriod and
 * DecideNote, and has Emit queue what changed between previous and current. GetMessage takes the
 * messages from the ring, which is built for one writing and one reading thread. Blocks are
 * ignored until Init has sized the history, and Enable starts the device.
 */
#include "Tutorio/PitchRecWaveIn.h"

#include "Tutorio/kvClock.h"

#include "Platform/Win32/GlobalMemory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tutorio {

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kRawChannel = 0x01;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kBendStatus = 0xE0;
constexpr uint8_t kOnsetOn = 127;
constexpr int32_t kLargestVelocity = 127;
constexpr int32_t kCentsOfA4 = 6900;
constexpr int32_t kCentsPerOctave = 1200;
constexpr int32_t kCentsPerKey = 100;
constexpr int32_t kLargestKey = 127;
constexpr double kFirstChange = 3.0;
constexpr double kChangeFloor = 0.0001;
constexpr int32_t kClusterSums = 3;
// Threshold factors by wave type: the dominant side's and the other side's share of the block's extremes.
constexpr double kFactorA[] = {0.667, 0.9};
constexpr double kFactorB[] = {0.5, 0.9};
constexpr int32_t kWaveTypes = 2;

// Shared by every recognizer, as the rising and falling edges of one input are.
std::atomic<bool> onsetFlag{false};

// time belongs to the end of the window, so earlier samples give earlier times: kAnalysisRate
// samples before the end gives time - 1000.
int32_t MsAt(int32_t time, int32_t index, int32_t windowLength) {
    return time + (index - windowLength) * 1000 / PitchRecWaveIn::kAnalysisRate;
}

uint32_t Pack(uint8_t status, int32_t data1, int32_t data2) {
    return uint32_t(status) << 16 | (uint32_t(data1) & 0xFF) << 8 | (uint32_t(data2) & 0xFF);
}

// A group of nearly equal period sums. mean moves halfway to each new member and serves the
// matching; sum / count is the true average that the frequency comes from.
struct Cluster {
    int32_t count = 0, mean = 0, sum = 0;
};

} // namespace

MessageRing::MessageRing() {
    // Stays locked for the ring's whole life. If the allocation fails, words is null and both Put
    // and Take refuse.
    block = GlobalAlloc(GHND, kCapacity * sizeof(uint32_t));
    words = block ? static_cast<uint32_t*>(GlobalLock(block)) : nullptr;
}

MessageRing::~MessageRing() {
    if (block) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
}

// writeIndex belongs to Put and readIndex to Take; count is the one variable both change, so a
// second writer or reader would need a lock.
bool MessageRing::Put(int32_t time, uint32_t message) {
    if (!words || kCapacity - count.load(std::memory_order_acquire) < 2)
        return false;
    words[writeIndex] = uint32_t(time);
    words[(writeIndex + 1) % kCapacity] = message;
    writeIndex = (writeIndex + 2) % kCapacity;
    // Raised after both words are stored: the release pairs with the acquire in Take, which
    // therefore cannot see the count before the message. Take lowers it after reading for the same
    // reason.
    count.fetch_add(2, std::memory_order_release);
    return true;
}

bool MessageRing::Take(int32_t& time, uint32_t& message) {
    if (!words || count.load(std::memory_order_acquire) < 2)
        return false;
    time = int32_t(words[readIndex]);
    message = words[(readIndex + 1) % kCapacity];
    readIndex = (readIndex + 2) % kCapacity;
    count.fetch_sub(2, std::memory_order_release);
    return true;
}

PitchRecWaveIn::PitchRecWaveIn(SoundIn* captureDevice) : device(captureDevice) {
    if (device)
        device->SetCallback(&PitchRecWaveIn::CaptureBlock, this);
    ring = new MessageRing();
    ClearHistories();
}

PitchRecWaveIn::~PitchRecWaveIn() {
    // The device goes before the ring, because its callback writes into the ring. The pointer
    // given to the constructor is owned here.
    if (device) {
        device->Stop();
        device->Close();
        delete device;
    }
    delete ring;
}

bool PitchRecWaveIn::IsActive() {
    return device && device->IsRunning();
}

void PitchRecWaveIn::SetWaveType(int type) {
    // The factors exist for the two wave types only.
    if (type >= 0 && type < kWaveTypes)
        waveType = type;
}

bool PitchRecWaveIn::Init(int rate) {
    Enable(false);
    if (!device)
        return false;
    device->Close();
    if (!device->Open(rate))
        return false;
    // The requested rate goes to the device alone; the recognizer reports and works at
    // kAnalysisRate, to which Capture reduces the input.
    PitchRec::Init(kAnalysisRate);
    window = kAnalysisRate * kWindowAt44100 / kAnalysisRate;
    historyLength = kHistoryWindows * window;
    validSamples = 0;
    meter = 0;
    ClearHistories();
    samples.assign(size_t(historyLength), 0);
    current = PitchAnalysisState{};
    previous = PitchAnalysisState{};
    subBlockPeak = subBlockTime = 0;
    return true;
}

bool PitchRecWaveIn::Enable(bool on) {
    if (!device)
        return false;
    const bool done = on ? device->Start() : device->Stop();
    initialised = done ? 1 : 0;
    return done;
}

bool PitchRecWaveIn::GetMessage(int& time, int& status, int& data1, int& data2) {
    int32_t at = 0;
    uint32_t message = 0;
    if (!ring->Take(at, message))
        return false;
    time = at;
    status = int(message >> 16 & 0xFF);
    data1 = int(message >> 8 & 0xFF);
    data2 = int(message & 0xFF);
    return true;
}

int PitchRecWaveIn::GetMicVolume() {
    return device ? int(device->GetGain() * 128) : 0;
}

bool PitchRecWaveIn::SetMicVolume(int volume) {
    return device && device->SetGain(volume / 128.0);
}

bool PitchRecWaveIn::GetPlayThru() {
    return device && device->GetPlayThru() != 0;
}

bool PitchRecWaveIn::SetPlayThru(bool on) {
    return device && device->SetPlayThru(on ? 1 : 0);
}

int PitchRecWaveIn::GetMicSource() {
    return device ? device->GetSource() : 0;
}

bool PitchRecWaveIn::SetMicSource(int index) {
    return device && device->SetSource(index);
}

int PitchRecWaveIn::GetMicSources(PtrList<CharString>& list) {
    return device ? device->GetSources(list) : 0;
}

void PitchRecWaveIn::CaptureBlock(int32_t time, const uint8_t* data, int32_t length, void* context) {
    auto* self = static_cast<PitchRecWaveIn*>(context);
    if (self && self->device)
        self->Capture(time, data, length);
}

void PitchRecWaveIn::Capture(int32_t time, const uint8_t* data, int32_t length) {
    if (!data || length <= 0 || samples.empty())
        return;
    const int32_t bits = device->GetBitsPerSample();
    if (bits != 8 && bits != 16)
        return;
    // Whole frames only, so that every analysed sample is the first channel's, whatever the device's rate.
    const int64_t frameBytes = int64_t(std::max(device->GetChannels(), 1)) * (bits / 8);
    // With 16-bit stereo at twice kAnalysisRate, frameBytes is 4 and stride 8, so a 4096-byte
    // block yields 512 samples. Bytes short of a whole stride at the end are dropped.
    const int64_t stride = frameBytes * std::max(device->GetSampleRate() / kAnalysisRate, 1);
    int64_t fresh = length / stride;
    if (fresh <= 0)
        return;
    // A block longer than the history keeps only its newest samples.
    const int64_t skipped = std::max<int64_t>(fresh - historyLength, 0);
    fresh -= skipped;
    const int32_t n = int32_t(fresh);
    const size_t kept = samples.size() - size_t(n);
    // Shifts the history left by n, so that the newest samples end the buffer, where AnalyseBlock
    // places its window.
    std::copy(samples.begin() + n, samples.end(), samples.begin());
    int16_t* out = samples.data() + kept;
    const uint8_t* at = data + skipped * stride;
    // 8-bit samples are unsigned around 128 (0 becomes -128, 255 becomes 127); 16-bit ones come
    // low byte first. The ranges stay different, hence fullScale for Velocity.
    for (int32_t i = 0; i < n; ++i, at += stride)
        out[i] = bits == 8 ? int16_t(int32_t(at[0]) - 128) : int16_t(uint16_t(at[0] | at[1] << 8));
    fullScale = bits == 8 ? kLargestVelocity : 32768;
    validSamples = std::min(validSamples + n, historyLength);
    AnalyseBlock(time, validSamples, n);
}

void PitchRecWaveIn::AnalyseBlock(int32_t time, int32_t windowLength, int32_t fresh) {
    // Read before the copy below: the level follows the sounding note of the block before the last.
    const int32_t threshold = previous.soundingNote == PitchAnalysisState::kNoNote ? idleLevel : soundingLevel;
    previous = current;
    current = PitchAnalysisState{};
    // The count runs across blocks, so it is carried into the otherwise fresh state.
    current.stabilityCount = previous.stabilityCount;
    const int16_t* windowStart = samples.data() + (historyLength - windowLength);
    if (onsetThreshold > 0)
        DetectOnsets(time, windowLength, fresh);
    int32_t highest = 0, lowest = 0, found = 0;
    for (int32_t i = windowLength - fresh; i < windowLength; ++i) {
        const int32_t s = windowStart[i];
        highest = std::max(highest, s);
        lowest = std::min(lowest, s);
        if (found == 0 && std::abs(s) >= idleLevel)
            found = i;
    }
    current.maximum = highest;
    current.minimum = lowest;
    current.dominantPeak = -lowest < highest ? highest : lowest;
    current.magnitude = std::abs(current.dominantPeak);
    current.onsetTime = MsAt(time, found, windowLength);
    // Averages with the last reading: from 0, a steady magnitude of 1000 shows as 500, 750, 875.
    meter = (meter.load(std::memory_order_relaxed) + current.magnitude) / 2;
    // After a quiet block the next one starts a new window, so sound from before a pause does not
    // enter the next note's period.
    if (current.magnitude < threshold)
        validSamples = 0;
    else
        DetectPeriod(windowStart, windowLength, fresh);
    Emit();
}

void PitchRecWaveIn::DetectOnsets(int32_t time, int32_t windowLength, int32_t fresh) {
    const int16_t* windowStart = samples.data() + (historyLength - windowLength);
    for (int32_t start = windowLength - fresh; start < windowLength; start += kOnsetSubBlock) {
        const int32_t end = std::min(start + kOnsetSubBlock, windowLength);
        int32_t peak = -1, at = start;
        for (int32_t i = start; i < end; ++i)
            if (std::abs(int32_t(windowStart[i])) > peak) {
                peak = std::abs(int32_t(windowStart[i]));
                at = i;
            }
        const int32_t peakTime = MsAt(time, at, windowLength);
        const bool flag = onsetFlag.load();
        // With onsetThreshold at 500, peaks of 100, 700, 900 and 400 set the flag at 700 and clear
        // it at 400. The message carries the time of the sub-block before, as subBlockTime is
        // updated below.
        if (!flag && peak - subBlockPeak >= onsetThreshold) {
            onsetFlag = true;
            Queue(subBlockTime, kControlChange, kOnsetController, kOnsetOn);
        } else if (flag && peak < subBlockPeak) {
            onsetFlag = false;
            Queue(subBlockTime, kControlChange, kOnsetController, 0);
        }
        subBlockPeak = current.blockPeak = peak;
        subBlockTime = current.blockOnsetTime = peakTime;
    }
}

void PitchRecWaveIn::DetectPeriod(const int16_t* windowStart, int32_t windowLength, int32_t fresh) {
    const bool positive = current.dominantPeak > 0;
    const double dominantFactor = kFactorA[waveType], otherFactor = kFactorB[waveType];
    // For wave type 0 and extremes of 900 and -600 the positive side dominates, giving high = 600
    // and low = -300.
    const int32_t high = int32_t((positive ? dominantFactor : otherFactor) * current.maximum);
    const int32_t low = int32_t((positive ? otherFactor : dominantFactor) * current.minimum);

    // Cycles between upward zero crossings, newest first, each marked by its dominant extreme.
    int32_t extremes[kMaxCycles] = {}, periods[kMaxCycles] = {};
    int32_t cycles = 0, runHigh = 0, runLow = 0, extreme = windowLength - 2;
    for (int32_t i = windowLength - 2; i >= 1 && cycles < kMaxCycles; --i) {
        const int32_t s = windowStart[i];
        if (s > runHigh) {
            runHigh = s;
            if (positive)
                extreme = i;
        }
        if (s < runLow) {
            runLow = s;
            if (!positive)
                extreme = i;
        }
        // A crossing counts only if the run since the last accepted one reached both thresholds.
        // Weaker crossings, such as overtones cause, are passed over while the run's extremes keep
        // growing.
        if (!(windowStart[i - 1] < 0 && s >= 0 && runLow <= low && runHigh >= high))
            continue;
        extremes[cycles] = extreme;
        // A period is the distance between the dominant extremes of neighbouring cycles. Entry 0
        // has no newer neighbour, which is why the sums below start at 1.
        periods[cycles] = cycles ? extremes[cycles - 1] - extreme : 0;
        ++cycles;
        runHigh = runLow = 0;
        if (cycles >= kMaxCyclesPastNew && i < windowLength - fresh)
            break;
    }

    // Sums of one, two and three consecutive periods, gathered where they agree within the tolerance.
    std::vector<Cluster> clusters;
    for (int32_t j = 1; j < cycles; ++j) {
        int32_t value = 0;
        for (int32_t k = 0; k < kClusterSums && j + k < cycles; ++k) {
            value += periods[j + k];
            auto joined = std::find_if(clusters.begin(), clusters.end(), [value](const Cluster& c) {
                return std::abs(c.mean - value) <= kPeriodTolerance;
            });
            if (joined == clusters.end()) {
                clusters.push_back({1, value, value});
                continue;
            }
            joined->sum += value;
            joined->count += 1;
            joined->mean = (joined->mean + value) / 2;
        }
    }
    // The running means can drift towards each other after two clusters were opened, so close ones
    // are merged before the choice.
    for (size_t i = 0; i < clusters.size(); ++i)
        for (size_t j = i + 1; j < clusters.size(); ++j)
            if (clusters[i].count && clusters[j].count &&
                std::abs(clusters[i].mean - clusters[j].mean) <= kPeriodTolerance) {
                clusters[i].sum += clusters[j].sum;
                clusters[i].count += clusters[j].count;
                clusters[j] = Cluster{};
            }
    // A cluster merged into another is empty and never chosen.
    const Cluster* chosen = nullptr;
    for (const Cluster& c : clusters) {
        if (!c.count)
            continue;
        // Counts less than 3 apart go to the shorter period, otherwise the larger count wins.
        // Eight periods alternating 60 and 40, with a tolerance under 20, give 60 and 40 four
        // times each but their sum 100 seven times, so 100 is chosen and the frequency is
        // kAnalysisRate / 100.
        if (!chosen || (std::abs(c.count - chosen->count) < 3 ? c.mean < chosen->mean : c.count > chosen->count))
            chosen = &c;
    }
    if (!chosen || chosen->count < 2 || chosen->sum <= 0 || !(aFrequency > 0.0))
        return;

    const double frequency = double(kAnalysisRate) * chosen->count / chosen->sum;
    const int32_t cents = int32_t(kCentsOfA4 + kCentsPerOctave * std::log2(frequency / aFrequency));
    // Half a key is added so that the division rounds to the nearest key. With A at 440, 450 Hz is
    // 6938 cents, h is 6988, the key 69 and the bend 88 - 50 = 38.
    const int32_t h = cents + kCentsPerKey / 2;
    // The sign is tested apart, because -1 / 100 is 0 in C++ and would pass as key 0.
    if (h < 0 || h / kCentsPerKey > kLargestKey)
        return;
    current.frequency = frequency;
    current.detectedNote = h / kCentsPerKey;
    current.bend = h % kCentsPerKey - kCentsPerKey / 2;
    DecideNote();
    // A change of note while the level falls below two thirds of the last block's is taken as the
    // old note dying away: from 900 to 500, 1500 < 1800, so no new note starts.
    if (previous.soundingNote != PitchAnalysisState::kNoNote && previous.soundingNote != current.soundingNote &&
        current.magnitude * 3 < previous.magnitude * 2)
        current.detectedNote = current.soundingNote = PitchAnalysisState::kNoNote;
}

void PitchRecWaveIn::DecideNote() {
    constexpr int32_t kNone = PitchAnalysisState::kNoNote;
    if (voiceMode == 0) {
        // A note needs two blocks in a row: detections 60, 60, 62, 62 sound as none, 60, 60, 62,
        // so one stray block changes nothing.
        if (current.detectedNote == previous.detectedNote)
            current.soundingNote = current.detectedNote;
        else if (current.detectedNote == kNone)
            current.soundingNote = kNone;
        else
            current.soundingNote = previous.soundingNote;
        return;
    }
    if (previous.soundingNote == kNone) {
        // Starting from a count of 0 with confirmations at 2, a steady note sounds on its fourth
        // block.
        if (current.stabilityCount >= confirmations) {
            current.soundingNote = current.detectedNote;
            ClearHistories();
        } else {
            current.stabilityCount = current.detectedNote == previous.detectedNote ? current.stabilityCount + 1 : 0;
        }
        return;
    }
    std::copy_backward(frequencyHistory, frequencyHistory + kHistoryDepthEntries - 1,
                       frequencyHistory + kHistoryDepthEntries);
    std::copy_backward(changeHistory, changeHistory + kHistoryDepthEntries - 1, changeHistory + kHistoryDepthEntries);
    frequencyHistory[0] = current.frequency;
    if (frequencyHistory[1] == 0.0)
        changeHistory[0] = current.magnitude == 0 ? kFirstChange : 0.0;
    else
        changeHistory[0] = std::fabs(std::log2(current.frequency / frequencyHistory[1])) + kChangeFloor;
    double spread = 0.0;
    bool moving = false;
    int32_t taken[kHistoryDepthEntries] = {}, used = 0;
    // Looks at the newest historyDepth + 1 filled entries at most. spread is the largest
    // difference in Hz between two of them; moving tells whether a step, measured in octaves,
    // exceeded kChangeThreshold.
    for (int32_t k = 0; k < kHistoryDepthEntries && used < historyDepth + 1; ++k) {
        if (frequencyHistory[k] == 0.0)
            continue;
        for (int32_t m = 0; m < used; ++m)
            spread = std::max(spread, std::fabs(frequencyHistory[k] - frequencyHistory[taken[m]]));
        moving = moving || changeHistory[k] > kChangeThreshold;
        taken[used++] = k;
    }
    if (current.detectedNote == previous.soundingNote) {
        ++current.stabilityCount;
        current.soundingNote = current.detectedNote;
    } else if (current.stabilityCount < confirmations) {
        current.soundingNote = previous.soundingNote;
        current.bend = previous.bend;
    } else if (spread <= kSpreadTolerance * current.frequency || !moving) {
        // Heard as the sounding note bent, not as a new note.
        current.bend += (current.detectedNote - previous.soundingNote) * kCentsPerKey;
        current.soundingNote = previous.soundingNote;
    } else {
        current.soundingNote = current.detectedNote;
        current.stabilityCount = 0;
        ClearHistories();
    }
}

void PitchRecWaveIn::Emit() {
    constexpr int32_t kNone = PitchAnalysisState::kNoNote;
    const int32_t at = current.onsetTime;
    const bool bendChanged = current.bend != previous.bend;
    if (rawNoteOutput) {
        // Raw detections go out on channel 1 and settled notes on channel 0, which is how
        // NextEntryNote tells them apart. In both, the old note's off is queued before the new
        // note's on.
        if (current.detectedNote != previous.detectedNote) {
            if (previous.detectedNote != kNone)
                Queue(at, kNoteOff | kRawChannel, previous.detectedNote, kOffVelocity);
            if (current.detectedNote != kNone)
                Queue(at, kNoteOn | kRawChannel, current.detectedNote, Velocity());
        }
        if (pitchBendOutput && bendChanged && current.detectedNote != kNone)
            QueueBend(kBendStatus | kRawChannel);
    }
    if (current.soundingNote != previous.soundingNote) {
        if (previous.soundingNote != kNone)
            Queue(at, kNoteOff, previous.soundingNote, kOffVelocity);
        if (current.soundingNote != kNone)
            Queue(at, kNoteOn, current.soundingNote, Velocity());
    }
    // With raw output on, bends were already sent on channel 1 and are not repeated here.
    if (!rawNoteOutput && pitchBendOutput && bendChanged && current.soundingNote != kNone)
        QueueBend(kBendStatus);
}

void PitchRecWaveIn::Queue(int32_t time, uint8_t status, int32_t data1, int32_t data2) {
    ring->Put(time, Pack(status, data1, data2)); // a full ring drops the message whole
}

void PitchRecWaveIn::QueueBend(uint8_t status) {
    // The clamped value is split into two 7-bit halves, low half first: 8192 is sent as 0 and 64.
    const int32_t value = std::clamp(current.bend + kBendCentre, 0, kBendLargest);
    Queue(current.onsetTime, status, value & 0x7F, value >> 7 & 0x7F);
}

// A magnitude of 16384 at a full scale of 32768 gives 63.
int32_t PitchRecWaveIn::Velocity() const {
    // The peak on the samples' own scale, 1-127: a note-on of velocity 0 would be read as a note-off.
    return std::clamp(int32_t(int64_t(current.magnitude) * kLargestVelocity / fullScale), 1, kLargestVelocity);
}

void PitchRecWaveIn::ClearHistories() {
    std::fill(std::begin(frequencyHistory), std::end(frequencyHistory), 0.0);
    std::fill(std::begin(changeHistory), std::end(changeHistory), 0.0);
}

int PitchRecWaveIn::GetSystemTime() {
    // Only the low 32 bits of the clock are kept, so differences between times hold up across a
    // wrap only in unsigned arithmetic.
    return int(uint32_t(uint64_t(kvLib::GetMilliseconds())));
}

} // namespace Tutorio
