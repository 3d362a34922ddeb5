// The ossia tool: handles stand where the drawn ossias are placed; the arrow keys move the selected ossia by at
// least one MVPU in one undo step; the position dialog changes only the ossia it edits; Delete keeps the records
// that other assignments of the same ossia draw from; a click in scroll view on a measure without ossias creates
// one where the click lies, and cancelling a dialog leaves the records as they were.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/PageAttachedItems.h"
#include "Mensor/Graf/Drvr/Notation/Measures/OssiaCreation.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Ossia/OssiaDialog.h"
#include "Scv/Ossia/OssiaTool.h"
#include "Scv/Tools/InPlaceUpdates.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace ossia_tool_test {

// Drives the ossia commands against real records and checks them by reading the records, reports
// and handles back. The fixture builds three measures on one staff with one ossia definition,
// number 1, assigned three times: once to measure 1 and twice to page 1. Draw turns the records
// into the report table and then builds the handles from it, so a changed record shows in both
// after another Draw, and a test looks its handle up again afterwards. Tests pick a handle, run a
// move, command or click on it, then compare records, undo step number and drawn bounds with what
// they noted before. Dialogs opened on the way are answered by a robot that has to be installed
// first.
class OssiaToolTest : public ToolWindowTest {
protected:
    // The order matters: the score must exist before ossias can be attached to it, the fixture's
    // handle list must be current before the first Draw fills it, and the document is respaced
    // before it is drawn. The two page ossias differ only in their left offsets, 100 and 800,
    // which lets the tests tell them apart.
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(3).Staff(1);
        b.Layer(1, 2, 0, {Note(HALF, {16}), Note(HALF, {32})});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        previous = GetHandleList();
        SetHandleList(&handles);
        // An ossia of measure 2 above measure 1, and two page ossias of it on page 1.
        const OssiaDefinition d = MakeNewOssia(1, 2);
        // The last two arguments are the top and left offsets, so this ossia has topadd 150 and
        // leftadd 20. The value returned is the index of the new assignment: 0 here, and 0 then 1
        // for the page ossias.
        ASSERT_EQ(AddMeasureOssia(1, 1, 1, d, 150, 20), 0);
        ASSERT_EQ(AddPageOssia(1, 1, d, -100, 100, kNewPageOssiaWidth), 0);
        ASSERT_EQ(AddPageOssia(1, 1, d, -100, 800, kNewPageOssiaWidth), 1);
        RespaceDocument();
        Draw();
    }
    // The robot's lambda holds this fixture's address and the current handle list is one of its
    // members, so both must be taken out of the global state before the fixture is destroyed.
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // The handles are built from the reports that the drawing leaves, so the drawing comes first.
    // The list's earlier content is replaced, which also drops the selection, so tests select
    // after Draw and not before it.
    void Draw() {
        DrawPageOneIntoReports();
        BuildOssiaHandles(false);
    }
    // Installs one answer for each dialog that opens until the next call replaces it. The robot
    // notes the template id in shown, lets fill type into the controls, then presses the button
    // whose id is command. Two dialogs in a row therefore both get the same button.
    void AnswerDialogs(int command, std::function<void(HWND, int)> fill = nullptr) {
        WindowCore::SetDialogRobot([this, command, fill](HWND dialog, int templateId) {
            shown.push_back(templateId);
            if (fill)
                fill(dialog, templateId);
            // Posted rather than sent: the command waits in the queue until the dialog's own
            // message loop takes it, after fill and the robot have finished.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
    // keyHigh is the staff for a measure ossia and the page for a page ossia; index is the place
    // among the ossias of that measure or page. The measure itself, which the handle holds in
    // keys[0], is not part of the key set here.
    SELECTIONS* Handle(int16_t kind, int16_t keyHigh, int16_t index) {
        SelectionHandleKey key;
        key.kind = kind, key.keyHigh = keyHigh, key.keyLow = index;
        return handles.MatchHandle(key);
    }
    // Moves, nudges and redrawing in place work on the selected handles, so clearing the others
    // first limits the effect to this one ossia.
    void SelectOnly(SELECTIONS* handle) {
        handles.DeselectAllHandles();
        ASSERT_NE(handle, nullptr);
        handle->selected = true;
    }
    // Loads the record afresh on each call, so a copy taken before an edit can be compared with
    // one taken after it. A failed load is reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    static MeasOssiaAssign MeasureAssign() {
        MeasOssiaAssign a;
        EXPECT_TRUE(LoadMeasOssiaAssign(a, 1, 1, 0));
        return a;
    }
    static PageOssiaAssign PageAssign(int16_t index) {
        PageOssiaAssign a;
        EXPECT_TRUE(LoadPageOssiaAssign(a, 1, index));
        return a;
    }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
    // Template ids of the dialogs in the order they opened. It keeps growing until a test clears
    // it.
    std::vector<int> shown;
};

TEST_F(OssiaToolTest, InPageViewEveryDrawnOssiaHasAHandleAtItsPlace) {
    host->viewMode = ViewMode::Page;
    Draw();
    EXPECT_EQ(handles.CountHandles(kMeasureOssiaHandleKind, false), 1);
    EXPECT_EQ(handles.CountHandles(kPageOssiaHandleKind, false), 2);
    const SELECTIONS* measure = Handle(kMeasureOssiaHandleKind, 1, 0);
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->keys[0], 1) << "the measure is the handle's third key";
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 1, &frame), 0);
    // x2 and y2 are in report units, so the assignment's offsets can be added to the frame
    // directly: 20 to the right of its left edge and 150 above the staff's top line, y growing
    // upwards.
    EXPECT_EQ(measure->x2, frame.left + 20);
    EXPECT_EQ(measure->y2, frame.topLine + 150);
    const SELECTIONS* first = Handle(kPageOssiaHandleKind, 1, 0);
    const SELECTIONS* second = Handle(kPageOssiaHandleKind, 1, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The left offsets from SetUp are 100 and 800, so the handles lie 700 report units apart.
    EXPECT_EQ(second->x2 - first->x2, 700);
    EXPECT_LT(first->x, second->x) << "each handle on its own ossia";

    host->viewMode = ViewMode::Scroll;
    // Measure 2 supplies the music of the ossia, but the ossia is attached to measure 1. Naming
    // measure 2 must therefore give no handle, and naming measure 1 below gives one.
    SetOssiaHandlesMeasure(1, 2);
    Draw();
    EXPECT_EQ(handles.CountHandles(0, false), 0) << "scroll view: only the ossias of the measure clicked last";
    SetOssiaHandlesMeasure(1, 1);
    Draw();
    EXPECT_EQ(handles.CountHandles(kMeasureOssiaHandleKind, false), 1);
}

