// The expression tool: its handles come from the drawn expressions and keep their selection across redraws; a new
// expression, a nudge, a reset and a deletion are one undo step each; copies go to the staves above or below unless
// an equal expression is there; the arrow keys move by at least one MVPU and Backspace returns the offsets to 0.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/ShapeExpressionHits.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/SelectionDialogItem.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Play/PlaybackRoute.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Expressions/Dialogs/ExpressionDesignerDlg.h"
#include "Scv/Expressions/Dialogs/RehearsalMarkSetDialog.h"
#include "Scv/Expressions/ExpressionBaselines.h"
#include "Scv/Expressions/ExpressionCreation.h"
#include "Scv/Expressions/ExpressionEdits.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Expressions/ExpressionInPlace.h"
#include "Scv/Expressions/ExpressionMoves.h"
#include "Scv/Expressions/ExpressionTool.h"
#include "Scv/Expressions/ExpressionToolHelpers.h"
#include "Scv/ScoreDialogs/Selectors/ExprSelectDialog.h"
#include "Scv/Tools/BaseLineWindow.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/Graf/Dyna/ExpressionScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace expression_tool_test {

// Gives each test the same start: two staves of three measures with four quarter notes in each
// measure, one text expression definition, a handle list of its own and the expression tool
// selected. A test assigns expressions, calls Redraw and only then looks handles up, since handles
// are built from the page as it was drawn. Settings that belong to the whole program, such as
// options and the current layer, are not put back here, so a test that changes them resets them
// itself.
class ExpressionToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(3).Staff(1).Staff(2);
        for (int16_t staff = 1; staff <= 2; ++staff)
            for (int16_t m = 1; m <= 3; ++m)
                b.Layer(staff, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {1}), Note(QUARTER, {2}), Note(QUARTER, {3})});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
        forte = AddTextExpression(u"^fontMus(Engraver Font Set,0)^size(24)mf", 1);
        EndEditTransaction(true, true);
        // Checked only after the transaction has ended, so that a failure here does not leave the
        // transaction open for the teardown and the tests that follow.
        ASSERT_GT(forte, 0);
        // The fixture's list goes in before the tool is selected, so that the tool works on this
        // list from its activation on.
        previousHandles = GetHandleList();
        SetHandleList(&handles);
        ASSERT_TRUE(SelectToolByID(kCmdExpressionTool));
    }
    void TearDown() override {
        // The two baseline windows are global objects, so one that a test left open would outlive
        // the test.
        ExprAboveBaseLineWindow.Close();
        ExprBelowBaseLineWindow.Close();
        // The list in use is a member of this fixture and dies with it. Without the old pointer
        // put back, the program would keep pointing at a destroyed list.
        SetHandleList(previousHandles);
        ToolWindowTest::TearDown();
    }
    // An assignment made as a test score makes it, outside the undo history.
    int Assign(int16_t measure, int16_t staff, int32_t position = 0) {
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
        // returns void. The result is the new assignment's index within its measure, counted from
        // 0 over all staves.
        EXPECT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
        const int index = AssignMeasureExpression(measure, staff, forte, position);
        EndEditTransaction(true, true);
        return index;
    }
    // The page drawn again and the handles built from it.
    void Redraw() {
        // The order matters: the drawing fills the report table, and the handles are then built
        // from those reports. An expression assigned but not yet drawn has nothing here to make a
        // handle from.
        DrawPageOneIntoReports();
        BuildExpressionHandles();
    }
    // The staff comes first here, while Assign and Record take the measure first. The index counts
    // through the whole measure and not per staff, so the second expression of measure 1, on staff
    // 2, is Handle(2, 1, 1). The result is null if there is no such handle.
    SELECTIONS* Handle(int16_t staff, int16_t measure, int16_t index) {
        return FindExpressionHandle(staff, measure, index);
    }
    // Hands out a copy. A change to it reaches the score only through SaveMeasureExpression. If
    // the record can't be loaded, the test is marked as failed and the record is returned as it
    // was constructed.
    ScoreExpressionRecord Record(int16_t measure, int index) {
        ScoreExpressionRecord record;
        EXPECT_TRUE(LoadMeasureExpression(measure, index, record));
        return record;
    }

    // The number of the text definition made in SetUp. It names the definition and not an
    // assignment, so several assignments can share it.
    int16_t forte = 0;
    SelectionHandleList handles;
    SelectionHandleList* previousHandles = nullptr;
};

TEST_F(ExpressionToolTest, HandlesRebuiltAcrossRedrawsKeepTheSelection) {
    Assign(1, 1);
    Redraw();
    // The second argument false counts unselected handles as well; nothing has been selected yet
    // at this point.
    ASSERT_EQ(handles.CountHandles(kExpressionHandleKind, false), 1);
    SELECTIONS* first = Handle(1, 1, 0);
    ASSERT_NE(first, nullptr);
    // The selection is a flag in the handle itself, so a rebuild has to carry it over to the
    // handle that stands for the same expression.
    first->selected = true;
    // A redraw of the unchanged score makes no new handle and keeps the selected one selected.
    Redraw();
    EXPECT_EQ(handles.CountHandles(kExpressionHandleKind, false), 1);
    EXPECT_EQ(CountSelectedExpressionHandles(), 1);
    // A second expression gets a handle of its own, not selected.
    Assign(2, 2);
    Redraw();
    EXPECT_EQ(handles.CountHandles(kExpressionHandleKind, false), 2);
    ASSERT_NE(Handle(1, 1, 0), nullptr);
    EXPECT_TRUE(Handle(1, 1, 0)->selected);
    // Index 0 again, because the numbering starts anew in each measure.
    ASSERT_NE(Handle(2, 2, 0), nullptr);
    EXPECT_FALSE(Handle(2, 2, 0)->selected);
    // An expression hidden in the score gets none.
    ScoreExpressionRecord hidden = Record(2, 0);
    hidden.flag |= 0x1000;
    ASSERT_TRUE(SaveMeasureExpression(2, 0, hidden));
    Redraw();
    // Down from 2 to 1, although the record is still in measure 2: the rebuild drops a handle
    // whose expression is no longer drawn.
    EXPECT_EQ(handles.CountHandles(kExpressionHandleKind, false), 1);
}

