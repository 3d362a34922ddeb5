#include "audio/SoundInDx.h"

#include "Tutorio/kvClock.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

SoundInDx::SoundInDx(intptr_t ownerValue) : SoundIn(ownerValue) {
    // The microphone-array library, when installed, is told to leave the voice unfiltered.
    using Available = BOOL (*)();
    using SetFilter = void (*)(int32_t);
    if (micArray.Load(CharString(kMicArrayLibrary))) {
        auto available = reinterpret_cast<Available>(
            reinterpret_cast<void*>(micArray.GetProc(CharString("AEIsVoiceRecordingAvailable"))));
        auto setFilter =
            reinterpret_cast<SetFilter>(reinterpret_cast<void*>(micArray.GetProc(CharString("AESetFilter"))));
        if (available && setFilter && available())
            setFilter(0);
    }
}

SoundInDx::~SoundInDx() {
    // The capture thread calls the listeners: it ends before anything of the device goes.
    input.Close();
}

std::string SoundInDx::AlsaName() const {
    std::string name = GetSource();
    return name == kDefaultMicrophone ? "default" : name;
}

bool SoundInDx::IsRunning() const {
    return running && input.IsRunning();
}

bool SoundInDx::StartCapture() {
    float rate = sampleRate > 0.0f ? sampleRate.load() : kDefaultRate;
    if (!input.Open(AlsaName(), static_cast<int>(std::lround(rate)), channels, kLatencyMs))
        return false;
    block.Resize(input.PeriodFrames(), channels, rate);
    startMs = GetMilliseconds();
    return input.Start(
        [this](const float* const* ch, int count, int frames, int64_t start) { Deliver(ch, count, frames, start); });
}

bool SoundInDx::Start() {
    if (IsRunning())
        return true;
    input.Close();
    SoundIn::Start();
    if (!StartCapture()) {
        input.Close();
        SetRunning(false);
    }
    return IsRunning();
}

bool SoundInDx::Stop() {
    SoundIn::Stop();
    input.Stop();
    return !IsRunning();
}

bool SoundInDx::Close() {
    Stop();
    input.Close();
    return true;
}

bool SoundInDx::SetSource(const std::string& name) {
    if (name.empty())
        return false;
    std::string previous = GetSource();
    bool wasRunning = IsRunning();
    Close();
    SoundIn::SetSource(name);
    if (!wasRunning || Start())
        return true;
    // The new device refuses: back to the one that worked.
    SoundIn::SetSource(previous);
    Start();
    return false;
}

int SoundInDx::GetSources(std::vector<std::string>& names) {
    int count = 0;
    for (std::string& name : AlsaPcmInput::DeviceNames()) {
        names.push_back(name == "default" ? kDefaultMicrophone : name);
        ++count;
    }
    return count;
}

void SoundInDx::Deliver(const float* const* captured, int channelCount, int frames, int64_t startFrame) {
    const float rate = static_cast<float>(input.SampleRate());
    block.Resize(frames, channelCount, rate);
    block.frameCount = frames;
    block.timeStamp = static_cast<int32_t>(startMs + startFrame * 1000 / input.SampleRate());
    for (int c = 0; c < channelCount; ++c)
        std::copy_n(captured[c], frames, block.Channel(c));
    ConditionBlock(block);
    NotifyListeners(block);
}

} // namespace kvLib
