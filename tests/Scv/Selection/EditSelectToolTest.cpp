// What the region tools share beyond their commands: Esc lets go of the selection (which then counts as made in the
// current part), a double-click of the selection tool widens the selection a step, a context menu shows only for a
// selection or at a measure, the enable rules of the region commands, and the built-in plug-ins' commands, grayed
// until their plug-in is loaded and run inside their own undo step.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/Durations.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/PlugIns/InternalPlugins.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/EditSelectTool.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace edit_select_tool_test {

// Exercises the selection tool and the region commands against a real tool window, with a small
// score drawn into the page reports. The fixture builds the score and draws it. Tests then set the
// current region directly or by a point looked up in those reports, send a key, click or command
// to the current tool, and read the outcome back. The outcome is read as region text, a score
// dump, the enabled state or the number of the last undo step. The region, the reports and the
// plug-in registrations are shared state, so a point can be looked up only after the page is
// drawn.
constexpr int16_t kList = static_cast<int16_t>(kScoreIUList);

// Slots and measures count from 1, and an end of kEndOfMeasure takes the last measure whole:
// Select(1, 2, 0, 2, 3, kEndOfMeasure) is measures 2 and 3 on both staves.
void Select(int16_t firstSlot, int16_t first, int32_t startPos, int16_t lastSlot, int16_t last, int32_t endPos) {
    SCVREGION r;
    r.start = {kList, firstSlot, first, startPos};
    r.end = {kList, lastSlot, last, endPos};
    SetCurrentRegion(r, -1);
}

// Writes the region as slots, then start and end, so that one string comparison covers both edges:
// "1-2 m2:0-m2:end" is staves 1 to 2, the whole of measure 2.
std::string RegionText() {
    if (IsCurrentRegionEmpty())
        return "empty";
    const SCVREGION r = GetCurrentRegion(false);
    auto pos = [](int32_t p) { return p == kEndOfMeasure ? std::string("end") : std::to_string(p); };
    return std::to_string(r.start.iuSlot) + "-" + std::to_string(r.end.iuSlot) + " m" + std::to_string(r.start.meas) +
           ":" + pos(r.start.duraPos) + "-m" + std::to_string(r.end.meas) + ":" + pos(r.end.duraPos);
}

// Four measures on two staves, page 1 drawn into the reports.
class EditSelectToolTest : public ToolWindowTest {
protected:
    // The notes must be in the score and page view set before the drawing, because PointIn finds
    // its frames in what was drawn.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(4).Staff(1).Staff(2);
        // Only staff 1 gets notes, four quarters in each measure; staff 2 stays empty.
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {0})));
        host->viewMode = ViewMode::Page;
        ASSERT_TRUE(SelectToolByID(kCmdSelectionTool));
        DrawPageOneIntoReports();
    }
    // The recorder a test registers is taken out again, so it does not stay behind as a loaded
    // plug-in for the next test.
    void TearDown() override {
        for (int kind : {InternalPluginKind::Grooves, InternalPluginKind::Dividers})
            SetInternalPluginCommand(kind, {});
        ToolWindowTest::TearDown();
    }
    // A point of the staff-measure in window pixels: across it at the share of its width, in the middle of its height.
    POINT PointIn(int16_t staff, int16_t measure, int percent = 50) {
        // A failed lookup is reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value; the test goes on with whatever the frame holds.
        IMTRACKER frame;
        EXPECT_GE(FindIMTReport(staff, measure, &frame), 0) << staff << "/" << measure;
        const RECT r = ReportRectToWindow(frame.frameRect);
        return POINT{r.left + (r.right - r.left) * percent / 100, (r.top + r.bottom) / 2};
    }
    // Asks the tool itself, whereas Enabled goes through the tool manager's command routing as a
    // menu update would.
    bool ToolEnables(int command) { return GetCurrentTool().IsToolCommandEnabled(command); }
    bool Enabled(UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(host->manager.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        return ui.enabled;
    }
    // The answer says whether the tool took the command, not whether anything changed; tests
    // compare the dump or the undo step for that.
    bool Command(int32_t id) {
        TM_MENU_DATA record(id, false);
        return GetCurrentTool().OnMenuCommand(&record);
    }
    // The cast to a reference throws when another tool is current, so this is for tests that leave
    // the selection tool selected.
    EditSelectTool& Tool() { return dynamic_cast<EditSelectTool&>(GetCurrentTool()); }
};

