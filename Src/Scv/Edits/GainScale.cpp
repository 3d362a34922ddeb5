/*
 * Builds the gain table once, on first use, and reads it both ways: by index from position to
 * gain, and by a search of neighbouring pairs from gain to position.
 */
#include "Scv/Edits/GainScale.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kUnityPosition = 80;
constexpr float kLargestGain = 2.0f;

const std::array<float, kGainScalePositions>& GainTable() {
    static const std::array<float, kGainScalePositions> table = [] {
        std::array<float, kGainScalePositions> t{};
        for (int p = 0; p < kGainScalePositions; ++p) {
            if (p < kUnityPosition) {
                // Position 40 gives 0.5 squared, 0.25; in the linear part, position 90 gives 10 /
                // 20 + 1 = 1.5.
                const float f = static_cast<float>(p) / kUnityPosition;
                t[static_cast<size_t>(p)] = f * f;
            } else {
                t[static_cast<size_t>(p)] = static_cast<float>(p - kUnityPosition) / 20.0f + 1.0f;
            }
        }
        return t;
    }();
    return table;
}

} // namespace

float GainForPosition(int position) {
    const auto& t = GainTable();
    if (position < 0)
        return t[0];
    if (position >= kGainScalePositions)
        return t[kGainScalePositions - 1];
    return t[static_cast<size_t>(position)];
}

int PositionForGain(float gain) {
    const auto& t = GainTable();
    if (gain <= 0.0f)
        return 0;
    if (gain >= kLargestGain)
        return kGainScalePositions - 1;
    // The table rises throughout, so a neighbouring pair encloses the gain: 1.02 lies between 1.0
    // at 80 and 1.05 at 81 and gives 80.
    for (int i = 0; i + 1 < kGainScalePositions; ++i) {
        const float low = t[static_cast<size_t>(i)], high = t[static_cast<size_t>(i) + 1];
        if (low <= gain && gain <= high)
            return gain - low <= high - gain ? i : i + 1;
    }
    // Reached only by NaN, which fails every comparison above.
    return 0;
}