// In a reduced system the measure ossia's handle keeps its place at the drawn ossia, at the system's scale.
TEST_F(OssiaToolTest, InAReducedSystemAMeasureOssiasHandleKeepsItsPlaceAtTheDrawnOssia) {
    host->viewMode = ViewMode::Page;
    // The handle's distance from the drawn ossia's top-left corner (window pixels) at a system scale.
    const auto fromOssia = [this](int16_t percent) {
        StaffSystemSpec system(1);
        system.ssysPercent = percent;
        EXPECT_TRUE(system.Save());
        Draw();
        const auto& ossias = GetCurrentReportTable().measureOssias;
        const SELECTIONS* h = Handle(kMeasureOssiaHandleKind, 1, 0);
        EXPECT_EQ(ossias.size(), 1u);
        EXPECT_NE(h, nullptr);
        if (ossias.size() != 1 || !h)
            return POINT{};
        const RECT& b = ossias[0].bounds;
        const RECT drawn = ReportRectToWindow(EHRECT{b.left, b.top, b.right, b.bottom});
        // Handle coordinates are relative to the drawing's origin while the converted bounds are
        // window pixels, so the origin is added before the two are subtracted.
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        return POINT{h->x + origin.x - drawn.left, h->y + origin.y - drawn.top};
    };
    const POINT full = fromOssia(100), reduced = fromOssia(60);
    // Above 10 pixels in total, a handle that ignored the scale would be off by 0.4 of the
    // distance, more than 4 pixels over both axes. The tolerances below allow 3 together, so at
    // least one of them would fail.
    ASSERT_GT(std::abs(full.x) + std::abs(full.y), 10) << "a distance that shows the scale";
    EXPECT_NEAR(reduced.x, full.x * 0.6, 1.5);
    EXPECT_NEAR(reduced.y, full.y * 0.6, 1.5);
}

