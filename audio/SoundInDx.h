#pragma once
// The capture device that the library hands out for the microphone: ALSA capture with its own capture thread,
// which hands every captured block to the device's listeners. "Default Microphone" is ALSA's default device;
// the rate is the one set before Start (44100 when none was). A started device opens the mixer of its card: the
// microphone's recording level, monitoring (a mute control of the microphone on the speakers) and the recording
// source, set to the microphone; where the mixer has no monitoring switch the device plays the input through
// itself. When the device list changes, a microphone of the practice product that arrives is
// taken, and a started device restarts when the one it captures from went or came back.

#include "Platform/Media/AlsaPcmInput.h"
#include "Platform/Media/Mixer.h"
#include "Tutorio/SoundIn.h"
#include "Tutorio/kvInputMonitor.h"
#include "Tutorio/kvLibrary.h"
#include "audio/DeviceListWatch.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvLib {

// One capture device of the list: its identity, the name the user chooses it by and the ALSA device that captures.
struct SoundInDeviceInfo {
    uint8_t guid[16] = {};
    CharString description;
    CharString module;
};

class SoundInDx : public SoundIn {
public:
    static constexpr const char* kDefaultMicrophone = "Default Microphone";
    static constexpr const char* kNoMicrophone = "No Microphone";
    // The identity of the system's default voice-capture device.
    static constexpr uint8_t kDefaultVoiceCapture[16] = {0x03, 0x00, 0xF0, 0xDE, 0x6D, 0x9C, 0xED, 0x47,
                                                         0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03};
    // The ALSA device that takes and gives silence.
    static constexpr const char* kSilentDevice = "null";
    static constexpr float kDefaultRate = 44100.0f;
    // The capture buffer: short enough for note entry, long enough for a loaded machine.
    static constexpr int kLatencyMs = 40;
    static constexpr const char* kMicArrayLibrary = "AEADICom.dll";

    explicit SoundInDx(intptr_t owner = 0);
    ~SoundInDx() override;

    bool IsRunning() const override;
    // Opens the device and starts capturing; false when the device cannot be opened.
    bool Start() override;
    bool Stop() override;
    bool Close() override;
    // A running device moves to the named device; when that one refuses it goes back to the one it had.
    bool SetDevice(const std::string& name) override;
    int GetDevices(std::vector<std::string>& names) override;
    // The device list: "No Microphone" (no identity), "Default Microphone" (the default voice-capture identity), then
    // each capture device ALSA knows, each with an identity of its own; the count.
    static int GetDeviceInfos(std::vector<SoundInDeviceInfo>& devices);
    // The filter the microphone-array library was told to use: 0 when voice recording was available, else -1.
    int32_t MicArrayFilter() const { return micArrayFilter; }
    // The recording level 0..1 through the mixer's volume control; false (and 0) without one.
    bool SetVolume(float level) override;
    float GetVolume() const override;
    bool SetPlayThru(int value) override;
    int GetPlayThru() const override;
    bool HasPlayThru() const override;

    static constexpr int kPlayThroughOn = 7;

private:
    static std::vector<std::string> ListDevices();
    static void DevicesChanged(void* self, const std::vector<std::string>& added, const std::vector<std::string>& gone);
    // Starts again a device that was started and not stopped, also one whose capture ended when its device went.
    void Restart();
    void OpenMixer(const std::string& description);
    void CloseMixer();
    std::string AlsaName() const;
    bool StartCapture();
    void Deliver(const float* const* channels, int channelCount, int frames, int64_t startFrame);

    AlsaPcmInput input;
    kvAudioBuffer block;
    int64_t startMs = 0;
    kvLibrary micArray;
    int32_t micArrayFilter = -1;
    // Start, Stop, Close and moves between devices come from the owner and from the device monitor.
    std::recursive_mutex deviceLock;
    bool started = false;
    HMIXER mixer = nullptr;
    MIXERCONTROLW volumeControl{};
    MIXERCONTROLW muteControl{};
    MIXERCONTROLW sourceSelector{};
    bool hasVolume = false;
    bool hasMute = false;
    int32_t lineChannels = 1;
    // Without a monitoring switch on the mixer the input is played through by the device itself.
    kvInputMonitor monitor;
    bool playThroughWanted = false;
    void ApplyPlayThrough();
    // Last: it reads the list as the device is made.
    DeviceListWatch watch{&ListDevices, &DevicesChanged, this};
};

} // namespace kvLib
