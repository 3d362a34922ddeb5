/*
 * Sizes the sample arrays and does arithmetic on them. Resize keeps the samples already there,
 * while Init, SetChannels and SetCapacity put zeros in their place. Fill and the arithmetic cover
 * the whole capacity; Peak alone stops at frameCount.
 */
#include "Tutorio/kvAudioBuffer.h"

#include <algorithm>

namespace kvLib {

void kvAudioBuffer::Resize(int32_t frames, int32_t channelCount, float rate) {
    frames = std::max(frames, 0);
    channelCount = std::max(channelCount, 0);
    channels.resize(size_t(channelCount));
    // The capacity only grows: at capacity 1000, a call for 200 frames keeps 1000 samples per
    // channel, so a later growth within it uncovers old samples rather than zeros.
    capacity = std::max(capacity, frames);
    for (auto& c : channels)
        c.resize(size_t(capacity), 0.0f);
    frameCount = frames;
    sampleRate = rate;
}

void kvAudioBuffer::Init(int32_t frames, int32_t channelCount, float rate) {
    capacity = std::max(frames, 0);
    channels.assign(size_t(std::max(channelCount, 1)), kvChannelSamples(size_t(capacity), 0.0f));
    timeStamp = 0;
    frameCount = 0;
    sampleRate = rate;
}

void kvAudioBuffer::SetChannels(int32_t n) {
    if (n <= 0 || n == ChannelCount())
        return;
    channels.assign(size_t(n), kvChannelSamples(size_t(capacity), 0.0f));
}

void kvAudioBuffer::SetCapacity(int32_t n) {
    if (n <= 0 || n == capacity)
        return;
    capacity = n;
    for (auto& c : channels)
        c.assign(size_t(capacity), 0.0f);
    // The frame count outlives the samples, which are now zeros, but stays within the capacity.
    frameCount = std::min(frameCount, capacity);
}

void kvAudioBuffer::Assign(const kvAudioBuffer& other) {
    if (this != &other)
        *this = other;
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

void kvAudioBuffer::Divide(float divisor) {
    if (divisor != 0.0f)
        Multiply(1.0f / divisor);
}

void kvAudioBuffer::Add(float value) {
    for (auto& c : channels)
        for (float& v : c)
            v += value;
}

void kvAudioBuffer::Subtract(float value) {
    Add(-value);
}

float kvAudioBuffer::Peak(int32_t channel, bool halfRange) const {
    if (channel < 0 || channel >= ChannelCount())
        return 0.0f;
    const float* samples = Channel(channel);
    float lowest = 0.0f, highest = 0.0f;
    // frameCount is a public field, so the capacity bounds the loop as well.
    for (int32_t i = 0, n = std::min(frameCount, capacity); i < n; ++i) {
        lowest = std::min(lowest, samples[i]);
        highest = std::max(highest, samples[i]);
    }
    // From -0.8 to 0.4 the peak is 0.8, and 0.6 with halfRange.
    return halfRange ? (highest - lowest) / 2.0f : std::max(highest, -lowest);
}

} // namespace kvLib