TEST_F(EditSelectToolTest, EscLetsGoOfTheSelectionAndTheRegionCommandsGray) {
    Select(1, 2, 0, 2, 3, kEndOfMeasure);
    // Checked first, so that the gray state further down is known to come from Esc.
    ASSERT_TRUE(Enabled(35424));
    TM_KEYDOWN_DATA esc;
    esc.window = host->view;
    esc.key = kEscapeKeyCode;
    EXPECT_TRUE(GetCurrentTool().OnKeyDown(&esc));
    EXPECT_TRUE(IsCurrentRegionEmpty());
    EXPECT_EQ(GetCurrentRegionPart(), static_cast<int16_t>(GetCurrentPartId())) << "made in the current part";
    for (UINT id : {35424u, 35421u, 12108u, 35423u})
        EXPECT_FALSE(Enabled(id)) << id;
    // With the region already empty the tool leaves the key untaken, so the same key press answers
    // differently the second time.
    EXPECT_FALSE(GetCurrentTool().OnKeyDown(&esc)) << "nothing left to let go of";
}

TEST_F(EditSelectToolTest, ADoubleClickOfTheSelectionToolWidensTheSelectionAStep) {
    Select(1, 2, 0, 1, 2, QUARTER);
    // The selection covers only the first of four quarters, so the point is taken 5 percent into
    // the measure; the default middle would lie outside it.
    POINT inside = PointIn(1, 2, 5);
    // Part of a measure: whole measures; whole measures: every staff; every staff of whole measures: no change.
    TM_MOUSECLICK_DATA doubleClick;
    doubleClick.window = host->view;
    doubleClick.x = inside.x, doubleClick.y = inside.y;
    doubleClick.doubleClick = true;
    EXPECT_TRUE(GetCurrentTool().OnMouseDown(&doubleClick));
    EXPECT_EQ(RegionText(), "1-1 m2:0-m2:end") << "the selection tool's double-click";
    // The mouse press made the first step; these two call the widening directly. The second
    // expects the same text as the first, since a region of every staff and whole measures has
    // nowhere to grow, yet the call still answers true.
    const std::string expected[] = {"1-2 m2:0-m2:end", "1-2 m2:0-m2:end"};
    for (const std::string& e : expected) {
        EXPECT_TRUE(Tool().WidenSelectionAtPoint(&inside));
        EXPECT_EQ(RegionText(), e);
    }
    // Outside the selection only a selection short of every staff widens, to every staff.
    Select(1, 3, 0, 1, 3, QUARTER);
    POINT outside = PointIn(1, 1);
    EXPECT_TRUE(Tool().WidenSelectionAtPoint(&outside));
    EXPECT_EQ(RegionText(), "1-2 m3:0-m3:end") << "every staff is whole measures";
    Select(1, 3, 0, 1, 3, QUARTER);
    // A point that hits no measure leaves the partial selection as it is, but the call is still
    // answered with true.
    POINT nowhere{-500, -500};
    EXPECT_TRUE(Tool().WidenSelectionAtPoint(&nowhere));
    EXPECT_EQ(RegionText(), "1-1 m3:0-m3:" + std::to_string(QUARTER)) << "no measure under the point";
}

