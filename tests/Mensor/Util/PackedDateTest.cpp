/*
 * Checks that compact dates become system times and locale text, and that today's date and the
 * current time are formatted as well. Expected strings depend on the locale, so the fixture sets
 * en_US before each test and puts the ICU default back afterwards.
 */
#include "Mensor/Util/PackedDate.h"
#include "Platform/Win32/LocaleInfo.h"
#include "support/CleanState.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cstring>
#include <string>

class PackedDateTest : public CleanStateTest {
protected:
    // Captured when the fixture is constructed, before SetUp changes the locale.
    icu::Locale saved = icu::Locale::getDefault();
    void SetUp() override {
        CleanStateTest::SetUp();
        SetUserLocaleName("en_US");
    }
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved, status);
        CleanStateTest::TearDown();
    }
};

TEST_F(PackedDateTest, CompactDatesFormatInTheLocale) {
    // The year counts from 1900, so 124 is the leap year 2024. Its 29 February is a Thursday, day
    // 4 with Sunday as 0.
    PackedDate date{124, 2, 29};
    SYSTEMTIME t;
    ASSERT_TRUE(date.ToSystemTime(t));
    EXPECT_EQ(t.wYear, 2024);
    EXPECT_EQ(t.wDayOfWeek, 4);
    WCHAR text[32];
    // The result is the length without the terminator. The last argument chooses the long form
    // (true) or the short one.
    EXPECT_EQ(FormatPackedDate(date, text, 32, true), 17);
    EXPECT_EQ(std::u16string(text), u"February 29, 2024");
    char narrow[32];
    EXPECT_EQ(FormatPackedDateA(date, narrow, 32, false), 7);
    EXPECT_STREQ(narrow, "2/29/24");
}

TEST_F(PackedDateTest, MissingAndImpossibleDatesLeaveTheBuffer) {
    // No date at all, 29 February in the common year 2023, month 13, 31 April and month 0.
    struct Case {
        PackedDate date;
    } cases[] = {{{0, 0, 0}}, {{123, 2, 29}}, {{124, 13, 1}}, {{124, 4, 31}}, {{124, 0, 5}}};
    for (const Case& c : cases) {
        WCHAR text[32] = {u'k', 0};
        EXPECT_EQ(FormatPackedDate(c.date, text, 32, false), 0);
        EXPECT_EQ(text[0], u'k');
        char narrow[32] = "k";
        EXPECT_EQ(FormatPackedDateA(c.date, narrow, 32, true), 0);
        EXPECT_STREQ(narrow, "k");
    }
    // Four units cannot hold 17 characters: the result is 0 and no partial text is left.
    WCHAR small[4] = {u'k', 0};
    EXPECT_EQ(FormatPackedDate(PackedDate{124, 2, 29}, small, 4, true), 0);
    EXPECT_EQ(small[0], u'k');
}

TEST_F(PackedDateTest, TodayAndNow) {
    PackedDate today;
    today.SetToToday();
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(today.year + 1900, now.wYear);
    EXPECT_EQ(today.month, now.wMonth);
    WCHAR a[64], b[64];
    ASSERT_GT(FormatToday(a, 64, true), 0);
    ASSERT_GT(FormatPackedDate(today, b, 64, true), 0);
    EXPECT_EQ(std::u16string(a), std::u16string(b));
    char time[64];
    int n = FormatNowA(time, 64, true);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, static_cast<int>(std::strlen(time)));
    // The flag adds seconds, hence two colons with it and one without.
    EXPECT_EQ(std::count(time, time + n, ':'), 2);
    ASSERT_GT(FormatNowA(time, 64, false), 0);
    EXPECT_EQ(std::count(time, time + std::strlen(time), ':'), 1);
}
