// Which notated durations are legal, and what an illegal one should be.
#include "Mensor/Util/Durations.h"

#include <gtest/gtest.h>

namespace {

TEST(DurationsTest, PlainValuesAreLegalWithAndWithoutDots) {
    for (MDUR d = FORTYNINETYSIXTH; d <= BREVE; d *= 2) {
        MDUR should = -1;
        EXPECT_TRUE(legaldur(d, &should, false)) << d;
        EXPECT_EQ(should, d);
        EXPECT_TRUE(legaldur(d, &should, true)) << d;
    }
    EXPECT_TRUE(legaldur(MAX_LEGAL_DUR, nullptr, true));
}

TEST(DurationsTest, DottedRunsAndGaps) {
    struct Case {
        MDUR duration;
        bool legalWithDots;
        MDUR shouldWithDots;
        bool legalPlain;
        MDUR shouldPlain;
    } cases[] = {
        {QUARTER + EIGHTH, true, QUARTER + EIGHTH, false, QUARTER},
        {EIGHTH + SIXTEENTH, true, EIGHTH + SIXTEENTH, false, EIGHTH},
        {QUARTER + EIGHTH + SIXTEENTH, true, QUARTER + EIGHTH + SIXTEENTH, false, QUARTER},
        {QUARTER + EIGHTH + THIRTYSECOND, false, QUARTER + EIGHTH, false, QUARTER},
        {QUARTER + SIXTEENTH, false, QUARTER, false, QUARTER},
        {0, false, 0, false, 0},
        {-512, false, 0, false, 0},
        {40000, false, BREVE, false, BREVE},
    };
    for (const Case& c : cases) {
        MDUR should = -1;
        EXPECT_EQ(legaldur(c.duration, &should, true), c.legalWithDots) << c.duration;
        EXPECT_EQ(should, c.shouldWithDots) << c.duration;
        EXPECT_EQ(legaldur(c.duration, &should, false), c.legalPlain) << c.duration;
        EXPECT_EQ(should, c.shouldPlain) << c.duration;
    }
}

} // namespace
