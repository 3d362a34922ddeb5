// The repeat tool's commands on the selected measures and on the selected handles: what records and measure flags
// each leaves, one undo step each, and the menu's enabling and check marks; the pass lists of the ending dialog as
// text and back.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Measures/RepeatDialogs.h"
#include "Scv/Measures/RepeatElements.h"
#include "Scv/Measures/RepeatHandles.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace repeat_tool_test {

constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);
// Together these are the four low bits of a measure's flag word, 8 + 4 + 2 + 1 = 0xF, which is the
// mask that RepeatFlags applies.
constexpr uint16_t kForwardFlag = 0x8, kBackwardFlag = 0x4, kEndingFlag = 0x2, kTextFlag = 0x1;

// Both measures are included: the region runs from the start of the first to the end of the last,
// so SelectMeasures(2, 4) covers 2, 3 and 4, and equal arguments select one measure.
void SelectMeasures(int16_t first, int16_t last) {
    SCVREGION r;
    r.start = {kList, 1, first, 0};
    r.end = {kList, 1, last, kEndOfMeasure};
    SetCurrentRegion(r, -1);
}

// Reads the measure anew on each call, so a test sees the stored flags after a command or an undo,
// without the measure's other flag bits.
uint16_t RepeatFlags(int16_t measure) {
    return MSPEC(measure).meflag & 0x000F;
}

// A handle of a repeat element on staff 1.
SELECTIONS Handle(int16_t kind, int16_t measure, int16_t part = 0, int16_t index = 0) {
    // The measure goes into both keyLow and the measure key. For a text repeat, keyLow holds the
    // definition's number instead, so such a test overwrites it. The handle is born selected
    // because DeleteSelectedRepeats acts on selected handles.
    SELECTIONS h;
    h.kind = kind;
    h.keyLow = measure;
    h.subKey = part;
    h.keys[RepeatHandleKey::Index] = index;
    h.keys[RepeatHandleKey::Staff] = 1;
    h.keys[RepeatHandleKey::Measure] = measure;
    h.selected = true;
    return h;
}

// Commands are driven through the tool manager as a menu would drive them, on a document of six
// measures and one staff in page view. The fixture puts its own handle list in place of the
// current one, so a test can either fill the list itself or let the tool fill it when a page is
// drawn.
class RepeatToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(6).Staff(1);
        host->viewMode = ViewMode::Page;
        ASSERT_TRUE(SelectToolByID(33012));
        // The earlier list is remembered for TearDown. The fixture's list dies with the test, so
        // the program must not be left pointing at it.
        previous = GetHandleList();
        SetHandleList(&handles);
    }
    void TearDown() override {
        // The dialog robot may refer to locals of the finished test, so it is removed before
        // anything else is taken down.
        WindowCore::SetDialogRobot(nullptr);
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // Asks for a command's menu state by the same route as the command itself. The expectation
    // only says that some handler answered; whether the item is enabled or checked is in the
    // object returned.
    RecordingCmdUI Update(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(host->manager.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        return ui;
    }
    // True means that the command was handled, not that it changed the document. Tests that need a
    // change look at the records or at the undo step number.
    bool Run(UINT id) { return host->manager.OnCmdMsg(id, CN_COMMAND, nullptr) != 0; }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(RepeatToolTest, TheRegionCommandsWantSelectedMeasures) {
    EXPECT_FALSE(Update(kCmdRepeatCreateSimpleRepeat).enabled);
    EXPECT_FALSE(Update(kCmdRepeatClearRepeats).enabled);
    // The command is run with nothing selected, and the unchanged step number shows that it did
    // nothing.
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdRepeatCreateForwardRepeat)) << "the command is the tool's, answered whatever the outcome";
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    SelectMeasures(2, 3);
    EXPECT_TRUE(Update(kCmdRepeatCreateSimpleRepeat).enabled);
    EXPECT_TRUE(Update(kCmdRepeatNewRepeatsOnTheTopStaffOnly).enabled) << "the show-on defaults need no selection";
}

TEST_F(RepeatToolTest, AwayFromTheHandlesTheContextMenuIsTheRegionMenuOfTheMeasureClicked) {
    ASSERT_EQ(LoadResourceLibrary(), 0);
    // The click is resolved through the reports that drawing the page leaves behind, so the page
    // is drawn before measure 2 is looked up.
    DrawPageOneIntoReports();
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 2, &frame), 0);
    // The report's frame is converted to window coordinates because the mouse record is given in
    // those.
    const RECT r = ReportRectToWindow(frame.frameRect);
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    int shown = 0;
    // Stands in for the user's choice: it counts the menus and answers with one command, whose
    // effect is checked at the end as a forward repeat on the measure.
    WindowCore::SetMenuRobot([&shown](HMENU) {
        ++shown;
        return 15084u;
    });
    // Far beyond the lower right corner of measure 2, so the point hits no measure and the
    // selection has to stay empty.
    record.x = r.right + 2000, record.y = r.bottom + 2000;
    EXPECT_FALSE(GetCurrentTool().OnContextMenu(&record)) << "no measure under the point: no menu";
    EXPECT_EQ(shown, 0);
    ASSERT_TRUE(IsCurrentRegionEmpty());
    record.x = (r.left + r.right) / 2, record.y = (r.top + r.bottom) / 2;
    EXPECT_TRUE(GetCurrentTool().OnContextMenu(&record));
    // The robot refers to the local counter, so it is removed as soon as the click has been
    // answered.
    WindowCore::SetMenuRobot(nullptr);
    EXPECT_EQ(shown, 1);
    ASSERT_FALSE(IsCurrentRegionEmpty()) << "the measure clicked is selected";
    EXPECT_EQ(GetCurrentRegion(false).start.meas, 2);
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    EXPECT_NE(spec.meflag & MeasureFlag::ForwardRepeat, 0) << "the region menu's command on that measure";
}