// A measure ossia of a reduced system, dragged, follows the mouse: its drawn place moves as far as the pointer.
TEST_F(OssiaToolTest, InAReducedSystemADraggedMeasureOssiaFollowsTheMouse) {
    host->viewMode = ViewMode::Page;
    StaffSystemSpec system(1);
    system.ssysPercent = 60;
    ASSERT_TRUE(system.Save());
    // Draws again before measuring, so the corner reflects the saved assignment and not a
    // temporary state of the drag. It also leaves fresh handles for the selection that follows.
    const auto drawnCorner = [this] {
        Draw();
        const auto& ossias = GetCurrentReportTable().measureOssias;
        EXPECT_EQ(ossias.size(), 1u);
        if (ossias.size() != 1)
            return POINT{};
        const RECT& b = ossias[0].bounds;
        const RECT drawn = ReportRectToWindow(EHRECT{b.left, b.top, b.right, b.bottom});
        return POINT{drawn.left, drawn.top};
    };
    const POINT before = drawnCorner();
    SelectOnly(Handle(kMeasureOssiaHandleKind, 1, 0));
    // The distances are window pixels. If they were stored without allowing for the 60 percent
    // scale, the ossia would move only 18 pixels for the 30 asked, far outside the tolerance of
    // 1.5.
    ASSERT_TRUE(MoveSelectedOssias(30, 20));
    const POINT after = drawnCorner();
    EXPECT_NEAR(after.x - before.x, 30, 1.5);
    EXPECT_NEAR(after.y - before.y, 20, 1.5);
}

TEST_F(OssiaToolTest, AnArrowKeyMovesTheSelectedOssiaAtLeastOneUnitInOneStep) {
    // An ossia's topadd grows upwards, so the up key is expected to raise it and the down key to
    // lower it.
    const struct {
        int32_t key;
        int dx, dy; // the direction of the change of leftadd and topadd
    } cases[] = {{kVirtualKeyMark | VK_RIGHT, 1, 0},
                 {kVirtualKeyMark | VK_LEFT, -1, 0},
                 {kVirtualKeyMark | VK_UP, 0, 1},
                 {kVirtualKeyMark | VK_DOWN, 0, -1}};
    // The cases run on one document and their moves add up, so each one notes its own starting
    // values and step number instead of relying on those from SetUp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Draw();
        SelectOnly(Handle(kMeasureOssiaHandleKind, 1, 0));
        const MeasOssiaAssign before = MeasureAssign();
        const PageOssiaAssign pageBefore = PageAssign(0);
        const uint32_t steps = GetLastUndoStepNumber();
        ASSERT_TRUE(NudgeOssias(c.key));
        const MeasOssiaAssign after = MeasureAssign();
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        const int moved = after.leftadd - before.leftadd, raised = after.topadd - before.topadd;
        // Only the sign is compared, since the size of a nudge is not fixed here. A move that came
        // to nothing gives 0 and fails, and the axis the key does not concern must give exactly 0.
        EXPECT_EQ(moved > 0 ? 1 : moved < 0 ? -1 : 0, c.dx);
        EXPECT_EQ(raised > 0 ? 1 : raised < 0 ? -1 : 0, c.dy);
        EXPECT_EQ(PageAssign(0).leftadd, pageBefore.leftadd) << "an ossia not selected stays";
    }
    handles.DeselectAllHandles();
    EXPECT_FALSE(NudgeOssias(kVirtualKeyMark | VK_RIGHT)) << "nothing selected";
}

