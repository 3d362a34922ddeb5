// The Edit menu's region commands with a region tool current: Delete Measures deletes selected whole measures of
// every staff, moving the handles of later measures back and dropping those of deleted ones; Create makes
// multimeasure rests over the selected measures (taking the selection to the end of a rest that starts in it), Break
// removes them and selects the measures they covered; each is one undo step, and the rest commands want the page
// view.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Mfc/AfxWin.h"
#include "Scv/RegionCommands/RegionToolCommands.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Win/Prefs/PrefsTest.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace region_tool_commands_test {

constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);

// Twelve measures with notes in 1, 2, 7 and 12: empty runs 3-6 and 8-11.
void RunsOfEmptyMeasures() {
    ScoreBuilder b;
    b.Measures(12).Staff(1);
    // The notes in measure 7 part the two empty runs, so creating over the whole score has to give
    // two rests and not one.
    for (int16_t m : {1, 2, 7, 12})
        b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
}

// Each pair is a rest's first measure and the measure it stops before, so a rest over 3-6 reads
// {3, 7}. The search starts from 0 because measures count from 1.
std::vector<std::pair<int16_t, int16_t>> Rests() {
    std::vector<std::pair<int16_t, int16_t>> rests;
    MultimeasureRest rest;
    for (int16_t m = 0; MultimeasureRest::Next(m);)
        if (rest.Load(m))
            rests.emplace_back(m, rest.stopBefore);
    return rests;
}

// The region runs from position 0 of the first measure to kEndOfMeasure of the last, so both end
// measures are taken whole.
void SelectMeasures(int16_t first, int16_t last) {
    SCVREGION r;
    r.start = {kList, 1, first, 0};
    r.end = {kList, 1, last, kEndOfMeasure};
    SetCurrentRegion(r, -1);
}

// Each case starts with a new document of the twelve measures, in page view and with nothing
// selected. Commands go through the tool manager's OnCmdMsg, the route by which menu commands and
// their enabling arrive.
class RegionToolCommandsTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        RunsOfEmptyMeasures();
        host->viewMode = ViewMode::Page;
        ASSERT_TRUE(SelectToolByID(33000));
    }
    // The answer of OnCmdMsg is checked as well: if nobody handled the update, the enabled flag
    // would be only the recorder's initial value.
    bool Enabled(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(host->manager.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        return ui.enabled;
    }
    // True says that the command was handled, not that the score changed, so the cases check the
    // score themselves.
    bool Run(UINT id) { return host->manager.OnCmdMsg(id, CN_COMMAND, nullptr) != 0; }
};

TEST_F(RegionToolCommandsTest, CreateMakesRestsOverTheSelectedEmptyRunsAsOneStep) {
    EXPECT_FALSE(Enabled(kCmdEditCreateMultimeasureRest)) << "nothing selected";
    SelectMeasures(1, 12);
    EXPECT_TRUE(Enabled(kCmdEditCreateMultimeasureRest));
    EXPECT_FALSE(Enabled(kCmdEditBreakMultimeasureRest)) << "no rest lies in the selection";
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdEditCreateMultimeasureRest));
    EXPECT_EQ(Rests(), (std::vector<std::pair<int16_t, int16_t>>{{3, 7}, {8, 12}}));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_TRUE(Enabled(kCmdEditBreakMultimeasureRest));
    // A single undo takes back both rests, which shows that they were made in one step.
    UndoStep();
    EXPECT_TRUE(Rests().empty());
}

TEST_F(RegionToolCommandsTest, CreateTakesTheSelectionToTheEndOfARestStartingInIt) {
    SelectMeasures(3, 6);
    ASSERT_TRUE(Run(kCmdEditCreateMultimeasureRest));
    ASSERT_EQ(Rests(), (std::vector<std::pair<int16_t, int16_t>>{{3, 7}}));
    // A rest of 8-11 made by hand; selecting 5-8 takes in all of it.
    MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
    // The stop measure is exclusive: a rest saved on 8 with 12 here covers 8-11.
    rest.stopBefore = 12;
    ASSERT_TRUE(rest.Save(8));
    SelectMeasures(5, 8);
    ASSERT_TRUE(Run(kCmdEditCreateMultimeasureRest));
    // The rest on 8 starts inside 5-8, so the end moves from 8 to 11. The rest on 3 starts before
    // the selection and does not pull its start back; it is replaced by one over 5-6, and measures
    // 3 and 4 are left without a rest.
    EXPECT_EQ(GetCurrentRegion(false).end.meas, 11);
    EXPECT_EQ(Rests(), (std::vector<std::pair<int16_t, int16_t>>{{5, 7}, {8, 12}}))
        << "the rests overlapping 5-11 are made again over 5-11";
}