TEST_F(RepeatToolTest, ASimpleRepeatOpensTheFirstMeasureAndClosesTheLastInOneStep) {
    SelectMeasures(2, 4);
    // The dump is taken after selecting and before the command, so comparing it after the undo
    // covers the whole document and not just the two measures.
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdRepeatCreateSimpleRepeat));
    // With 2 to 4 selected, measure 2 gets 8 and measure 4 gets 4; the two values are exact, so no
    // ending or text flag may come along.
    EXPECT_EQ(RepeatFlags(2), kForwardFlag);
    EXPECT_EQ(RepeatFlags(4), kBackwardFlag);
    RepeatBack back;
    ASSERT_TRUE(back.Load(4));
    EXPECT_EQ(back.actuate(), 2);
    EXPECT_EQ(back.GetPassCondition(), 2) << "jump while the pass count is below 2";
    EXPECT_EQ(back.GetMode(), 0) << "playback finds the forward repeat";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// The second ending goes to the measure after the selection: 3 to 4 selected gives the first
// ending at 3, the backward repeat at 4 and the second ending at 5. The backward repeat jumps to
// 2, the value it also gets from a simple repeat.
TEST_F(RepeatToolTest, AnEndingPairMakesTheFirstEndingTheBackwardRepeatAndTheSecondEnding) {
    SelectMeasures(3, 4);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    EXPECT_EQ(RepeatFlags(3), kEndingFlag);
    EXPECT_EQ(RepeatFlags(4), kBackwardFlag | kEndingFlag) << "the backward repeat draws the bracket's end";
    EXPECT_EQ(RepeatFlags(5), kEndingFlag);
    RepeatEndingStart first(3), second(5);
    // The first ending points on to measure 5, where the second one starts; the second has no
    // follower, which shows as mode 5 and target 0.
    EXPECT_EQ(first.nextEnd(), 5);
    EXPECT_EQ(first.GetMode(), 0);
    EXPECT_EQ(first.textPos(), 24);
    EXPECT_EQ(first.textLine(), 24);
    EXPECT_EQ(RepeatEndingStart::LoadPassNumbers(3), (std::vector<int16_t>{1}));
    EXPECT_EQ(second.GetMode(), 5) << "no next ending";
    EXPECT_EQ(second.nextEnd(), 0);
    EXPECT_EQ(RepeatEndingStart::LoadPassNumbers(5), (std::vector<int16_t>{2}));
    RepeatBack back(4);
    EXPECT_EQ(back.actuate(), 2);
    EXPECT_EQ(back.GetPassCondition(), 0) << "the ending pair's repeat always jumps";
}

TEST_F(RepeatToolTest, AnEndingPairAtTheLastMeasureStopsThereWithoutASecondEnding) {
    // The document has six measures, so the second ending would need a measure 7. The first ending
    // then gets -1 as its next ending and mode 4, where a complete pair has a target and mode 0.
    SelectMeasures(6, 6);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    RepeatEndingStart first(6);
    EXPECT_EQ(first.nextEnd(), -1);
    EXPECT_EQ(first.GetMode(), 4);
    EXPECT_EQ(MSPEC::CountMeasures(), 6) << "no measure is added for a second ending";
}

TEST_F(RepeatToolTest, ClearingLeavesTheEndingTextsAndPassListsBehind) {
    SelectMeasures(3, 4);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    // Given a text of its own so that there is something to survive: the ending's record, its text
    // and its pass list are stored apart, and clearing removes only the record and the flags.
    ASSERT_TRUE(RepeatEndingStart::SaveEndingText(3, ScvUString(u"First")));
    ASSERT_TRUE(Run(kCmdRepeatClearRepeats));
    EXPECT_EQ(RepeatFlags(3), 0);
    EXPECT_EQ(RepeatFlags(4), 0);
    EXPECT_FALSE(RepeatEndingStart::Exists(3));
    EXPECT_FALSE(RepeatBack::Exists(4));
    ScvUString text;
    EXPECT_TRUE(RepeatEndingStart::LoadEndingText(3, text));
    EXPECT_EQ(RepeatEndingStart::LoadPassNumbers(3), (std::vector<int16_t>{1}));
    EXPECT_EQ(RepeatFlags(5), kEndingFlag) << "the second ending lies outside the region";
}

