#pragma once
// The audio-output device that the library hands out: ALSA playback with its own render thread, which asks
// the device's listeners to fill each block. "Default Output" is ALSA's default device. When the device list
// changes, an open device reopens when its device came back or went, or when it plays on the default device.

#include "Platform/Media/AlsaPcmOutput.h"
#include "Tutorio/SoundOut.h"
#include "audio/DeviceListWatch.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvLib {

class SoundOutDx : public SoundOut {
public:
    explicit SoundOutDx(intptr_t owner = 0);
    ~SoundOutDx() override;

    bool IsRunning() const override;
    bool OpenDevice(float rate) override;
    void CloseDevice() override;
    bool Start() override;
    bool Stop() override;
    bool SetVolume(float volume) override;
    bool SetDeviceName(const std::string& name) override;
    int GetDeviceNames(std::vector<std::string>& names) const override;
    bool SetLatency(int32_t milliseconds) override;

private:
    static std::vector<std::string> ListDevices();
    static void DevicesChanged(void* self, const std::vector<std::string>& added, const std::vector<std::string>& gone);
    void Reopen();
    std::string AlsaName() const;
    void Fill(float* const* channels, int channelCount, int frames, int64_t startFrame);

    AlsaPcmOutput output;
    kvAudioBuffer block;
    int64_t startMs = 0;
    std::atomic<float> gain{1.0f};
    // The owner's calls and the reopening after a device change.
    std::recursive_mutex deviceLock;
    // Last: it reads the list as the device is made.
    DeviceListWatch watch{&ListDevices, &DevicesChanged, this};
};

} // namespace kvLib