TEST_F(OssiaToolTest, ThePositionDialogChangesOnlyTheOssiaItEdits) {
    // The dialog reads its fields in the current unit. With MVPU chosen, the typed -250 and 480
    // are the very numbers expected in the record.
    CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    AnswerDialogs(IDOK, [](HWND dialog, int) {
        SetDlgItemTextW(dialog, OssiaDialogId::kPositionTop, u"-250");
        SetDlgItemTextW(dialog, OssiaDialogId::kPositionWidth, u"480");
    });
    host->viewMode = ViewMode::Page;
    Draw();
    SELECTIONS* second = Handle(kPageOssiaHandleKind, 1, 1);
    ASSERT_NE(second, nullptr);
    // A copy, so the command's argument does not depend on what happens to the handle list while
    // the command runs.
    const SELECTIONS chosen = *second;
    ASSERT_TRUE(DoOssiaContextCommand(chosen, kCmdOssiaEditPosition));
    EXPECT_EQ(shown, std::vector<int>{OssiaDialogId::kPagePositionDialog});
    EXPECT_EQ(PageAssign(1).topadd, -250);
    EXPECT_EQ(PageAssign(1).mwidth, 480);
    // The robot leaves the left field alone, so confirming the dialog must write back the 800 set
    // in SetUp.
    EXPECT_EQ(PageAssign(1).leftadd, 800);
    EXPECT_EQ(PageAssign(0).topadd, -100) << "the page's other ossia keeps its place";
    EXPECT_EQ(PageAssign(0).mwidth, kNewPageOssiaWidth);

    // The definition: the ossia dialog edits the records of the ossia's number.
    shown.clear();
    AnswerDialogs(IDOK, [](HWND dialog, int) { SetDlgItemTextW(dialog, OssiaDialogId::kPercent, u"55"); });
    Draw();
    ASSERT_TRUE(DoOssiaContextCommand(*Handle(kMeasureOssiaHandleKind, 1, 0), kCmdOssiaEditOssia));
    EXPECT_EQ(shown, std::vector<int>{OssiaDialogId::kDialog});
    OssiaMusic music;
    // The edit goes to the records of number 1, which the measure ossia shares with both page
    // ossias, and not to the assignment whose handle was used.
    ASSERT_TRUE(music.Load(1, 0));
    EXPECT_EQ(music.percent, 55);
}

TEST_F(OssiaToolTest, DeletingAnAssignmentKeepsTheRecordsOfItsOssia) {
    host->viewMode = ViewMode::Page;
    Draw();
    const uint32_t steps = GetLastUndoStepNumber();
    // Deleting index 0 closes the gap: the assignment at index 1 becomes index 0, so index 1 is
    // the one that no longer exists.
    ASSERT_TRUE(DoOssiaContextCommand(*Handle(kPageOssiaHandleKind, 1, 0), kCmdOssiaDelete));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_TRUE(PageOssiaAssignExists(1, 0)) << "the second one moved down";
    EXPECT_FALSE(PageOssiaAssignExists(1, 1));
    OssiaDefinition d;
    EXPECT_TRUE(LoadOssiaDefinition(1, d)) << "the other assignments still draw it";
    Draw();
    ASSERT_TRUE(DoOssiaContextCommand(*Handle(kMeasureOssiaHandleKind, 1, 0), kCmdOssiaDelete));
    MeasOssiaAssign gone;
    EXPECT_FALSE(LoadMeasOssiaAssign(gone, 1, 1, 0));
    // Of the three assignments one page ossia is still left, so definition 1 is still in use after
    // the second deletion.
    EXPECT_TRUE(LoadOssiaDefinition(1, d));
}