TEST_F(RepeatToolTest, ResetPutsTheRegionsBracketsBackAndAlignGivesTheFirstPositions) {
    // Two single-measure selections make two independent backward repeats, in measures 2 and 4,
    // with measure 3 between them left without one.
    SelectMeasures(2, 2);
    ASSERT_TRUE(Run(kCmdRepeatCreateBackwardRepeat));
    SelectMeasures(4, 4);
    ASSERT_TRUE(Run(kCmdRepeatCreateBackwardRepeat));
    RepeatBack first(2), later(4);
    // The accessors return references into the loaded objects. Nothing reaches the document until
    // Save, and the align command reads the document.
    first.pos1() = 10, first.line1() = 20, first.line2() = 30, first.pos2() = 40;
    later.pos1() = -5;
    ASSERT_TRUE(first.Save(2));
    ASSERT_TRUE(later.Save(4));
    SelectMeasures(2, 4);
    // Measure 2 is the first in the region, so its 10, 20 and 30 replace the values of measure 4,
    // including the -5 set above. The 40 in pos2 is not passed on.
    ASSERT_TRUE(Run(kCmdRepeatAlignRepeats));
    RepeatBack aligned(4);
    EXPECT_EQ(aligned.pos1(), 10);
    EXPECT_EQ(aligned.line1(), 20);
    EXPECT_EQ(aligned.line2(), 30);
    EXPECT_EQ(aligned.pos2(), 0) << "the other end keeps its place";
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdRepeatResetRepeats));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // Both repeats are checked, since the first one, which gave the positions, has to be reset as
    // well.
    for (uint16_t m : {2, 4}) {
        RepeatBack reset(m);
        EXPECT_EQ(reset.pos1(), 0) << m;
        EXPECT_EQ(reset.line1(), 0) << m;
        EXPECT_EQ(reset.pos2(), 0) << m;
    }
}

TEST_F(RepeatToolTest, DeletingABackwardRepeatKeepsTheBracketFlagOfAnEndingThatStartsThere) {
    // Selecting a single measure puts the first ending and the backward repeat into the same one,
    // giving the flags 2 + 4 = 6.
    SelectMeasures(3, 3);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    // Without a region, the deletion below can only be working from the handle list.
    ClearCurrentRegion();
    // Measure 3 has the first ending and, as the region's last measure, the backward repeat.
    ASSERT_EQ(RepeatFlags(3), kEndingFlag | kBackwardFlag);
    ASSERT_TRUE(handles.InsertHandle(-1, Handle(RepeatHandleKind::Backward, 3)));
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(DeleteSelectedRepeats());
    // Only the 4 goes. A backward repeat that closes an ending also carries the ending flag, so
    // deleting it has to look whether an ending still starts in this measure before that flag may
    // be dropped.
    EXPECT_EQ(RepeatFlags(3), kEndingFlag);
    EXPECT_FALSE(RepeatBack::Exists(3));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);

    // The ending deleted too: nothing holds the flag any longer; its passes stay.
    handles.ClearHandles();
    ASSERT_TRUE(handles.InsertHandle(-1, Handle(RepeatHandleKind::Ending, 3)));
    ASSERT_TRUE(DeleteSelectedRepeats());
    EXPECT_EQ(RepeatFlags(3), 0);
    EXPECT_EQ(RepeatEndingStart::LoadPassNumbers(3), (std::vector<int16_t>{1}));
}

TEST_F(RepeatToolTest, DeletingTextRepeatsRenumbersTheLaterOnesHandles) {
    // Definition n is shown by the nth text repeat of measure 2, so the zero-based places 0, 1 and
    // 2 hold the numbers 1, 2 and 3.
    for (int16_t definition : {1, 2, 3}) {
        TextRepeatDef def;
        ASSERT_TRUE(def.Save(definition));
        TextRepeatAssign assign;
        assign.repnum() = definition;
        ASSERT_GE(assign.Append(2), 0);
    }
    // The test sets the measure's text flag itself, next to the records it appends, so that the
    // flags match what the measure holds.
    MSPEC spec(2);
    spec.meflag |= kTextFlag;
    ASSERT_TRUE(spec.Save(2));
    for (int16_t index : {0, 1, 2}) {
        SELECTIONS h = Handle(RepeatHandleKind::TextRepeat, 2, 0, index);
        // For text repeats, keyLow is the definition's number, one more than the place in the
        // measure. Places 1 and 2 are selected and place 0 is not.
        h.keyLow = static_cast<int16_t>(index + 1);
        h.selected = index > 0;
        ASSERT_TRUE(handles.InsertHandle(-1, h));
    }
    // The second goes first; the third's handle then stands for the assignment that moved into its place.
    ASSERT_TRUE(DeleteSelectedRepeats());
    // Once place 1 is gone, the third repeat moves from place 2 to place 1. A handle still saying
    // 2 would miss it and leave two repeats, so a count of 1 proves the renumbering.
    EXPECT_EQ(TextRepeatAssign::Count(2), 1);
    EXPECT_EQ(TextRepeatAssign(2, 0).repnum(), 1);
    // One text repeat is left in the measure, so the flag has to stay.
    EXPECT_EQ(RepeatFlags(2), kTextFlag);
}

