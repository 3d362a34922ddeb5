// Elapsed times as text: each format with its rounding carried into the larger units, negative times, another
// clock resolution, and buffers too small.
#include "Mensor/Play/ElapsedTime.h"

#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Turns times into text in each format and compares the result letter by letter, then tries other
// clock resolutions and short buffers. The resolution is shared state that FormatTime reads, so
// the tests run on a fixture that starts from a clean state. That fixture also collects the
// messages shown to the user.
class ElapsedTimeTest : public CleanStateTest {};

std::string Text(int32_t time, int format) {
    char buffer[kTimeTextSize] = {};
    EXPECT_TRUE(FormatTime(time, buffer, sizeof buffer, format));
    return buffer;
}
} // namespace

TEST_F(ElapsedTimeTest, FormatsRoundIntoTheirUnits) {
    // Halves round up, and formats without seconds round twice: 89999 ms becomes 90 s, then 1.5
    // minutes becomes 2. A negative time is rounded by its size, so -1500 shows 2 seconds, with
    // the sign before the padding. The unknown format 42 falls back to minutes and quotes.
    struct Case {
        int32_t ms;
        int format;
        const char* text;
    } cases[] = {
        {0, TimeFormat::kMinutesSeconds, "  0:00"},
        {3723500, TimeFormat::kMinutesSeconds, " 62:04"},
        {3599600, TimeFormat::kHoursMinutesSeconds, "01:00:00"},
        {1500, TimeFormat::kWithMilliseconds, "00:00:01.500"},
        {89999, TimeFormat::kHoursMinutes, "00:02"},
        {5400000, TimeFormat::kMinutes, " 90"},
        {1996, TimeFormat::kWithHundredths, "00:00:02.00"},
        {61949, TimeFormat::kWithTenths, "00:01:01.9"},
        {61950, TimeFormat::kMinutesTenths, "01:02.0"},
        {59999, TimeFormat::kMinutesTenths, "01:00.0"},
        {3661234, TimeFormat::kMinutesMilliseconds, "01:01.234"},
        {125, TimeFormat::kMinutesHundredths, "00:00.13"},
        {1000, TimeFormat::kMinutesAndQuotes, "  0'01\""},
        {1000, 42, "  0'01\""},
        {-1500, TimeFormat::kMinutesSeconds, "-  0:02"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.ms, c.format), c.text) << c.ms << " in format " << c.format;
}

TEST_F(ElapsedTimeTest, TheClockResolutionAndSmallBuffers) {
    // The resolution is clock units per second, so 1000 units are now two seconds; zero brings
    // back 1000.
    SetTimeResolution(500);
    EXPECT_EQ(Text(1000, TimeFormat::kMinutesSeconds), "  0:02");
    SetTimeResolution(0);
    EXPECT_EQ(GetTimeResolution(), 1000);

    // The short text would fit here, yet a full kTimeTextSize is demanded whatever the format.
    char small[kTimeTextSize - 1] = {'x'};
    EXPECT_FALSE(FormatTime(0, small, sizeof small, TimeFormat::kMinutesSeconds));
    EXPECT_EQ(small[0], 'x');
    char16_t wide[4] = {u'y'};
    FormatTimeWide(0, wide, 4, TimeFormat::kWithMilliseconds);
    EXPECT_EQ(wide[0], u'y') << "a text that does not fit leaves the buffer alone";
    // Still one message after two failures: the narrow form fails silently.
    EXPECT_EQ(ui->messages.size(), 1U) << "and is reported";
    char16_t room[kTimeTextSize] = {};
    EXPECT_TRUE(FormatTimeWide(0, room, kTimeTextSize, TimeFormat::kMinutesTenths));
    EXPECT_EQ(std::u16string(room), u"00:00.0");
}
