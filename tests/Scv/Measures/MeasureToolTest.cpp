// The measure tool: the attributes dialog's loading and storing over one measure or a range, the barline handles
// built from the drawn page and dragged as measure widths, the measure-number records hidden, shown and reset for
// the selected measures, the time form of a measure-number region, and the tool's Delete and Backspace keys; undo
// and redo with a measure window open, the measure numbers and measures the selection tool hands over, the measure
// handed on to the signature tools, the multimeasure-rest dialog, and the drag options kept with the settings.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbIndivPos.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Measures/MeasureAttributesDialog.h"
#include "Scv/Measures/MeasureHandles.h"
#include "Scv/Measures/MeasureNumberDialogs.h"
#include "Scv/Measures/MeasureTool.h"
#include "Scv/Measures/MeasureWindows.h"
#include "Scv/Measures/MultimeasureRestDialog.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Win/Prefs/PrefsTest.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace measure_tool_test {

namespace Item = MeasureAttributesItem;
constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);
// The bit of a measure's auxflag that is set while the measure has at least one measure-number
// record of its own and is cleared when the last one goes.
constexpr uint16_t kIndividualNumbers = 0x0400;

// Returns a value, so it cannot use ASSERT: a measure that fails to load marks the test as failed,
// but the test runs on with whatever the spec then holds.
MSPEC Spec(int measure) {
    MSPEC spec;
    EXPECT_TRUE(spec.Load(measure));
    return spec;
}

// Replaces only the barline bits of meflag and keeps the other flags. A failed save ends this
// helper and not the test that called it.
void SetRightBarline(int measure, int kind) {
    MSPEC spec = Spec(measure);
    spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | kind);
    ASSERT_TRUE(spec.Save(measure));
}

// Selects whole measures of staff 1, both ends included: from position 0 of the first to the
// end-of-measure position of the last.
void SelectMeasures(int16_t first, int16_t last) {
    SCVREGION r;
    r.start = {kList, 1, first, 0};
    r.end = {kList, 1, last, kEndOfMeasure};
    SetCurrentRegion(r, -1);
}

// The base for the tests that need no window: one document with four measures on one staff. The
// document slot has to exist before the builder can write measures into it.
class MeasureAttributesTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        ScoreBuilder().Measures(4).Staff(1);
    }
};

// A choice of 0 stands for "no common barline". Loading gives it when the measures differ, and
// storing takes it as an order to leave each measure's barline alone, so opening and accepting the
// dialog over a range changes nothing.
TEST_F(MeasureAttributesTest, DifferingBarlinesLeaveNoChoiceAndKeepTheirOwnOnStore) {
    SetRightBarline(1, BarlineStyle::Double);
    SetRightBarline(2, BarlineStyle::Final);
    MeasureAttributesControls c;
    ASSERT_TRUE(LoadMeasureAttributes(1, 2, c));
    EXPECT_EQ(c.rightChoice, 0);
    EXPECT_EQ(c.leftChoice, LeftBarlineButtonOfKind(BarlineStyle::Default)) << "both keep the default left barline";
    StoreMeasureAttributes(1, 2, c);
    EXPECT_EQ(Spec(1).meflag & BarlineStyle::Mask, BarlineStyle::Double);
    EXPECT_EQ(Spec(2).meflag & BarlineStyle::Mask, BarlineStyle::Final);
}

TEST_F(MeasureAttributesTest, AMergedFlagThatDiffersIsIndeterminateAndLeavesEachMeasuresBit) {
    MSPEC spec = Spec(2);
    // Measure 2 alone gets the bit while 1 and 3 stay without it, so the merged box can be neither
    // checked nor unchecked.
    spec.auxflag |= MeasureAuxFlag::BackwardRepeat;
    ASSERT_TRUE(spec.Save(2));
    MeasureAttributesControls c;
    ASSERT_TRUE(LoadMeasureAttributes(1, 3, c));
    EXPECT_EQ(c.endsSection, CheckState::Indeterminate);
    StoreMeasureAttributes(1, 3, c);
    EXPECT_EQ(Spec(1).auxflag & MeasureAuxFlag::BackwardRepeat, 0);
    EXPECT_NE(Spec(2).auxflag & MeasureAuxFlag::BackwardRepeat, 0);
}

TEST_F(MeasureAttributesTest, ClosingBarlinesSetBothFlagsAndStoreThem) {
    struct Case {
        int button;
        bool flags;
    };
    // The buttons run one after another on the same measure. Buttons 11 to 13 leave both flags
    // set, so button 10, which comes next, has to take them away again and does not merely find
    // them clear.
    for (const Case& k : {Case{11, true}, Case{12, true}, Case{13, true}, Case{10, false}, Case{14, false},
                          Case{15, false}, Case{16, false}}) {
        EXPECT_EQ(IsFlagSettingBarlineButton(k.button), k.flags) << k.button;
        MeasureAttributesControls c;
        ASSERT_TRUE(LoadMeasureAttributes(3, 3, c));
        // The last argument says that a single measure is being edited; it decides what a click on
        // the barline already chosen does.
        ChooseRightBarline(c, k.button, true);
        EXPECT_EQ(c.endsRest, k.flags ? CheckState::Checked : CheckState::Unchecked) << k.button;
        StoreMeasureAttributes(3, 3, c);
        const MSPEC spec = Spec(3);
        EXPECT_EQ(spec.meflag & BarlineStyle::Mask, RightBarlineKindOfButton(k.button)) << k.button;
        EXPECT_EQ((spec.meflag & MeasureFlag::EndsMultimeasureRest) != 0, k.flags) << k.button;
        EXPECT_EQ((spec.auxflag & MeasureAuxFlag::BackwardRepeat) != 0, k.flags) << k.button;
    }
    // 17 is the last of the right-barline buttons and 22 lies among the left ones, 20 to 27;
    // neither may touch the closing flags.
    EXPECT_FALSE(IsFlagSettingBarlineButton(17));
    EXPECT_FALSE(IsFlagSettingBarlineButton(22));
}