TEST_F(OssiaToolTest, AClickInScrollViewOnAMeasureWithoutOssiasCreatesOneWhereItLies) {
    host->viewMode = ViewMode::Scroll;
    Draw();
    IMTRACKER frame;
    ASSERT_GE(FindIMTReport(1, 3, &frame), 0);
    const RECT measure = ReportRectToWindow(frame.frameRect);
    TM_MOUSECLICK_DATA click;
    click.window = host->view;
    // The middle of measure 3, 30 pixels above its frame. The click still has to count as that
    // measure, and its height becomes a positive topadd.
    click.x = (measure.left + measure.right) / 2;
    click.y = measure.top - 30;

    const uint32_t steps = GetLastUndoStepNumber();
    // Cancelling the first dialog ends the creation: the position dialog is not shown, no undo
    // step is made and measure 3 does not get its ossia flag.
    AnswerDialogs(IDCANCEL);
    EXPECT_TRUE(OssiaToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click)));
    EXPECT_EQ(shown, std::vector<int>{OssiaDialogId::kDialog});
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "cancelled: no step";
    EXPECT_FALSE(MSPEC(3).meflag & MeasureFlag::HasOssias);

    // Another measure first, then measure 3 again: a single click creates.
    click.x = measure.left - 200;
    shown.clear();
    // Makes another measure the one clicked last. The cancelling robot is still installed, so a
    // dialog opened here adds nothing and the step count below still starts from steps.
    OssiaToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click));
    shown.clear();
    AnswerDialogs(IDOK);
    click.x = (measure.left + measure.right) / 2;
    EXPECT_TRUE(OssiaToolProc(ToolMessage::OnMouseDown, reinterpret_cast<ToolParam>(&click)));
    // The definition comes first, then its position. Both dialogs are confirmed unchanged, and the
    // records of both belong to the single undo step checked next.
    EXPECT_EQ(shown, (std::vector<int>{OssiaDialogId::kDialog, OssiaDialogId::kMeasurePositionDialog}));
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_TRUE(MSPEC(3).meflag & MeasureFlag::HasOssias);
    MeasOssiaAssign created;
    ASSERT_TRUE(LoadMeasOssiaAssign(created, 1, 3, 0));
    EXPECT_EQ(created.arbnum, 2) << "the first free number";
    const EPOINT at = WindowPointToReportUnits(POINT{click.x, click.y});
    // The position dialog was confirmed as it opened, so the stored offsets are those of the
    // click: its distance from the frame's left edge and from the staff's top line, in report
    // units.
    EXPECT_EQ(created.leftadd, at.x - frame.left);
    EXPECT_EQ(created.topadd, at.y - frame.topLine);
    EXPECT_GT(created.topadd, 0) << "above the staff";
    OssiaDefinition d;
    ASSERT_TRUE(LoadOssiaDefinition(2, d));
    // A new ossia starts out as a full-size copy of the measure it is attached to, unlike the one
    // from SetUp, which draws measure 2 over measure 1.
    EXPECT_EQ(d.music.qmeasure, 3);
    EXPECT_EQ(d.music.percent, 100);
}

} // namespace ossia_tool_test

