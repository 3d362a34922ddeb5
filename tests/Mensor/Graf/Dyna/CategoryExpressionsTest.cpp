// A category carried into the definitions that follow it, and the copies of measure expressions that a category's
// staff list keeps on its staves.
#include "Mensor/Graf/Dyna/CategoryStaffLists.h"
#include "Mensor/Graf/Dyna/ExpressionRef.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExpression.h"

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/Int16Lists.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <vector>

namespace {

// Five empty staves over three measures leave room for staff lists that name some staves and skip
// others.
class CategoryExpressionsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(3).Staff(1).Staff(2).Staff(3).Staff(4).Staff(5);
    }
    // A text definition in the category that follows its positioning, with the break flag given.
    static int16_t FollowingText(int16_t category, bool breaks) {
        const int16_t id = AddTextExpression(u"rit.", category);
        TextExpression text(id);
        // Without UsesPositioning the definition would keep its own positioning and a category
        // would have nothing to override.
        text.category |= ExprCategoryWord::UsesPositioning;
        text.flag = static_cast<uint16_t>(breaks ? (text.flag | TextExprFlag::BreaksMultimeasureRest)
                                                 : (text.flag & ~TextExprFlag::BreaksMultimeasureRest));
        // The changes were made to a loaded copy, so they have to be saved before an ExpressionRef
        // or a category can see them.
        text.Save(id);
        return id;
    }
    // The values differ from one another and from 0, except the vertical alignment, so a value
    // copied into the wrong field shows up in the checks.
    static MarkingCategory TempoWithBreak(bool breaks) {
        TempoMarksCategory category;
        category.SetNumber(CategoryType::TempoMarks);
        category.SetHorzAlign(1);
        category.SetJustification(2);
        category.SetHorzOffset(-12);
        category.SetVertAlign(0);
        category.SetVertOffsetBaseline(30);
        category.SetVertOffsetEntry(-40);
        category.SetBreakMultimeasureRest(breaks);
        return category;
    }
    // Stores the two lists of a category under the given number: the staves that show the
    // expression in the score and those that show it in parts.
    static void SaveCategoryList(int number, std::initializer_list<int16_t> score,
                                 std::initializer_list<int16_t> parts) {
        ShowStaffList list(SL_TYPE_CATEGORY);
        list.lists[ShowStaffList::kScoreList] = Int16List(score);
        list.lists[ShowStaffList::kPartList] = Int16List(parts);
        ASSERT_EQ(list.Save(number), number);
    }
    // (staff, flag bits 0x1800, group) of each assignment of the measure.
    static std::vector<std::tuple<int16_t, uint16_t, int16_t>> Copies(int16_t measure) {
        std::vector<std::tuple<int16_t, uint16_t, int16_t>> out;
        for (int i = 0; i < ScoreExpression::Count(measure); ++i) {
            const ScoreExpression e = ScoreExpression::Fetch(measure, i);
            // The flag is cut down to the two hiding bits so that other bits of an assignment do
            // not disturb the comparison.
            out.emplace_back(e.staffAssign,
                             static_cast<uint16_t>(
                                 e.flag & (ScoreExpressionFlag::HiddenInParts | ScoreExpressionFlag::HiddenInScore)),
                             e.staffGroup);
        }
        return out;
    }
};

TEST_F(CategoryExpressionsTest, AFollowingTextDefinitionTakesThePositioningAndBreakRule) {
    for (const bool breaks : {false, true}) {
        SCOPED_TRACE(breaks);
        // The definition starts with the opposite break flag, so the check passes only if the
        // category really changes it.
        const int16_t id = FollowingText(CategoryType::TempoMarks, !breaks);
        // The second argument tells the kind of definition: true for text, false for a shape, as
        // in the Misc test below.
        ExpressionRef ref(id, true, 0);
        TempoWithBreak(breaks).OverrideExpression(ref);
        EXPECT_EQ(ref.GetBreakMultimeasureRest(), breaks);
        const ExprPositioning set = ref.GetPositioning();
        EXPECT_EQ(set.horizontalMode, 1);
        EXPECT_EQ(set.justification, 2);
        EXPECT_EQ(set.xOffset, -12);
        EXPECT_EQ(set.verticalMode, 0);
        EXPECT_EQ(set.baselineYOffset, 30);
        EXPECT_EQ(set.entryYOffset, -40);
    }
    // Without a break rule the flag is cleared.
    const int16_t id = FollowingText(CategoryType::TempoMarks, true);
    ExpressionRef ref(id, true, 0);
    MarkingCategory noRule = TempoWithBreak(true);
    // Both the definition and the category say true here, yet the result is false: a category that
    // does not override breaks clears the flag instead of leaving it alone.
    noRule.SetOverridesBreak(false);
    noRule.OverrideExpression(ref);
    EXPECT_FALSE(ref.GetBreakMultimeasureRest());
}