// Runs one expression through its whole life and then walks back with three undos. The step number
// is compared with the one read at the start: placing gives before + 1, nudging before + 2,
// deleting before + 3. A step too many or too few would also put the undos at the end out of line.
TEST_F(ExpressionToolTest, CreatingNudgingAndDeletingAreOneUndoStepEach) {
    DrawPageOneIntoReports();
    const std::string opened = ScoreBuilder::Dump();
    IMTRACKER frame;
    // Takes the staff and then the measure, and gives the index of that frame's report, negative
    // if there is none. The page must have been drawn first, or there are no reports to search.
    const int32_t report = FindIMTReport(1, 2, &frame);
    ASSERT_GE(report, 0);
    const uint32_t before = GetLastUndoStepNumber();
    NewExpressionKey key;
    // The 5 ends up as the record's horizontal offset, which is why the undo further down expects
    // to find 5 again. The key receives where the expression went, so that the caller can find it
    // without a search.
    ASSERT_TRUE(AssignExpression(0, 5, 0, report, forte, false, true, 0, 0, &key, false));
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    EXPECT_EQ(key.measure, 2);
    EXPECT_EQ(key.staff, 1);
    ASSERT_EQ(CountMeasureExpressions(2), 1);
    EXPECT_EQ(Record(2, 0).dynumber, forte);
    EXPECT_EQ(Record(2, 0).GetPosition(), 0);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // The measure carries a flag of its own that says whether it has expressions. It must agree
    // with the list: set with the first expression and cleared when the last one goes, as is
    // checked after the deletion.
    EXPECT_TRUE(spec.meflag & MeasureFlag::HasExpressions);
    // The minus key's metatool holds the expression placed last.
    METADYNAM last;
    ASSERT_TRUE(last.Load(kLastItemMetatool));
    EXPECT_EQ(last.expression, forte);
    EXPECT_EQ(last.kind, METADYNAM::kTextExpression);

    Redraw();
    SELECTIONS* h = Handle(1, 2, 0);
    ASSERT_NE(h, nullptr);
    h->selected = true;
    NudgeSelectedExpressions(kVirtualKeyMark | VK_RIGHT);
    EXPECT_EQ(GetLastUndoStepNumber(), before + 2);
    // The offset was 5 when it was placed, so the smallest allowed result of one key press is 6.
    // The exact step is left open.
    EXPECT_GE(Record(2, 0).horzMvpuOff, 5 + 1);

    Redraw();
    // Looked up afresh after the redraw, so that no handle pointer from before the rebuild is
    // relied on.
    ASSERT_NE(Handle(1, 2, 0), nullptr);
    Handle(1, 2, 0)->selected = true;
    DeleteSelectedExpressions();
    EXPECT_EQ(GetLastUndoStepNumber(), before + 3);
    EXPECT_EQ(CountMeasureExpressions(2), 0);
    ASSERT_TRUE(spec.Load(2));
    EXPECT_FALSE(spec.meflag & MeasureFlag::HasExpressions);
    // There is no redraw between the deletion and this count, so the deletion itself must have
    // taken the handle out of the list.
    EXPECT_EQ(handles.CountHandles(kExpressionHandleKind, false), 0);

    // Undo takes each step back: the expression comes back, then its first place, then the score as opened.
    UndoStep();
    ASSERT_EQ(CountMeasureExpressions(2), 1);
    UndoStep();
    EXPECT_EQ(Record(2, 0).horzMvpuOff, 5);
    UndoStep();
    EXPECT_EQ(CountMeasureExpressions(2), 0);
    // Compares the whole score as text, which also catches leftovers that the number of
    // expressions can't show.
    EXPECT_EQ(ScoreBuilder::Dump(), opened);
}

// Two assignments with the same group number on staves 1 and 2 form the group, and a third with
// group 0 belongs to none. Only one member is selected, so the other can go only because the
// deletion looks up the rest of the group.
TEST_F(ExpressionToolTest, DeletingAGroupMemberDeletesTheWholeGroup) {
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    MeasureExpressionSpec member;
    member.measure = 1;
    member.definition = forte;
    member.staffGroup = 1;
    member.staff = 1;
    AssignMeasureExpression(member);
    member.staff = 2;
    AssignMeasureExpression(member);
    // The one specification is used for all three assignments, so each field keeps its last value
    // until it is set again. The staff and the group have to be put back here, and the position
    // changes for the third assignment only.
    member.staff = 1;
    member.staffGroup = 0;
    member.position = QUARTER;
    AssignMeasureExpression(member);
    EndEditTransaction(true, true);
    Redraw();
    // Index 1 is the member on staff 2, the second one assigned. The member at index 0 is left
    // unselected.
    ASSERT_NE(Handle(2, 1, 1), nullptr);
    Handle(2, 1, 1)->selected = true;
    DeleteSelectedExpressions();
    // Only the expression outside the group is left, now the measure's first.
    ASSERT_EQ(CountMeasureExpressions(1), 1);
    // The indexes close up after a deletion: the record read at 0 here stood at index 2 before.
    // Code that deletes several expressions must not go on using indexes from before the first
    // deletion.
    EXPECT_EQ(Record(1, 0).staffGroup, 0);
    EXPECT_EQ(Record(1, 0).GetPosition(), QUARTER);
}

TEST_F(ExpressionToolTest, CopiesGoToTheStaffBelowOnceAndNeverForAStaffList) {
    Assign(1, 1, QUARTER);
    Redraw();
    ASSERT_NE(Handle(1, 1, 0), nullptr);
    Handle(1, 1, 0)->selected = true;
    const uint32_t before = GetLastUndoStepNumber();
    // Emptied here so that the redraw count below covers the copying alone and not the drawing
    // done before it.
    host->log.clear();
    // The argument gives the direction: 1 copies to the staff below, 0 to the staff above.
    CopySelectedExpressions(1);
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    ASSERT_EQ(CountMeasureExpressions(1), 2);
    // The copy is appended, so the original keeps index 0 and the copy gets 1.
    ScoreExpressionRecord copy = Record(1, 1);
    EXPECT_EQ(copy.staffAssign, 2);
    EXPECT_EQ(copy.dynumber, forte);
    EXPECT_EQ(copy.GetPosition(), QUARTER);
    // The copy is drawn in place and its handle selected.
    ASSERT_NE(Handle(2, 1, 1), nullptr);
    EXPECT_TRUE(Handle(2, 1, 1)->selected);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "redraw 0"), 0);
    // An equal expression (offsets aside) is there already: nothing new.
    copy.horzMvpuOff = 30;
    ASSERT_TRUE(SaveMeasureExpression(1, 1, copy));
    CopySelectedExpressions(1);
    EXPECT_EQ(CountMeasureExpressions(1), 2);
    // The staff above the top staff: nothing.
    CopySelectedExpressions(0);
    EXPECT_EQ(CountMeasureExpressions(1), 2);
    // An expression placed through a staff list is never copied.
    ScoreExpressionRecord listed = Record(1, 0);
    // Changed in memory only; the stored record stays as it is. The target is measure 2, which has
    // no expressions, so it is the staff list and not an equal expression that makes the copy
    // fail.
    listed.staffList = 1;
    EXPECT_FALSE(CopyExpressionToStaff(2, 2, listed));
    EXPECT_EQ(CountMeasureExpressions(2), 0);
}

// The four keys run one after another on the same expression, so the offsets add up from case to
// case. Each case therefore reads the record again before its key and compares only the
// difference.
TEST_F(ExpressionToolTest, ArrowKeysNudgeAndBackspaceResetsTheOffsets) {
    // The signs show the directions of the offsets: the horizontal one grows to the right and the
    // vertical one grows upwards, so Up gives +1 and Down gives -1. A 0 means that the key must
    // leave that offset untouched.
    struct Case {
        int key;
        int horizontalSign, verticalSign;
    } cases[] = {
        {VK_LEFT, -1, 0},
        {VK_RIGHT, 1, 0},
        {VK_UP, 0, 1},
        {VK_DOWN, 0, -1},
    };
    Assign(1, 1, QUARTER);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Redraw();
        ASSERT_NE(Handle(1, 1, 0), nullptr);
        Handle(1, 1, 0)->selected = true;
        const ScoreExpressionRecord before = Record(1, 0);
        TM_KEYDOWN_DATA key;
        // The mark tells a virtual key from a character code in the same field. Without it the
        // number would be read as a typed character.
        key.key = kVirtualKeyMark | c.key;
        bool doUpdate = true;
        EXPECT_TRUE(DoProcessNormalKey(key, doUpdate));
        EXPECT_TRUE(doUpdate);
        const ScoreExpressionRecord after = Record(1, 0);
        const int dh = after.horzMvpuOff - before.horzMvpuOff, dv = after.vertOff - before.vertOff;
        // Reduces the difference to its sign, since the size of a step is not fixed here. A
        // difference of 4 gives 1, one of -4 gives -1.
        EXPECT_EQ(dh > 0 ? 1 : dh < 0 ? -1 : 0, c.horizontalSign);
        EXPECT_EQ(dv > 0 ? 1 : dv < 0 ? -1 : 0, c.verticalSign);
    }
    // Backspace: the offsets go back to 0; the position stays.
    Redraw();
    Handle(1, 1, 0)->selected = true;
    TM_KEYDOWN_DATA back;
    back.key = kVirtualKeyMark | VK_BACK;
    bool doUpdate = true;
    EXPECT_TRUE(DoProcessNormalKey(back, doUpdate));
    EXPECT_TRUE(doUpdate);
    EXPECT_EQ(Record(1, 0).horzMvpuOff, 0);
    EXPECT_EQ(Record(1, 0).vertOff, 0);
    // The position in the measure is kept apart from the offsets, so a reset brings the expression
    // back to its own beat and not to the start of the measure.
    EXPECT_EQ(Record(1, 0).GetPosition(), QUARTER);
}