TEST_F(MeasureAttributesTest, ClickingTheChosenBarlineKeepsItForOneMeasureAndClearsItForARange) {
    MeasureAttributesControls c;
    c.rightChoice = 12;
    ChooseRightBarline(c, 12, true);
    EXPECT_EQ(c.rightChoice, 12);
    // Over a range a second click returns the choice to 0, which is the way back to leaving the
    // measures' own barlines as they are.
    ChooseRightBarline(c, 12, false);
    EXPECT_EQ(c.rightChoice, 0);
}

TEST_F(MeasureAttributesTest, StoringMakesTheWidthPositiveAndDropsUnusedExtraSpace) {
    MSPEC spec = Spec(2);
    // A negative width is stored on purpose; the dialog writes back its absolute value even when
    // the user leaves the width alone.
    spec.measpace = -300;
    spec.frontSpaceExtra = 40;
    spec.backSpaceExtra = 12;
    ASSERT_TRUE(spec.Save(2));
    MeasureAttributesControls c;
    ASSERT_TRUE(LoadMeasureAttributes(2, 2, c));
    // The box has no stored flag behind it here: it comes from the extra space being other than
    // zero.
    EXPECT_TRUE(c.useFrontSpace);
    EXPECT_EQ(c.frontSpace, 40);
    // The front space in the controls still holds 40, so the 0 stored below can come only from the
    // cleared box. The back space keeps its box and so its 12.
    c.useFrontSpace = false;
    StoreMeasureAttributes(2, 2, c);
    spec = Spec(2);
    EXPECT_EQ(spec.measpace, 300);
    EXPECT_EQ(spec.frontSpaceExtra, 0) << "an unchecked space stores 0 whatever its field shows";
    EXPECT_EQ(spec.backSpaceExtra, 12);
}

TEST_F(MeasureAttributesTest, ARangeStopsAtTheFirstMissingMeasure) {
    MeasureAttributesControls c;
    // The range reaches past the four measures. Loading succeeds because its first measure exists,
    // and storing changes 3 and 4 without creating 5 to 9.
    ASSERT_TRUE(LoadMeasureAttributes(3, 9, c));
    c.rightChoice = 15;
    StoreMeasureAttributes(3, 9, c);
    EXPECT_EQ(MSPEC::CountMeasures(), 4);
    EXPECT_EQ(Spec(4).meflag & BarlineStyle::Mask, BarlineStyle::None);
    // With the first measure missing there is nothing to load, so the dialog has no values to
    // show.
    EXPECT_FALSE(LoadMeasureAttributes(7, 9, c));
}

TEST_F(MeasureAttributesTest, AChangedBarlineMakesOnlyExistingRestsAgain) {
    MeasureAttributesControls c;
    ASSERT_TRUE(LoadMeasureAttributes(2, 3, c));
    // The choice is set directly and not through ChooseRightBarline. It is a real change of
    // barline, which is what could set off the making of multimeasure rests.
    c.rightChoice = 11;
    StoreMeasureAttributes(2, 3, c);
    int16_t first = 0, last = 0;
    EXPECT_FALSE(FindMultimeasureRests(1, 4, first, last)) << "a range without rests gets none";
}

// The right buttons are 10 to 17 and the left ones 20 to 27. Going from button to kind and back
// must give the same button, or a stored barline would load as another choice.
TEST_F(MeasureAttributesTest, ButtonsAndKindsMapBothWays) {
    for (int button = 10; button <= 17; ++button)
        EXPECT_EQ(RightBarlineButtonOfKind(RightBarlineKindOfButton(button)), button);
    for (int button = 20; button <= 27; ++button)
        EXPECT_EQ(LeftBarlineButtonOfKind(LeftBarlineKindOfButton(button)), button);
    EXPECT_EQ(LeftBarlineButtonOfKind(BarlineStyle::Tick), 21) << "a tick at the left loads as normal";
    // A kind outside the known ones falls back to the button for no barline instead of leaving the
    // group without a choice.
    EXPECT_EQ(RightBarlineButtonOfKind(0x70), 15) << "an unknown kind loads as none";
}

TEST_F(MeasureAttributesTest, TheSameBarlineAgainWritesNothing) {
    const uint32_t steps = GetLastUndoStepNumber();
    // The test opens the transaction itself, so the barline change becomes one undo step that can
    // be counted.
    StartEditTransaction(5137);
    ASSERT_TRUE(SetBarlineKind(15048, 0, 2));
    EndEditTransaction(true, true);
    const MSPEC spec = Spec(2);
    EXPECT_EQ(spec.meflag & BarlineStyle::Mask, BarlineStyle::Double);
    EXPECT_NE(spec.meflag & MeasureFlag::EndsMultimeasureRest, 0);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // False means that nothing was written, which lets a caller drop the edit when the measure
    // already has this barline.
    EXPECT_FALSE(SetBarlineKind(15048, 0, 2));
    ASSERT_TRUE(SetBarlineKind(15047, 0, 2));
    EXPECT_EQ(Spec(2).meflag & (BarlineStyle::Mask | MeasureFlag::EndsMultimeasureRest), BarlineStyle::Normal)
        << "a plain barline takes the closing flags away";
    // The menu uses the way back from kind to command, so each command listed has to survive the
    // round trip.
    for (int command : {15047, 15048, 15049, 15050, 15052})
        EXPECT_EQ(CommandOfBarlineKind(BarlineKindOfCommand(command)), command);
}

