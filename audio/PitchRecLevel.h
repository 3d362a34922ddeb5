#pragma once
// Level tracking in front of the pitch analyzers: their thresholds are absolute sample levels made for a microphone
// whose input gain brings playing to a peak near 0.7. The tracker follows the peak of the input (at once upward,
// slowly downward) and raises the level of quiet input by up to 40 dB so that it reaches them as such playing
// would; loud input passes unchanged.

#include "Tutorio/kvAudioBuffer.h"

#include <cstdint>

namespace kvLib {

class PitchRecLevel {
public:
    static constexpr float kTargetPeak = 0.7f;
    static constexpr float kMostGain = 100.0f; // 40 dB
    // Seconds in which the followed peak falls to 1/e once the input is quieter.
    static constexpr float kReleaseSeconds = 4.0f;

    // Scales the block's channels in place; returns the gain used.
    float Apply(kvAudioBuffer& block);
    void Reset() { peak = 0.0f; }
    float FollowedPeak() const { return peak; }

private:
    float peak = 0.0f;
};

} // namespace kvLib
