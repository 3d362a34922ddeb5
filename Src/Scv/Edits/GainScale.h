#pragma once
// The gain scale of the virtual instruments' sliders and the mixer's master fader: 101 positions (percent), (p /
// 80)² up to unity at 80, then linear to 2.0 at 100.

inline constexpr int kGainScalePositions = 101;

float GainForPosition(int position);
// 0 for a gain at or below 0, 100 at or above 2, else the nearest position (the lower one on a tie).
int PositionForGain(float gain);
// The master volume link's name of the same conversion: a gain as the percent of the scale.
inline int GainToPercent(float gain) {
    return PositionForGain(gain);
}
