#pragma once
// One block of audio of the in-house audio classes: one float array per channel, the time of the
// first frame (milliseconds on the device clock), the frame count and the sample rate.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvLib {

class kvSampleBlock {
public:
    kvSampleBlock() = default;
    kvSampleBlock(int32_t frames, int32_t channels, float rate) { Resize(frames, channels, rate); }

    // Makes every channel hold at least frames samples (new samples are 0) and sets the frame count.
    // Negative counts are taken as 0.
    void Resize(int32_t frames, int32_t channels, float rate);
    void Fill(float value);

    int32_t ChannelCount() const { return int32_t(channels.size()); }
    int32_t Capacity() const { return capacity; }
    float* Channel(int32_t index) { return channels[size_t(index)].data(); }
    const float* Channel(int32_t index) const { return channels[size_t(index)].data(); }

    int32_t timeStamp = 0;  // ms of the first frame
    int32_t frameCount = 0; // frames that hold (or are to receive) audio; at most the capacity
    float sampleRate = 44100.0f;

private:
    std::vector<std::vector<float>> channels;
    int32_t capacity = 0;
};

} // namespace kvLib
