/*
 * Works on durations as bit patterns: a plain value is a single set bit, and each dot adds the
 * next lower bit.
 */
#include "Mensor/Util/Durations.h"

#include <bit>

bool legaldur(MDUR duration, MDUR* shouldBe, bool dotsAllowed) {
    MDUR legal;
    if (duration <= 0)
        legal = 0;
    else if (duration > MAX_LEGAL_DUR)
        legal = BREVE;
    else {
        uint32_t bits = static_cast<uint32_t>(duration);
        uint32_t bit = std::bit_floor(bits);
        legal = static_cast<MDUR>(bit);
        // Bits are added only while they run on without a gap: 1536 (1024 + 512) stays 1536, while
        // 1280 (1024 + 256) falls back to 1024 and is reported as not legal.
        if (dotsAllowed)
            for (bit >>= 1; bit != 0 && (bits & bit) != 0; bit >>= 1)
                legal |= static_cast<MDUR>(bit);
    }
    if (shouldBe)
        *shouldBe = legal;
    return duration > 0 && duration <= MAX_LEGAL_DUR && duration == legal;
}

int LargestPowerOfTwoAtMost(int32_t duration) {
    constexpr int kLongestDuration = 2 * BREVE;
    if (duration <= 0)
        return 0;
    for (int c = kLongestDuration; c > 0; c >>= 1)
        if (c <= duration)
            return c;
    return 0;
}

int16_t CountDurationDots(int32_t duration) {
    const int c = LargestPowerOfTwoAtMost(duration);
    int b = c / 2;
    if (b == 0)
        return 0;
    int r = duration - c;
    int16_t count = 0;
    // For 1792, c is 1024 and r is 768; taking off 512 and then 256 counts two dots.
    while (r >= b) {
        ++count;
        // Halving 1 would give b = 0, and r >= 0 would then hold forever.
        if (b == 1)
            break;
        r -= b;
        b /= 2;
    }
    return count;
}
