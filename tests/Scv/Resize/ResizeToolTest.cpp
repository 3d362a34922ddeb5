// The resize tool: which staff-measure a click names (a staff, with 12 MVPU above and below it, or the gap to the
// next staff of its system), and the records that a staff, system or page resize writes from its dialog, each in
// one undo step; with the defaults choice the document's default page format follows (the page's own size only
// when the page does not keep it). A context menu closed without a choice swallows the next click.

#include "Tools/ToolTestHost.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Resize/ResizeDialogs.h"
#include "Scv/Resize/ResizeTool.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace resize_tool_test {

// Tests click on the drawn page or call a resize function directly, let the installed robot answer
// the dialog, then read the stored records and the undo step number. Click positions come from the
// reports of the last drawing, so that drawing has to match the current layout.
class ResizeToolTest : public ProgramDialogTest<ToolWindowTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        // The order matters: the layout needs a document, the pages are made once the music is
        // there, and the drawing comes last because it records where the staves lie.
        SetUpPageLayoutDocument();
        ScoreBuilder().Measures(4).Staff(1).Staff(2);
        EnsurePagesExist();
        host->viewMode = ViewMode::Page;
        // The choice is remembered outside the fixture, so it is set back here; otherwise a test
        // that switched it on would affect the tests after it.
        SetResizeUpdatesDefaults(false);
        DrawPageOneIntoReports();
    }
    void TearDown() override {
        // A menu robot may hold references to locals of the finished test, so it must not stay
        // installed.
        WindowCore::SetMenuRobot(nullptr);
        ProgramDialogTest::TearDown();
    }
    // The next dialogs: each shown template is kept, the fields are typed (a check box takes "0" or "1"), then the
    // button is pressed.
    void AnswerDialogs(std::vector<std::pair<int, std::u16string>> fields, int button = IDOK) {
        // The answers are copied into the robot, which outlives this call and replies to later
        // dialogs too until another is installed. One call can therefore answer several dialogs in
        // a row.
        WindowCore::SetDialogRobot([this, fields, button](HWND dialog, int templateId) {
            shown.push_back(templateId);
            for (const auto& [id, text] : fields) {
                HWND item = GetDlgItem(dialog, id);
                // The window class tells a button from a field. Sixteen characters are enough: a
                // longer name is cut short but still differs from "Button".
                WCHAR kind[16] = {};
                GetClassNameW(item, kind, 16);
                if (std::u16string(kind) == u"Button") {
                    // The state is set first, then the click is reported, so that a radio button
                    // such as the from-to choice also has its effect on the dialog.
                    SendMessageW(item, BM_SETCHECK, text == u"1" ? BST_CHECKED : BST_UNCHECKED, 0);
                    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
                } else {
                    SetDlgItemTextW(dialog, id, text.c_str());
                }
            }
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    // The device rectangle of the staff's report in measure 1 (top line above bottom line on the screen).
    static RECT StaffRect(int16_t staff) {
        // The check does not abort, as a fatal assertion is allowed only in functions that return
        // void. Without a report the caller gets an empty rectangle.
        const IMTREPORT* report = GetIMTReportAt(FindIMTReport(staff, 1, nullptr));
        EXPECT_NE(report, nullptr);
        return report ? ReportRectToWindow(report->frameRect) : RECT{};
    }
    // The report's index, which is how FindResizeTarget names its result and what ResizeStaff
    // takes.
    static int32_t ReportOf(int16_t staff) { return FindIMTReport(staff, 1, nullptr); }
    // Hands the click straight to the tool, without window messages. The result is the tool's own
    // answer, which is true even for a click that only beeps or is swallowed.
    bool ClickAt(POINT point) {
        TM_MOUSECLICK_DATA record;
        record.window = host->view;
        record.x = point.x, record.y = point.y;
        return Tool(kCmdResizeTool).OnMouseDown(&record);
    }
    // Templates in the order they were opened; an empty list proves that no dialog appeared.
    std::vector<int> shown;
};

TEST_F(ResizeToolTest, AClickNamesAStaffOrTheGapBetweenTwoStavesOfASystem) {
    const RECT top = StaffRect(1), lower = StaffRect(2);
    ASSERT_LT(top.bottom, lower.top) << "staff 2 lies below staff 1";
    // 12 MVPU in device pixels at the drawing's scale.
    const int32_t tolerance = ReportRectToWindow({0, 0, 0, -12 * 64}).bottom - ReportRectToWindow({0, 0, 0, 0}).bottom;
    // Half of the tolerance is used below and must be at least one pixel, or the points just above
    // and below the staff would lie on its edge.
    ASSERT_GT(tolerance, 1);
    const LONG x = (top.left + top.right) / 2;
    // A point in the gap names the staff above it, with onStaff false. Half the tolerance outside
    // a staff still counts as the staff, three times the tolerance beyond the outer staves as
    // nothing, which is -1.
    const struct {
        const char* where;
        POINT point;
        int32_t report;
        bool onStaff;
    } cases[] = {
        {"middle of staff 1", {x, (top.top + top.bottom) / 2}, ReportOf(1), true},
        {"just above staff 1", {x, top.top - tolerance / 2}, ReportOf(1), true},
        {"just below staff 1", {x, top.bottom + tolerance / 2}, ReportOf(1), true},
        {"between the staves", {x, (top.bottom + lower.top) / 2}, ReportOf(1), false},
        {"middle of staff 2", {x, (lower.top + lower.bottom) / 2}, ReportOf(2), true},
        {"well above staff 1", {x, top.top - 3 * tolerance}, -1, false},
        {"well below the last staff", {x, lower.bottom + 3 * tolerance}, -1, false},
        {"left of the measure", {top.left - 5, (top.top + top.bottom) / 2}, -1, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the function has to write it in each
        // case, even when it finds no target.
        bool onStaff = !c.onStaff;
        EXPECT_EQ(FindResizeTarget(c.point.x, c.point.y, onStaff), c.report) << c.where;
        EXPECT_EQ(onStaff, c.onStaff) << c.where;
    }
}

TEST_F(ResizeToolTest, AClickOnAStaffResizesThatStaffThroughTheEndInOneUndoStep) {
    const RECT lower = StaffRect(2);
    const uint32_t steps = GetLastUndoStepNumber();
    // Only the percentage is answered, so the range stays as the dialog offers it.
    AnswerDialogs({{ResizeDialogId::kPercent, u"60"}});
    EXPECT_TRUE(ClickAt(POINT{(lower.left + lower.right) / 2, (lower.top + lower.bottom) / 2}));
    EXPECT_EQ(shown, std::vector<int>{ResizeDialogId::kStaffDialog});
    EXPECT_EQ(GetSystemStaffPercent(1, 2), 60);
    EXPECT_EQ(GetSystemStaffPercent(1, 1), 100) << "the other staff keeps its size";
    // The flag marks a system that has staff percentages of its own. It has to appear with the
    // first such size and go away again with the undo.
    EXPECT_TRUE(StaffSystemSpec(1).staveflag & SystemFlag::StaffPercents);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_NE(std::find(host->log.begin(), host->log.end(), "redraw 4096"), host->log.end());
    // The number given is that of the step just made, and that step is taken back too: the size is
    // 100 again.
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(GetSystemStaffPercent(1, 2), 100);
    EXPECT_FALSE(StaffSystemSpec(1).staveflag & SystemFlag::StaffPercents);
}

TEST_F(ResizeToolTest, ASystemTakesTheSizesOfItsDialogAndTheDefaultsOnlyWhenAsked) {
    const struct {
        bool defaults;
        // Heights are a quarter of the staff height in 1/64 MVPU: 96 / 4 * 64 = 1536 for the
        // standard and 72 / 4 * 64 = 1152 for the height typed below.
        int16_t defaultPercent, defaultHeight;
    } cases[] = {{false, 100, 1536}, {true, 75, 1152}};
    for (const auto& c : cases) {
        // The pass before has resized the system and undone it, so the page is drawn again before
        // positions are taken from it, and the list of dialogs is emptied.
        DrawPageOneIntoReports();
        shown.clear();
        const RECT top = StaffRect(1), lower = StaffRect(2);
        const uint32_t steps = GetLastUndoStepNumber();
        // The dialog reads the typed height in the current unit, so the 72 would mean another
        // height under any other setting.
        CurrentMeasurementUnit = MeasurementUnit::Mvpu;
        // The height typed in MVPU: 72 is three quarters of the standard 96.
        AnswerDialogs({{ResizeDialogId::kPercent, u"75"},
                       {ResizeDialogId::kSystemHeight, u"72"},
                       {ResizeDialogId::kSystemOption2, u"1"},
                       {ResizeDialogId::kSystemUpdatesDefaults, c.defaults ? u"1" : u"0"}});
        // The middle of the gap between the staves belongs to no staff, which makes the click ask
        // for the whole system.
        EXPECT_TRUE(ClickAt(POINT{(top.left + top.right) / 2, (top.bottom + lower.top) / 2}));
        const StaffSystemSpec system(1);
        EXPECT_EQ(system.ssysPercent, 75);
        EXPECT_EQ(system.staffHeight, 1152) << "a quarter of 72 MVPU in 1/64";
        EXPECT_TRUE(system.staveflag & SystemFlag::ScalesWithStaff);
        EXPECT_TRUE(system.staveflag & SystemFlag::FromFormat);
        EXPECT_EQ(GetResizeUpdatesDefaults(), c.defaults) << "the choice is remembered";
        EXPECT_EQ(GetDocOptions().pageFormat.Word(25), c.defaultPercent);
        EXPECT_EQ(GetDocOptions().pageFormat.Word(26), c.defaultHeight);
        // The system's record and the default format share one step, so the number rises by one
        // whether or not the defaults are changed.
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        ASSERT_TRUE(UndoToStep(steps + 1));
        EXPECT_EQ(StaffSystemSpec(1).ssysPercent, 100);
        EXPECT_EQ(GetDocOptions().pageFormat.Word(25), 100) << "undo takes the default back";
    }
}

TEST_F(ResizeToolTest, APageTakesItsReductionAndTheDefaultPageScalesOnlyWhenItDoesNotKeepItsSize) {
    // In the last case the default page shrinks to 80 %: 3168 gives 2534.4, 2448 gives 1958.4 and
    // the margin -144 gives -115.2, each stored without its fraction. In the second only the
    // default percentage changes.
    const struct {
        const char16_t* keepsSize;
        bool defaults;
        int32_t defaultHeight, defaultWidth;
        int16_t defaultMargin, defaultPercent;
    } cases[] = {
        {u"1", false, 3168, 2448, -144, 100},
        {u"1", true, 3168, 2448, -144, 80},
        {u"0", true, 2534, 1958, -115, 80},
    };
    for (const auto& c : cases) {
        const uint32_t steps = GetLastUndoStepNumber();
        // The robot does not touch the defaults box, so the dialog has to take this remembered
        // choice as its starting state.
        SetResizeUpdatesDefaults(c.defaults);
        AnswerDialogs({{ResizeDialogId::kPercent, u"80"}, {ResizeDialogId::kPageKeepsSize, c.keepsSize}});
        EXPECT_TRUE(ResizePage(1));
        const PageSpec page(1);
        EXPECT_EQ(page.percent, 80);
        // The flag follows the box that keeps the page size. Comparing with a std::u16string
        // compares the characters, where two plain pointers would compare addresses.
        EXPECT_EQ((page.pageflag & PageFlag::ReducedSize) != 0, c.keepsSize == std::u16string(u"1"));
        DOCOPTIONBLOCK& o = GetDocOptions();
        EXPECT_EQ(o.pageFormat.height, c.defaultHeight);
        EXPECT_EQ(o.pageFormat.width, c.defaultWidth);
        EXPECT_EQ(o.pageFormat.Word(5), c.defaultMargin);
        EXPECT_EQ(o.pageFormat.Word(4), c.defaultPercent);
        EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
        // Undo brings back both the page and the default format, so the next pass starts from 100
        // percent and 3168 again.
        ASSERT_TRUE(UndoToStep(steps + 1));
        EXPECT_EQ(PageSpec(1).percent, 100);
        EXPECT_EQ(GetDocOptions().pageFormat.height, 3168);
    }
}

// Another page than the one clicked counts as a change only where the view shows several pages at once.
TEST_F(ResizeToolTest, InTheOnePageViewOnlyAChangeOfTheClickedPageCounts) {
    // Page 2 is made by storing a copy of page 1's record under the next number, so both start
    // with the same percentage.
    PageSpec second(1);
    ASSERT_TRUE(second.Save(2));
    // The view's flags are kept and put back after the loop, as the loop changes them for its own
    // cases.
    const uint16_t flags = GetPageDisplayFlags();
    // Nothing is undone between the passes, so the percentages must differ: page 2 already stands
    // at 70 when the second pass sets it to 60, which makes that a real change.
    const struct {
        int mode;
        const char16_t* percent;
        bool counts;
    } cases[] = {{PageDisplay::OnePage, u"70", false}, {PageDisplay::Rows, u"60", true}};
    for (const auto& c : cases) {
        SetPageDisplayFlags(ComposePageDisplayFlags(c.mode, false));
        AnswerDialogs({{ResizeDialogId::kPercent, c.percent},
                       {ResizeDialogId::kPageFromTo, u"1"},
                       {ResizeDialogId::kPageFrom, u"2"},
                       {ResizeDialogId::kPageTo, u"2"}});
        // The result tells whether the change counts for the view, not whether a record was
        // written: in the one-page view it is false although page 2 is resized.
        EXPECT_EQ(ResizePage(1), c.counts) << c.mode;
        EXPECT_EQ(PageSpec(1).percent, 100) << c.mode;
        if (!c.counts) {
            EXPECT_EQ(PageSpec(2).percent, 70) << "the other page is resized all the same";
        }
    }
    SetPageDisplayFlags(flags);
    AnswerDialogs({{ResizeDialogId::kPercent, u"90"},
                   {ResizeDialogId::kPageFromTo, u"1"},
                   {ResizeDialogId::kPageFrom, u"1"},
                   {ResizeDialogId::kPageTo, u"1"}});
    EXPECT_TRUE(ResizePage(1)) << "the clicked page counts in any view";
}

TEST_F(ResizeToolTest, ACancelledDialogChangesNothingAndLeavesNoUndoStep) {
    const uint32_t steps = GetLastUndoStepNumber();
    // One robot cancels all three dialogs below, each opened by calling its resize function
    // directly instead of clicking. The typed 50 must not reach any record.
    AnswerDialogs({{ResizeDialogId::kPercent, u"50"}}, IDCANCEL);
    EXPECT_FALSE(ResizePage(1));
    EXPECT_FALSE(ResizeSystem(1, 1));
    EXPECT_FALSE(ResizeStaff(ReportOf(1)));
    // Shows that the three dialogs were really opened, so that the false results come from Cancel
    // and not from a target that was not found.
    EXPECT_EQ(shown, (std::vector<int>{ResizeDialogId::kPageDialog, ResizeDialogId::kSystemDialog,
                                       ResizeDialogId::kStaffDialog}));
    EXPECT_EQ(PageSpec(1).percent, 100);
    EXPECT_EQ(StaffSystemSpec(1).ssysPercent, 100);
    EXPECT_EQ(GetSystemStaffPercent(1, 1), 100);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
}

TEST_F(ResizeToolTest, AMenuClosedWithoutAChoiceSwallowsTheNextClickAndAClickOffThePagesBeeps) {
    RecordingUiService& ui = ResetRecordingUiService();
    std::vector<std::vector<bool>> enabled;
    // Stands in for the user at the menu: it notes which entries are not greyed and returns 0,
    // which means that nothing was chosen.
    WindowCore::SetMenuRobot([&](HMENU menu) {
        std::vector<bool> items;
        for (UINT id : {35354u, 35355u, 35356u})
            items.push_back(!(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED));
        enabled.push_back(items);
        return UINT{0};
    });
    // Installed before the menu opens, so that a dialog opened too early, by the swallowed click
    // or the one off the page, would be recorded in the list.
    AnswerDialogs({{ResizeDialogId::kPercent, u"60"}});
    const RECT top = StaffRect(1);
    const POINT onStaff{(top.left + top.right) / 2, (top.top + top.bottom) / 2};
    TM_MOUSECLICK_DATA record;
    record.window = host->view;
    record.x = onStaff.x, record.y = onStaff.y;
    EXPECT_TRUE(Tool(kCmdResizeTool).OnContextMenu(&record));
    ASSERT_EQ(enabled.size(), 1u);
    EXPECT_EQ(enabled[0], (std::vector<bool>{false, true, true})) << "no page in the test's view: system and staff";
    // The tool reports this click as handled but opens no dialog. It lands on the staff on
    // purpose, where a click would otherwise start a resize.
    EXPECT_TRUE(ClickAt(onStaff)) << "the click that closed the menu";
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(GetSystemStaffPercent(1, 1), 100);
    // Off the music and off every page: the exclamation beep.
    const size_t beeps = ui.beeps.size();
    // Left of the measure and far above the staff, so the point names neither a staff nor a gap.
    // The swallowing has ended with the click before, so this one is judged and beeps.
    EXPECT_TRUE(ClickAt(POINT{top.left - 20, top.top - 200}));
    EXPECT_TRUE(shown.empty());
    EXPECT_GT(ui.beeps.size(), beeps);
    // The next click on the staff resizes it.
    EXPECT_TRUE(ClickAt(onStaff));
    // Exactly one entry after three clicks: only the last one opened a dialog, and its 60 percent
    // reached the staff.
    EXPECT_EQ(shown, std::vector<int>{ResizeDialogId::kStaffDialog});
    EXPECT_EQ(GetSystemStaffPercent(1, 1), 60);
}

} // namespace resize_tool_test
