// Time codes: frames from milliseconds at each rate, drop-frame numbering, the way back and the two texts.
#include "Mensor/Play/TimeCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string TextOf(const TimeCode& code, bool withHours) {
    char buffer[32];
    EXPECT_TRUE(code.Text(buffer, sizeof buffer, withHours));
    return buffer;
}
} // namespace

// Rate type 2 skips numbers 00 and 01 at each minute except every tenth: 60067 ms is frame 1800,
// shown as 1:00:02. Frames are rounded, so 37.5 at type 1 counts as 38, and the unknown type 9
// acts like 3.
TEST(TimeCodeTest, MillisecondsBecomeFramesAtEachRate) {
    struct Case {
        int32_t ms, rateType;
        const char* text;
    } cases[] = {
        {60000, 2, "0:00:59:28"}, {60067, 2, "0:01:00:02"},   {600000, 2, "0:10:00:00"},
        {1500, 0, "0:00:01:12"},  {1500, 1, "0:00:01:13"},    {1500, 3, "0:00:01:15"},
        {1500, 9, "0:00:01:15"},  {3723000, 3, "1:02:03:00"}, {86400000, 3, "0:00:00:00"}, // a whole day wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(TextOf(TimeCode::FromMilliseconds(c.ms, c.rateType), true), c.text);
    }
    EXPECT_EQ(TextOf(TimeCode::FromMilliseconds(60067, 2), false), "01:00:02");
}

TEST(TimeCodeTest, BackToMillisecondsKeepsDroppedNumbersAndNeedsAllParts) {
    TimeCode code{0, 1, 0, 2, TimeCode::kComplete, 2};
    // The minute counts as 60000 ms and the two frames add 66.7, rounded to 67.
    EXPECT_EQ(code.ToMilliseconds(), 60067);
    code.parts = 0x7F;
    EXPECT_EQ(code.ToMilliseconds(), 0);
    // Too short for the text, so Text returns false and leaves an empty string, not a cut one.
    char tiny[4];
    EXPECT_FALSE(TimeCode::FromMilliseconds(0, 3).Text(tiny, sizeof tiny, true));
    EXPECT_STREQ(tiny, "");
}
