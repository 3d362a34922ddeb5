#pragma once
// Audio playback over ALSA PCM: a device opened at a rate, a channel count and a latency, and a render thread
// that asks its render function for each period of frames (planar 32-bit floats) and plays them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AlsaPcmOutput {
public:
    // Fills channels[c][0..frames) for every channel; startFrame counts the frames rendered since Start.
    using RenderFunction =
        std::function<void(float* const* channels, int channelCount, int frames, int64_t startFrame)>;

    AlsaPcmOutput();
    ~AlsaPcmOutput();
    AlsaPcmOutput(const AlsaPcmOutput&) = delete;
    AlsaPcmOutput& operator=(const AlsaPcmOutput&) = delete;

    // Opens the named PCM ("default", "null", "hw:0,0", ...) for playback; false when ALSA refuses.
    bool Open(const std::string& device, int sampleRate, int channels, int latencyMs);
    void Close();
    bool IsOpen() const;

    // Starts the render thread; false when the device is not open or a thread cannot be started.
    bool Start(RenderFunction render);
    // Stops the thread, waiting for it to end; true when it ended.
    bool Stop();
    bool IsRunning() const;

    int SampleRate() const;
    int Channels() const;
    int PeriodFrames() const;
    const std::string& DeviceName() const;
    // The frames rendered since Start.
    int64_t FramesRendered() const;

    // The playback devices ALSA knows: "default" first, then each device hint that can play.
    static std::vector<std::string> DeviceNames();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
