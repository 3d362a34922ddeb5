#include "audio/OutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kFullScale = 1.0f;
}

OutputLimiter::OutputLimiter(int32_t channelCount, float sampleRate)
    : channels(std::max(channelCount, 1)),
      lookAhead(std::max(1, static_cast<int32_t>(sampleRate * kLookAheadMs / 1000.0f))),
      releaseStep(1.0f / std::max(1.0f, sampleRate * kReleaseMs / 1000.0f)), ringSize(lookAhead + 1) {
    held.resize(static_cast<size_t>(ringSize) * static_cast<size_t>(channels));
    required.resize(static_cast<size_t>(ringSize), 1.0f);
    frameIn.resize(static_cast<size_t>(channels));
    frameOut.resize(static_cast<size_t>(channels));
}

void OutputLimiter::Push(const float* frame) {
    const int32_t slot = (oldest + count) % ringSize;
    float peak = 0.0f;
    for (int32_t c = 0; c < channels; ++c) {
        held[static_cast<size_t>(slot * channels + c)] = frame[c];
        peak = std::max(peak, std::fabs(frame[c]));
    }
    required[static_cast<size_t>(slot)] = peak > kFullScale ? kFullScale / peak : 1.0f;
    over += peak > kFullScale;
    ++count;
}

// The oldest held frame leaves with its gain: the smallest of the ramps towards every peak ahead of it, and no
// more than the release allows above the gain before it.
void OutputLimiter::Emit(float* frame) {
    float target = 1.0f;
    if (over > 0) {
        for (int32_t k = 0; k < count; ++k) {
            const float need = required[static_cast<size_t>((oldest + k) % ringSize)];
            if (need < 1.0f)
                target = std::min(target, need + (1.0f - need) * static_cast<float>(k) / static_cast<float>(lookAhead));
        }
    }
    gain = std::min({target, gain + releaseStep, 1.0f});
    const size_t base = static_cast<size_t>(oldest * channels);
    if (gain < 1.0f) {
        ++limited;
        for (int32_t c = 0; c < channels; ++c)
            frame[c] = std::clamp(held[base + static_cast<size_t>(c)] * gain, -kFullScale, kFullScale);
    } else {
        for (int32_t c = 0; c < channels; ++c)
            frame[c] = held[base + static_cast<size_t>(c)];
    }
    over -= required[static_cast<size_t>(oldest)] < 1.0f;
    oldest = (oldest + 1) % ringSize;
    --count;
}

int32_t OutputLimiter::Process(kvLib::kvSampleBlock& block) {
    const int32_t frames = block.frameCount;
    const int32_t width = std::min(channels, block.ChannelCount());
    output.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    int32_t ready = 0;
    for (int32_t f = 0; f < frames; ++f) {
        for (int32_t c = 0; c < channels; ++c)
            frameIn[static_cast<size_t>(c)] = c < width ? block.Channel(c)[f] : 0.0f;
        Push(frameIn.data());
        if (count == ringSize)
            Emit(output.data() + static_cast<size_t>(ready++) * static_cast<size_t>(channels));
    }
    for (int32_t f = 0; f < ready; ++f)
        for (int32_t c = 0; c < width; ++c)
            block.Channel(c)[f] = output[static_cast<size_t>(f * channels + c)];
    block.frameCount = ready;
    return ready;
}

int32_t OutputLimiter::Flush(kvLib::kvSampleBlock& block) {
    const int32_t frames = count;
    block.Resize(frames, std::max(block.ChannelCount(), channels), block.sampleRate);
    for (int32_t f = 0; f < frames; ++f) {
        Emit(frameOut.data());
        for (int32_t c = 0; c < channels; ++c)
            block.Channel(c)[f] = frameOut[static_cast<size_t>(c)];
    }
    block.frameCount = frames;
    return frames;
}
