#pragma once
// Audio capture over ALSA PCM: a device opened at a rate, a channel count and a latency, and a capture thread
// that hands each period of captured frames (planar 32-bit floats) to its capture function. A device that
// delivers faster than real time (a software device) is paced to the clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AlsaPcmInput {
public:
    // Receives channels[c][0..frames); startFrame counts the frames captured since Start.
    using CaptureFunction =
        std::function<void(const float* const* channels, int channelCount, int frames, int64_t startFrame)>;

    AlsaPcmInput();
    ~AlsaPcmInput();
    AlsaPcmInput(const AlsaPcmInput&) = delete;
    AlsaPcmInput& operator=(const AlsaPcmInput&) = delete;

    // Opens the named PCM ("default", "hw:0,0", ...) for capture; false when ALSA refuses.
    bool Open(const std::string& device, int sampleRate, int channels, int latencyMs);
    void Close();
    bool IsOpen() const;

    // Starts the capture thread; false when the device is not open or a thread cannot be started.
    bool Start(CaptureFunction capture);
    // Stops the thread, waiting for it to end; true when it ended.
    bool Stop();
    // False once stopped, and when the device failed for good while capturing.
    bool IsRunning() const;

    int SampleRate() const;
    int Channels() const;
    int PeriodFrames() const;
    const std::string& DeviceName() const;
    int64_t FramesCaptured() const;

    // The capture devices ALSA knows: "default" first, then each device hint that can capture.
    static std::vector<std::string> DeviceNames();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
