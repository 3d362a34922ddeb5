/*
 * Checks staff groups as stored records and the bracket shapes drawn for them. The first test
 * saves groups under a group number and a staff list, reads them back, walks them and resolves
 * their staves to slots of the list. The other two need no score data: they call
 * BuildBracketOutlines directly and check the returned width, the number of outlines and the
 * points.
 */
#include "Mensor/Graf/Drvr/StaffGroup.h"
#include "Mensor/Graf/Drvr/BracketShapes.h"
#include "Mensor/Graf/Drvr/InstrumentUseList.h"
#include "support/Mensor/ScoreBuilder.h"

#include <algorithm>
#include <gtest/gtest.h>

class StaffGroupTest : public ScoreTest {};

TEST_F(StaffGroupTest, GroupsRoundTripAndAreFoundInOrder) {
    ScoreBuilder().Measures(2).Staff(1).Staff(2).Staff(3);
    GroupSpec piano;
    piano.startInst = 2, piano.endInst = 3;
    piano.SetPianoDefaults();
    EXPECT_EQ(piano.bracket.id, BracketKind::Piano);
    EXPECT_EQ(piano.GetBarlineStyle(), GroupBarlineStyle::ThroughGroup);
    EXPECT_EQ(piano.fullNameXadj, -48);
    EXPECT_TRUE(piano.bracFlag & BracketFlag::ShowOnSingleStaff);
    ASSERT_TRUE(piano.Save(7, kScoreIUList));
    GroupSpec other;
    other.startInst = 1, other.endInst = 1;
    ASSERT_TRUE(other.Save(3, kScoreIUList));
    // Group 4 goes into list 5, so neither the lookups nor the walk over the score's list may meet
    // it.
    ASSERT_TRUE(other.Save(4, 5)); // another list

    GroupSpec loaded;
    ASSERT_TRUE(loaded.Load(7, kScoreIUList));
    // Compares the 40 bytes of the stored base part; whatever GroupSpec adds to it is left out.
    EXPECT_EQ(std::memcmp(static_cast<GroupSpecData*>(&loaded), static_cast<GroupSpecData*>(&piano), 40), 0);
    EXPECT_FALSE(loaded.Load(8, kScoreIUList));

    std::vector<int16_t> found;
    // The walk starts below the first number and moves group to the next one until none is left.
    // It yields 3 before 7 although 7 was saved first.
    for (int16_t group = 0; GetNextGroupId(group, kScoreIUList);)
        found.push_back(group);
    EXPECT_EQ(found, (std::vector<int16_t>{3, 7}));

    int start = 0, end = 0;
    GroupSpec reversed = piano;
    // With the ends swapped to 3 and 2, GetSlots still returns them in ascending order.
    std::swap(reversed.startInst, reversed.endInst);
    reversed.GetSlots(kScoreIUList, start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 3);
    // The score has staves 1 to 3, so 9 cannot be found and both slots come back as 0.
    reversed.endInst = 9;
    reversed.GetSlots(kScoreIUList, start, end);
    EXPECT_EQ(start + end, 0) << "a staff the list does not hold";
}

TEST_F(StaffGroupTest, BracketKindsHaveTheirOutlinesAndWidths) {
    const BraceSettings& settings = GetBraceSettings();
    struct Case {
        int16_t kind;
        int32_t width;
        int outlines;
    } cases[] = {
        {BracketKind::None, 0, 0},        {BracketKind::Plain, 12, 1},       {BracketKind::Beaked, 27, 1},
        {BracketKind::Piano, 84, 2},      {BracketKind::CurveChorus, 27, 1}, {BracketKind::Desk, 24, 1},
        {static_cast<int16_t>(10), 0, 0},
    };
    for (const Case& c : cases) {
        BracketOutline out[2];
        int count = 0;
        // The bracket runs from 400 at the top to 0 at the bottom, at x = 100.
        EXPECT_EQ(BuildBracketOutlines(c.kind, 400, 0, 100, settings, out, &count), c.width) << c.kind;
        EXPECT_EQ(count, c.outlines) << c.kind;
    }
    // Kinds 2 and 4 are mirror images about x.
    BracketOutline right[2], left[2];
    int n = 0;
    BuildBracketOutlines(BracketKind::Beaked, 400, 0, 100, settings, right, &n);
    BuildBracketOutlines(BracketKind::BeakedMirror, 400, 0, 100, settings, left, &n);
    ASSERT_EQ(right[0].points.GetSize(), left[0].points.GetSize());
    for (int i = 0; i < right[0].points.GetSize(); ++i) {
        // A point 24 right of x = 100, at 124, must have its twin at 76, and at the same height.
        EXPECT_DOUBLE_EQ(right[0].points[i].x - 100, 100 - left[0].points[i].x);
        EXPECT_DOUBLE_EQ(right[0].points[i].y, left[0].points[i].y);
    }
    EXPECT_DOUBLE_EQ(right[0].points[1].x, 124) << "the beak reaches 24 right of x";
    EXPECT_DOUBLE_EQ(right[0].points[1].y, 412) << "and 12 above the top";
}

TEST_F(StaffGroupTest, ABraceNarrowsWhenShorterThanAFullSystem) {
    const BraceSettings& settings = GetBraceSettings();
    // Returns the leftmost and rightmost x of a brace from 0 up to top, taken over the points of
    // its outlines.
    auto extent = [&](int32_t top) {
        BracketOutline out[2];
        int n = 0;
        BuildBracketOutlines(BracketKind::Piano, top, 0, 100, settings, out, &n);
        // The start values lie far outside the drawing, so the first point replaces both.
        double lo = 1e9, hi = -1e9;
        for (int h = 0; h < n; ++h)
            for (int i = 0; i < out[h].points.GetSize(); ++i) {
                lo = std::min(lo, out[h].points[i].x);
                hi = std::max(hi, out[h].points[i].x);
            }
        return std::pair{lo, hi};
    };
    auto [tallLo, tallHi] = extent(720);
    // The expected tip is at 87, and anything from 81 to 93 passes.
    EXPECT_NEAR(tallLo, 100 - 12 - 1, 6) << "the tip lies about 12 left of x";
    EXPECT_LE(tallHi, 100 + 36 + 12);
    auto [shortLo, shortHi] = extent(180);
    EXPECT_GT(shortLo, tallLo) << "a brace of half the height is narrower";
    EXPECT_LT(shortHi, tallHi);
}
