// Measure assignments, the expression order list and the enclosure's shape index.

#include "Mensor/Graf/Dyna/ExpressionOrderList.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ExpressionAssignmentsTest : public ScoreTest {};

// Picks the numbers of one kind in list order, so a test can check one kind while others are mixed
// in.
std::vector<uint16_t> Numbers(const ExpressionOrderList& list, uint16_t kind) {
    std::vector<uint16_t> out;
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].kind == kind)
            out.push_back(list[i].number);
    return out;
}

constexpr uint16_t kText = OtherTag::TextExprDef, kShape = OtherTag::ShapeExprDef;

} // namespace

// The next group number is one above the largest in use in that measure, and 1 where there is
// none. Gaps are not filled: after 1 and 69 comes 70, not 2.
TEST_F(ExpressionAssignmentsTest, GroupNumbersFollowTheLargestOfTheMeasure) {
    ScoreBuilder().Measures(3).Staff(1);
    const int16_t id = AddTextExpression(u"p");
    EXPECT_EQ(GetNextGroupNumber(2), 1);
    MeasureExpressionSpec spec;
    spec.measure = 2, spec.definition = id, spec.staffGroup = 1;
    AssignMeasureExpression(spec);
    EXPECT_EQ(GetNextGroupNumber(2), 2);
    spec.staffGroup = 69;
    AssignMeasureExpression(spec);
    EXPECT_EQ(GetNextGroupNumber(2), 70);
}

// A position cannot lie before the start of the measure, so -50 is split into position 0 and a
// horizontal offset of -50.
TEST_F(ExpressionAssignmentsTest, ANegativePositionBecomesAnOffset) {
    ScoreExpression assignment;
    assignment.SetHorzMDUROffset(-50);
    EXPECT_EQ(assignment.GetPosition(), 0);
    EXPECT_EQ(assignment.horzMvpuOff, -50);
    // 70000 does not fit in 16 bits, so this also checks that the position is kept whole.
    assignment.SetHorzMDUROffset(70000);
    EXPECT_EQ(assignment.GetPosition(), 70000);
}

// The measure carries a flag that says whether it has assignments. Adding the first sets it and
// deleting the last must clear it.
TEST_F(ExpressionAssignmentsTest, TheMeasureFlagFollowsItsAssignments) {
    ScoreBuilder().Measures(3).Staff(1);
    const int16_t id = AddTextExpression(u"f");
    AssignMeasureExpression(2, 1, id);
    EXPECT_TRUE(MSPEC(2).meflag & MeasureFlag::HasExpressions);
    // A default assignment names no definition, so Append refuses it with -1 and stores nothing.
    ScoreExpression empty;
    EXPECT_EQ(empty.Append(2), -1);
    ScoreExpression::DeleteAndMark(2, 0);
    EXPECT_FALSE(MSPEC(2).meflag & MeasureFlag::HasExpressions);
    EXPECT_EQ(ScoreExpression::Count(2), 0);
}

TEST_F(ExpressionAssignmentsTest, MovingAnAssignmentKeepsTheOrderOfTheOthers) {
    ScoreBuilder().Measures(3).Staff(1);
    const int16_t a = AddTextExpression(u"a"), b = AddTextExpression(u"b"), c = AddTextExpression(u"c");
    for (const int16_t id : {a, b, c})
        AssignMeasureExpression(1, 1, id);
    // Moves index 1 of measure 1 to measure 3 and returns its new index there, 0. In measure 1 the
    // gap closes: c moves from index 2 to 1.
    EXPECT_EQ(ScoreExpression::MoveTo(1, 1, 3), 0);
    EXPECT_EQ(ScoreExpression::Count(1), 2);
    EXPECT_EQ(ScoreExpression::Fetch(1, 0).dynumber, a);
    EXPECT_EQ(ScoreExpression::Fetch(1, 1).dynumber, c);
    EXPECT_EQ(ScoreExpression::Fetch(3, 0).dynumber, b);
    int16_t measure = 0;
    int n = 0;
    std::vector<int> walked;
    // GetNext steps through the assignments of a measure and then on to the next measure that has
    // some. Measure and index are packed as measure * 10 + index, so 30 is measure 3, index 0; the
    // empty measure 2 is skipped.
    while (ScoreExpression::GetNext(measure, n))
        walked.push_back(measure * 10 + n);
    EXPECT_EQ(walked, (std::vector<int>{10, 11, 30}));
}

// Loading reconciles the stored order with the definitions that exist: entries without a
// definition and duplicates go, and definitions not listed are added at the end.
TEST_F(ExpressionAssignmentsTest, TheOrderListRepairsItselfOnLoad) {
    ScoreBuilder().Measures(1).Staff(1);
    for (const char16_t* text : {u"1", u"2", u"3", u"4"})
        AddTextExpression(text);
    // No list has been saved yet. Load still succeeds and gives the four definitions in number
    // order.
    ExpressionOrderList absent;
    EXPECT_TRUE(absent.Load());
    EXPECT_EQ(Numbers(absent, kText), (std::vector<uint16_t>{1, 2, 3, 4}));
    ExpressionOrderList stored;
    // Text 5 does not exist, text 2 appears twice, and kind 99 is neither text nor shape.
    for (const SelectionDialogItem item : {SelectionDialogItem{5, kText}, SelectionDialogItem{2, kText},
                                           SelectionDialogItem{2, kText}, SelectionDialogItem{7, 99}})
        stored.Append(item);
    EXPECT_TRUE(stored.Save(false));
    ExpressionOrderList loaded;
    loaded.Load();
    // 5 is dropped and the second 2 ignored, then the unlisted 1, 3 and 4 follow. The entry of the
    // unknown kind is kept as it was.
    EXPECT_EQ(Numbers(loaded, kText), (std::vector<uint16_t>{2, 1, 3, 4}));
    EXPECT_EQ(Numbers(loaded, 99), (std::vector<uint16_t>{7}));
    // Repairs made while loading do not count as a modification.
    EXPECT_FALSE(loaded.IsModified());
    TextExpression::DeleteRecordsOnly(3);
    ExpressionOrderList gap;
    gap.Load();
    // Definition 4 disappears from the list together with 3, because the definitions count only up
    // to the first gap in their numbers.
    EXPECT_EQ(Numbers(gap, kText), (std::vector<uint16_t>{2, 1}));
}

