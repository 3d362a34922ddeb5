/*
 * Checks that the region code and the decimal separator derived from the user locale stay cached
 * until a caller passes true to refresh them. The tests switch the locale with SetUserLocaleName,
 * and the fixture puts ICU's process-wide default locale back afterwards, so that no later test
 * inherits it.
 */
#include "Mensor/Util/LocaleValues.h"
#include "Platform/Win32/LocaleInfo.h"
#include "support/CleanState.h"

#include <unicode/locid.h>

class LocaleValuesTest : public CleanStateTest {
protected:
    icu::Locale saved = icu::Locale::getDefault();
    void TearDown() override {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved, status);
        CleanStateTest::TearDown();
    }
};

TEST_F(LocaleValuesTest, RegionCodeIsCachedUntilRefreshed) {
    SetUserLocaleName("de_DE");
    EXPECT_EQ(LocaleRegionCode(false), 3);
    SetUserLocaleName("fr_FR");
    EXPECT_EQ(LocaleRegionCode(false), 3);
    bool changed = false;
    // The refresh moves the cached 3 to 1 and reports a change. The second refresh finds 1 again
    // and has to clear the flag, not leave it set.
    EXPECT_EQ(LocaleRegionCodeChanged(true, changed), 1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(LocaleRegionCodeChanged(true, changed), 1);
    EXPECT_FALSE(changed);
    SetUserLocaleName("ja_JP");
    EXPECT_EQ(LocaleRegionCode(true), 14);
    SetUserLocaleName("en_GB");
    EXPECT_EQ(LocaleRegionCode(true), 0);
}

TEST_F(LocaleValuesTest, DecimalSeparatorBothWays) {
    SetUserLocaleName("de_DE");
    char text[] = "1.5 and 2.25";
    EXPECT_STREQ(PointToLocaleDecimal(text), "1,5 and 2,25");
    EXPECT_STREQ(LocaleDecimalToPoint(text), "1.5 and 2.25");

    // Cached until refreshed.
    SetUserLocaleName("en_US");
    EXPECT_EQ(LocaleDecimalSeparator(), ',');
    EXPECT_FALSE(RefreshDecimalSeparatorChanged(false));
    EXPECT_TRUE(RefreshDecimalSeparatorChanged(true));
    EXPECT_EQ(LocaleDecimalSeparator(), '.');
    char same[] = "3.75";
    EXPECT_STREQ(PointToLocaleDecimal(same), "3.75");
    EXPECT_EQ(PointToLocaleDecimal(nullptr), nullptr);
}