TEST_F(EditSelectToolTest, AContextMenuShowsForTheSelectionOrAtAMeasure) {
    POINT nowhere{-500, -500};
    // These two refusals need an empty region, so they come before the first point that selects a
    // measure.
    EXPECT_FALSE(Tool().PrepareContextMenu(&nowhere, false)) << "no measure under the point";
    EXPECT_FALSE(Tool().PrepareContextMenu(&nowhere, true)) << "from the keys without a selection";
    EXPECT_TRUE(IsCurrentRegionEmpty());
    POINT at = PointIn(1, 3);
    EXPECT_TRUE(Tool().PrepareContextMenu(&at, false));
    EXPECT_EQ(RegionText(), "1-1 m3:0-m3:end") << "the measure under the point became the selection";
    POINT other = PointIn(2, 1);
    EXPECT_TRUE(Tool().PrepareContextMenu(&other, false));
    EXPECT_EQ(RegionText(), "2-2 m1:0-m1:end") << "outside the selection the measure at the point is selected";
    EXPECT_TRUE(Tool().PrepareContextMenu(&other, false));
    EXPECT_EQ(RegionText(), "2-2 m1:0-m1:end") << "inside it the selection stays";
    POINT keys = nowhere;
    // With a selection present the point does not matter when the menu is opened from the keys:
    // the same point was refused above while nothing was selected.
    EXPECT_TRUE(Tool().PrepareContextMenu(&keys, true)) << "from the keys with a selection";
}

// Holds the answer expected in page view with a selection; with the region cleared, the expected
// answer is false for every row.
struct EnableCase {
    UINT command;
    bool withSelection;
};

TEST_F(EditSelectToolTest, TheRegionCommandsFollowTheirEnableRules) {
    Select(1, 1, 0, 2, 4, kEndOfMeasure);
    // The rows marked false stay gray even though whole measures of both staves are selected.
    const EnableCase cases[] = {
        {12106, true}, {12122, true},  {16519, true},  {53181, true},  {16521, true},  {16550, true},
        {35429, true}, {53196, false}, {58565, false}, {58566, false}, {16060, false}, {53104, false},
    };
    for (const EnableCase& c : cases)
        EXPECT_EQ(ToolEnables(c.command), c.withSelection) << c.command;
    // Only the view changes here and the region stays, so the two checks tell a command bound to
    // page view from one that needs just a selection.
    host->viewMode = ViewMode::Scroll;
    EXPECT_FALSE(ToolEnables(16550)) << "page view only";
    EXPECT_TRUE(ToolEnables(12106));
    ClearCurrentRegion();
    for (const EnableCase& c : cases)
        EXPECT_FALSE(ToolEnables(c.command)) << c.command;
}

TEST_F(EditSelectToolTest, CommandsWithoutAHandlerAreTakenAndChangeNothing) {
    Select(1, 1, 0, 2, 4, kEndOfMeasure);
    const std::string before = ScoreBuilder::Dump();
    const uint32_t steps = GetLastUndoStepNumber();
    // Being enabled and doing something are separate: 16521 is enabled for a selection in the test
    // above, yet here it leaves score and undo history alone just as the grayed 53196 does.
    for (int command : {53196, 53197, 58565, 58566, 16511, 16549, 53182, 16521})
        EXPECT_TRUE(Command(command)) << command;
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    EXPECT_FALSE(ToolEnables(29810)) << "no multimeasure rest starts at the selection";
    MultimeasureRest rest = MultimeasureRest::DocumentDefaults();
    // The stop measure is exclusive: saved at measure 1 with 4 here, the rest covers measures 1 to
    // 3, and the selection starts on its first measure.
    rest.stopBefore = 4;
    ASSERT_TRUE(rest.Save(1));
    // The rest is itself a change to the document, so both baselines are taken again before the
    // command runs.
    const std::string withRest = ScoreBuilder::Dump();
    const uint32_t restSteps = GetLastUndoStepNumber();
    EXPECT_TRUE(ToolEnables(29810));
    EXPECT_TRUE(Command(29810)) << "the multimeasure-rest edit has no body";
    EXPECT_EQ(ScoreBuilder::Dump(), withRest);
    EXPECT_EQ(GetLastUndoStepNumber(), restSteps) << "an empty step is dropped";
}

