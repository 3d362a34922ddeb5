/*
 * Converts calendar dates to file times and back, then formats dates and times under named
 * locales. The round trip shows which dates are refused and that the weekday is worked out from
 * the date. Expected texts come from ICU's locale data, and since the locale outlives a test, the
 * fixture puts the earlier one back.
 */
#include "Platform/Win32/TimeFormats.h"
#include "Platform/Win32/LocaleInfo.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>

class TimeFormatsTest : public testing::Test {
protected:
    // Read when the fixture is built, before the test body can change the locale. ICU's default
    // belongs to the whole process, so TearDown must restore it even after a failed assertion.
    icu::Locale saved = icu::Locale::getDefault();
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved, status);
    }
    // Leaves weekday and milliseconds at 0, whatever the date.
    static SYSTEMTIME Date(WORD y, WORD m, WORD d, WORD h = 0, WORD min = 0, WORD s = 0) {
        SYSTEMTIME t{};
        t.wYear = y;
        t.wMonth = m;
        t.wDay = d;
        t.wHour = h;
        t.wMinute = min;
        t.wSecond = s;
        return t;
    }
};

TEST_F(TimeFormatsTest, FileTimesValidateAndGiveTheWeekday) {
    struct Case {
        SYSTEMTIME t;
        bool valid;
        // Counted from Sunday as 0, so Thursday, 29 February 2024, is 4. Refused dates carry 0,
        // which is not compared.
        WORD weekday;
    } cases[] = {{Date(2024, 2, 29), true, 4}, {Date(2023, 2, 29), false, 0}, {Date(1601, 1, 1), true, 1},
                 {Date(2000, 1, 1), true, 6},  {Date(2026, 12, 14), true, 1}, {Date(2024, 13, 1), false, 0},
                 {Date(1600, 1, 1), false, 0}, {Date(2024, 4, 31), false, 0}, {Date(2024, 1, 1, 24), false, 0}};
    for (const Case& c : cases) {
        FILETIME f{};
        EXPECT_EQ(SystemTimeToFileTime(&c.t, &f) != 0, c.valid) << c.t.wYear << "-" << c.t.wMonth << "-" << c.t.wDay;
        if (!c.valid)
            continue;
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
        EXPECT_EQ(back.wYear, c.t.wYear);
        EXPECT_EQ(back.wMonth, c.t.wMonth);
        EXPECT_EQ(back.wDay, c.t.wDay);
        // The input had weekday 0, so a 4 or 6 here can only have been computed.
        EXPECT_EQ(back.wDayOfWeek, c.weekday);
    }
    FILETIME f{};
    SYSTEMTIME t = Date(2024, 6, 1, 13, 5, 9);
    // File times count in steps of 100 nanoseconds, so the 250 milliseconds must come back
    // exactly.
    t.wMilliseconds = 250;
    ASSERT_TRUE(SystemTimeToFileTime(&t, &f));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&f, &back));
    EXPECT_EQ(back.wHour, 13);
    EXPECT_EQ(back.wMinute, 5);
    EXPECT_EQ(back.wSecond, 9);
    EXPECT_EQ(back.wMilliseconds, 250);
}

TEST_F(TimeFormatsTest, DatesAndTimesInTheUsersLocale) {
    SetUserLocaleName("en_US");
    SYSTEMTIME t = Date(2024, 3, 7, 14, 5, 9);
    WCHAR text[64];
    // ASSERT, because text is uninitialised and must not be read if the call failed.
    ASSERT_GT(GetDateFormatW(0, DATE_LONGDATE, &t, nullptr, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"March 7, 2024");
    ASSERT_GT(GetDateFormatW(0, DATE_SHORTDATE, &t, nullptr, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"3/7/24");
    SetUserLocaleName("de_DE");
    ASSERT_GT(GetDateFormatW(0, DATE_LONGDATE, &t, nullptr, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"7. M\u00e4rz 2024");
    ASSERT_GT(GetTimeFormatW(0, TIME_NOSECONDS, &t, nullptr, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"14:05");
    ASSERT_GT(GetTimeFormatW(0, 0, &t, nullptr, text, 64), 0);
    EXPECT_EQ(std::u16string(text), u"14:05:09");

    // Sizes: asked, too small (nothing written), invalid dates.
    int needed = GetDateFormatW(0, DATE_SHORTDATE, &t, nullptr, nullptr, 0);
    // Eight characters and the terminator; the locale is still de_DE from above.
    EXPECT_EQ(needed, 9); // "07.03.24"
    WCHAR small[4] = {u'x', u'x', u'x', u'x'};
    // Four units are fewer than the nine needed, so the result is 0 and the buffer keeps its first
    // x.
    EXPECT_EQ(GetDateFormatW(0, DATE_SHORTDATE, &t, nullptr, small, 4), 0);
    EXPECT_EQ(small[0], u'x');
    SYSTEMTIME bad = Date(2023, 2, 29);
    EXPECT_EQ(GetDateFormatW(0, DATE_SHORTDATE, &bad, nullptr, text, 64), 0);
}