// Measure-number records of the selected measures, under one region that numbers every measure.
class MeasureNumberRecordsTest : public MeasureAttributesTest {
protected:
    void SetUp() override {
        MeasureAttributesTest::SetUp();
        MeasNumbRegionListEditor editor;
        MeasNumbRegion region;
        region.InitDefault();
        region.startMeas = 1;
        region.endMeas = 5;
        region.region = 1;
        // AppendRegion returns the new index, or a negative value on failure. The region number 1
        // set above is what the tests pass to Find to reach the records of this region.
        ASSERT_GE(editor.AppendRegion(region), 0);
        editor.Save();
    }
};

// The arguments are staff, measure and state, where state 0 is the region's default, 1 hidden and
// 2 shown. The test goes through 1, 1 again, 2 and 0, so it sees a record created, left alone,
// turned round and deleted.
TEST_F(MeasureNumberRecordsTest, HidingCreatesARecordAndMarksTheMeasureDefaultDeletesIt) {
    ASSERT_TRUE(SetMeasureNumberState(1, 2, 1));
    MeasNumbIndivPos record;
    ASSERT_GE(record.Find(1, 2, 1, 0), 0);
    EXPECT_EQ(record.flags & MeasNumbIndivPos::kHidden, MeasNumbIndivPos::kHidden);
    EXPECT_NE(Spec(2).auxflag & kIndividualNumbers, 0);
    EXPECT_FALSE(SetMeasureNumberState(1, 2, 1)) << "hidden again changes nothing";
    ASSERT_TRUE(SetMeasureNumberState(1, 2, 2));
    // The record is a copy, so it has to be found again after a change. The mask below holds both
    // bits, which proves that showing also cleared the hidden one.
    record.Find(1, 2, 1, 0);
    EXPECT_EQ(record.flags & (MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown), MeasNumbIndivPos::kShown);
    ASSERT_TRUE(SetMeasureNumberState(1, 2, 0));
    EXPECT_LT(record.Find(1, 2, 1, 0), 0) << "a record that says nothing goes";
    EXPECT_EQ(Spec(2).auxflag & kIndividualNumbers, 0) << "the last record gone, the mark goes";
}

TEST_F(MeasureNumberRecordsTest, ResetKeepsARecordThatStillSaysSomething) {
    MeasNumbIndivPos moved;
    moved.region = 1;
    moved.xOffset = 30;
    // Two things are reset, the offset and the hidden bit, and one is not. Had the record no
    // enclosure of its own, nothing would be left in it and it would be deleted.
    moved.flags = MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kOwnEnclosure;
    ASSERT_TRUE(moved.Append(1, 3));
    ASSERT_TRUE(ResetMeasureNumberRecords(1, 3));
    MeasNumbIndivPos record;
    ASSERT_GE(record.Find(1, 3, 1, 0), 0) << "its enclosure stays";
    EXPECT_EQ(record.xOffset, 0);
    EXPECT_EQ(record.flags, MeasNumbIndivPos::kOwnEnclosure);
}

