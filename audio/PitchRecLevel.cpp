/*
 * Follows one peak over all channels and scales them by one shared gain.
 */
#include "audio/PitchRecLevel.h"

#include <algorithm>
#include <cmath>

namespace kvLib {

float PitchRecLevel::Apply(kvAudioBuffer& block) {
    const int32_t frames = block.frameCount;
    if (frames <= 0 || block.ChannelCount() < 1 || !(block.sampleRate > 0.0f))
        return 1.0f;
    float blockPeak = 0.0f;
    for (int32_t c = 0; c < block.ChannelCount(); ++c)
        blockPeak = std::max(blockPeak, block.Peak(c));
    const float release = std::exp(-float(frames) / (block.sampleRate * kReleaseSeconds));
    peak = std::max(blockPeak, peak * release);
    // The floor of 0.007 under the peak keeps silence from dividing by zero; a peak of 0.07 gives
    // a gain of 10.
    const float gain = std::clamp(kTargetPeak / std::max(peak, kTargetPeak / kMostGain), 1.0f, kMostGain);
    if (gain > 1.0f)
        block.Multiply(gain);
    return gain;
}

} // namespace kvLib
