/*
 * Plays sound by asking listeners for it: the output calls Fill for the frames it needs, listeners
 * write into a silent block, and the result is scaled by the volume. A device is opened at a rate,
 * then started; Start refuses one that is not open. Changes of device, latency or rate go through
 * closing and reopening, with the earlier state saved first, and a recursive mutex lets these
 * steps nest.
 */
#include "audio/SoundOutDx.h"

#include "Tutorio/kvClock.h"

#include <algorithm>

namespace kvLib {

namespace {
const char kDefaultOutput[] = "Default Output";
}

SoundOutDx::SoundOutDx(intptr_t ownerValue) : SoundOut(ownerValue) {
    // Slow processors get a longer buffer.
    latency = GetProcessorMHz() < 1200 ? 80 : 50;
}

SoundOutDx::~SoundOutDx() {
    // Stopped first, because its callback can reopen the device closed on the next line.
    watch.Stop();
    CloseDevice();
}

std::vector<std::string> SoundOutDx::ListDevices() {
    std::vector<std::string> names;
    for (std::string& name : AlsaPcmOutput::DeviceNames())
        names.push_back(name == "default" ? kDefaultOutput : name);
    return names;
}

void SoundOutDx::DevicesChanged(void* self, const std::vector<std::string>& added,
                                const std::vector<std::string>& gone) {
    auto* device = static_cast<SoundOutDx*>(self);
    std::lock_guard<std::recursive_mutex> hold(device->deviceLock);
    // The default can point to other hardware after any change of the list, so it reopens each
    // time.
    const bool onDefault = device->deviceName == kDefaultOutput;
    const bool back = std::find(added.begin(), added.end(), device->deviceName) != added.end();
    const bool lost = !gone.empty() && gone.front() == device->deviceName;
    if (onDefault || back || lost)
        device->Reopen();
}

void SoundOutDx::Reopen() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (!open)
        return;
    // Both values are saved before CloseDevice, whose Stop clears running. The flag is used
    // instead of the output's own state, so playback that ended with its device still resumes.
    const bool wasRunning = running;
    const float rate = sampleRate;
    CloseDevice();
    if (OpenDevice(rate) && wasRunning)
        Start();
}

std::string SoundOutDx::AlsaName() const {
    return deviceName == kDefaultOutput ? "default" : deviceName;
}

bool SoundOutDx::IsRunning() const {
    return output.IsRunning();
}

bool SoundOutDx::OpenDevice(float rate) {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (open && rate == sampleRate)
        return true;
    if (open)
        CloseDevice();
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(rate >= 1000.0f && rate <= 384000.0f))
        return false;
    if (!output.Open(AlsaName(), static_cast<int>(rate), channels, latency))
        return false;
    // Rate and open flag change only after ALSA accepted the device, so a refused open leaves the
    // object closed.
    sampleRate = rate;
    open = true;
    return true;
}

void SoundOutDx::CloseDevice() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    Stop();
    output.Close();
    open = false;
}

bool SoundOutDx::Start() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (!open)
        return false;
    if (output.IsRunning())
        return true;
    framesRendered = 0;
    framesPlayed = 0;
    // Set before the output starts, because Fill bases its time stamps on it.
    startMs = GetMilliseconds();
    running = output.Start(
        [this](float* const* ch, int count, int frames, int64_t start) { Fill(ch, count, frames, start); });
    return running;
}

bool SoundOutDx::Stop() {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    bool stopped = output.Stop();
    running = false;
    return stopped;
}

bool SoundOutDx::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    // Fill picks this up at its next block, without the device lock.
    gain = volume;
    return true;
}

bool SoundOutDx::SetDeviceName(const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (name.empty())
        return false;
    std::string previous = deviceName;
    bool wasOpen = open, wasRunning = IsRunning();
    float rate = sampleRate;
    CloseDevice();
    deviceName = name;
    // A closed device only takes the name; whether it works shows when it is opened.
    if (!wasOpen)
        return true;
    // Success means the new device opens and, if sound was playing, also starts; otherwise the old
    // name and state are restored and the answer is false.
    if (OpenDevice(rate) && (!wasRunning || Start()))
        return true;
    // The new device refuses: back to the one that worked.
    deviceName = previous;
    if (OpenDevice(rate) && wasRunning)
        Start();
    return false;
}

int SoundOutDx::GetDeviceNames(std::vector<std::string>& names) const {
    const std::vector<std::string> found = ListDevices();
    names.insert(names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}

bool SoundOutDx::SetLatency(int32_t milliseconds) {
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    if (milliseconds < 1 || milliseconds > 2000)
        return false;
    bool wasOpen = open, wasRunning = IsRunning();
    float rate = sampleRate;
    CloseDevice();
    latency = milliseconds;
    framesRendered = 0;
    framesPlayed = 0;
    // The buffer size follows the latency, and ALSA takes it when the device is opened.
    if (wasOpen && !OpenDevice(rate))
        return false;
    // A device that was not playing stays stopped, which counts as success.
    return !wasRunning || Start();
}

void SoundOutDx::Fill(float* const* out, int channelCount, int frames, int64_t startFrame) {
    block.Resize(frames, channelCount, sampleRate);
    block.frameCount = frames;
    block.timeStamp = static_cast<int32_t>(startMs + startFrame * 1000 / static_cast<int64_t>(sampleRate));
    // Silence comes first, so that a block no listener writes to plays as silence and not as old
    // samples.
    block.Fill(0.0f);
    NotifyListeners(block);
    // Read once per block, so all channels and frames of a block share one gain even if the volume
    // changes meanwhile.
    float g = gain.load(std::memory_order_relaxed);
    for (int c = 0; c < channelCount; ++c) {
        const float* source = block.Channel(c);
        for (int f = 0; f < frames; ++f)
            out[c][f] = source[f] * g;
    }
}

} // namespace kvLib
