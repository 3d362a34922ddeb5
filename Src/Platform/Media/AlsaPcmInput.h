#pragma once
// Audio capture over ALSA PCM: a capture thread hands each period of captured frames (planar 32-bit floats) to its
// capture function. A device that delivers faster than real time (a software device) is paced to the clock.

#include "Platform/Media/AlsaPcmStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AlsaPcmInput : public AlsaPcmStream {
public:
    // Receives channels[c][0..frames); startFrame counts the frames captured since Start.
    using CaptureFunction =
        std::function<void(const float* const* channels, int channelCount, int frames, int64_t startFrame)>;

    AlsaPcmInput();
    ~AlsaPcmInput();

    // Starts the capture thread; false when the device is not open or a thread cannot be started.
    bool Start(CaptureFunction capture);
    int64_t FramesCaptured() const { return FramesMoved(); }

    // The capture devices ALSA knows: "default" first, then each device hint that can capture.
    static std::vector<std::string> DeviceNames();
};