TEST_F(MeasureNumberRecordsTest, TheRegionCommandsAreOneUndoStepEach) {
    SelectMeasures(2, 3);
    // The whole document is dumped before the command, so the comparison after the undo covers the
    // records and whatever else the command touched in the dump.
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    // Measures 2 and 3 both get a record, but within one transaction. The second call finds them
    // hidden, reports false and must add no step.
    ASSERT_TRUE(HideMeasureNumbersInRegion());
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    MeasNumbIndivPos record;
    EXPECT_GE(record.Find(1, 3, 1, 0), 0);
    EXPECT_FALSE(HideMeasureNumbersInRegion()) << "nothing left to hide";
    UndoStep();
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

TEST(MeasureNumberTimeForm, ReadsAndWritesTheFlagsAsTheDialogShowsThem) {
    MeasNumbRegion region;
    // The time forms reuse flags of the ordinary number styles: with the time bit set, the
    // letter-sequence flag selects form 4, and the repeated-symbols flag carries the hours
    // setting, which is clear here.
    region.flag = MeasNumbRegion::kLetterSequence | MeasNumbRegion::kTimeCodeFlag;
    bool hours = true;
    EXPECT_EQ(GetRegionTimeDisplay(region, hours), 4);
    EXPECT_FALSE(hours);
    SetRegionTimeDisplay(region, 1, true);
    EXPECT_EQ(region.flag & MeasNumbRegion::kLetterSequence, 0);
    EXPECT_NE(region.flag & MeasNumbRegion::kTimeCodeFlag, 0) << "the dialog never touches the time bit";
    EXPECT_NE(region.flag & MeasNumbRegion::kRepeatedSymbols, 0);
    // The precision lies in bits 8 to 11 of flag2, so form 1 is stored there as 1.
    EXPECT_EQ((region.flag2 >> 8) & 0xF, 1);
    // Precision 7 with two unrelated low bits set. Reading limits the 7 to 3, and writing form 4
    // afterwards must alter neither the 7 nor the low bits, which leaves 0x0711.
    region.flag2 = 0x0700 | 0x0011;
    EXPECT_EQ(GetRegionTimeDisplay(region, hours), 3) << "a precision above 3 reads as thousandths";
    SetRegionTimeDisplay(region, 4, false);
    EXPECT_EQ(region.flag2, 0x0711) << "the time code keeps the precision";
}

// The handles on a drawn page.
class MeasureHandlesTest : public ToolWindowTest {
protected:
    // The order matters: the document and its page layout come before the music, the view mode and
    // the test's handle list before the drawing, and the drawing last, since the handles are built
    // from the reports it leaves.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
        host->viewMode = ViewMode::Page;
        // The program's current handle list is swapped for the test's own, so the tests can count
        // and select handles directly. The old pointer is kept for TearDown.
        previous = GetHandleList();
        SetHandleList(&handles);
        DrawPageOneIntoReports();
    }
    void TearDown() override {
        // Put back before the window is taken down, because the test's list is a member of this
        // fixture and must not stay current after it is destroyed.
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // The extra-space handles share the barline kind, so the sub key is needed to get the width
    // handle. The result is null when the measure has none, and the pointer may go stale when the
    // handles are built again.
    SELECTIONS* HandleOf(int16_t measure) {
        SelectionHandleKey key;
        key.keyLow = measure;
        key.kind = MeasureHandleKind::Barline;
        key.subKey = MeasureHandleKind::WidthHandle;
        return handles.MatchHandle(key);
    }
    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(MeasureHandlesTest, EveryShownMeasureGetsABarlineHandleAndExtraSpaceHandlesOnRequest) {
    BuildMeasureHandles();
    EXPECT_EQ(handles.CountHandles(MeasureHandleKind::Barline, false), 4);
    SetShowExtraSpaceHandles(true);
    BuildMeasureHandles();
    // Two more handles for each of the four measures: 4 + 4 x 2 = 12. A second build replaces the
    // first, or the count would be 16.
    EXPECT_EQ(handles.CountHandles(MeasureHandleKind::Barline, false), 12);
    SELECTIONS* front = nullptr;
    for (SELECTIONS* h = handles.NextHandle(nullptr, false, true); h && !front; h = handles.NextHandle(h, false, true))
        if (h->subKey == MeasureHandleKind::FrontSpace)
            front = h;
    // This also covers a search that found nothing, because a null handle is not an extra-space
    // handle.
    EXPECT_TRUE(IsExtraSpaceHandle(front));
    EXPECT_FALSE(IsExtraSpaceHandle(HandleOf(1)));
    EXPECT_FALSE(IsExtraSpaceHandle(nullptr));
}

TEST_F(MeasureHandlesTest, AMeasureNeverGetsNarrowerThanTenAndTheNextGivesTheWidthBack) {
    BuildMeasureHandles();
    ASSERT_NE(HandleOf(1), nullptr);
    // The widths are read before the drag because they come from the document's defaults; the
    // checks compare against them instead of fixed numbers.
    const int16_t width1 = Spec(1).measpace, width2 = Spec(2).measpace, width3 = Spec(3).measpace;
    HandleOf(1)->selected = true;
    // The drag asks for far more than the measure can give. The next measure grows by what was
    // really taken, width1 less the minimum, and not by 5000, so the system keeps its total width.
    ASSERT_TRUE(ResizeMeasureWidths(-5000));
    EXPECT_EQ(Spec(1).measpace, kMinimumMeasureWidth);
    EXPECT_EQ(Spec(2).measpace, width2 + (width1 - kMinimumMeasureWidth))
        << "in the page view the next measure of the system takes what the first gave";
    EXPECT_EQ(Spec(3).measpace, width3);
}

TEST_F(MeasureHandlesTest, InTheScrollViewTheNextMeasureKeepsItsWidth) {
    // Set before the handles are built and the widths changed, since the view decides whether the
    // next measure makes up the difference.
    host->viewMode = ViewMode::Scroll;
    BuildMeasureHandles();
    const int16_t width1 = Spec(1).measpace, width2 = Spec(2).measpace;
    HandleOf(1)->selected = true;
    // Read before the resize and looked up again after it: the handles are moved along with the
    // change, without a new drawing.
    const int32_t before = HandleOf(2)->x;
    ASSERT_TRUE(ResizeMeasureWidths(20));
    EXPECT_GT(Spec(1).measpace, width1);
    EXPECT_EQ(Spec(2).measpace, width2);
    EXPECT_GT(HandleOf(2)->x, before) << "the handles to the right follow the wider measure";
}

TEST_F(MeasureHandlesTest, ABarlineDragOfSelectedMeasuresSkipsTheOnesBetween) {
    BuildMeasureHandles();
    const int16_t width2 = Spec(2).measpace, width3 = Spec(3).measpace, width4 = Spec(4).measpace;
    // Measures 1 and 3 are selected with 2 between them. Measure 1 widens, 2 gives the width back,
    // and there the walk stops, so 3 keeps its width although it is selected.
    HandleOf(1)->selected = true;
    HandleOf(3)->selected = true;
    ASSERT_TRUE(ResizeMeasureWidths(10));
    EXPECT_LT(Spec(2).measpace, width2) << "measure 2 gives the width back";
    EXPECT_EQ(Spec(3).measpace, width3) << "the walk ends at the unselected measure";
    EXPECT_EQ(Spec(4).measpace, width4);
}

TEST_F(MeasureHandlesTest, DeleteDeletesWholeMeasuresAndBackspaceOnlyClearsThem) {
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    TM_KEYDOWN_DATA key;
    key.key = 0x10000 | VK_BACK;
    // The selection is made before each key press, because the keys act on the current region and
    // a deletion empties it.
    SelectMeasures(2, 2);
    ASSERT_TRUE(tool.OnKeyDown(&key));
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "Backspace clears the music and keeps the measure";
    key.key = 0x10000 | VK_DELETE;
    SelectMeasures(2, 3);
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(tool.OnKeyDown(&key));
    // Measures 2 and 3 of the four are gone. The region named measures that no longer exist as
    // selected, so it has to end up empty.
    EXPECT_EQ(MSPEC::CountMeasures(), 2);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_TRUE(IsCurrentRegionEmpty());
}

// Adds one region over measures 1 to 4 that numbers each measure. The page must be drawn again
// afterwards before handles for the numbers can be built.
void NumberEveryMeasure() {
    MeasNumbRegionListEditor editor;
    MeasNumbRegion region;
    region.InitDefault();
    region.startMeas = 1;
    region.endMeas = 5;
    region.region = 1;
    // The settings are changed in a local copy, which has no effect on the region until SetData
    // puts it back.
    MeasNumbScorePartData data = region.GetData();
    data.flags |= MeasNumbScorePartData::kEveryN;
    data.incidence = 1;
    region.SetData(data, true);
    ASSERT_GE(editor.AppendRegion(region), 0);
    editor.Save();
}

TEST_F(MeasureHandlesTest, ShownMeasureNumbersGetHandlesThatMoveHideAndResetThem) {
    NumberEveryMeasure();
    // The drawing made in SetUp knew no region, so its reports hold no measure numbers to build
    // handles from.
    DrawPageOneIntoReports();
    BuildMeasureHandles();
    SELECTIONS* number = nullptr;
    for (SELECTIONS* h = handles.NextHandle(nullptr, false, true); h && !number; h = handles.NextHandle(h, false, true))
        if (h->kind == MeasureHandleKind::NumberAtDefault)
            number = h;
    ASSERT_NE(number, nullptr) << "the region shows at least the first number of the system";
    ASSERT_TRUE(IsMeasureNumberHandle(*number));
    // The staff and measure are copied out now, because later edits may build the handles again
    // and leave the pointer stale.
    const int16_t staff = number->keys[0], measure = number->keyLow;
    number->selected = true;
    // MoveMeasureNumbers relies on the caller for its transaction here, while the hide and reset
    // commands below are called without one and reset is counted as a step of its own.
    StartEditTransaction(5371);
    ASSERT_TRUE(MoveMeasureNumbers(12, -6));
    EndEditTransaction(true, true);
    MeasNumbIndivPos record;
    ASSERT_GE(record.Find(staff, measure, 1, 0), 0) << "a number at its default place gets a record when moved";
    EXPECT_EQ(record.xOffset, 12);
    EXPECT_EQ(record.yOffset, -6);
    EXPECT_NE(Spec(measure).auxflag & kIndividualNumbers, 0);
    ASSERT_TRUE(HideSelectedMeasureNumbers());
    record.Find(staff, measure, 1, 0);
    EXPECT_EQ(record.flags & MeasNumbIndivPos::kHidden, MeasNumbIndivPos::kHidden);
    const uint32_t steps = GetLastUndoStepNumber();
    // Reset takes away both the offset of 12 and -6 and the hidden bit. Nothing else is in the
    // record, so it is deleted and the measure loses its mark.
    ASSERT_TRUE(ResetSelectedMeasureNumbers());
    EXPECT_LT(record.Find(staff, measure, 1, 0), 0) << "reset to nothing, the record goes";
    EXPECT_EQ(Spec(measure).auxflag & kIndividualNumbers, 0);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_FALSE(ResetSelectedMeasureNumbers()) << "nothing left to reset";
}

TEST_F(MeasureHandlesTest, CtrlClickWithNothingSelectedShowsTheNumberOfThatStaffMeasure) {
    NumberEveryMeasure();
    DrawPageOneIntoReports();
    IMTRACKER frame;
    // The report gives the frame of staff 1 in measure 3 as drawn. Its centre, turned into window
    // coordinates, is a click that can belong to no other staff measure.
    ASSERT_GE(FindIMTReport(1, 3, &frame), 0);
    const RECT r = ReportRectToWindow(frame.frameRect);
    TM_MOUSECLICK_DATA click;
    click.x = (r.left + r.right) / 2;
    click.y = (r.top + r.bottom) / 2;
    click.ctrl = true;
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(ShowMeasureNumberAtClick(click));
    MeasNumbIndivPos record;
    ASSERT_GE(record.Find(1, 3, 1, 0), 0);
    EXPECT_EQ(record.flags & MeasNumbIndivPos::kShown, MeasNumbIndivPos::kShown);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The refused second click is checked by its result and by the step count, so an empty
    // transaction would be noticed as well.
    EXPECT_FALSE(ShowMeasureNumberAtClick(click)) << "shown already: no step";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
}

TEST_F(MeasureHandlesTest, UndoAndRedoCloseAnOpenSplitPointWindowFirstAndTakeTheStepBeforeIt) {
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    TM_KEYDOWN_DATA key;
    key.key = 0x10000 | VK_DELETE;
    SelectMeasures(2, 3);
    // Gives the undo a step to take: four measures become two before any window is opened.
    ASSERT_TRUE(tool.OnKeyDown(&key));
    ASSERT_EQ(MSPEC::CountMeasures(), 2);
    // The reports still describe the deleted measures, so the page is drawn again before a window
    // is opened on one of them.
    DrawPageOneIntoReports();
    ASSERT_TRUE(OpenSplitWindow(host->view, 1));
    ASSERT_TRUE(IsSplitWindowOpen());

    DocUndoInfo step;
    // The open window holds an edit that is not finished. It has to be closed first, or the undo
    // would meet that edit and not the deletion; the step record is filled with the step really
    // taken.
    EXPECT_TRUE(tool.OnUndoCommand(&step));
    EXPECT_FALSE(IsSplitWindowOpen());
    EXPECT_EQ(MSPEC::CountMeasures(), 4) << "the deletion is undone, not the window's own open edit";
    EXPECT_EQ(step.header.type, 5188) << "the record names the step taken";

    DrawPageOneIntoReports();
    ASSERT_TRUE(OpenSplitWindow(host->view, 1));
    // The same order for redo: the window closes, then the deletion is done again and leaves two
    // measures.
    EXPECT_TRUE(tool.OnRedoCommand(&step));
    EXPECT_FALSE(IsSplitWindowOpen());
    EXPECT_EQ(MSPEC::CountMeasures(), 2);
    EXPECT_TRUE(tool.IsActive()) << "a step not of the window restarts the tool";
}

TEST_F(MeasureHandlesTest, AScrollOrALayoutUpdateClosesTheMeasureWindowsAndKeepsTheTool) {
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    ASSERT_TRUE(OpenBeatWindow(host->view, 2));
    // A measure window is placed over the drawn page, so it cannot stay open once the page moves.
    // The tool closes it and starts again, and remains the active tool.
    EXPECT_TRUE(tool.OnViewScrolled(true));
    EXPECT_FALSE(IsBeatWindowOpen());
    EXPECT_TRUE(tool.IsActive());
    EXPECT_GT(handles.CountHandles(MeasureHandleKind::Barline, false), 0) << "the restart built the handles again";
    ASSERT_TRUE(OpenSplitWindow(host->view, 2));
    // The layout update reaches the tool through this call, and it must close the split window in
    // the same way as the scroll closed the beat window.
    tool.OnHideSelection();
    EXPECT_FALSE(IsSplitWindowOpen());
    EXPECT_TRUE(tool.IsActive());
}

TEST_F(MeasureHandlesTest, MeasureNumbersHandedOverBySelectionToolAreNudgedHiddenAndShown) {
    NumberEveryMeasure();
    DrawPageOneIntoReports();
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    const IMTReportTable& table = GetCurrentReportTable();
    ASSERT_FALSE(table.measureNumbers.empty());
    // A copy and not a reference: the table is filled again when the page is drawn further down,
    // while the number's staff, measure, region and kind are needed to the end.
    const Meas_Number_Object number = table.measureNumbers.front();
    HitList_Item item(number);

    EXPECT_TRUE(tool.SelectReportedItem(&item));
    SELECTIONS* handle = MeasureNumberHandleOfReport(&number);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->selected) << "the number's own handle becomes the selection";

    // The distance is kept in 64ths of the unit that the record uses, so 128 moves the number by
    // 128 / 64 = 2, to the right for this key.
    SetNudgeDistance(128);
    TM_ITEM_NUDGE_DATA nudge(0x10000 | VK_RIGHT, item);
    ASSERT_TRUE(tool.OnItemNudge(&nudge));
    MeasNumbIndivPos record;
    ASSERT_GE(record.Find(number.staff, number.measure, number.region, number.numberKind), 0);
    EXPECT_EQ(record.xOffset, 2) << "a nudge of 2 MVPU from the drag options";

    const uint32_t steps = GetLastUndoStepNumber();
    // Deleting a measure number removes nothing from the region; it sets the hidden bit in the
    // record that the nudge already created.
    ASSERT_TRUE(tool.OnItemDelete(&item));
    record.Find(number.staff, number.measure, number.region, number.numberKind);
    EXPECT_EQ(record.flags & MeasNumbIndivPos::kHidden, MeasNumbIndivPos::kHidden);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);

    // Drawn again so that the reports and handles agree with the hidden number before the next
    // command looks for it.
    DrawPageOneIntoReports();
    TM_ITEM_CONTEXTMENU_COMMAND_DATA reset(item, 15045, POINT{0, 0});
    ASSERT_TRUE(tool.OnItemContextCommand(&reset));
    EXPECT_LT(record.Find(number.staff, number.measure, number.region, number.numberKind), 0)
        << "Reset Position takes the record away";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);

    IMTRACKER other;
    ASSERT_GE(FindIMTReport(1, 2, &other), 0);
    HitList_Item measure(other);
    // A measure is an item of this tool too, so the refusal has to depend on the kind of item. The
    // drag helper stays null and the caller has nothing to drag with.
    TM_ITEM_DRAG_BEGIN_DATA begin(measure, 0, 0);
    EXPECT_FALSE(tool.OnItemDragBegin(&begin)) << "only measure numbers are dragged for the selection tool";
    EXPECT_EQ(begin.dragHelper, nullptr);
}