TEST_F(RepeatToolTest, ResettingAHandlesElementDeletesItsPerStaffRecords) {
    SelectMeasures(3, 3);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    RepeatEndingStart ending(3);
    // Both values are moved off their defaults, 0 and 24, so the reset has something to undo in
    // the shared record as well as in the per-staff one.
    ending.pos() = 50;
    ending.textPos() = 0;
    ending.SetIndividualPositioningFlag(true);
    ASSERT_TRUE(ending.Save(3));
    // A record for a single staff, saved beside the ending's own. The flag set above marks the
    // ending as having such records.
    SEPARATES_RepeatEndingLine line;
    line.words[0] = 1;
    line.words[2] = 12;
    ASSERT_GE(line.SaveLinked({3, SeparatesSaveRequest::kNewIncident, &ending, 3, 0, false, kUnlinkOffsetsAndShown}),
              0);
    EXPECT_TRUE(ResetRepeatHandleElement(Handle(RepeatHandleKind::Ending, 3), false));
    RepeatEndingStart reset(3);
    EXPECT_EQ(reset.pos(), 0);
    EXPECT_EQ(reset.textPos(), 24);
    // Putting the shared record back is not enough: the per-staff record has to be gone too, or
    // one staff would keep its own position.
    EXPECT_FALSE(OtherInciExists(OtherTag::SeparatesEndingLine, 3, 0));
    // The result says whether anything was reset. After the first call the ending stands at its
    // defaults, so the same call returns false, as does the one for a forward repeat that measure
    // 3 does not have.
    EXPECT_FALSE(ResetRepeatHandleElement(Handle(RepeatHandleKind::Ending, 3), false)) << "nothing left to reset";
    EXPECT_FALSE(ResetRepeatHandleElement(Handle(RepeatHandleKind::Forward, 3), false));
}

TEST_F(RepeatToolTest, TheShowOnDefaultGoesToTheRegionsRepeatsAndIsChecked) {
    SelectMeasures(2, 3);
    // The repeat exists before the default changes, so the test can see that choosing a default
    // also rewrites the repeats already in the region.
    ASSERT_TRUE(Run(kCmdRepeatCreateSimpleRepeat));
    EXPECT_EQ(Update(kCmdRepeatNewRepeatsOnEveryStaff).checked, 1);
    EXPECT_EQ(Update(kCmdRepeatNewRepeatsOnTheTopStaffOnly).checked, 0);
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdRepeatNewRepeatsOnTheTopStaffOnly));
    EXPECT_TRUE(RepeatBack(3).IsTopStaffOnly());
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(Update(kCmdRepeatNewRepeatsOnTheTopStaffOnly).checked, 1);
    EXPECT_EQ(Update(kCmdRepeatNewRepeatsOnEveryStaff).checked, 0);
    // New repeats take the default.
    SelectMeasures(5, 5);
    ASSERT_TRUE(Run(kCmdRepeatCreateBackwardRepeat));
    EXPECT_TRUE(RepeatBack(5).IsTopStaffOnly());
}

// The default is a document option: written to the document's option record, read back when the document's
// options are loaded (as when it is opened again), and taken back by undo with the repeats it changed.
TEST_F(RepeatToolTest, TheShowOnDefaultIsKeptInTheDocumentAndUndone) {
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdRepeatNewRepeatsOnTheTopStaffOnly));
    ASSERT_EQ(GetLastUndoStepNumber(), steps + 1) << "no selection: only the default changes, in one step";
    // Wipes the options in memory first; otherwise the value read after loading could simply be
    // the one the command had left there.
    ResetDocumentOptions();
    EXPECT_FALSE(GetDocOptions().repeatTopStaffOnly);
    LoadDocumentOptions();
    EXPECT_TRUE(GetDocOptions().repeatTopStaffOnly) << "read from the document's record";
    EXPECT_EQ(Update(kCmdRepeatNewRepeatsOnTheTopStaffOnly).checked, 1);
    // UndoToStep takes back the step it is given as well, so steps + 1 returns to the state before
    // the command.
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_FALSE(GetDocOptions().repeatTopStaffOnly) << "undo reloads the options";
    // Loading once more shows that the undo restored the stored record and not only the options in
    // memory.
    LoadDocumentOptions();
    EXPECT_FALSE(GetDocOptions().repeatTopStaffOnly);
    EXPECT_EQ(Update(kCmdRepeatNewRepeatsOnEveryStaff).checked, 1);
}

