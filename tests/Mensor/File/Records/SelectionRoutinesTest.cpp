// The selection's small routines: whether a region holds a point of time (both ends included), when a band or a
// drag counts as moved, and the two switches that answer the value they replace.

#include "Mensor/File/Records/SelectionRoutines.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

namespace {

using SelectionRoutinesTest = CleanStateTest;

TEST_F(SelectionRoutinesTest, ARegionHoldsTheTimeFromItsStartToItsEnd) {
    SCVREGION region;
    region.start = {0, 1, 2, 512};
    region.end = {0, 3, 4, 1024};
    // Copied before its end is changed, so region still ends at 1024 and the table below can refer
    // to both.
    SCVREGION toEnd = region;
    toEnd.end.duraPos = kEndOfMeasure;
    // The position matters only in the first and last measures. Measure 3 at 0 is inside although
    // 0 is less than the start's 512, and measure 1 at 9999 is outside although 9999 is greater.
    const struct {
        const SCVREGION& region;
        int16_t measure;
        int32_t position;
        bool holds;
    } cases[] = {
        {region, 2, 512, true},  {region, 4, 1024, true},   {region, 3, 0, true},
        {region, 2, 511, false}, {region, 4, 1025, false},  {region, 1, 9999, false},
        {region, 5, 0, false},   {toEnd, 4, 1000000, true}, {toEnd, 4, kEndOfMeasure, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionContainsPoint(c.region, c.measure, c.position), c.holds) << c.measure << "/" << c.position;
}

// One axis is enough, and its sign does not matter: 10 to 16 is 6 and counts with no height at
// all, 10 to 4 is -6 and counts too, while 5 or -5 on both axes does not.
TEST_F(SelectionRoutinesTest, ADragCountsWhenWiderOrTallerThanFivePixelsEitherWay) {
    const struct {
        RECT rect;
        bool beyond;
    } cases[] = {
        {{10, 10, 15, 15}, false}, {{10, 10, 16, 10}, true}, {{10, 10, 10, 16}, true},
        {{10, 10, 4, 12}, true},   {{10, 10, 12, 4}, true},  {{10, 10, 5, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDragBeyondThreshold(c.rect), c.beyond) << c.rect.right << "," << c.rect.bottom;
}

TEST_F(SelectionRoutinesTest, AssigningPointsTakesBothPointsAndLeavesTheAnchorsUnset) {
    SCVREGION source;
    source.start = {0, 1, 2, 512};
    source.end = {0, 3, 4, 1024};
    source.horizontalAnchor = 7;
    source.verticalAnchor = 9;
    SCVREGION copy;
    // Differs from both the source's 7 and the unset value, so the check below can tell a reset
    // anchor from one copied or left alone.
    copy.horizontalAnchor = 3;
    copy.AssignPoints(source);
    EXPECT_EQ(copy.start, source.start);
    EXPECT_EQ(copy.end, source.end);
    EXPECT_EQ(copy.horizontalAnchor, kAnchorUnset);
    EXPECT_EQ(copy.verticalAnchor, kAnchorUnset);
}

TEST_F(SelectionRoutinesTest, EachSwitchAnswersTheValueItReplaced) {
    // Relies on both switches starting at 1. The 2 stored next is read back as 2, so the value is
    // kept as given and not reduced to on or off.
    EXPECT_EQ(SetSelectionFlagA(0), 1);
    EXPECT_EQ(SetSelectionFlagA(2), 0);
    EXPECT_EQ(GetSelectionFlagA(), 2);
    EXPECT_EQ(GetSelectionFlagB(), 1) << "the switches are apart";
    EXPECT_EQ(SetSelectionFlagB(0), 1);
    EXPECT_EQ(GetSelectionFlagB(), 0);
}

} // namespace