TEST_F(MeasureHandlesTest, AMeasureIsHandedToTheKeyAndTimeSignatureToolsFromItsMenu) {
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 3, &frame), 0);
    const RECT r = ReportRectToWindow(frame.frameRect);
    // The signature tools find their measure from this point, so it is taken from the middle of
    // measure 3's frame in window coordinates.
    const POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HitList_Item item(frame);

    std::vector<int> shown;
    // Notes which dialog opened and cancels it. Comparing the whole vector afterwards also shows
    // that just one dialog was opened.
    WindowCore::SetDialogRobot([&shown](HWND dialog, int templateId) {
        shown.push_back(templateId);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    TM_ITEM_CONTEXTMENU_COMMAND_DATA key(item, 35330, inside);
    ASSERT_TRUE(tool.OnItemContextCommand(&key));
    EXPECT_EQ(shown, std::vector<int>{172}) << "the key-signature tool opens its dialog on measure 3";
    EXPECT_TRUE(tool.IsActive()) << "the measure tool stays current";

    shown.clear();
    TM_ITEM_CONTEXTMENU_COMMAND_DATA time(item, 35357, inside);
    ASSERT_TRUE(tool.OnItemContextCommand(&time));
    // The robot writes to the local vector through a reference, so it is removed before the test
    // ends.
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(shown, std::vector<int>{299}) << "the time signature dialog of measure 3";
    EXPECT_TRUE(tool.IsActive()) << "the measure tool stays current";
}

TEST_F(MeasureHandlesTest, TheMultimeasureRestOfTheSelectionIsEditedInItsDialogAsOneStep) {
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
    // The end is one past the last measure, so a rest saved at measure 2 that stops before 4
    // stands for measures 2 and 3, the same ones selected below.
    rest.stopBefore = 4;
    ASSERT_TRUE(rest.Save(2));
    SelectMeasures(2, 3);
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 2, &frame), 0);
    HitList_Item item(frame);
    // Arms the robot for the next dialog with a width and a button. Both are captured by value
    // because the robot runs long after this lambda has returned.
    const auto answer = [](const char16_t* width, int button) {
        WindowCore::SetDialogRobot([width, button](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, MultimeasureRestItem::kTemplate);
            SetDlgItemTextW(dialog, MultimeasureRestItem::Width, width);
            CheckDlgButton(dialog, MultimeasureRestItem::UseSymbols, BST_CHECKED);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    };
    const uint32_t steps = GetLastUndoStepNumber();
    // The width is typed and the box ticked before Cancel as well, so the unchanged step count
    // proves that the edits were dropped and not that there were none.
    answer(u"500", IDCANCEL);
    TM_ITEM_CONTEXTMENU_COMMAND_DATA edit(item, 35406, POINT{0, 0});
    EXPECT_TRUE(tool.OnItemContextCommand(&edit));
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "Cancel changes nothing";

    answer(u"500", IDOK);
    EXPECT_TRUE(tool.OnItemContextCommand(&edit));
    WindowCore::SetDialogRobot(nullptr);
    MultimeasureRest edited;
    ASSERT_TRUE(edited.Load(2));
    EXPECT_EQ(edited.measureWidth, 500);
    EXPECT_EQ(edited.flag & MultimeasureRestFlag::RestSymbols, MultimeasureRestFlag::RestSymbols);
    EXPECT_EQ(edited.stopBefore, 4) << "the measures it stands for stay";
    // The width and the symbols flag changed together in one step, so the single undo below takes
    // both back.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    ASSERT_TRUE(edited.Load(2));
    EXPECT_EQ(edited.measureWidth, rest.measureWidth);

    SelectMeasures(1, 1);
    // The robot would answer OK with a new width, so a dialog opened by mistake on measure 1 would
    // show up as another step.
    answer(u"500", IDOK);
    TM_ITEM_CONTEXTMENU_COMMAND_DATA none(item, 35406, POINT{0, 0});
    EXPECT_TRUE(tool.OnItemContextCommand(&none));
    WindowCore::SetDialogRobot(nullptr);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << "no rest starts at measure 1: no dialog, no step";

    // The tool menu's edit of the rest that starts the selection opens the same dialog.
    SelectMeasures(2, 3);
    answer(u"600", IDOK);
    EXPECT_TRUE(host->manager.OnCmdMsg(29810, CN_COMMAND, nullptr));
    WindowCore::SetDialogRobot(nullptr);
    ASSERT_TRUE(edited.Load(2));
    EXPECT_EQ(edited.measureWidth, 600);
    // The undo above did not lower the step number and this edit gets a new one: one step for the
    // first OK and one for this.
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);
}