// The page drawn at a new zoom gives new reports; the handles follow them as soon as the page is drawn, before the
// overlays that show them are painted.
TEST_F(RepeatToolTest, TheHandlesFollowThePageDrawnAtANewZoom) {
    SelectMeasures(2, 3);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    ScorvoTool& tool = GetCurrentTool();
    // Looks for the bracket handle, part 0, of the ending in measure 2. An entry of kind 0 ends
    // the used part of the list, so the walk stops there even if the count is higher. The pointer
    // leads into the list itself and is good only until the list is filled again.
    auto endingHandle = [&]() -> const SELECTIONS* {
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (handles[i].visible && handles[i].kind == RepeatHandleKind::Ending && handles[i].subKey == 0 &&
                RepeatHandleMeasure(handles[i]) == 2)
                return &handles[i];
        return nullptr;
    };
    DrawPageOneIntoReports(100);
    tool.OnPageDrawEnd(0);
    const SELECTIONS* before = endingHandle();
    ASSERT_NE(before, nullptr);
    // The coordinates are copied because the next page draw refills the list that the pointer
    // leads into.
    const POINT at100{before->x, before->y};
    ASSERT_GT(at100.x, 0);
    // The view's zoom and the zoom the page is drawn at are set to the same value, since the
    // handles are compared in the view's coordinates.
    host->zoom = 200;
    DrawPageOneIntoReports(200);
    tool.OnPageDrawEnd(0);
    const SELECTIONS* after = endingHandle();
    ASSERT_NE(after, nullptr);
    // Twice the zoom should give twice the distance; the 2 pixels of tolerance allow for rounding.
    EXPECT_NEAR(after->x, 2 * at100.x, 2);
    EXPECT_NEAR(after->y, 2 * at100.y, 2);
}

// The element placed last is the minus key's metatool; Shift with a metatool key defines that key's metatool in the
// selection dialog, taking the element from any other key; a click with the key held places it without a dialog.
TEST_F(RepeatToolTest, RepeatMetatoolsAreDefinedByShiftAndPlacedByAHeldKey) {
    // Placing a forward repeat in measure 2 fills the last-item metatool as a side effect, and
    // also the element that the program remembers.
    ASSERT_TRUE(PlaceRepeatElement(2, 2, RepeatElement::Forward, -1, nullptr, false));
    METAREPEAT last;
    ASSERT_TRUE(last.Load(kLastItemMetatool));
    EXPECT_EQ(last.element, RepeatElement::Forward);
    EXPECT_EQ(GetRememberedRepeatElement(), RepeatElement::Forward);

    // Plays a key press with Shift down, marked as a virtual key, which is how the tool tells such
    // a press from other key codes. The return value says whether the tool took the key.
    auto definePress = [&](int32_t key) {
        TM_KEYDOWN_DATA record;
        record.window = host->view;
        record.key = kVirtualKeyMark | key;
        record.shift = true;
        return GetCurrentTool().OnKeyDown(&record);
    };
    AnswerDialogs({IDOK}); // the forward repeat, the dialog's first choice
    ASSERT_TRUE(definePress('5'));
    // 261 is the template of the selection dialog, so exactly one dialog opened and it was that
    // one.
    EXPECT_EQ(shownDialogs, std::vector<int>{261});
    METAREPEAT five;
    ASSERT_TRUE(five.Load('5'));
    EXPECT_EQ(five.element, RepeatElement::Forward);
    // 0x67 is the virtual key code of the keypad's 7. The metatool is nevertheless stored under
    // the character 7, where the load below finds it.
    ASSERT_TRUE(definePress(0x67)) << "the keypad's 7 is the digit 7";
    EXPECT_FALSE(five.Load('5')) << "one key per element: the earlier key lets it go";
    METAREPEAT seven;
    ASSERT_TRUE(seven.Load('7'));
    // Both the last-item metatool and key 7 now hold the forward repeat, so the rule of one key
    // per element applies to ordinary keys only.
    EXPECT_TRUE(last.Load(kLastItemMetatool)) << "the last placed element is not given up";

    shownDialogs.clear();
    DrawPageOneIntoReports(100);
    // The click is given as the report of measure 4 on staff 1, and that report exists only
    // because the page has just been drawn.
    const int32_t report = FindIMTReport(1, 4, nullptr);
    ASSERT_GE(report, 0);
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(PlaceRepeatAtClick(report, 4, 4, POINT{0, 0}, '7'));
    EXPECT_TRUE(shownDialogs.empty()) << "the metatool's element needs no dialog";
    EXPECT_EQ(RepeatFlags(4), kForwardFlag);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
}