TEST_F(CategoryExpressionsTest, ResettingAllMarkingsSavesEveryDefinitionOfTheCategory) {
    const int16_t moved = FollowingText(CategoryType::Dynamics, false);
    const int16_t other = FollowingText(CategoryType::Dynamics, false);
    {
        // Moves one of two like definitions to Tempo Marks. The block ends the reference after
        // saving, before the reset works on the stored records.
        ExpressionRef ref(moved, true, 0);
        ref.SetCategory(CategoryType::TempoMarks);
        ref.SaveSelf();
    }
    const MarkingCategory category = TempoWithBreak(true);
    category.ResetAllMarkings();
    EXPECT_TRUE(TextExpression(moved).BreaksMultimeasureRest());
    EXPECT_EQ(TextExpression(moved).GetMeasPositioning().xOffset, -12);
    // The second definition stayed in Dynamics, so the reset of Tempo Marks must pass it by.
    EXPECT_FALSE(TextExpression(other).BreaksMultimeasureRest());
    EXPECT_EQ(TextExpression(other).GetMeasPositioning().xOffset, 0);

    MarkingCategory unsaved = TempoWithBreak(false);
    // A category numbered 0 resets nothing. Had it worked, its false break rule would have cleared
    // the flag that the first reset set.
    unsaved.SetNumber(0);
    unsaved.ResetAllMarkings();
    EXPECT_TRUE(TextExpression(moved).BreaksMultimeasureRest());
}

TEST_F(CategoryExpressionsTest, TheMiscellaneousCategoryLeavesOverriddenDefinitionsButShapesTakeItsPositioning) {
    MiscCategory misc;
    misc.SetHorzOffset(77);
    const int16_t text = FollowingText(CategoryType::Misc, true);
    // The shape starts with the break flag set and offset 0, the reverse of what misc holds, so
    // both effects can be seen.
    ShapeExpression shape;
    shape.category = ExprCategoryWord::UsesPositioning | CategoryType::Misc;
    shape.SetBreakMultimeasureRest(true);
    shape.Save(4);

    ExpressionRef textRef(text, true, 0);
    misc.OverrideExpression(textRef);
    // OverrideExpression does nothing for Misc: the offset stays 0 instead of 77 and the break
    // flag survives, although the definition uses positioning.
    EXPECT_EQ(textRef.GetPositioning().xOffset, 0);
    EXPECT_TRUE(textRef.GetBreakMultimeasureRest());
    ExpressionRef shapeRef(4, false, 0);
    misc.OverrideExpression(shapeRef);
    EXPECT_EQ(shapeRef.GetPositioning().xOffset, 0);

    // ApplyToShapeExpression is the direct way and does not exempt Misc. It changes the object
    // held by shapeRef, so the result can be read through the reference without saving.
    misc.ApplyToShapeExpression(*shapeRef.GetShapeExpression());
    EXPECT_EQ(shapeRef.GetPositioning().xOffset, 77);
    EXPECT_FALSE(shapeRef.GetBreakMultimeasureRest());
    // Taking the positioning must not disturb the category number, which shares a word with the
    // UsesPositioning bit.
    EXPECT_EQ(shapeRef.GetCategory(), CategoryType::Misc);
}