TEST_F(MeasureHandlesTest, CommandsTheMeasureMenuDoesNotKnowGoOnToTheTimeSignatureAndRepeatTools) {
    ASSERT_TRUE(SelectToolByID(33005));
    MeasureTool& tool = dynamic_cast<MeasureTool&>(GetToolTable().GetTool(kCmdMeasureTool));
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 2, &frame), 0);
    const RECT r = ReportRectToWindow(frame.frameRect);
    const POINT inside{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HitList_Item item(frame);
    SelectMeasures(2, 3);
    const uint32_t steps = GetLastUndoStepNumber();

    // The measure tool's menu has no such command and passes it on. The repeat tool works on the
    // selected region, so the repeat starts at measure 2, the first one selected.
    TM_ITEM_CONTEXTMENU_COMMAND_DATA forward(item, 15084, inside);
    ASSERT_TRUE(tool.OnItemContextCommand(&forward));
    EXPECT_NE(Spec(2).meflag & MeasureFlag::ForwardRepeat, 0) << "the repeat tool's forward repeat on the selection";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);

    const TimeSig preset(3);
    // If the preset had the beats that measure 2 already has, the check after the command would
    // pass without any change.
    ASSERT_NE(preset.beats, Spec(2).beats);
    TM_ITEM_CONTEXTMENU_COMMAND_DATA meter(item, 35340, inside);
    ASSERT_TRUE(tool.OnItemContextCommand(&meter));
    EXPECT_EQ(Spec(2).beats, preset.beats) << "the time-signature tool's preset for the measure at the point";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);

    TM_ITEM_CONTEXTMENU_COMMAND_DATA unknown(item, 15999, inside);
    // The command still counts as handled, so the step count is what shows that no tool acted on
    // it.
    ASSERT_TRUE(tool.OnItemContextCommand(&unknown));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2) << "a command no tool knows changes nothing";
}