// The selection dialog's Create button opens the definition dialog; its OK saves the new definition with its text,
// justification and enclosure in one undoable step, and the new definition can be chosen at once.
TEST_F(RepeatToolTest, ANewTextRepeatDefinitionIsMadeFromTheSelectionDialog) {
    constexpr int kSelect = 261, kDefinition = 260, kCreate = 21;
    HWND selection = nullptr;
    // One callback serves both dialogs, told apart by template number. The Create command posted
    // to the first opens the second from inside it, so the callback runs again while the selection
    // dialog is still open.
    WindowCore::SetDialogRobot([this, &selection](HWND dialog, int templateId) {
        shownDialogs.push_back(templateId);
        if (templateId == kSelect) {
            // Kept so that the second call can reach the dialog underneath.
            selection = dialog;
            PostMessageW(dialog, WM_COMMAND, kCreate, 0);
        } else if (templateId == kDefinition) {
            SetDlgItemTextW(dialog, 6, u"D.S. al Coda");
            // The buttons 14 to 16 form one group; choosing the last gives the justification 2
            // that is checked below.
            CheckRadioButton(dialog, 14, 16, 16);
            SendMessageW(GetDlgItem(dialog, 10), CB_SETCURSEL, 2, 0); // an ellipse
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            // Queued after the definition dialog's OK, so the new definition is finished before
            // the selection dialog is confirmed.
            PostMessageW(selection, WM_COMMAND, IDOK, 0);
        }
    });
    const uint32_t steps = GetLastUndoStepNumber();
    // The call starts from the forward repeat and returns the number of the new definition, the
    // first in this document.
    EXPECT_EQ(ChooseRepeatElement(RepeatElement::Forward), 1) << "the new definition is the one chosen";
    EXPECT_EQ(shownDialogs, (std::vector<int>{kSelect, kDefinition}));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    TextRepeatDef def;
    ASSERT_TRUE(def.Load(1));
    EXPECT_EQ(def.GetJustification(), 2) << "centred";
    EXPECT_TRUE(def.IsEnclosed());
    ScvUString text;
    ASSERT_TRUE(TextRepeatDef::LoadText(1, text));
    EXPECT_EQ(std::u16string(text.GetText()), u"D.S. al Coda");
    EnclosureSpec enclosure;
    ASSERT_TRUE(enclosure.LoadForTextRepeat(1));
    EXPECT_EQ(enclosure.GetShape(), EnclosureSpec::kEllipse);
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_FALSE(TextRepeatDef::Exists(1));
}

// The selection dialog deletes the selected definition or moves it a row up or down, each one undoable step; the
// text repeats that show a definition, jump to it or a metatool that holds it follow its new number, and the text
// repeats of a deleted definition go with it.
TEST_F(RepeatToolTest, TheSelectionDialogDeletesAndReordersDefinitions) {
    constexpr int kSelect = 261, kList = 80, kDelete = 11, kUp = 12, kDown = 13;
    // The kind of jump sits in the flag word from bit 4 upwards, so 3 << 4 is 0x30. With it, the
    // assignment's target is a definition number and has to be renumbered along with the
    // definitions.
    constexpr uint16_t kJumpToTextRepeat = 3 << 4;
    const std::u16string texts[] = {u"Segno", u"Fine", u"D.S."};
    for (int16_t n : {1, 2, 3}) {
        TextRepeatDef def;
        ASSERT_TRUE(def.Save(n));
        ASSERT_TRUE(TextRepeatDef::SaveText(n, ScvUString(texts[n - 1].c_str())));
    }
    // Adds one text repeat to a measure and sets the measure's text flag. A failed assertion
    // leaves only this lambda, not the test that calls it.
    auto place = [](int16_t measure, int16_t definition, uint16_t flags, int16_t target) {
        TextRepeatAssign assign;
        assign.repnum() = definition;
        assign.SetFlags(flags);
        assign.target() = target;
        ASSERT_GE(assign.Append(static_cast<uint16_t>(measure)), 0);
        MSPEC spec(measure);
        spec.meflag |= kTextFlag;
        ASSERT_TRUE(spec.Save(measure));
    };
    // Measure 2 shows "Segno" and "D.S."; measure 4 shows "Fine" and jumps to "D.S.", which is
    // number 3. With the metatool below, definition 3 is thus referred to in three ways: shown,
    // jumped to and held by a key.
    place(2, 1, 0, 0);
    place(2, 3, 0, 0);
    place(4, 2, kJumpToTextRepeat, 3);
    METAREPEAT meta;
    meta.element = 3;
    ASSERT_TRUE(meta.Save('4'));
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();

    std::vector<bool> enabled;
    WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
        shownDialogs.push_back(templateId);
        HWND list = GetDlgItem(dialog, kList);
        // Rows count from 0, so this is the third, "D.S.". The notification is sent by hand
        // because selecting a row from code raises none, and the buttons depend on it.
        SendMessageW(list, LB_SETCURSEL, 2, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        for (int id : {kDelete, kUp, kDown})
            enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE);
        // Three commands wait in the queue and run in this order. The selection moves with the
        // row, so Delete hits "D.S." in its new place and not "Fine".
        PostMessageW(dialog, WM_COMMAND, kUp, 0);
        PostMessageW(dialog, WM_COMMAND, kDelete, 0);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Cancel gives 0, meaning that no element was chosen, though the edits to the definitions
    // stay.
    EXPECT_EQ(ChooseRepeatElement(RepeatElement::Forward), 0);
    EXPECT_EQ(shownDialogs, std::vector<int>{kSelect});
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, false})) << "the last row does not move down";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2) << "the move and the deletion, kept though the dialog was cancelled";

    // "D.S." moved up to number 2 and was deleted; "Fine" is number 2 now and the jump to "D.S." goes nowhere.
    ScvUString text;
    ASSERT_TRUE(TextRepeatDef::LoadText(2, text));
    EXPECT_EQ(std::u16string(text.GetText()), u"Fine");
    EXPECT_FALSE(TextRepeatDef::Exists(3));
    ASSERT_EQ(TextRepeatAssign::Count(2), 1);
    EXPECT_EQ(TextRepeatAssign(2, 0).repnum(), 1);
    // "Fine" started as number 2, became 3 when "D.S." moved above it, and is 2 again after the
    // deletion. The jump's target went from 3 to 2 with the move and to 0 with the deletion.
    EXPECT_EQ(TextRepeatAssign(4, 0).repnum(), 2);
    EXPECT_EQ(TextRepeatAssign(4, 0).target(), 0);
    EXPECT_FALSE(meta.Load('4')) << "the metatool of the deleted definition went";

    // The move alone: the jump and the metatool follow "D.S." to number 2.
    ASSERT_TRUE(UndoToStep(steps + 2));
    ASSERT_TRUE(TextRepeatDef::LoadText(2, text));
    EXPECT_EQ(std::u16string(text.GetText()), u"D.S.");
    EXPECT_EQ(TextRepeatAssign(2, 1).repnum(), 2);
    EXPECT_EQ(TextRepeatAssign(4, 0).repnum(), 3);
    EXPECT_EQ(TextRepeatAssign(4, 0).target(), 2);
    ASSERT_TRUE(meta.Load('4'));
    EXPECT_EQ(meta.element, 2);
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