namespace ossia_tool_test {

// A drawn ossia's report leads to its handle; a command of the selection tool's menu for it acts on that handle.
TEST_F(OssiaToolTest, AnOssiasReportLeadsToItsHandleAndTheMenusCommandsActOnIt) {
    host->viewMode = ViewMode::Scroll;
    // Cleared first, so the current report found further down can only have been set by the call
    // under test.
    ClearCurrentIMTReport();
    SELECTIONS found;
    ASSERT_TRUE(SelectOssiaReportHandle(Meas_Att_Ossia_Object(1, 1, 0), found));
    EXPECT_EQ(found.kind, kMeasureOssiaHandleKind);
    EXPECT_EQ(found.keyHigh, 1);
    EXPECT_EQ(found.keyLow, 0);
    EXPECT_EQ(found.keys[0], 1);
    IMTRACKER current;
    ASSERT_GE(GetCurrentIMTReport(&current), 0) << "the ossia's staff-measure is the current report";
    EXPECT_EQ(current.staff, 1);
    EXPECT_EQ(current.measure, 1);
    EXPECT_FALSE(SelectOssiaReportHandle(Meas_Att_Ossia_Object(1, 1, 3), found)) << "no such ossia";

    host->viewMode = ViewMode::Page;
    Draw();
    ASSERT_TRUE(SelectOssiaReportHandle(Page_Att_Ossia_Object(1, 1), found));
    EXPECT_EQ(found.kind, kPageOssiaHandleKind);
    EXPECT_EQ(found.keyLow, 1);

    // Lent to the selection tool, the tool's handles are hit but not drawn.
    ASSERT_TRUE(OssiaToolProc(ToolMessage::Activate, static_cast<ToolParam>(ToolMode::Delegation)));
    EXPECT_TRUE(OssiaHandlesDelegated());
    // The command names the drawn object, page 1 and index 1, and no handle is selected
    // beforehand. The tool has to find the handle from the object itself.
    TM_ITEM_CONTEXTMENU_COMMAND_DATA command(HitList_Item(Page_Att_Ossia_Object(1, 1)), kCmdOssiaDelete, POINT{});
    EXPECT_TRUE(OssiaToolProc(ToolMessage::OnItemContextCommand, reinterpret_cast<ToolParam>(&command)));
    EXPECT_TRUE(PageOssiaAssignExists(1, 0));
    EXPECT_FALSE(PageOssiaAssignExists(1, 1)) << "the second page ossia is deleted";
    OssiaToolProc(ToolMessage::Deactivate, 0);
    EXPECT_FALSE(OssiaHandlesDelegated());
}

} // namespace ossia_tool_test

namespace ossia_tool_test {

// A selected page ossia moved on its page is drawn again in place: its old drawing leaves the display list, the new
// one is recorded where its assignment now puts it and its report follows.
TEST_F(OssiaToolTest, ASelectedPageOssiaIsDrawnAgainWhereItsAssignmentPutsIt) {
    host->viewMode = ViewMode::Page;
    Draw();
    // Returns a copy, so the values noted as before and other stay unchanged when the report table
    // is rewritten.
    const auto reportOf = [](int16_t index) {
        for (const PageOssiaReport& r : GetCurrentReportTable().pageOssias)
            if (r.page == 1 && r.index == index)
                return r;
        return PageOssiaReport{};
    };
    const PageOssiaReport before = reportOf(0), other = reportOf(1);
    ASSERT_NE(before.marker, 0u);
    PageOssiaAssign assign = PageAssign(0);
    assign.topadd = static_cast<int16_t>(assign.topadd + 120);
    // Only the record changes here. The reports and the display list still show the old place,
    // which gives the redrawing below something to correct.
    ASSERT_GE(SavePageOssiaAssign(assign, 1, 0, false), 0);
    SelectOnly(Handle(kPageOssiaHandleKind, 1, 0));

    ScvEditor editor;
    ASSERT_TRUE(editor.IsValid());
    editor.BeginUpdate(false);
    UpdateRectList rects;
    // The result is the number of ossias drawn again, one for the single selected handle. The
    // rectangles to repaint are collected in rects.
    EXPECT_EQ(RerecordPageOssias(&rects), 1);
    editor.EndUpdate(false, true);

    const PageOssiaReport after = reportOf(0);
    const DISPLIST& list = GetCurrentReportTable().displayList;
    EXPECT_LT(list.FindObjectById(before.marker), 0) << "the old drawing is gone";
    EXPECT_GE(list.FindObjectById(after.marker), 0) << "the new one is recorded";
    // Bounds count 64 to one unit of the assignment, so raising topadd by 120 shifts the top by
    // 7680 while the left edge stays.
    EXPECT_EQ(after.bounds.top - before.bounds.top, 120 * 64);
    EXPECT_EQ(after.bounds.left, before.bounds.left);
    EXPECT_EQ(reportOf(1).marker, other.marker) << "the unselected ossia keeps its drawing";
    EXPECT_GT(rects.Count(), 0);

    // A nudge shows the page ossia at once where it now stands.
    SelectOnly(Handle(kPageOssiaHandleKind, 1, 1));
    const int32_t leftBefore = PageAssign(1).leftadd;
    ASSERT_TRUE(NudgeOssias(kVirtualKeyMark | VK_RIGHT));
    const int32_t moved = PageAssign(1).leftadd - leftBefore;
    EXPECT_GT(moved, 0);
    // No Draw is called after the nudge, so a new marker shows that the nudge itself recorded the
    // ossia again. The values in other still serve as the starting point, because this ossia was
    // left alone until now.
    EXPECT_NE(reportOf(1).marker, other.marker);
    EXPECT_EQ(reportOf(1).bounds.left - other.bounds.left, moved * 64);
}

} // namespace ossia_tool_test