TEST_F(MeasureHandlesTest, TheDocumentWindowsToggleShowsAHiddenSelectedNumberAndHidesAShownOne) {
    ASSERT_TRUE(SelectToolByID(33005));
    // The region is added after the tool was selected, so the page has to be drawn and the handles
    // built again before a number can be found.
    NumberEveryMeasure();
    DrawPageOneIntoReports();
    BuildMeasureHandles();
    SELECTIONS* number = nullptr;
    for (SELECTIONS* h = handles.NextHandle(nullptr, false, true); h && !number; h = handles.NextHandle(h, false, true))
        if (IsMeasureNumberHandle(*h))
            number = h;
    ASSERT_NE(number, nullptr);
    // These four keys identify a number: staff in keys[0], measure in keyLow, region in keys[1]
    // and number kind in keys[2]. They outlive the handle, which the toggle may replace.
    const int16_t staff = number->keys[0], measure = number->keyLow, region = number->keys[1], which = number->keys[2];
    const auto toggle = [&] {
        // The handles may be built again after each edit: the same number is selected again.
        for (SELECTIONS* h = handles.NextHandle(nullptr, false, true); h; h = handles.NextHandle(h, false, true))
            h->selected = IsMeasureNumberHandle(*h) && h->keys[0] == staff && h->keyLow == measure &&
                          h->keys[1] == region && h->keys[2] == which;
        TM_MENU_DATA command(53124, true);
        EXPECT_TRUE(GetCurrentTool().OnMenuCommand(&command));
        MeasNumbIndivPos record;
        EXPECT_GE(record.Find(staff, measure, region, which), 0);
        // Both bits are returned together, so comparing with one of them also proves that the
        // other is clear.
        return record.flags & (MeasNumbIndivPos::kHidden | MeasNumbIndivPos::kShown);
    };
    EXPECT_EQ(toggle(), MeasNumbIndivPos::kHidden) << "a shown number is hidden";
    EXPECT_EQ(toggle(), MeasNumbIndivPos::kShown) << "a hidden one is shown again";
    TM_MENU_DATA ignored(53145, true);
    EXPECT_TRUE(GetCurrentTool().OnMenuCommand(&ignored)) << "taken without an action";
}