// A key gets two separate answers: the return value says whether the tool took it, and the flag
// says whether something has to be updated. Delete without a selection is taken but needs no
// update, so the two differ.
TEST_F(ExpressionToolTest, KeysThatAreNotTheToolsAreLeftAlone) {
    // Delete with nothing selected is taken and changes nothing; Tab is not the tool's.
    TM_KEYDOWN_DATA key;
    key.key = kVirtualKeyMark | VK_DELETE;
    bool doUpdate = true;
    EXPECT_TRUE(DoProcessNormalKey(key, doUpdate));
    EXPECT_FALSE(doUpdate);
    key.key = kVirtualKeyMark | VK_TAB;
    // Set to true again, since the key before left it false and the check below would otherwise
    // hold without the call having done anything.
    doUpdate = true;
    EXPECT_FALSE(DoProcessNormalKey(key, doUpdate));
    EXPECT_FALSE(doUpdate);
    // The key-up of a virtual key is answered, a character's is not.
    key.key = kVirtualKeyMark | VK_LEFT;
    EXPECT_TRUE(ExpressionToolMessage(ToolMessage::OnKeyUp, reinterpret_cast<ToolParam>(&key)));
    key.key = 'a';
    EXPECT_FALSE(ExpressionToolMessage(ToolMessage::OnKeyUp, reinterpret_cast<ToolParam>(&key)));
}

// Layers are counted from 0 here, so the third layer is 2, and -1 stands for no particular layer.
// In measure 1 only layer 0 has music, and it is chosen even with the option on and layer 2
// current. In measure 2 the option picks the current layer 2, but with layer 1 current, which is
// empty there, the result is -1. Asking for all layers gives -1 as well.
TEST_F(ExpressionToolTest, ANewExpressionTakesTheOnlyLayerWithMusicOrTheCurrentOneWhenAsked) {
    // Measure 2 of staff 1 has music in layers 1 and 3; measure 1 only in layer 1.
    ScoreBuilder b;
    // The arguments are staff 1, measure 2, layer 2. The new builder adds to the score that SetUp
    // made.
    b.Layer(1, 2, 2, {Note(HALF, {0}), Note(HALF, {1})});
    struct Case {
        int16_t measure;
        bool option;
        int16_t current;
        bool allLayers;
        int16_t expected;
    } cases[] = {
        {1, false, 2, false, 0}, {1, true, 2, false, 0},  {2, false, 2, false, -1},
        {2, true, 2, false, 2},  {2, true, 1, false, -1}, {2, true, 2, true, -1},
    };
    for (const Case& c : cases) {
        // Packs the case into one number for the failure message: 211 is measure 2 with layer 1
        // current and the option on.
        SCOPED_TRACE(c.measure * 100 + c.current * 10 + c.option);
        SetExpressionLayerOption(c.option);
        SetCurrentLayer(c.current);
        EXPECT_EQ(ChooseExpressionLayer(1, c.measure, c.allLayers), c.expected);
    }
    // Both settings outlive the test, so they are set to off and to the first layer for the tests
    // that follow.
    SetExpressionLayerOption(false);
    SetCurrentLayer(0);
}

// Shows the two ways a move can go. Within the measure only the record passed in is changed, and
// the caller still has to save it. Into another measure the score itself is changed.
TEST_F(ExpressionToolTest, MovingAnAssignmentWithinItsMeasureWritesNothing) {
    Assign(1, 1);
    const std::string before = ScoreBuilder::Dump();
    ScoreExpressionRecord record = Record(1, 0);
    // The first two arguments are the new position and measure; after the record come the old
    // measure and index, then the new staff. The result is the index the expression has after the
    // move, here unchanged at 0.
    EXPECT_EQ(MoveExpressionAssignment(QUARTER, 1, record, 1, 0, 2, true), 0);
    EXPECT_EQ(record.GetPosition(), QUARTER);
    EXPECT_EQ(record.staffAssign, 2);
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    // Into another measure it leaves the old one and is appended to the new one.
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    // The record still carries the changes of the first move. The result 0 is now the index in
    // measure 3, which was empty before.
    EXPECT_EQ(MoveExpressionAssignment(0, 3, record, 1, 0, 2, true), 0);
    EndEditTransaction(true, true);
    EXPECT_EQ(CountMeasureExpressions(1), 0);
    ASSERT_EQ(CountMeasureExpressions(3), 1);
    EXPECT_EQ(Record(3, 0).staffAssign, 2);
}

