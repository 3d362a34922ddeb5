#include "Tutorio/SoundIn.h"

namespace kvLib {

SoundIn::SoundIn(intptr_t ownerValue) : owner(ownerValue) {}

SoundIn::~SoundIn() = default;

bool SoundIn::IsRunning() const {
    return running;
}

bool SoundIn::Start() {
    meterLevel = 0;
    running = true;
    return IsRunning();
}

bool SoundIn::Stop() {
    running = false;
    return !IsRunning();
}

bool SoundIn::Close() {
    Stop();
    return true;
}

bool SoundIn::SetSampleRate(float rate) {
    sampleRate = rate;
    return true;
}

float SoundIn::GetSampleRate() const {
    return sampleRate;
}

std::string SoundIn::GetSource() const {
    std::lock_guard<std::mutex> hold(nameLock);
    return deviceName;
}

bool SoundIn::SetSource(const std::string& name) {
    std::lock_guard<std::mutex> hold(nameLock);
    deviceName = name;
    return true;
}

int SoundIn::GetSources(std::vector<std::string>&) {
    return 0;
}

int SoundIn::GetMeterLevel() const {
    return meterLevel;
}

bool SoundIn::SetLevel(float) {
    return false;
}

float SoundIn::GetLevel() const {
    return level;
}

bool SoundIn::SetPlayThrough(bool) {
    return false;
}

int SoundIn::GetPlayThrough() const {
    return 0;
}

bool SoundIn::HasPlayThrough() const {
    return false;
}

} // namespace kvLib
