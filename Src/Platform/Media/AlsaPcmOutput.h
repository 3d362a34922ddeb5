#pragma once
// Audio playback over ALSA PCM: a render thread asks its render function for each period of frames (planar 32-bit
// floats) and plays them.

#include "Platform/Media/AlsaPcmStream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AlsaPcmOutput : public AlsaPcmStream {
public:
    // Fills channels[c][0..frames) for every channel; startFrame counts the frames rendered since Start.
    using RenderFunction =
        std::function<void(float* const* channels, int channelCount, int frames, int64_t startFrame)>;

    AlsaPcmOutput();
    ~AlsaPcmOutput();

    // Starts the render thread; false when the device is not open or a thread cannot be started.
    bool Start(RenderFunction render);
    // The frames rendered since Start.
    int64_t FramesRendered() const { return FramesMoved(); }

    // The playback devices ALSA knows: "default" first, then each device hint that can play.
    static std::vector<std::string> DeviceNames();
};
