/*
 * Decides whether a duration can be written as one note value, dotted or not, and gives the legal
 * value found for it.
 */
#include "Mensor/Edit/Entr/Durations.h"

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
        // Dots are unbroken lower bits: 1792 (1024 + 512 + 256) is kept whole, 1280 (1024 + 256)
        // has a gap and gives 1024.
        if (dotsAllowed)
            for (bit >>= 1; bit != 0 && (bits & bit) != 0; bit >>= 1)
                legal |= static_cast<MDUR>(bit);
    }
    if (shouldBe)
        *shouldBe = legal;
    return duration > 0 && duration <= MAX_LEGAL_DUR && duration == legal;
}