TEST_F(CategoryExpressionsTest, AStaffListKeepsOneCopyOnEveryListedStaffMarkedForScoreOrParts) {
    // Staves 1 and 3 are in both lists and staff 5 in the parts list alone. Staff 5 therefore ends
    // up hidden in the score.
    SaveCategoryList(2, {1, 3}, {1, 3, 5});
    const int16_t id = AddTextExpression(u"Allegro", CategoryType::TempoMarks);
    MarkingCategory category;
    category.SetStaffList(2);
    MeasureExpressionSpec spec;
    spec.measure = 2, spec.staff = 1, spec.definition = id;
    AssignMeasureExpression(spec);
    spec.staff = 4;
    AssignMeasureExpression(spec);
    // Two separate assignments of the definition in one measure get two group numbers, 1 and 2, in
    // their order.
    category.ApplyStaffListToDefinition(id, true);
    const ScoreExpression first = ScoreExpression::Fetch(2, 0);
    EXPECT_EQ(first.staffList, 2);
    EXPECT_EQ(first.staffGroup, 1);
    EXPECT_EQ(ScoreExpression::Fetch(2, 1).staffGroup, 2);

    // The copy on staff 4 forms a group of its own; staff 4 is in neither list, so it goes.
    ScoreExpression second = ScoreExpression::Fetch(2, 1);
    // Both assignments now carry group number 1, and the expected result holds that single group.
    second.staffGroup = 1;
    second.Save(2, 1, false);
    ApplyCategoryStaffLists();
    using Copy = std::tuple<int16_t, uint16_t, int16_t>;
    // The copy on staff 1 stays, 3 and 5 are added and 4 is removed. Staves 1 and 3 have no hiding
    // bit because they are in both lists.
    EXPECT_EQ(Copies(2), (std::vector<Copy>{{1, 0, 1}, {3, 0, 1}, {5, ScoreExpressionFlag::HiddenInScore, 1}}));
}

TEST_F(CategoryExpressionsTest, ClearingTheStaffListUngroupsAndResolvesTheTopStaff) {
    const int16_t id = AddTextExpression(u"Allegro", CategoryType::TempoMarks);
    MeasureExpressionSpec spec;
    // The staff is given as the symbolic top staff, not as a number, so that the test can see it
    // resolved.
    spec.measure = 1, spec.staff = kExpressionTopStaff, spec.definition = id, spec.staffGroup = 3;
    AssignMeasureExpression(spec);
    ScoreExpression e = ScoreExpression::Fetch(1, 0);
    // Marks the assignment by hand as a copy kept by staff list 2 and hidden in the score, so
    // there is something to undo.
    e.staffList = 2;
    e.flag |= ScoreExpressionFlag::HiddenInScore;
    e.Save(1, 0, false);

    MarkingCategory category;
    category.SetStaffList(2);
    // The list number 2 remains set, but the category no longer uses it, and that is what decides.
    category.SetUsesStaffList(false);
    category.ApplyStaffListToDefinition(id, true);
    const ScoreExpression after = ScoreExpression::Fetch(1, 0);
    EXPECT_EQ(after.staffList, 0);
    EXPECT_EQ(after.staffGroup, 0);
    EXPECT_EQ(after.flag & ScoreExpressionFlag::HiddenInScore, 0);
    // Once the assignment stands alone it needs a real staff, so the top staff becomes staff 1.
    // The hiding bit goes too, or the expression would stay invisible in the score.
    EXPECT_EQ(after.staffAssign, 1);
}

TEST_F(CategoryExpressionsTest, UngroupedCopiesCollapseToTheTopMostAndHandlesFollowTheDeletions) {
    const int16_t id = AddTextExpression(u"p", CategoryType::Dynamics);
    const int16_t otherId = AddTextExpression(u"f", CategoryType::Dynamics);
    // The copies are stored with staff 4 at index 0 and staff 2 at index 1, so the survivor is
    // chosen by staff and not by storage order. The other definition sits behind them at index 2.
    AssignMeasureExpression(2, 4, id);
    AssignMeasureExpression(2, 2, id);
    AssignMeasureExpression(2, 5, otherId);
    SelectionHandleList handles;
    for (int16_t index : {0, 1, 2})
        handles.AddHandle(2, 1, OtherTag::MeasureExpression, index, 0);
    // The list has to be registered before the collapse, which adjusts the handles as it deletes.
    // It is a local, so it is unregistered right afterwards.
    SetHandleList(&handles);
    CollapseUngroupedCopies(id, true);
    SetHandleList(nullptr);
    using Copy = std::tuple<int16_t, uint16_t, int16_t>;
    // Index 0 (staff 4) is deleted; staff 2 moves to index 0 and the other definition from index 2
    // to 1.
    EXPECT_EQ(Copies(2), (std::vector<Copy>{{2, 0, 0}, {5, 0, 0}}));
    // The handle of the deleted copy went and the later one moved down.
    EXPECT_EQ(handles.FindHandle(-1, 2, kAnyKey, OtherTag::MeasureExpression, 2, 0, nullptr, 0, kAnyKey), -1);
    EXPECT_GE(handles.FindHandle(-1, 2, kAnyKey, OtherTag::MeasureExpression, 1, 0, nullptr, 0, kAnyKey), 0);
    // With no handle list registered and no such assignment, there is nothing to remove.
    EXPECT_FALSE(RemoveAssignmentHandle(2, 7));
}

} // namespace