TEST_F(ExpressionToolTest, TheBaselineCommandsOpenSwitchAndCloseTheWindows) {
    Redraw();
    // The three commands in turn: Above opens its window, Below closes that one and opens its own,
    // and Below once more closes it. At most one of the two windows is open after any step.
    struct Step {
        int32_t command;
        bool above, below;
    } steps[] = {
        {kCmdExpressionBaselineWindowAboveTheStaff, true, false},
        {kCmdExpressionBaselineWindowBelowTheStaff, false, true},
        {kCmdExpressionBaselineWindowBelowTheStaff, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_TRUE(ExprToolMenuCommand(step.command));
        EXPECT_EQ(ExprAboveBaseLineWindow.IsOpen(), step.above);
        EXPECT_EQ(ExprBelowBaseLineWindow.IsOpen(), step.below);
        bool enabled = false;
        // Starts at a value that is neither of the two expected ones, so that a menu state left
        // unset is noticed.
        int checked = -1;
        ASSERT_TRUE(ExprToolMenuState(kCmdExpressionBaselineWindowAboveTheStaff, enabled, checked));
        // The state is asked for the Above command in each step, so it is checked in the first
        // step only, while the Below window changes nothing here but to leave it unchecked.
        EXPECT_EQ(checked, step.above ? 1 : 0);
    }
    // The window chosen last reopens with the next activation, and a deactivation closes it but keeps the choice.
    ExprToolMenuCommand(kCmdExpressionBaselineWindowAboveTheStaff);
    DeactivateExpressionTool();
    EXPECT_FALSE(ExprAboveBaseLineWindow.IsOpen());
    EXPECT_EQ(GetActiveExprBaselineKind(), ExprBaselineKind::Above);
    ActivateExpressionTool(0);
    EXPECT_TRUE(ExprAboveBaseLineWindow.IsOpen());
    EXPECT_EQ(ExprAboveBaseLineWindow.GetType(), BaselineType::ExpressionAbove);
    // The choice survives a deactivation, so without this the next activation of the tool would
    // open the window again in another test.
    SetActiveExprBaselineKind(ExprBaselineKind::None);
}

TEST_F(ExpressionToolTest, ContextCommandsResetAndDeleteTheExpression) {
    Assign(1, 1, QUARTER);
    ScoreExpressionRecord moved = Record(1, 0);
    // Both offsets differ from 0, so that a reset of only one of them would be noticed.
    moved.horzMvpuOff = 12;
    moved.vertOff = -7;
    ASSERT_TRUE(SaveMeasureExpression(1, 0, moved));
    Redraw();
    SELECTIONS* h = Handle(1, 1, 0);
    ASSERT_NE(h, nullptr);
    h->selected = true;
    DoExpressionContextCommand(*h, kCmdTextExpressionResetPosition);
    EXPECT_EQ(Record(1, 0).horzMvpuOff, 0);
    EXPECT_EQ(Record(1, 0).vertOff, 0);
    Redraw();
    ASSERT_NE(Handle(1, 1, 0), nullptr);
    Handle(1, 1, 0)->selected = true;
    // The command is given its handle directly, and that handle is also the selected one, as after
    // a click with the right button.
    DoExpressionContextCommand(*Handle(1, 1, 0), kCmdTextExpressionDelete);
    EXPECT_EQ(CountMeasureExpressions(1), 0);
}

TEST_F(ExpressionToolTest, ACategoryStaffListPlacesOneGroupMemberPerListedStaff) {
    // A category whose list shows staves 1 and 2 in the score and staff 1 in the parts.
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    // Holds two separate lists under one number, one for the score and one for the parts. Staff 2
    // goes into the first only, which is what gives the two expressions their different flags
    // below.
    ShowStaffList staves(SL_TYPE_CATEGORY);
    staves.lists[ShowStaffList::kScoreList].Append(1);
    staves.lists[ShowStaffList::kScoreList].Append(2);
    staves.lists[ShowStaffList::kPartList].Append(1);
    // Saved under the number that was asked for. The category below refers to the list by this
    // number alone, so the two must agree.
    ASSERT_EQ(staves.Save(5), 5);
    MarkingCategory category;
    category.SetCategoryType(4);
    category.SetName(ScvUString(u"Listed"));
    category.SetStaffList(5);
    // Saving under 0 asks for a free number, which comes back as the result and is greater than 0
    // if the save worked.
    const int16_t number = category.Save(0);
    ASSERT_GT(number, 0);
    const int16_t listed = AddTextExpression(u"espr.", number);
    EndEditTransaction(true, true);
    DrawPageOneIntoReports();
    IMTRACKER frame;
    const int32_t report = FindIMTReport(1, 2, &frame);
    ASSERT_GE(report, 0);
    const uint32_t before = GetLastUndoStepNumber();
    NewExpressionKey key;
    // One placement on staff 1 is enough. The definition's category leads to the staff list, and
    // the list decides how many records are written, all in one undo step.
    ASSERT_TRUE(AssignExpression(0, 0, 0, report, listed, false, true, 0, 0, &key, false));
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    ASSERT_EQ(CountMeasureExpressions(2), 2);
    const ScoreExpressionRecord first = Record(2, 0), second = Record(2, 1);
    EXPECT_EQ(first.staffAssign, 1);
    EXPECT_EQ(second.staffAssign, 2);
    // The members are tied together by a shared group number greater than 0, since 0 means no
    // group. The key returns that number, so that a caller can reach every member.
    EXPECT_GT(first.staffGroup, 0);
    EXPECT_EQ(second.staffGroup, first.staffGroup);
    EXPECT_EQ(key.group, first.staffGroup);
    EXPECT_EQ(first.staffList, 5);
    // The members share position and offset, so that they stand in line across the staves.
    EXPECT_EQ(second.GetPosition(), first.GetPosition());
    EXPECT_EQ(second.horzMvpuOff, first.horzMvpuOff);
    // Staff 1 shows it everywhere; staff 2 in the score only.
    EXPECT_EQ(first.flag & (ScoreExpressionFlag::HiddenInParts | ScoreExpressionFlag::HiddenInScore), 0);
    // Staff 2 is missing from the list for the parts, so its record is hidden there. Masked with
    // the same flag so that other bits in the word don't matter.
    EXPECT_EQ(second.flag & ScoreExpressionFlag::HiddenInParts, ScoreExpressionFlag::HiddenInParts);
}

TEST_F(ExpressionToolTest, ABandOverEmptyScorePlacesTheMetatoolsExpressionOnEveryStaff) {
    // Only this key gets the expression. The click below reports the same key as held, and that is
    // how the region learns what to place.
    ASSERT_TRUE(METADYNAM(forte, METADYNAM::kTextExpression).Save('4'));
    DrawPageOneIntoReports();
    IMTRACKER top, bottom;
    ASSERT_GE(FindIMTReport(1, 2, &top), 0);
    ASSERT_GE(FindIMTReport(2, 2, &bottom), 0);
    const RECT upper = ReportRectToWindow(top.frameRect), lower = ReportRectToWindow(bottom.frameRect);
    // Starts 2 pixels inside the left edge of measure 2 and is 28 pixels wide. It reaches from the
    // top of the upper staff's frame to the bottom of the lower one's, so it touches both staves.
    const RECT band{upper.left + 2, upper.top, upper.left + 30, lower.bottom};
    TM_MOUSECLICK_DATA click;
    click.window = host->view;
    click.heldKey = '4';
    const uint32_t before = GetLastUndoStepNumber();
    host->log.clear();
    ASSERT_TRUE(AssignExpressionToRegion(click, band));
    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    ASSERT_EQ(CountMeasureExpressions(2), 2);
    EXPECT_EQ(Record(2, 0).staffAssign, 1);
    EXPECT_EQ(Record(2, 1).staffAssign, 2);
    EXPECT_EQ(Record(2, 1).GetPosition(), Record(2, 0).GetPosition());
    EXPECT_EQ(Record(2, 1).horzMvpuOff, Record(2, 0).horzMvpuOff);
    // Both are drawn in place, each on its staff, without a complete redraw.
    for (int16_t staff : {1, 2}) {
        IMTRACKER frame;
        // The report is looked up anew, because drawing may have changed the table since the
        // frames were found. No page was drawn by the test in between, so the expression can be in
        // the report only if the tool drew it there.
        const IMTREPORT* drawn = GetIMTReportAt(FindIMTReport(staff, 2, &frame));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->attached.expressions.size(), 1u) << "staff " << staff;
    }
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "redraw 0"), 0);
}

TEST_F(ExpressionToolTest, AnExpressionOnTheReferenceLineStandsWhereItWasPlaced) {
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    const int16_t misc = AddTextExpression(u"rit.", 7);
    EndEditTransaction(true, true);
    ExprPositioning positioning;
    ASSERT_TRUE(positioning.LoadForDefinition(false, misc));
    // A precondition of the test: only with this vertical mode is the height chosen at placement
    // what counts.
    ASSERT_EQ(positioning.verticalMode, ExprPositioning::kReferenceLine);
    DrawPageOneIntoReports();
    IMTRACKER frame;
    const int32_t report = FindIMTReport(1, 1, &frame);
    ASSERT_GE(report, 0);
    // Half an inch above the staff's top line, in page units at full size.
    const int32_t pageY = frame.topLine + 144;
    // The third argument is the height on the page, in the same units as the staff's top line. The
    // key is optional: null is passed where the caller doesn't need to find the expression again.
    ASSERT_TRUE(AssignExpression(0, 10, pageY, report, misc, false, true, 0, 0, nullptr, false));
    DrawPageOneIntoReports();
    const Expression_Object* drawn = nullptr;
    for (const IMTREPORT& block : GetCurrentReportTable().reports)
        if (block.staff == 1 && block.measure == 1 && !block.attached.expressions.empty())
            drawn = &block.attached.expressions.front();
    ASSERT_NE(drawn, nullptr);
    // Brings the page height to the 64ths of a unit that the reports use and applies the frame's
    // vertical scale in percent: at 100 percent, 1000 becomes 64000. The product is formed in 64
    // bits so that it can't overflow before the division.
    const auto y64 = static_cast<int32_t>(int64_t{pageY} * 64 * frame.vScale / 100);
    // A rectangle without height serves to convert a single y to window pixels.
    const int32_t placed = ReportRectToWindow(EHRECT{0, y64, 1, y64}).top;
    const RECT bounds = ReportRectToWindow(drawn->GetHiResRect());
    // One pixel of slack on either side allows for rounding in the two conversions.
    EXPECT_GE(placed, bounds.top - 1);
    EXPECT_LE(placed, bounds.bottom + 1);
}