TEST_F(MeasureHandlesTest, TheToolMenuFollowsTheSelectionAndShowsTheExtraSpaceOption) {
    ASSERT_TRUE(SelectToolByID(33005));
    // Asks for a menu item's state the way the menu does before it opens, through the tool
    // manager, and returns the recorded answer.
    const auto state = [&](UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(host->manager.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        return ui;
    };
    EXPECT_FALSE(state(29812).enabled) << "nothing selected";
    SelectMeasures(2, 3);
    EXPECT_TRUE(state(29812).enabled);
    // Cleared so that the next enabled state can come from the selected number alone and not from
    // the region.
    ClearCurrentRegion();
    NumberEveryMeasure();
    DrawPageOneIntoReports();
    BuildMeasureHandles();
    SELECTIONS* number = nullptr;
    for (SELECTIONS* h = handles.NextHandle(nullptr, false, true); h && !number; h = handles.NextHandle(h, false, true))
        if (IsMeasureNumberHandle(*h))
            number = h;
    ASSERT_NE(number, nullptr);
    number->selected = true;
    const int16_t staff = number->keys[0], measure = number->keyLow, region = number->keys[1], which = number->keys[2];
    EXPECT_TRUE(state(29812).enabled) << "a selected measure number";
    // Sent with no region selected, so Hide has to act on the number's handle.
    EXPECT_TRUE(host->manager.OnCmdMsg(29812, CN_COMMAND, nullptr));
    MeasNumbIndivPos record;
    ASSERT_GE(record.Find(staff, measure, region, which), 0);
    EXPECT_EQ(record.flags & MeasNumbIndivPos::kHidden, MeasNumbIndivPos::kHidden) << "Hide hides the selected one";
    // The option is shared by the whole program and may have been left on, so the test sets it
    // before checking that the command turns it round.
    SetShowExtraSpaceHandles(false);
    EXPECT_EQ(state(29816).checked, 0);
    EXPECT_TRUE(host->manager.OnCmdMsg(29816, CN_COMMAND, nullptr));
    EXPECT_EQ(state(29816).checked, 1);
    EXPECT_TRUE(GetShowExtraSpaceHandles());
}

class DragOptionSettingsTest : public ScratchSettingsTest {};

TEST_F(DragOptionSettingsTest, TheDragOptionsAndTheExtraSpaceHandlesLastFromRunToRun) {
    // No settings have been saved in the scratch folder yet, so this load has to succeed without
    // the options and leave the built-in values.
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetNudgeDistance(), kDefaultNudgeStep) << "settings without the options keep one MVPU";
    EXPECT_FALSE(IsConstraintKeyReversed());
    EXPECT_FALSE(GetShowExtraSpaceHandles());

    SetNudgeDistance(-128);
    SetConstraintKeyReversed(true);
    SetShowExtraSpaceHandles(true);
    ASSERT_TRUE(SaveProgramOptions(true));
    // Stands in for ending the program: the values in memory are lost and what was saved remains.
    // The scratch settings are then chosen again so that the load reads what this test wrote.
    ResetAllGlobals();
    UseScratchSettings();
    // Checked before loading, because otherwise values that had survived the reset would look as
    // if they had been read back.
    EXPECT_EQ(GetNudgeDistance(), kDefaultNudgeStep) << "a new run starts from the built-in values";
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetNudgeDistance(), -128) << "a negative distance is kept as it is";
    EXPECT_TRUE(IsConstraintKeyReversed());
    EXPECT_TRUE(GetShowExtraSpaceHandles());
}

} // namespace measure_tool_test
