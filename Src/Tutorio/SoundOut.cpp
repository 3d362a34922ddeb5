#include "Tutorio/SoundOut.h"

namespace kvLib {

SoundOut::SoundOut(intptr_t ownerValue) : owner(ownerValue) {}

SoundOut::~SoundOut() = default;

bool SoundOut::IsRunning() const {
    return running;
}

bool SoundOut::OpenDevice(float rate) {
    if (open && rate == sampleRate)
        return true;
    if (open)
        CloseDevice();
    sampleRate = rate;
    open = true;
    return true;
}

void SoundOut::CloseDevice() {
    Stop();
    open = false;
}

bool SoundOut::Start() {
    framesRendered = 0;
    framesPlayed = 0;
    running = true;
    return true;
}

bool SoundOut::Stop() {
    running = false;
    return true;
}

float SoundOut::GetSampleRate() const {
    return sampleRate;
}

float SoundOut::GetVolume() const {
    return volume;
}

bool SoundOut::SetVolume(float v) {
    volume = v;
    return true;
}

std::string SoundOut::GetDeviceName() const {
    return deviceName;
}

bool SoundOut::SetDeviceName(const std::string& name) {
    deviceName = name;
    return true;
}

int SoundOut::GetDeviceNames(std::vector<std::string>&) const {
    return 0;
}

int32_t SoundOut::GetLatency() const {
    return latency;
}

bool SoundOut::SetLatency(int32_t ms) {
    bool wasRunning = IsRunning();
    if (wasRunning)
        Stop();
    latency = ms;
    framesRendered = 0;
    framesPlayed = 0;
    if (wasRunning)
        return Start();
    return true;
}

void SoundOut::NotifyListeners(kvAudioBuffer& block) {
    listeners.Notify(block);
    framesRendered += block.frameCount;
}

} // namespace kvLib