TEST_F(ExpressionToolTest, ADraggedExpressionBelongsToTheStaffMeasureItIsDroppedOver) {
    struct Case {
        const char* name;
        int16_t toStaff, toMeasure;
        bool keepMeasure;
        int16_t expectedStaff, expectedMeasure;
    } cases[] = {
        {"into the next measure", 1, 2, false, 1, 2},
        {"onto the staff below", 2, 1, false, 2, 1},
        {"with the option off it stays", 1, 2, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left in the two measures a drop can reach. Index 0 is
        // deleted again and again because the rest move up after each deletion; counting upwards
        // would skip every other one.
        while (CountMeasureExpressions(1) + CountMeasureExpressions(2) > 0)
            ScoreExpression::Delete(CountMeasureExpressions(1) > 0 ? 1 : 2, 0);
        Assign(1, 1, QUARTER);
        Redraw();
        IMTRACKER from, to;
        ASSERT_GE(FindIMTReport(1, 1, &from), 0);
        ASSERT_GE(FindIMTReport(c.toStaff, c.toMeasure, &to), 0);
        // The drag goes from one frame's upper left corner to the other's, so the expression lands
        // at the same place within the new frame as it had in the old one.
        const RECT a = ReportRectToWindow(from.frameRect), b = ReportRectToWindow(to.frameRect);
        SELECTIONS* h = Handle(1, 1, 0);
        ASSERT_NE(h, nullptr);
        // Redraws keep the selection, and the move takes every selected expression, so anything
        // still selected from before is let go first.
        handles.DeselectAllHandles();
        h->selected = true;
        // Comes after the selection and before the move, so that the origins belong to the handles
        // that are about to be moved.
        RecordDragOrigins();
        SetExpressionReattachOption(!c.keepMeasure);
        // The move writes into a transaction that the caller holds open, and so all its changes
        // form one step.
        ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
        MoveSelectedExpressions(b.left - a.left, b.top - a.top, false, false, true);
        EndEditTransaction(true, true);
        SetExpressionReattachOption(true);
        // Exactly one expression in the target measure shows that the drop moved it and did not
        // leave a copy behind.
        ASSERT_EQ(CountMeasureExpressions(c.expectedMeasure), 1);
        const ScoreExpressionRecord moved = Record(c.expectedMeasure, 0);
        EXPECT_EQ(GetExpressionStaff(moved), c.expectedStaff);
        // Dropped over the same place in the next measure's frame, a note-aligned expression takes an entry from
        // where it stood in the old one, not the first.
        if (c.expectedMeasure == 2) {
            EXPECT_GE(moved.GetPosition(), QUARTER);
        }
        // The handle follows its expression.
        EXPECT_EQ(ExprHandleMeasure(*h), c.expectedMeasure);
    }
}

TEST_F(ExpressionToolTest, ADynamicDroppedInItsMeasureTakesTheBeatItStandsAtAndStaysWhereItWasDropped) {
    ExprPositioning positioning;
    ASSERT_TRUE(positioning.LoadForDefinition(false, forte));
    // A precondition: only a note-aligned expression looks for a beat when it is dropped.
    ASSERT_TRUE(positioning.IsNoteAligned());
    struct Case {
        const char* name;
        bool reattach, throughSelectionTool;
        int32_t expectedPosition;
    } cases[] = {
        {"re-attaching: the third quarter's beat", true, false, 2 * QUARTER},
        {"with the option off it keeps its beat", false, false, 0},
        {"dropped by the selection tool's drag", true, true, 2 * QUARTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (CountMeasureExpressions(1) > 0)
            ScoreExpression::Delete(1, 0);
        Assign(1, 1, 0);
        Redraw();
        IMTRACKER frame;
        const IMTREPORT* drawn = GetIMTReportAt(FindIMTReport(1, 1, &frame));
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->entries.size(), 4u);
        const RECT first = ReportRectToWindow(drawn->entries[0].GetHiResRect());
        const RECT third = ReportRectToWindow(drawn->entries[2].GetHiResRect());
        // The distance between the first and the third note in window pixels. An expression on the
        // first beat moved by this much stands at the third quarter, which is position 2 *
        // QUARTER.
        const int32_t dx = third.left - first.left;
        // The distance must be well above the one pixel of tolerance at the end, or an expression
        // that never moved could pass.
        ASSERT_GT(dx, 4);
        SELECTIONS* h = Handle(1, 1, 0);
        ASSERT_NE(h, nullptr);
        const int32_t handleX = h->x;
        handles.DeselectAllHandles();
        h->selected = true;
        RecordDragOrigins();
        SetExpressionReattachOption(c.reattach);
        ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
        if (c.throughSelectionTool) {
            // The selection tool's item drag: the moves, then the drop.
            ExpressionDragHelper helper;
            // Each distance is counted from the start of the drag and not from the last call: dx /
            // 2 followed by dx ends at dx, as the handle check below confirms.
            ASSERT_TRUE(helper.DragTo(dx / 2, 0));
            ASSERT_TRUE(helper.DragTo(dx, 0));
            // The record keeps its beat through the moves, and only the drop looks for a new one.
            EXPECT_EQ(Record(1, 0).GetPosition(), 0) << "while dragged it keeps its beat";
            ASSERT_TRUE(helper.EndDrag(POINT{100, 100}, POINT{100 + dx, 100}, true));
        } else {
            MoveSelectedExpressions(dx, 0, false, false, true);
        }
        EndEditTransaction(true, true);
        SetExpressionReattachOption(true);
        ASSERT_EQ(CountMeasureExpressions(1), 1);
        EXPECT_EQ(Record(1, 0).GetPosition(), c.expectedPosition);
        // Either way it is drawn where it was dropped.
        Redraw();
        h = Handle(1, 1, 0);
        ASSERT_NE(h, nullptr);
        // The drawn place is the same in all cases, but it is made up differently. With
        // re-attaching, the beat moves two quarters on and the offset must shrink by that
        // distance; without it, the beat stays at 0 and the offset carries all of dx. If only one
        // of the two were changed, the expression would jump when dropped.
        EXPECT_NEAR(h->x, handleX + dx, 1);
    }
}

TEST_F(ExpressionToolTest, ADraggedPointSnapsToTheGridAndToAGuideWithinReach) {
    host->viewMode = ViewMode::Page;
    DrawPageOneIntoReports();
    PageSpec spec;
    ASSERT_TRUE(spec.Load(1));
    // Page 1 shown 300 pixels wide from (20, 10), half an inch of grid: steps of 300 * 144 / width pixels.
    ArrangedPage shown;
    shown.page = 1;
    // Keeps the page's proportions, so that one page unit has the same size in pixels in both
    // directions and a single step serves for x and y.
    const int32_t height = static_cast<int32_t>(int64_t{300} * spec.height / spec.width);
    shown.device = RECT{20, 10, 320, 10 + height};
    GetCurrentReportTable().pageObjects = {shown};
    GridsAndGuides& gg = GetGridsAndGuides();
    gg.showGrid = 1;
    // The spacing is stored in 64ths of a page unit, so 144 units are written as 144 * 64.
    gg.gridSpacingX = gg.gridSpacingY = 144 * 64;
    // The same spacing in pixels. A page 2448 units wide, for example, would give 300 * 144 /
    // 2448, about 17.6 pixels.
    const double step = 300.0 * 144 / spec.width;
    const RECT& page = GetCurrentReportTable().pageObjects.front().device;
    // Lies 3 pixels right of the second grid line and 2 pixels above the first one down, so that
    // the snap has to go back in x and forward in y. The page's corner is added because the grid
    // starts there and not at the window's corner.
    POINT at{page.left + static_cast<int32_t>(step * 2 + 3), page.top + static_cast<int32_t>(step - 2)};
    ASSERT_TRUE(SnapToGridAndGuides(SnapItem::Expressions, at));
    EXPECT_NEAR(at.x, page.left + step * 2, 1);
    EXPECT_NEAR(at.y, page.top + step, 1);
    // The item's switch off, or the grid hidden: the point stays.
    gg.gridItems[SnapItem::Expressions] = 0;
    POINT kept{page.left + 7, page.top + 9};
    EXPECT_FALSE(SnapToGridAndGuides(SnapItem::Expressions, kept));
    gg.gridItems[SnapItem::Expressions] = 1;
    gg.showGrid = 0;
    EXPECT_FALSE(SnapToGridAndGuides(SnapItem::Expressions, kept));
    // A vertical guide two pixels away takes the x.
    gg.showGuides = 1;
    // Guide positions are in 64ths of a unit too. A third of the page's width is 100 of the 300
    // pixels shown, which gives the x expected below.
    gg.Guides(GuideList::Vertical).push_back(Guide{false, spec.width * 64 / 3});
    const int32_t guideX = page.left + 100;
    POINT nearGuide{guideX + 2, page.top + 40};
    EXPECT_TRUE(SnapToGridAndGuides(SnapItem::Expressions, nearGuide));
    EXPECT_EQ(nearGuide.x, guideX);
    // A vertical guide fixes x only; y stays where it was.
    EXPECT_EQ(nearGuide.y, page.top + 40);
    // The settings are one object shared by the whole program, so the guide and the switches would
    // otherwise carry over to later tests.
    gg.Reset();
}

// A shape expression drawn as one rising line, 240 MVPU right and 120 up from its point; its handle sits at the
// line's lower end.
TEST_F(ExpressionToolTest, AShapeExpressionIsTakenByItsDrawnOutlineAndNotByTheEmptyPartOfItsBox) {
    Shape line;
    const HiResRect noBox;
    // A shape is built as a sequence: the start of the object, its path, the stroke that draws the
    // path, and the end.
    line.AddObjectStart(0, 0, noBox.left, noBox.top, noBox.right, noBox.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                        0);
    line.AddLine(240, 120);
    line.AddStroke();
    line.AddEnd();
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    ShapeExpression definition;
    definition.shapedef = static_cast<int16_t>(line.Save(0));
    definition.Save(1);
    // The definition number 1 is read as a shape expression's because the shape flag is set. Shape
    // and text expressions are numbered apart, so the number alone does not say which is meant.
    MeasureExpressionSpec spec;
    spec.measure = 2;
    spec.definition = 1;
    spec.shape = true;
    AssignMeasureExpression(spec);
    EndEditTransaction(true, true);
    ASSERT_GT(definition.shapedef, 0);
    Redraw();
    const Expression_Object* drawn = nullptr;
    // Searched by the number of the shape and not by that of the expression, since the report is
    // compared with the shape that was saved.
    for (const IMTREPORT& frame : GetCurrentReportTable().reports)
        for (const Expression_Object& report : frame.attached.expressions)
            if (report.shapeNumber == definition.shapedef)
                drawn = &report;
    ASSERT_NE(drawn, nullptr) << "the drawing reports where the shape was drawn";
    const int32_t x0 = drawn->shapeX, y0 = drawn->shapeY;
    // Plays a click at a point given in the reports' units. It is converted to window pixels just
    // as a real click would arrive.
    auto clickAt = [&](int32_t x, int32_t y) {
        // Posted before the press, so that the release is already waiting in the queue if the
        // press starts to follow the mouse until the button goes up.
        PostMessageW(host->view, WM_LBUTTONUP, 0, 0);
        const POINT at = ReportPointToWindow(x, y);
        TM_MOUSECLICK_DATA click;
        click.window = host->view;
        click.x = at.x;
        click.y = at.y;
        GetCurrentTool().OnMouseDown(&click);
        Pump();
    };
    SELECTIONS* h = Handle(1, 2, 0);
    ASSERT_NE(h, nullptr);
    // The middle of the line, far from the handle, takes the expression.
    clickAt(x0 + 120, y0 + 60);
    EXPECT_TRUE(h->selected);
    // Inside the drawn box but well below the line, nothing is taken.
    clickAt(x0 + 200, y0 + 10);
    EXPECT_FALSE(h->selected);
    // The engine's answers behind the tool: the last outline near a point, the outlines inside a rectangle.
    EXPECT_EQ(FindShapeExpressionAtPoint(EPOINT{x0 + 60, y0 + 30}, kShapeExpressionHitTolerance), drawn);
    // At 60 to the right the line is 30 high, so this point is 30 above it and outside the
    // tolerance, while the one before was right on the line.
    EXPECT_EQ(FindShapeExpressionAtPoint(EPOINT{x0 + 60, y0 + 60}, kShapeExpressionHitTolerance), nullptr);
    // The rectangle's top is the larger number, as y grows upwards in the reports. This one holds
    // the upper end at (240, 120).
    EXPECT_EQ(FindShapeExpressionsInRect(EHRECT{x0 + 200, y0 + 130, x0 + 260, y0 + 100}).size(), 1u)
        << "a rectangle round the upper end holds part of the outline";
    // The line does run through this rectangle, at (120, 60), but crossing it is not enough: a
    // point of the outline has to lie inside.
    EXPECT_TRUE(FindShapeExpressionsInRect(EHRECT{x0 + 100, y0 + 80, x0 + 140, y0 + 40}).empty())
        << "a rectangle across the middle holds neither end of the line";
}

// An expression belongs to one metatool key at a time: when a key takes it, any other key that
// held it must let go. This is tested first on the function itself and then through the key press
// and the dialog.
TEST_F(ExpressionToolTest, ShiftWithAMetatoolKeyGivesTheKeyTheChosenExpressionAndNoOtherKeyKeepsIt) {
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    ASSERT_TRUE(METADYNAM(forte, METADYNAM::kTextExpression).Save('2'));
    EndEditTransaction(true, true);
    const SelectionDialogItem chosen{static_cast<uint16_t>(forte), ExprSelect::kTextKind};
    EXPECT_FALSE(AssignExpressionMetatool(0, &chosen, nullptr)) << "key 0 is no metatool";
    EXPECT_TRUE(AssignExpressionMetatool('1', &chosen, nullptr));
    METADYNAM held;
    ASSERT_TRUE(held.Load('1'));
    EXPECT_EQ(held.expression, forte);
    EXPECT_EQ(held.kind, METADYNAM::kTextExpression);
    EXPECT_FALSE(METADYNAM().Load('2')) << "the other key let the expression go";

    // From the tool: Shift+3 opens the selection dialog and Cancel changes nothing; Shift+1 opens it on the key's own
    // expression, and OK on that choice takes it from key 2 again.
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    // Given to key 2 once more, while key 1 still holds it. Otherwise key 2 would already be empty
    // and the last check would prove nothing about the OK button.
    ASSERT_TRUE(METADYNAM(forte, METADYNAM::kTextExpression).Save('2'));
    EndEditTransaction(true, true);
    int opened = 0;
    // Answers each dialog as it opens, the first with Cancel and any later one with OK. The
    // message is posted, so that the dialog closes from its own message loop after the robot has
    // returned.
    WindowCore::SetDialogRobot([&](HWND dialog, int) {
        ++opened;
        PostMessageW(dialog, WM_COMMAND, opened == 1 ? IDCANCEL : IDOK, 0);
    });
    TM_KEYDOWN_DATA press;
    press.key = kVirtualKeyMark | '3';
    press.shift = true;
    // The key counts as taken even though the dialog was cancelled, so the return value says
    // nothing about whether a metatool was changed.
    EXPECT_TRUE(ExprToolAppKeyDown(press));
    EXPECT_FALSE(METADYNAM().Load('3'));
    press.key = kVirtualKeyMark | '1';
    EXPECT_TRUE(ExprToolAppKeyDown(press));
    press.shift = false;
    EXPECT_FALSE(ExprToolAppKeyDown(press)) << "without Shift the key is the tool's to hold while clicking";
    // The robot refers to a local variable of this test and must be gone before the test ends. It
    // was also still in place for the press without Shift, so a dialog opened by that press would
    // have raised the count to 3.
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(opened, 2);
    ASSERT_TRUE(held.Load('1'));
    EXPECT_EQ(held.expression, forte);
    EXPECT_FALSE(METADYNAM().Load('2'));
}

// Nudged with the arrow keys, dragged, or newly made, an expression is drawn in place: the old drawing leaves the page,
// the new one is drawn where the page puts it, the view shows what a complete redraw shows and only the document's
// other windows are drawn again. A shape expression's record receives the shape as it was drawn.
TEST_F(ExpressionToolTest, MovedAndNewExpressionsAreDrawnInPlace) {
    Shape line;
    const HiResRect noBox;
    line.AddObjectStart(0, 0, noBox.left, noBox.top, noBox.right, noBox.bottom, kShapeFullScale, kShapeFullScale, 0, 0,
                        0);
    line.AddLine(120, 60);
    line.AddStroke();
    line.AddEnd();
    ASSERT_NE(StartEditTransaction(0, true, 0, nullptr, nullptr), 0u);
    ShapeExpression marking;
    marking.shapedef = static_cast<int16_t>(line.Save(0));
    marking.Save(1);
    MeasureExpressionSpec spec;
    spec.measure = 2;
    spec.staff = 2;
    spec.definition = 1;
    spec.shape = true;
    ASSERT_EQ(AssignMeasureExpression(spec), 0);
    EndEditTransaction(true, true);
    ASSERT_GT(marking.shapedef, 0);
    Assign(1, 1, QUARTER);
    // The handles are not drawn, so that the view holds only the page.
    SetExpressionToolDelegated(true);
    // Puts a complete drawing on the view first, so that every difference found later comes from
    // drawing in place.
    ShowInView(*FreshlyDrawnView());
    BuildExpressionHandles();
    // Draws the whole page afresh away from the view and compares it with what the view holds,
    // pixel by pixel. Leftovers of an old drawing or damaged neighbours show up as differences.
    // The handles are built again afterwards, as after any complete drawing.
    auto shownAsRedrawn = [this](const char* what) {
        const std::unique_ptr<GdiDC> fresh = FreshlyDrawnView();
        BuildExpressionHandles();
        EXPECT_EQ(DifferingPixels(*fresh), 0) << what;
    };
    // Returns a copy, so that the state before a change can still be compared when the table has
    // been renewed. A frame without expressions gives an empty object, whose report number is 0.
    auto reportOf = [](int16_t staff, int16_t measure) {
        for (const IMTREPORT& frame : GetCurrentReportTable().reports)
            if (frame.staff == static_cast<uint16_t>(staff) && frame.measure == measure &&
                !frame.attached.expressions.empty())
                return frame.attached.expressions.front();
        return Expression_Object();
    };

    const Expression_Object before = reportOf(1, 1);
    ASSERT_NE(before.reportId, 0);
    ASSERT_NE(Handle(1, 1, 0), nullptr);
    Handle(1, 1, 0)->selected = true;
    host->log.clear();
    // One press may move as little as one MVPU, which need not show on the screen. Twelve add up,
    // and each starts from what the last one drew.
    for (int i = 0; i < 12; ++i)
        NudgeSelectedExpressions(kVirtualKeyMark | VK_RIGHT);
    const Expression_Object nudged = reportOf(1, 1);
    EXPECT_NE(nudged.reportId, before.reportId) << "drawn anew";
    EXPECT_GT(nudged.bounds.left, before.bounds.left) << "its report moved with it";
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "redraw 0"), 0) << "no complete redraw";
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "redraw 16"), host->log.end());
    shownAsRedrawn("nudged");

    // The shape expression drawn in place from its handle's record.
    handles.DeselectAllHandles();
    ASSERT_NE(Handle(2, 2, 0), nullptr);
    // The record made from a handle has no path yet. The drawing fills it in along with the new
    // report number, so it must not be read for the shape before that.
    OnScoreShapeStuff drawn(*Handle(2, 2, 0));
    EXPECT_EQ(drawn.path.GetInstructionCount(), 0);
    EXPECT_TRUE(DrawExpressionInPlace(drawn));
    EXPECT_EQ(drawn.reportId, reportOf(2, 2).reportId);
    EXPECT_EQ(drawn.path.GetInstructionCount(), line.GetInstructionCount()) << "the shape as it was drawn";
    shownAsRedrawn("the shape drawn again");

    // A new expression in measure 3, placed through the tool, appears without a complete redraw.
    IMTRACKER frame;
    const int32_t report = FindIMTReport(1, 3, &frame);
    ASSERT_GE(report, 0);
    NewExpressionKey key;
    ASSERT_TRUE(AssignExpression(0, 5, 0, report, forte, false, true, 0, 0, &key, false));
    // Emptied between the assignment and the drawing, so that only what DrawNewExpression asks for
    // is counted.
    host->log.clear();
    EXPECT_TRUE(DrawNewExpression(key));
    EXPECT_NE(reportOf(1, 3).reportId, 0);
    EXPECT_EQ(std::count(host->log.begin(), host->log.end(), "redraw 0"), 0);
    shownAsRedrawn("new");
    // This switch outlives the test as well and is turned off again for the tests that follow.
    SetExpressionToolDelegated(false);
}

