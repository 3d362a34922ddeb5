#include "Tutorio/SoundIn.h"

#include "Tutorio/kvClock.h"
#include "Tutorio/kvPrefs.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

SoundIn::SoundIn(intptr_t ownerValue) : owner(ownerValue) {}

SoundIn::~SoundIn() = default;

bool SoundIn::IsRunning() const {
    return running;
}

namespace {
constexpr const char* kDefaultsSection = "Microphone_Default";
constexpr const char* kOwnMicrophone = "Tutorio USB Microphone";
constexpr const char* kOwnMicrophoneMark = "Tutorio";
constexpr const char* kSectionPrefix = "Microphone_";
// 10^(1/200): a boost in dB is taken in 0.1-dB steps of this factor.
constexpr double kTenthDbFactor = 1.0115795;
constexpr float kSilentFactor = 1e-10f;
constexpr float kSilentDb = -199.0f;
constexpr float kDCFilterQ = 1.0f;
} // namespace

bool SoundIn::Start() {
    LoadMicSettings(GetDeviceName());
    filtersReady = false;
    peakLevel = 0.0f;
    meterLevel = 0;
    firstTime = -1;
    running = true;
    return IsRunning();
}

bool SoundIn::Stop() {
    Resume();
    peakLevel = 0.0f;
    running = false;
    return !IsRunning();
}

bool SoundIn::Pause() {
    firstTime = -1;
    resumeTime = -1;
    paused = true;
    return IsPaused();
}

bool SoundIn::Resume() {
    resumeTime = static_cast<int>(GetMilliseconds());
    paused = false;
    return !IsPaused();
}

bool SoundIn::Close() {
    Stop();
    return true;
}

bool SoundIn::SetRate(float rate) {
    sampleRate = rate;
    measuredRate = rate;
    return true;
}

float SoundIn::GetRate() const {
    return sampleRate;
}

std::string SoundIn::GetDeviceName() const {
    std::lock_guard<std::mutex> hold(nameLock);
    return deviceName;
}

bool SoundIn::SetDevice(const std::string& name) {
    std::lock_guard<std::mutex> hold(nameLock);
    deviceName = name;
    return true;
}

int SoundIn::GetDevices(std::vector<std::string>&) {
    return 0;
}

int SoundIn::GetMeterLevel() const {
    return meterLevel;
}

bool SoundIn::SetVolume(float value) {
    level = value;
    return true;
}

float SoundIn::GetVolume() const {
    return level;
}

bool SoundIn::SetPlayThru(int value) {
    playThru = value;
    return true;
}

int SoundIn::GetPlayThru() const {
    return playThru;
}

bool SoundIn::HasPlayThru() const {
    return false;
}

void SoundIn::LoadMicSettings(const std::string& device) {
    float factor = 1.0f;
    bool offset = false, peak = false;
    float cutoff = kMinDCOffsetCutoff;
    const std::string own = device.find(kOwnMicrophoneMark) == std::string::npos ? device : kOwnMicrophone;
    for (const std::string& section : {std::string(kDefaultsSection), kSectionPrefix + own}) {
        kvPrefs prefs(kvPrefs::kKindPitchRecSettings, CharString(section.c_str()), kvPrefs::kAccessRead);
        factor = prefs.GetFloat(CharString("BoostOffFactor"), factor);
        offset = prefs.GetBool(CharString("CorrectForDCOffset"), offset);
        peak = prefs.GetBool(CharString("CorrectForDCPeak"), peak);
        cutoff = prefs.GetFloat(CharString("DCOffsetCutoffFreq"), cutoff);
    }
    SetBoostOff(factor, false);
    dcOffsetCorrection = offset ? 1 : 0;
    dcPeakCorrection = peak ? 1 : 0;
    dcOffsetCutoff = cutoff >= kMinDCOffsetCutoff ? cutoff : kMinDCOffsetCutoff;
}

float SoundIn::BoostAs(float factor, bool inDb) {
    if (!inDb)
        return factor;
    if (factor <= kSilentFactor)
        return kSilentDb;
    const double tenths = std::trunc(200.0 * std::log10(double(factor)));
    return float(std::trunc(tenths / 10.0 + 0.5));
}

float SoundIn::BoostFrom(float value, bool fromDb) {
    double factor = value;
    if (fromDb)
        factor = std::pow(kTenthDbFactor, std::trunc(std::max(double(value), 0.0) * 10.0));
    // A NaN from a damaged settings file counts as no boost.
    if (!(factor >= 1.0))
        return 1.0f;
    return float(std::min(factor, double(kMaxBoost)));
}

bool SoundIn::SetBoostOn(float value, bool fromDb) {
    boostOn = BoostFrom(value, fromDb);
    boost = std::max(boostOn, boostOff);
    return true;
}

bool SoundIn::SetBoostOff(float value, bool fromDb) {
    boostOff = BoostFrom(value, fromDb);
    boost = std::max(boostOn, boostOff);
    return true;
}

void SoundIn::ConditionBlock(kvAudioBuffer& block) {
    int unset = -1;
    firstTime.compare_exchange_strong(unset, block.timeStamp);
    const int32_t frames = block.frameCount;
    const int32_t count = std::min<int32_t>(block.ChannelCount(), 2);
    if (dcOffsetCorrection && block.sampleRate > 0.0f) {
        // The cut-off must stay below half the rate.
        if (!filtersReady || filterRate != block.sampleRate) {
            filterRate = block.sampleRate;
            for (HighPassFilter& filter : highPass) {
                filter.Init(filterRate);
                filter.SetParams(std::min(dcOffsetCutoff, filterRate / 4.0f), kDCFilterQ);
                filter.Reset();
            }
            filtersReady = true;
        }
        for (int32_t c = 0; c < count; ++c)
            highPass[c].ProcessBlock(block.Channel(c), frames);
    }
    float level = 0.0f;
    if (block.ChannelCount() > 0 && frames > 0) {
        const float* samples = block.Channel(0);
        const auto [low, high] = std::minmax_element(samples, samples + frames);
        level = dcPeakCorrection ? (*high - *low) / 2.0f : std::max(std::fabs(*low), std::fabs(*high));
    }
    peakLevel = (std::min(level, 1.0f) + peakLevel) / 2.0f;
    // The meter shows the boosted level, in percent of full scale.
    meterLevel = static_cast<int>(std::lround(std::min(GetBoostedLevel(), 1.0f) * 100.0f));
}

} // namespace kvLib
