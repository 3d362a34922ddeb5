/*
 * Checks CharString as a holder of times and dates in text form. Setters turn numbers into text,
 * getters parse the fields back out of it, and sums and differences work on two such strings.
 * Hours are not wrapped at 24, so one form serves for a time of day and for a duration. Member
 * setters and their static counterparts are held to the same expected text.
 */
#include "Tutorio/CharString.h"

#include "support/CleanState.h"

#include <cctype>
#include <string>

namespace {

using kvLib::CharString;

class CharStringTimeTest : public CleanStateTest {};

TEST_F(CharStringTimeTest, TimesAreNormalisedAndWrittenWithTwoDigitFields) {
    // Seconds carry into minutes and minutes into hours: in 1:75:125 the 125 s give 2 min 5 s, 75
    // + 2 = 77 min give 1 h 17 min, and the result is 02:17:05.
    struct Case {
        int32_t h, m, s;
        const char* text;
    } cases[] = {
        {1, 75, 125, "02:17:05"},
        {0, 0, 3725, "01:02:05"},
        {100, 0, 0, "100:00:00"},
        {0, 59, 60, "01:00:00"},
    };
    for (const Case& c : cases) {
        CharString t;
        t.SetTime(c.h, c.m, c.s);
        EXPECT_STREQ(t.GetText(), c.text);
        EXPECT_STREQ(CharString::FromTime(c.h, c.m, c.s).GetText(), c.text);
    }
    struct Total {
        int32_t seconds;
        const char* text;
    } totals[] = {{86400, "24:00:00"}, {3725, "01:02:05"}, {59, "00:00:59"}};
    for (const Total& c : totals) {
        CharString t;
        t.SetTimeFromSeconds(c.seconds);
        EXPECT_STREQ(t.GetText(), c.text);
        EXPECT_EQ(t.TotalSeconds(), c.seconds) << c.text;
    }
}

TEST_F(CharStringTimeTest, FieldsReadBackAndMissingFieldsCountAsZero) {
    // Fields are taken from the left, so a lone number is hours: "5" is 5 * 3600 = 18000 seconds,
    // while "0:7" is 7 minutes, or 420 seconds.
    struct Case {
        const char* text;
        int32_t h, m, s, total;
    } cases[] = {
        {"01:02:03", 1, 2, 3, 3723},
        {"5", 5, 0, 0, 18000},
        {"0:7", 0, 7, 0, 420},
        {"", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const CharString t(c.text);
        EXPECT_EQ(t.Hours(), c.h) << c.text;
        EXPECT_EQ(t.Minutes(), c.m) << c.text;
        EXPECT_EQ(t.Seconds(), c.s) << c.text;
        EXPECT_EQ(t.TotalSeconds(), c.total) << c.text;
    }
    const CharString date("12/05/2026");
    EXPECT_EQ(date.Month(), 12);
    EXPECT_EQ(date.Day(), 5);
    EXPECT_EQ(date.Year(), 2026);
    EXPECT_EQ(CharString("7").Day(), 0);
}

TEST_F(CharStringTimeTest, SumsDifferencesAndShortForms) {
    CharString a("01:30:00");
    a.AddTime(CharString("00:45:30"));
    EXPECT_STREQ(a.GetText(), "02:15:30");
    CharString b("00:10:00");
    b.SubtractTime(CharString("00:00:01"));
    EXPECT_STREQ(b.GetText(), "00:09:59");
    EXPECT_STREQ(CharString::TimeSum(CharString("23:59:59"), CharString("00:00:01")).GetText(), "24:00:00");
    EXPECT_STREQ(CharString::TimeDifference(CharString("00:10:00"), CharString("00:00:01")).GetText(), "00:09:59");
    // Time12 keeps 00 for the hour after midnight instead of writing 12, and noon counts as pm.
    // TimeHM rounds to the nearest minute with 30 seconds going up, so 10:59:30 carries through to
    // 11:00 while 13:05:29 stays 13:05.
    struct Case {
        const char* text;
        const char* twelve;
        const char* hm;
    } cases[] = {
        {"00:15:00", "00:15:00 am", "00:15"}, {"12:00:00", "12:00:00 pm", "12:00"},
        {"13:05:29", "01:05:29 pm", "13:05"}, {"10:59:30", "10:59:30 am", "11:00"},
        {"11:20:45", "11:20:45 am", "11:21"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(CharString(c.text).Time12().GetText(), c.twelve) << c.text;
        EXPECT_STREQ(CharString(c.text).TimeHM().GetText(), c.hm) << c.text;
    }
}

TEST_F(CharStringTimeTest, DatesAreCheckedAgainstTheCalendar) {
    // Years 4 and 97 are taken as 1904 and 1997. 1900 has no February 29, being divisible by 100
    // but not by 400. 0/0/0 is accepted as an empty date, and a rejected date writes the same
    // zeros over the old text, so the return value is what tells the two apart.
    struct Case {
        int32_t m, d, y;
        bool valid;
        const char* text;
    } cases[] = {
        {2, 29, 1900, false, "00/00/0000"}, {2, 29, 2000, true, "02/29/2000"},  {2, 29, 4, true, "02/29/1904"},
        {1, 1, 500, false, "00/00/0000"},   {13, 1, 2001, false, "00/00/0000"}, {0, 0, 0, true, "00/00/0000"},
        {0, 1, 2001, false, "00/00/0000"},  {4, 31, 2001, false, "00/00/0000"}, {12, 31, 97, true, "12/31/1997"},
        {3, 0, 2001, false, "00/00/0000"},  {2, 28, 2001, true, "02/28/2001"},
    };
    for (const Case& c : cases) {
        CharString s("x");
        EXPECT_EQ(s.SetDate(c.m, c.d, c.y), c.valid) << c.m << "/" << c.d << "/" << c.y;
        EXPECT_STREQ(s.GetText(), c.text);
        EXPECT_STREQ(CharString::FromDate(c.m, c.d, c.y).GetText(), c.text);
    }
}

TEST_F(CharStringTimeTest, TodayIsWeekdayMonthDayAndYear) {
    CharString today;
    today.SetToday();
    const std::string t = today.GetText();
    // "Sat, Dec 12, 2026": three letters, a comma, three letters, the day, a comma and four digits.
    ASSERT_EQ(t.size(), 17u) << t;
    // The size asserted above keeps these indexes in range. It also means the day takes two
    // characters, which puts the second comma at 11 and the year at 13 to 16.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(t[0]))) << t;
    EXPECT_EQ(t.substr(3, 2), ", ") << t;
    EXPECT_EQ(t[11], ',') << t;
    for (size_t i = 13; i < 17; ++i)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[i]))) << t;
}

} // namespace
