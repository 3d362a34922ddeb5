// The built-in self-check of the drawing layer's random numbers: every draw stays in the 16-bit range, and a drawn
// number of a range stays between its ends whichever end comes first.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Output/EngineGeometry.h"

#include <cstdint>

namespace {
constexpr int kDraws = 1000;
} // namespace

SCV_TEST(randomNumber, Scorvo) {
    bool inRange = true, rangeHeld = true;
    for (int i = 0; i < kDraws; ++i) {
        const int32_t r = Random16();
        inRange = inRange && r >= INT16_MIN && r <= INT16_MAX;
        const int32_t d = RandomInRange(6, 1);
        rangeHeld = rangeHeld && d >= 1 && d <= 6;
    }
    CHECK(inRange);
    CHECK(rangeHeld);
    LONGS_EQUAL(7, RandomInRange(7, 7));
}
