#pragma once
// The float audio buffer of the in-house audio classes: samples from -1 to +1, one array per channel, the time of
// the first frame (milliseconds on the device clock), the frames that hold audio and the sample rate. Files and
// devices reach it through a kvSampleConverter.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvLib {

// One channel's samples; every channel of a buffer holds the buffer's capacity.
using kvChannelSamples = std::vector<float>;

class kvAudioBuffer {
public:
    kvAudioBuffer() = default;
    // The frames are silence that holds audio (callers pass such a buffer on as it is).
    kvAudioBuffer(int32_t frames, int32_t channels, float rate) { Resize(frames, channels, rate); }

    // An empty buffer of that capacity: at least one channel, every sample 0, no valid frames, time 0.
    void Init(int32_t capacity, int32_t channels, float rate);
    // Both reallocate every channel zero-filled when n is above 0 and differs from the present value.
    void SetChannels(int32_t n);
    void SetCapacity(int32_t n);
    // The other buffer's time stamp, valid frames, capacity, rate, channel count and samples.
    void Assign(const kvAudioBuffer& other);

    // Makes every channel hold at least frames samples (new samples are 0) and sets the frame count.
    // Negative counts are taken as 0.
    void Resize(int32_t frames, int32_t channels, float rate);
    void Fill(float value);
    // Every sample of every channel, the whole capacity.
    void Multiply(float factor);
    // Dividing by 0 leaves the samples as they are: infinite samples would reach the device.
    void Divide(float divisor);
    void Add(float value);
    void Subtract(float value);
    // Over the channel's frames that hold audio: the larger of the highest sample and minus the lowest (0 when all
    // are 0); with halfRange, half the distance from the lowest to the highest.
    float Peak(int32_t channel, bool halfRange = false) const;

    int32_t ChannelCount() const { return int32_t(channels.size()); }
    int32_t Capacity() const { return capacity; }
    float* Channel(int32_t index) { return channels[size_t(index)].data(); }
    const float* Channel(int32_t index) const { return channels[size_t(index)].data(); }

    int32_t timeStamp = 0;  // ms of the first frame
    int32_t frameCount = 0; // frames that hold (or are to receive) audio; at most the capacity
    float sampleRate = 44100.0f;

private:
    std::vector<kvChannelSamples> channels;
    int32_t capacity = 0;
};

} // namespace kvLib