// The tool measures an expression again in a drawing session in every view mode: its report is renewed where the
// view shows it, and the page-draw option word, off meanwhile outside page view, stands as before afterwards.
TEST_F(ExpressionToolTest, AnExpressionIsMeasuredAgainInEveryViewModeAndThePageDrawOptionIsKept) {
    Assign(1, 1, QUARTER);
    SetExpressionToolDelegated(true);
    ShowInView(*FreshlyDrawnView());
    BuildExpressionHandles();
    auto reportId = [] {
        for (const IMTREPORT& frame : GetCurrentReportTable().reports)
            if (frame.staff == 1 && frame.measure == 1 && !frame.attached.expressions.empty())
                return frame.attached.expressions.front().reportId;
        return int32_t{0};
    };
    // Each drawing gives the expression a new report number, so a number that differs from the
    // last one proves that it was drawn again.
    int32_t last = reportId();
    ASSERT_NE(last, 0);
    const int32_t optionsBefore = GetPageDrawOptions();
    for (const int mode : {ViewMode::Page, ViewMode::Scroll, ViewMode::Third}) {
        // Both values are tried in each mode, which makes six drawings. With only one of them,
        // code that simply left the option off or on at the end could pass.
        for (const int32_t options : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " options " << options);
            host->viewMode = mode;
            SetPageDrawOptions(options);
            ASSERT_NE(Handle(1, 1, 0), nullptr);
            // Made anew from the handle in each round, so that a report number filled in by the
            // round before can't be mistaken for this one's.
            OnScoreShapeStuff record(*Handle(1, 1, 0));
            EXPECT_TRUE(DrawExpressionInPlace(record)) << "drawn in place";
            const int32_t drawn = record.reportId;
            EXPECT_NE(drawn, 0);
            EXPECT_NE(drawn, last) << "drawn anew";
            EXPECT_EQ(reportId(), drawn) << "its report renewed";
            EXPECT_EQ(GetPageDrawOptions(), options) << "the option word restored";
            last = drawn;
        }
    }
    host->viewMode = ViewMode::Page;
    SetPageDrawOptions(optionsBefore);
    SetExpressionToolDelegated(false);
}