TEST_F(EditSelectToolTest, MusicSpacingRespacesTheSelectedMeasuresAsOneStep) {
    MSPEC spec;
    ASSERT_TRUE(spec.Load(2));
    // A width far beyond what four quarters need, so that respacing must make it smaller; the test
    // does not depend on the exact width computed.
    spec.measpace = 3000;
    ASSERT_TRUE(spec.Save(2));
    Select(1, 2, 0, 2, 2, kEndOfMeasure);
    ASSERT_TRUE(Enabled(12106));
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(host->manager.OnCmdMsg(12106, CN_COMMAND, nullptr));
    ASSERT_TRUE(spec.Load(2));
    EXPECT_LT(spec.measpace, 3000) << "the measure takes the width its music needs";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    UndoStep();
    ASSERT_TRUE(spec.Load(2));
    // The undo brings back the 3000 saved above and not the measure's first width, because only
    // the command belongs to the step.
    EXPECT_EQ(spec.measpace, 3000);
}

// The plug-in's menu commands run, in order.
std::vector<int> pluginCalls;

TEST_F(EditSelectToolTest, APlugInCommandIsGrayedUntilItsPlugInIsLoadedAndRunsAsItsOwnStep) {
    // A real menu bar, because the state is read back from its items after UpdateMenus.
    HMENU bar = CreateMenu();
    for (UINT id : {12110u, 12113u, 12114u, 65004u})
        AppendMenuW(bar, MF_STRING, id, u"item");
    ASSERT_TRUE(SetMenu(host->mainWindow, bar));
    // GetMenuState answers all bits set for an id that is not in the menu, which would read as
    // grayed; the four ids are therefore appended first.
    auto grayed = [&](UINT id) { return (GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    // The plug-in commands are tried with another tool current, so they do not depend on the
    // selection tool.
    ASSERT_TRUE(SelectToolByID(kCmdTimeSignatureTool));
    ClearCurrentRegion();
    pluginCalls.clear();
    const std::string before = ScoreBuilder::Dump();
    // Each call noted with whether an edit was open around it.
    auto record = [](int command, MENSORFILE*) {
        // A call outside an open edit is noted as -1, so a single comparison of the list checks
        // both the command number and the edit around it.
        pluginCalls.push_back(GetEditTransactionDepth() > 0 ? command : -1);
        return true;
    };
    SetInternalPluginCommand(InternalPluginKind::Dividers, record);
    EXPECT_TRUE(GetCurrentTool().UpdateMenus(host->mainWindow));
    EXPECT_FALSE(grayed(12114)) << "the dividers need no selection";
    EXPECT_TRUE(grayed(12110)) << "not loaded";
    Select(1, 1, 0, 2, 2, kEndOfMeasure);
    // The grooves command now has its plug-in and a selection; the dividers were enabled above
    // with the region empty.
    SetInternalPluginCommand(InternalPluginKind::Grooves, record);
    EXPECT_TRUE(GetCurrentTool().UpdateMenus(host->mainWindow));
    EXPECT_FALSE(grayed(12110));
    EXPECT_TRUE(grayed(12113)) << "the harmonizer is not loaded";
    EXPECT_TRUE(grayed(65004)) << "a kind without a plug-in stays grayed";

    // Emptied here so that the counts below cover only these commands.
    ui->messages.clear();
    EXPECT_TRUE(Command(12110));
    EXPECT_EQ(pluginCalls, std::vector<int>{0}) << "menu command 0, inside its edit";
    EXPECT_TRUE(Command(65004)) << "a kind without a plug-in only opens and closes its step";
    EXPECT_TRUE(ui->messages.empty()) << "and says nothing";
    EXPECT_EQ(ScoreBuilder::Dump(), before);
    EXPECT_TRUE(Command(12113));
    EXPECT_EQ(ui->messages.size(), 1u) << "the harmonizer that is not loaded is named";
    EXPECT_EQ(RegionText(), "1-2 m1:0-m2:end") << "the selection is kept";
    // The menu is taken off the window before it is destroyed, since a window destroys the menu it
    // still holds.
    SetMenu(host->mainWindow, nullptr);
    DestroyMenu(bar);
}

} // namespace edit_select_tool_test