TEST_F(RegionToolCommandsTest, BreakRemovesTheRestsAndSelectsTheMeasuresTheyCovered) {
    SelectMeasures(1, 12);
    ASSERT_TRUE(Run(kCmdEditCreateMultimeasureRest));
    // Measure 9 lies inside the rest over 8-11 without being its first, so overlapping a rest is
    // enough for Break to find it.
    SelectMeasures(9, 9);
    ASSERT_TRUE(Enabled(kCmdEditBreakMultimeasureRest));
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdEditBreakMultimeasureRest));
    EXPECT_EQ(Rests(), (std::vector<std::pair<int16_t, int16_t>>{{3, 7}}));
    const SCVREGION r = GetCurrentRegion(false);
    EXPECT_EQ(r.start.meas, 8);
    // The rest stops before 12, so the last measure it covered is 11.
    EXPECT_EQ(r.end.meas, 11);
    EXPECT_EQ(int32_t{r.end.duraPos}, kEndOfMeasure);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
}

TEST_F(RegionToolCommandsTest, BothWantThePageView) {
    SelectMeasures(1, 12);
    // A rest is made while still in page view; without one Break would be disabled anyway and the
    // check below would say nothing about the view.
    ASSERT_TRUE(Run(kCmdEditCreateMultimeasureRest));
    host->viewMode = ViewMode::Scroll;
    EXPECT_FALSE(Enabled(kCmdEditCreateMultimeasureRest));
    EXPECT_FALSE(Enabled(kCmdEditBreakMultimeasureRest));
}

// Handles of measure items: the measure is the handle's item key.
std::vector<int32_t> HandleMeasures(const SelectionHandleList& list) {
    std::vector<int32_t> measures;
    // An entry of kind 0 ends the handles in use, even where the list's count runs further.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        measures.push_back(list[i].GetItemKey());
    return measures;
}

TEST_F(RegionToolCommandsTest, DeleteMeasuresWantsWholeMeasuresOfEveryStaff) {
    EXPECT_FALSE(Enabled(kCmdEditDeleteMeasures)) << "nothing selected";
    SelectMeasures(5, 7);
    EXPECT_TRUE(Enabled(kCmdEditDeleteMeasures));
    // The start lies a quarter into measure 5, so that measure is only partly selected.
    SetCurrentRegionSlots(kList, 1, 5, QUARTER, 1, 7, kEndOfMeasure);
    EXPECT_FALSE(Enabled(kCmdEditDeleteMeasures)) << "part of a measure";
}

TEST_F(RegionToolCommandsTest, DeleteMeasuresRemovesThemAndRenumbersTheHandles) {
    SelectionHandleList handles;
    // One handle before the deleted measures 5-7, one among them and one after, for the three
    // outcomes: kept, dropped, and moved back by three from 9 to 6.
    for (int16_t measure : {3, 6, 9})
        ASSERT_GE(handles.AddHandle(0, measure, OtherTag::MeasureSpec, 0, 0), 0);
    // The selected handle is the one on 9, which survives; on the 6 its removal alone would bring
    // the selected count to 0.
    handles[2].selected = true;
    SelectionHandleList* previous = GetHandleList();
    // The command works on the list set here. It is a local of this case, so the previous list is
    // put back once the command has run.
    SetHandleList(&handles);
    SelectMeasures(5, 7);
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(Run(kCmdEditDeleteMeasures));
    SetHandleList(previous);
    EXPECT_EQ(MSPEC::CountMeasures(), 9);
    EXPECT_EQ(HandleMeasures(handles), (std::vector<int32_t>{3, 6}))
        << "3 stays, the one on 6 went with its measure, 9 is 6 now";
    EXPECT_EQ(handles.CountHandles(0, true), 0) << "every handle is deselected";
    EXPECT_TRUE(IsCurrentRegionEmpty());
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    // The dump is compared as a whole, so the undo must bring back the contents of the deleted
    // measures and not just their number.
    EXPECT_EQ(ScoreBuilder::Dump(), before);
}

class StaffStyleConflictSettingTest : public ScratchSettingsTest {};

TEST_F(StaffStyleConflictSettingTest, TheConflictModeIsKeptWithTheProgramOptionsFromRunToRun) {
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetStaffStyleConflictMode(), 0) << "settings without the options keep the built-in mode";

    SetStaffStyleConflictMode(1);
    EXPECT_EQ(GetProgramOptionSlot(OptionSlot::StaffStyleConflictMode), 1) << "the slot reads the mode in use";
    ASSERT_TRUE(SaveProgramOptions(true));
    // The reset stands in for a restart within one process. The scratch settings are chosen again
    // after it, so that the load below reads what was saved above.
    ResetAllGlobals();
    UseScratchSettings();
    // Checked between the reset and the load, so the 1 found afterwards must come from the saved
    // settings and not from a value left in memory.
    EXPECT_EQ(GetStaffStyleConflictMode(), 0) << "a new run starts from the built-in mode";
    ASSERT_TRUE(LoadProgramOptions(false));
    EXPECT_EQ(GetStaffStyleConflictMode(), 1) << "the staff-style code refuses conflicts again after a restart";
    EXPECT_EQ(GetStaffStyleConflictState(), 1);
}

} // namespace region_tool_commands_test