// The enclosure is designed on a scratch definition that leaves nothing behind; Cancel keeps the enclosure as it was.
TEST_F(RepeatToolTest, TheEnclosureDesignLeavesNoScratchRecords) {
    // Asking for definition 0 gives the data of a new one, and with none in the document its
    // number is 1. Nothing has been saved at this point.
    TextRepeatDefDialogData data = LoadTextRepeatDefinition(0);
    ASSERT_EQ(data.number, 1);
    data.text = ScvUString(u"Fine");
    AnswerDialogs({IDOK}, [](HWND dialog) {
        // The field shows double the stored margin, so 40 typed here comes back as an xMargin of
        // 20.
        SetDlgItemInt(dialog, 14, 40, TRUE); // twice the margin across
        SendMessageW(GetDlgItem(dialog, 108), CB_SETCURSEL, 1, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(108, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, 108)));
    });
    const uint32_t steps = GetLastUndoStepNumber();
    const std::string before = ScoreBuilder::Dump();
    int shape = EnclosureSpec::kNone;
    EnclosureSpec enclosure;
    // Shape and enclosure go in as the present state and come back changed after OK. They are the
    // caller's variables; the call itself leaves neither a record nor an undo step.
    EXPECT_TRUE(EditTextRepeatEnclosure(data.text, shape, enclosure, nullptr, data));
    EXPECT_EQ(shownDialogs, std::vector<int>{144});
    EXPECT_EQ(shape, EnclosureSpec::kRectangle);
    EXPECT_EQ(enclosure.GetShape(), EnclosureSpec::kRectangle);
    EXPECT_EQ(enclosure.xMargin, 20);
    EXPECT_EQ(ScoreBuilder::Dump(), before) << "the scratch definition went again";
    EXPECT_EQ(GetLastUndoStepNumber(), steps);

    // Marks the definition as enclosed, which makes the next call start from an existing
    // enclosure. The cast to unsigned keeps the bit operation clear of the sign.
    data.record.flag = static_cast<int16_t>(static_cast<uint16_t>(data.record.flag) | TextRepeatDef::kEnclosed);
    AnswerDialogs({IDCANCEL}, [](HWND dialog) { SetDlgItemInt(dialog, 14, 90, TRUE); });
    const EnclosureSpec kept = enclosure;
    // The result tells whether the text is enclosed afterwards, not whether OK was pressed, so it
    // is true even for a cancelled dialog. The 90 typed would have given a margin of 45.
    EXPECT_TRUE(EditTextRepeatEnclosure(data.text, shape, enclosure, nullptr, data)) << "still enclosed";
    EXPECT_EQ(enclosure.xMargin, kept.xMargin);
}