TEST_F(ExpressionAssignmentsTest, RemovingWithRenumberMovesOnlyTheSameKindDown) {
    ExpressionOrderList list;
    for (const SelectionDialogItem item :
         {SelectionDialogItem{3, kText}, SelectionDialogItem{4, kText}, SelectionDialogItem{4, kShape}})
        list.Append(item);
    // Removing text 3 with renumbering turns text 4 into 3. Shape 4 keeps its number, since the
    // two kinds are numbered separately.
    EXPECT_TRUE(list.Remove({3, kText}, true));
    EXPECT_EQ(Numbers(list, kText), (std::vector<uint16_t>{3}));
    EXPECT_EQ(Numbers(list, kShape), (std::vector<uint16_t>{4}));
    EXPECT_TRUE(list.Swap({3, kText}, {4, kShape}));
    EXPECT_EQ(list[0].kind, kShape);
    // A swap fails when one of the two items is not in the list.
    EXPECT_FALSE(list.Swap({9, kText}, {4, kShape}));
}

TEST_F(ExpressionAssignmentsTest, EnclosureShapesHaveTheirDesignerIndex) {
    struct Case {
        uint16_t flag;
        // Several flags can lead to one index: 0x1002 and 0x0002 both give 4. Combinations without
        // an index of their own, such as 0x0004 and 0x1003, give 11.
        int index;
    } cases[] = {{0x0000, 1}, {0x4001, 2}, {0x4002, 3}, {0x1002, 4},  {0x0002, 4},  {0x4003, 5},
                 {0x1001, 6}, {0x0001, 6}, {0x4005, 7}, {0x4008, 10}, {0x0004, 11}, {0x1003, 11}};
    for (const Case& c : cases) {
        EnclosureSpec enclosure;
        enclosure.flag = c.flag;
        EXPECT_EQ(enclosure.GetTypeIndex(), c.index) << std::hex << c.flag;
    }
    // Index 11 is left out because it stands for no particular shape to set.
    for (int index = 1; index <= 10; ++index) {
        EnclosureSpec enclosure;
        // Starts with just the filled bit, which setting the shape must leave in place.
        enclosure.flag = 0x8000;
        enclosure.SetTypeIndex(index);
        EXPECT_EQ(enclosure.GetTypeIndex(), index);
        EXPECT_TRUE(enclosure.flag & EnclosureSpec::kFilled);
    }
    EnclosureSpec dumped{1, -2, 9, 9, 64, 0x1001};
    EXPECT_EQ(dumped.Dump(), "EnclosureSpec: xAdd(1) yAdd(-2) xMargin(9) yMargin(9) lineWidth(64) flag(0x1001)");
}

TEST_F(ExpressionAssignmentsTest, AnEnclosureFramesTheTextBoxByItsSizeBits) {
    // The text box is 100 wide and 40 high, and the margins are 9. Plain shapes grow by 9 on each
    // side, to 118 by 58. 0x4001 makes both sides 118 around the centre height 20, so the top is
    // 20 + 59 = 79. 0x0801 ignores the text size: 18 by 18 around (50, 20), from 41 to 59 and from
    // 29 down to 11.
    struct Case {
        uint16_t flag;
        RECT box;
    } cases[] = {
        {0x0001, {-9, 49, 109, -9}}, {0x1001, {-9, 49, 109, -9}}, {0x4001, {-9, 79, 109, -39}},
        {0x0801, {41, 29, 59, 11}},  {0x1002, {-9, 49, 109, -9}},
    };
    for (const Case& c : cases) {
        EnclosureSpec enclosure{0, 0, 9, 9, 64, c.flag};
        RECT box{};
        ASSERT_TRUE(enclosure.Draw(0, 40, 100, 0, false, &box));
        // Width, height and the top left corner together fix the whole rectangle.
        EXPECT_EQ(box.right - box.left, c.box.right - c.box.left) << std::hex << c.flag;
        EXPECT_EQ(box.top - box.bottom, c.box.top - c.box.bottom) << std::hex << c.flag;
        EXPECT_EQ(box.left, c.box.left) << std::hex << c.flag;
        EXPECT_EQ(box.top, c.box.top) << std::hex << c.flag;
    }
    // A flag of 0 means no enclosure: Draw returns false and leaves the caller's rectangle as it
    // was.
    EnclosureSpec none{0, 0, 9, 9, 64, 0};
    RECT untouched{1, 2, 3, 4};
    EXPECT_FALSE(none.Draw(0, 40, 100, 0, false, &untouched));
    EXPECT_EQ(untouched.left, 1);
}
