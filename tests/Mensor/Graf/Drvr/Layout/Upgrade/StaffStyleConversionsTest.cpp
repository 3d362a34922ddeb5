// The staff-style steps of the upgrade on their own: the 2012 font table, and the 2011 notation flags.

#include "Mensor/Graf/Drvr/Layout/Upgrade/StaffStyleConversions.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

// 2012: kind 13 takes the font the percussion kind had; the percussion kind takes the percussion companion of the
// music font, at the music font's size and effects.
TEST_F(ScoreTest, ThePercussionFontKindTakesTheCompanionOfTheMusicFont) {
    ScoreBuilder().Measures(1);
    const MENSORFONT older{77, 30, 1};
    ASSERT_TRUE(StoreDefaultFont(28, older));
    ASSERT_TRUE(StoreDefaultFont(0, {MENSORFONT::OfKind(0).font, 22, 2}));
    UpgradeStaffFonts2012();
    MENSORFONT font;
    ASSERT_TRUE(GetDefaultFont(13, font));
    EXPECT_TRUE(font == older);
    ASSERT_TRUE(GetDefaultFont(28, font));
    char face[kStringResourceBufferLength] = {};
    LoadStringResourceA(ProgramString::CadenzoPercussionFace, face, kStringResourceBufferLength);
    const int16_t companion = FindFontNumber(face, 0);
    EXPECT_GT(companion, 0);
    EXPECT_TRUE(font == (MENSORFONT{companion, 22, 2}));
}

// The older hidden bit becomes both notation flags and goes; without it the flags are cleared.
TEST(StaffStyleConversions, TheNotationFlagsOf2011FollowTheOlderHiddenBit) {
    const struct {
        uint16_t instflag, moreFlags, instflagAfter, moreFlagsAfter;
        bool changed;
    } cases[] = {{0x0005, 0x0010, 0x0001, 0xC010, true},
                 {0x0001, 0x8010, 0x0001, 0x0010, true},
                 {0x0001, 0x0010, 0x0001, 0x0010, false},
                 {0x0004, 0xC000, 0x0000, 0xC000, true}};
    for (const auto& c : cases) {
        StaffSpecData spec;
        spec.instflag = c.instflag;
        spec.moreFlags = c.moreFlags;
        EXPECT_EQ(FixNotationFlags2011(spec), c.changed) << c.instflag << " " << c.moreFlags;
        EXPECT_EQ(spec.instflag, c.instflagAfter);
        EXPECT_EQ(spec.moreFlags, c.moreFlagsAfter);
    }
}
