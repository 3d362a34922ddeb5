/*
 * Sizes and fills the per-channel sample arrays; the capacity only grows, so a smaller frame count
 * keeps the memory and the old samples, while added channels start silent.
 */
#include "Tutorio/kvSampleBlock.h"

#include <algorithm>

namespace kvLib {

void kvSampleBlock::Resize(int32_t frames, int32_t channelCount, float rate) {
    frames = std::max(frames, 0);
    channelCount = std::max(channelCount, 0);
    channels.resize(size_t(channelCount));
    capacity = std::max(capacity, frames);
    for (auto& c : channels)
        c.resize(size_t(capacity), 0.0f);
    frameCount = frames;
    sampleRate = rate;
}

void kvSampleBlock::Fill(float value) {
    for (auto& c : channels)
        std::fill(c.begin(), c.end(), value);
}

} // namespace kvLib