// A drag moves the record while the mouse moves and draws the moved ending where it now stands; the whole drag is
// one undoable step, and a drag that ends where it began leaves nothing.
TEST_F(RepeatToolTest, ADraggedEndingTextFollowsTheMouseInOneStep) {
    SelectMeasures(2, 3);
    ASSERT_TRUE(Run(kCmdRepeatCreateFirstAndSecondEndings));
    DrawPageOneIntoReports(100);
    GetCurrentTool().OnPageDrawEnd(0);
    // Part 2 of an ending is its text; part 0, used in the zoom test, is the bracket. The handles
    // were filled when the page draw ended, so the search has to come after that.
    SELECTIONS* text = nullptr;
    for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
        if (handles[i].visible && handles[i].kind == RepeatHandleKind::Ending && handles[i].subKey == 2 &&
            RepeatHandleMeasure(handles[i]) == 2)
            text = &handles[i];
    ASSERT_NE(text, nullptr);
    handles.SelectHandle(*text, false);
    const int16_t before = RepeatEndingStart(2).textPos();
    const uint32_t steps = GetLastUndoStepNumber();
    // The drag draws into this bitmap, so it needs no window. It is filled with white first to
    // give the drawing a known background.
    std::unique_ptr<GdiDC> work = GdiDC::CreateBitmap(600, 400);
    ASSERT_TRUE(work);
    work->FillRect(0, 0, 600, 400, 0xFFFFFF);
    RepeatDragHelper helper;
    ASSERT_TRUE(helper.BeginDrag(*work, POINT{100, 100}));
    EXPECT_GT(helper.rects.Count(), 0) << "the ending is drawn where it stands";
    // The distance counts from where the drag began. The second move therefore says 24 for 12
    // further pixels; adding the two calls together would give 36.
    ASSERT_TRUE(helper.Move(*work, 12, 0));
    const int16_t during = RepeatEndingStart(2).textPos();
    EXPECT_GT(during, before) << "the record follows the mouse";
    ASSERT_TRUE(helper.Move(*work, 24, 0));
    EXPECT_GT(RepeatEndingStart(2).textPos(), during) << "from the start, not from the last move";
    // The end points are 24 apart, the same distance as the last move, so letting go does not
    // shift the text again.
    ASSERT_TRUE(helper.EndDrag(POINT{100, 100}, POINT{124, 100}, true));
    const int16_t after = RepeatEndingStart(2).textPos();
    EXPECT_GT(after, during);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << "one step for the whole drag";
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(RepeatEndingStart(2).textPos(), before);

    const std::string undone = ScoreBuilder::Dump();
    RepeatDragHelper still;
    ASSERT_TRUE(still.BeginDrag(*work, POINT{100, 100}));
    ASSERT_TRUE(still.Move(*work, 5, 5));
    // The mouse went 5 pixels away and returned, so start and end agree. The change that Move had
    // already written must be taken back, and the dump is compared to prove it.
    ASSERT_TRUE(still.EndDrag(POINT{100, 100}, POINT{100, 100}, true));
    EXPECT_EQ(ScoreBuilder::Dump(), undone) << "back where it began: nothing kept";
}

TEST_F(RepeatToolTest, TheSectionHelpersWalkToTheNearestRepeats) {
    SelectMeasures(2, 4);
    ASSERT_TRUE(Run(kCmdRepeatCreateSimpleRepeat));
    // Measure 2 opens the repeat and measure 4 closes it, so searching back from 3 finds 2, and
    // searching on from 2 gives 5, the measure after the close. From 5 there is no backward repeat
    // ahead, which gives 0.
    EXPECT_EQ(FindForwardRepeatBefore(3), 2);
    EXPECT_EQ(FindForwardRepeatBefore(1), 1) << "none before: the first measure";
    EXPECT_EQ(FindMeasureAfterBackRepeat(2), 5);
    EXPECT_EQ(FindMeasureAfterBackRepeat(5), 0);
    // Measure 4 now both opens and closes a repeat. Its forward repeat is met first on the way
    // from 2, so the walk gives up before it takes the backward one.
    SelectMeasures(4, 4);
    ASSERT_TRUE(Run(kCmdRepeatCreateForwardRepeat));
    EXPECT_EQ(FindMeasureAfterBackRepeat(2), 0) << "a forward repeat after the start ends the walk";
}

TEST(RepeatPassLists, PassesReadAndWriteAsShortLists) {
    struct Case {
        std::vector<int16_t> passes;
        std::string text;
    };
    const Case cases[] = {
        {{1, 2, 3, 5}, "1-3, 5"}, {{1, 2}, "1, 2"}, {{4}, "4"}, {{}, ""}, {{2, 3, 4, 7, 8, 9}, "2-4, 7-9"}};
    for (const Case& c : cases) {
        EXPECT_EQ(FormatShortList(c.passes), c.text);
        // Each text is read back as well, so the two functions have to stay each other's inverse
        // for lists like these.
        EXPECT_EQ(ParseShortList(c.text, kMostRepeatPasses), c.passes) << c.text;
    }
    // The order typed is kept, so the result is 3, 2 and not sorted; a range without an end, "2-",
    // counts as its first number.
    EXPECT_EQ(ParseShortList("3, x, 0, 2-", 10), (std::vector<int16_t>{3, 2})) << "words and 0 are left out";
    // The second argument limits the list, so a range that runs past it is cut off, not rejected.
    EXPECT_EQ(ParseShortList("1-300", 256).size(), 256u) << "at most 256 passes";
    EXPECT_EQ(FormatShortList({1, 0, 3}), "1") << "a 0 ends the list";
}

} // namespace repeat_tool_test