namespace ossia_tool_test {

// A selected measure ossia drawn again in place stands where the page's next drawing puts it, in a reduced system
// too, and stays in its staff-measure's part of the display list.
TEST_F(OssiaToolTest, ASelectedMeasureOssiaIsDrawnAgainWhereThePagesDrawingPutsIt) {
    host->viewMode = ViewMode::Page;
    // The second pass goes on from the first: leftadd runs from 20 to 60 to 100 and topadd from
    // 150 to 120 to 90, so at both scales the ossia really moves before it is drawn again.
    for (const int16_t percent : {int16_t{100}, int16_t{60}}) {
        StaffSystemSpec system(1);
        system.ssysPercent = percent;
        ASSERT_TRUE(system.Save());
        Draw();
        ASSERT_EQ(GetCurrentReportTable().measureOssias.size(), 1u);
        const uint32_t before = GetCurrentReportTable().measureOssias[0].marker;
        ASSERT_NE(before, 0u);
        MeasOssiaAssign assign = MeasureAssign();
        assign.leftadd = static_cast<int16_t>(assign.leftadd + 40);
        assign.topadd = static_cast<int16_t>(assign.topadd - 30);
        ASSERT_GE(SaveMeasOssiaAssign(assign, 1, 1, 0, false), 0);
        SelectOnly(Handle(kMeasureOssiaHandleKind, 1, 0));

        ScvEditor editor;
        ASSERT_TRUE(editor.IsValid());
        editor.BeginUpdate(false);
        UpdateRectList rects;
        EXPECT_EQ(RerecordMeasureOssias(&rects), 1) << percent;
        editor.EndUpdate(false, true);
        // Copied before the full drawing below replaces the report.
        const MeasureOssiaReport again = GetCurrentReportTable().measureOssias.at(0);
        const DISPLIST& list = GetCurrentReportTable().displayList;
        EXPECT_LT(list.FindObjectById(before), 0) << percent;
        const int32_t object = list.FindObjectById(again.marker);
        const int32_t range = list.FindStaffMeasureObject(1, 1);
        ASSERT_GE(object, 0) << percent;
        ASSERT_GE(range, 0) << percent;
        // The new object has to start after the object that opens staff 1, measure 1, so it was
        // put in with that staff-measure and not ahead of it.
        EXPECT_GT(list.Object(object)->start, range) << "inside the staff-measure's range";

        // The full drawing from the same records supplies the expected bounds, so no scaling rule
        // is repeated here and the four edges can be compared exactly.
        Draw();
        const MeasureOssiaReport drawn = GetCurrentReportTable().measureOssias.at(0);
        EXPECT_EQ(again.bounds.left, drawn.bounds.left) << percent;
        EXPECT_EQ(again.bounds.top, drawn.bounds.top) << percent;
        EXPECT_EQ(again.bounds.right, drawn.bounds.right) << percent;
        EXPECT_EQ(again.bounds.bottom, drawn.bounds.bottom) << percent;
    }
}

} // namespace ossia_tool_test