// The designer's playback page starts from the channel that plays the staff: for a new expression the channel of
// the staff's MIDI expression data, for an edited one that of the expression's layer (of layer 2 without one).
TEST_F(ExpressionToolTest, TheDesignerStartsFromTheChannelThatPlaysTheExpression) {
    // Three different channels, so that the number that comes back shows which of the staff's
    // entries was used.
    constexpr int16_t kLayerOneChannel = 5, kLayerTwoChannel = 7, kExpressionsChannel = 9;
    for (const auto& [route, channel] :
         {std::pair{3, kLayerOneChannel}, std::pair{4, kLayerTwoChannel}, std::pair{5, kExpressionsChannel}}) {
        PlaybackRoute record;
        record.channel = channel;
        ASSERT_TRUE(SaveRoute(route, record));
    }
    // Staff 1 starts out with route 3. The entry of the second layer and that of the expressions
    // then get routes of their own, and the first layer keeps route 3.
    ASSERT_TRUE(CreatePlaySpecWithRoute(1, false, 3));
    ASSERT_TRUE(SetPlaySpecRoute(1, false, 1, 4));
    ASSERT_TRUE(SetPlaySpecRoute(1, false, PlaySpecEntry::kExpressions, 5));
    // The last two rows are the cases without an answer: a mode that has no channel to give and a
    // staff without playback data. Both return -1.
    const struct {
        int16_t staff;
        int mode;
        int16_t value;
    } values[] = {{1, StaffPlaybackMode::kChords, kLayerOneChannel},
                  {1, StaffPlaybackMode::kExpressions, kExpressionsChannel},
                  {1, 2, -1},
                  {2, StaffPlaybackMode::kExpressions, -1}};
    for (const auto& v : values)
        EXPECT_EQ(GetStaffPlaybackValue(v.staff, 1, v.mode), v.value) << "staff " << v.staff << " mode " << v.mode;

    // The selection dialog's Create opens the designer, which is cancelled, and so is the dialog.
    std::vector<int> seen;
    // Serves two kinds of dialog. For the property sheet it notes the value the playback page was
    // given and cancels; a sheet of another class is noted as INT16_MIN, so that it can't pass for
    // a channel. Any other dialog is taken to be the selection dialog.
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        if (templateId == CPropertySheet::kSheetTemplateId) {
            auto* sheet = dynamic_cast<SVExpressionDesignerDlg*>(CWnd::FromHandlePermanent(dialog));
            seen.push_back(sheet ? sheet->playbackPage.CallerValue() : INT16_MIN);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // Sent and not posted, so the designer opens within this call, the robot runs again for
        // it, and the call returns only once it is closed. The Cancel that follows then goes to
        // the selection dialog alone.
        SendMessageW(dialog, WM_COMMAND, SelectItems::kCreate, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    TM_MOUSECLICK_DATA click;
    click.window = host->view;
    EXPECT_FALSE(CreateExpressionAtClick(click, 1, 1, 0, 0));
    // Ctrl with a double-click opens the designer on the expression's own definition.
    Assign(1, 1);
    ScoreExpressionRecord layered = Record(1, 0);
    // Clears the layer bits before setting them to 1, the first layer, so that nothing left in
    // them mixes with the new number. The second expression keeps the layer bits it was assigned
    // with.
    layered.flag = static_cast<uint16_t>((layered.flag & ~ScoreExpressionFlag::LayerMask) | 1);
    ASSERT_TRUE(SaveMeasureExpression(1, 0, layered));
    Assign(1, 1, QUARTER);
    Redraw();
    for (int16_t index : {0, 1}) {
        ASSERT_NE(Handle(1, 1, index), nullptr);
        // False because the designer is cancelled, which leaves the definition unchanged.
        EXPECT_FALSE(EditExpression(*Handle(1, 1, index), true));
    }
    WindowCore::SetDialogRobot(nullptr);
    // The order of the calls is the order of the values: the new expression gives 9, the one with
    // a layer 5, the one without 7.
    EXPECT_EQ(seen, (std::vector<int>{kExpressionsChannel, kLayerOneChannel, kLayerTwoChannel}));
}

// The rehearsal-mark dialog opens from the program's resources and gives back the value typed (it was looked up in
// no module, so Set Rehearsal Mark did nothing).
TEST_F(ExpressionToolTest, TheRehearsalMarkDialogOpensAndGivesTheValueTyped) {
    int opened = 0;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        // Other dialogs are left alone and not counted, so the count of 1 below stands for this
        // dialog only.
        if (templateId != RehearsalMarkDialogId::kDialog)
            return;
        ++opened;
        CheckRadioButton(dialog, RehearsalMarkDialogId::kAutomatic, RehearsalMarkDialogId::kSetValue,
                         RehearsalMarkDialogId::kSetValue);
        // Checking a radio button from code changes how it looks but sends the dialog no click.
        // The message is sent by hand so that the dialog reacts as it does to a user, and before
        // the text is entered.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(RehearsalMarkDialogId::kSetValue, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, RehearsalMarkDialogId::kSetValue)));
        SetDlgItemTextW(dialog, RehearsalMarkDialogId::kValue, u"7");
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    RehearsalMarkSetDialog dialog(0, 3, nullptr);
    dialog.sequenceStyle = 2;
    const bool ok = dialog.DoModal();
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ok);
    // The text is read in the style the dialog was given, so the expected value comes from the
    // same reading with style 2 and is not written down as a plain 7.
    EXPECT_EQ(dialog.chosenValue, ParseRehearsalValue(2, u"7"));
}

// Goes both ways for each style: 3 in style 1 is written as C, and C reads back as 3. Style 3 does
// the same with small letters, so 2 is b, and style 5 writes plain digits.
TEST_F(ExpressionToolTest, RehearsalValuesReadBackInTheirStyle) {
    const struct {
        int32_t style, value;
        const char16_t* text;
    } cases[] = {{1, 3, u"C"}, {5, 12, u"12"}, {3, 2, u"b"}};
    for (const auto& c : cases) {
        // Filled with zeros so that the comparison ends in a defined place whatever is written.
        // The 16 passed along is the room in the buffer.
        char16_t text[16] = {};
        FormatRehearsalValue(c.style, c.value, text, 16);
        EXPECT_EQ(std::u16string(text), std::u16string(c.text));
        EXPECT_EQ(ParseRehearsalValue(c.style, text), c.value);
    }
}

} // namespace expression_tool_test
