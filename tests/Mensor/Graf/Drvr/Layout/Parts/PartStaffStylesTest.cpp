// Linked parts and staff styles: parts whose assignments are their own, and the records a part loses before its
// definition is deleted.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"

namespace {

class PartStaffStylesTest : public ScoreTest {
protected:
    // Two staves in the score and in two linked parts; staff 1 has a style over measures 1-2 in the score.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder builder;
        builder.Parts(2).Measures(4);
        // The score, part 0, comes last so that it is still current afterwards: the style and its
        // assignment below are then saved in the score, and each test starts there.
        for (uint16_t part : {uint16_t(1), uint16_t(2), uint16_t(0)}) {
            SetCurrentPart(part, false);
            builder.Staff(1).Staff(2);
        }
        StaffStyle style;
        style.mask1 = StyleMask1::Clef;
        style.Save(1);
        builder.StyleOver(1, 1, 1, 2);
    }

    // Counts the assignments stored for the part itself: a linked part that merely follows the
    // score gives 0. The part current on entry is made current again, so callers can use this
    // anywhere.
    static int CountIn(uint16_t part, int16_t staff) {
        uint16_t entered = GetCurrentPartId();
        SetCurrentPart(part, false);
        int n = CountStaffStyleAssigns(staff);
        SetCurrentPart(entered, false);
        return n;
    }

    // Reads the stored definition, so a flag changed only in memory does not show here.
    static uint16_t FlagsOf(uint16_t part) {
        SVPartDefinition def;
        def.LoadPartDefinition(part);
        return def.record.flags;
    }
};

TEST_F(PartStaffStylesTest, UnlinkingGivesThePartTheScoresAssignments) {
    // The part has to be current before it is unlinked, as the check after saving asks about the
    // current part.
    SetCurrentPart(1, false);
    SVPartDefinition def;
    ASSERT_TRUE(def.LoadPartDefinition(1));
    def.SetStaffStylesUnlinked(true, 0);
    def.SavePartDefinition();
    EXPECT_TRUE(IsCurrentPartStaffStylesUnlinked());
    EXPECT_EQ(CountIn(1, 1), 1);
    EXPECT_EQ(CountIn(2, 1), 0);
    SetCurrentPart(0, false);
    EXPECT_FALSE(IsCurrentPartStaffStylesUnlinked());
}

TEST_F(PartStaffStylesTest, PartsWhoseAssignmentsDifferAreMarked) {
    SetCurrentPart(2, false);
    ScoreBuilder().StyleOver(2, 1, 3, 3);
    SetCurrentPart(0, false);
    // Both parts differ from the score, in opposite ways: part 1 lacks the score's assignment on
    // staff 1, and part 2 has one on staff 2 that the score lacks.
    MarkPartsWithOwnStaffStyles();
    EXPECT_EQ(GetCurrentPartId(), 0);
    EXPECT_TRUE(FlagsOf(1) & PartFlag::OwnStaffStyles);
    EXPECT_TRUE(FlagsOf(2) & PartFlag::OwnStaffStyles);
    // Unlinking gave part 1 the score's assignments; they match now.
    EXPECT_EQ(CountIn(1, 1), 1);

    const int16_t staves[] = {2};
    // Only staff 2 is named, yet the flag goes from both parts. Part 2 loses its assignment on
    // staff 2 and keeps the one on staff 1.
    ClearStaffStylesFlagForStaves(staves, 1);
    EXPECT_FALSE(FlagsOf(1) & PartFlag::OwnStaffStyles);
    EXPECT_FALSE(FlagsOf(2) & PartFlag::OwnStaffStyles);
    EXPECT_EQ(CountIn(2, 2), 0);
    EXPECT_EQ(CountIn(2, 1), 1);
}

TEST_F(PartStaffStylesTest, ClearingAPartsDataLeavesTheScore) {
    // The same records are written to part 1 and then to the score, so the checks can tell whether
    // clearing reached the wrong one. Ending with 0 leaves the score current.
    for (uint16_t part : {uint16_t(1), uint16_t(0)}) {
        SetCurrentPart(part, false);
        StaffSystemSpec system;
        system.mestart = 1;
        system.mend = 5;
        system.Save(1);
        PageSpec page;
        page.stavestr = 1;
        page.Save(1);
        MSPEC spec(2);
        spec.measpace = 900;
        spec.newflag |= MeasureNewFlag::NewPage;
        spec.Save();
        int16_t words[5] = {80};
        SaveDetailInci(DetailTag::StaffSize, 1, 1, 0, words);
    }
    ClearPartData(1);
    EXPECT_EQ(GetCurrentPartId(), 0);
    EXPECT_TRUE(StaffSystemSpec::Exists(1));
    EXPECT_EQ(MSPEC(2).measpace, 900);
    SetCurrentPart(1, false);
    EXPECT_FALSE(StaffSystemSpec::Exists(1));
    EXPECT_FALSE(OtherInciExists(OtherTag::PageSpec, 1, 0));
    EXPECT_FALSE(OtherInciExists(OtherTag::InstrumentUseList, 0, 0));
    EXPECT_FALSE(DetailInciExists(DetailTag::StaffSize, 1, 1, 0));
    MSPEC part(2);
    // The part's measure is not gone but back to its defaults: the width of 900 and the page break
    // set above are dropped.
    EXPECT_EQ(part.measpace, kDefaultMeasureWidth);
    EXPECT_EQ(part.auxflag & MeasureAuxFlag::PositioningMode, MeasureAuxFlag::PartPositioningMode);
    EXPECT_FALSE(part.newflag & MeasureNewFlag::NewPage);
    SetCurrentPart(0, false);
    // Part 0 is the score itself, and for it the call leaves the records in place.
    ClearPartData(0);
    EXPECT_TRUE(StaffSystemSpec::Exists(1));
}

} // namespace
