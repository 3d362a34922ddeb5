/*
 * Checks the country code and decimal separator that GetLocaleInfoA gives for the locale chosen
 * with SetUserLocaleName, and how it treats the buffer size.
 */
#include "Platform/Win32/LocaleInfo.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include <string>

class LocaleInfoTest : public testing::Test {
protected:
    // Taken when the fixture is built and put back in TearDown, since ICU's default locale is
    // shared by the whole process.
    icu::Locale saved = icu::Locale::getDefault();
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved, status);
    }
    static std::string Info(LCTYPE type) {
        char text[40] = {};
        EXPECT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, type, text, sizeof text), 0);
        return text;
    }
};

TEST_F(LocaleInfoTest, CountryCodesAndDecimalSeparators) {
    struct Case {
        const char* locale;
        const char* country;
        const char* decimal;
    } cases[] = {{"de_DE", "49", ","}, {"fr_FR", "33", ","}, {"ja_JP", "81", "."},
                 {"en_US", "1", "."},  {"en_GB", "44", "."}, {"de_CH", "41", "."}};
    for (const Case& c : cases) {
        SetUserLocaleName(c.locale);
        EXPECT_EQ(Info(LOCALE_ICOUNTRY), c.country) << c.locale;
        EXPECT_EQ(Info(LOCALE_SDECIMAL), c.decimal) << c.locale;
    }
}

TEST_F(LocaleInfoTest, BufferSizes) {
    SetUserLocaleName("de_DE");
    // Size 0 asks for the room needed: "49" and its NUL make 3.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0), 3);
    char two[2];
    // Two bytes cannot hold "49" and a NUL, so the call fails; "," with its NUL just fits.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, two, sizeof two), 0);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, two, sizeof two), 2);
    EXPECT_STREQ(two, ",");
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, two, sizeof two), 0);
}
