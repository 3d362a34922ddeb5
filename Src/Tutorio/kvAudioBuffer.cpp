#include "Tutorio/kvAudioBuffer.h"

#include <algorithm>

namespace kvLib {

void kvAudioBuffer::Resize(int32_t frames, int32_t channelCount, float rate) {
    frames = std::max(frames, 0);
    channelCount = std::max(channelCount, 0);
    channels.resize(size_t(channelCount));
    capacity = std::max(capacity, frames);
    for (auto& c : channels)
        c.resize(size_t(capacity), 0.0f);
    frameCount = frames;
    sampleRate = rate;
}

void kvAudioBuffer::Fill(float value) {
    for (auto& c : channels)
        std::fill(c.begin(), c.end(), value);
}

void kvAudioBuffer::Multiply(float factor) {
    for (auto& c : channels)
        for (float& v : c)
            v *= factor;
}

float kvAudioBuffer::Peak(int32_t channel, bool halfRange) const {
    if (channel < 0 || channel >= ChannelCount())
        return 0.0f;
    const float* samples = Channel(channel);
    float lowest = 0.0f, highest = 0.0f;
    for (int32_t i = 0, n = std::min(frameCount, capacity); i < n; ++i) {
        lowest = std::min(lowest, samples[i]);
        highest = std::max(highest, samples[i]);
    }
    return halfRange ? (highest - lowest) / 2.0f : std::max(highest, -lowest);
}

} // namespace kvLib
