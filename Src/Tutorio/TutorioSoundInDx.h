#pragma once
// The practice library's capture device over ALSA capture (in place of DirectSound capture): the capture thread
// turns each period of float frames into the device's PCM layout (8-bit unsigned or 16-bit signed, interleaved) and
// hands out blocks of rate x 512 / 22050 frames, each stamped with the millisecond clock at its last frame. Recording
// volume and microphone monitoring go through the card's mixer (without a monitoring switch there, the device plays
// the input through itself); the selectable inputs are "No Microphone",
// "Default Microphone" (ALSA's default) and ALSA's other capture devices.

#include "Platform/Media/AlsaPcmInput.h"
#include "Platform/Media/Mixer.h"
#include "Tutorio/TutorioSoundIn.h"
#include "Tutorio/kvInputMonitor.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tutorio {

class SoundInDx : public SoundIn {
public:
    static constexpr const char* kNoMicrophone = "No Microphone";
    static constexpr const char* kDefaultMicrophone = "Default Microphone";
    static constexpr int32_t kPlayThruOn = 7;
    // The capture latency asked of ALSA: blocks of about 23 ms flow without gaps on a loaded machine.
    static constexpr int kLatencyMs = 40;

    explicit SoundInDx(intptr_t ownerValue = 0);
    ~SoundInDx() override;

    bool Open(int rate) override;
    bool Close() override;
    bool Start() override;
    bool Stop() override;
    double GetGain() override;
    bool SetGain(double value) override;
    int GetPlayThru() override;
    bool SetPlayThru(int value) override;
    bool SetSource(int index) override;
    int GetSources(PtrList<CharString>& list) override;

    bool IsOpen() const { return input.IsOpen(); }
    // The ALSA device the source index names (the default one outside the list, none for 0).
    std::string DeviceForSource(int index) const;
    // Turns captured float frames into PCM blocks; the capture thread's work, open for a caller with its own frames.
    void TakeFrames(const float* const* channels, int channelCount, int frames, int64_t startFrame);

protected:
    // The block layout for the rate, from the channel count and sample size.
    void SetBlockLayout(int rate);
    // A new run: no bytes pending, the clock starting now.
    void BeginRun();

private:
    static std::vector<std::string> Devices();
    void OpenMixer();
    void CloseMixer();

    AlsaPcmInput input;
    std::vector<std::string> devices; // ALSA names: none, "default", the others
    std::vector<uint8_t> pending;     // bytes of the block being filled
    int64_t startMs = 0;
    int64_t framesDelivered = 0;
    HMIXER mixer = nullptr;
    MIXERCONTROLW volumeControl{};
    MIXERCONTROLW muteControl{};
    bool hasVolume = false;
    bool hasMute = false;
    int32_t lineChannels = 1;
    // Without a monitoring switch on the mixer the input is played through by the device itself.
    kvLib::kvInputMonitor monitor;
    bool playThruWanted = false;
    void ApplyPlayThru();
};

// A capture device that hears an audio file (WAVE, AIFF or raw) as if it were played into the microphone: from
// Start on, a thread hands its frames out at the pace of the clock, then silence until Stop.
class SoundInFile : public SoundInDx {
public:
    explicit SoundInFile(const std::string& path);
    ~SoundInFile() override;

    // Reads the whole file (at 44100 Hz); false when it cannot be read.
    bool Open(int rate) override;
    bool Close() override;
    bool Start() override;
    bool Stop() override;
    bool SetSource(int index) override;

private:
    void Run();

    std::string path;
    std::vector<float> left, right;
    std::thread pacer;
    std::atomic<bool> stopping{false};
    bool opened = false;
};

} // namespace Tutorio
