// The tools in the running program: the main frame's tool manager takes the palettes' buttons, and input in a score
// view reaches the current tool; a right-button drag runs the hand grabber in between.

#include "ProgramFixture.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Selection/SelectionTool.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/ViewTools/HandGrabber.h"
#include "Scv/Views/PageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct Seen {
    int toolId, message;
    int32_t x, y;
};
std::vector<Seen> seen;

template <int Id> bool Keep(int message, ToolParam param) {
    Seen s{Id, message, -1, -1};
    if (message == ToolMessage::OnMouseDown) {
        const auto* click = reinterpret_cast<const TM_MOUSECLICK_DATA*>(param);
        s.x = click->x;
        s.y = click->y;
    }
    seen.push_back(s);
    // The selection tool leaves the right button to the view.
    return message != ToolMessage::OnRightMouseDown;
}

} // namespace

class ToolInputTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        seen.clear();
        ASSERT_TRUE(Start());
        document = Open(WriteTwoPageScore("tools.mus"));
        ASSERT_NE(document, nullptr);
        Pump();
        SVScvToolManager& tools = Main()->ToolManager();
        tools.SetToolProc(33000, &Keep<33000>);
        tools.SetToolProc(33060, &Keep<33060>);
        // The selection tool button, as the main palette sends it.
        Command(33000);
        seen.clear();
        view = View(document)->m_hWnd;
    }
    CScorvoDoc* document = nullptr;
    HWND view = nullptr;
};

TEST_F(ToolInputTest, APaletteButtonSelectsTheToolAndAClickInTheViewReachesIt) {
    EXPECT_EQ(GetCurrentToolID(), 33000);
    // The program's activation gives the main frame the focus.
    ::SetFocus(Main()->m_hWnd);
    ::PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(140, 90));
    ::PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(140, 90));
    Pump();
    EXPECT_EQ(::GetFocus(), view) << "the click takes the keyboard focus: the keys that follow reach the tool";
    // The tool hears the focus leave the view for the main frame and come back with the click, then the click.
    std::vector<int> messages;
    for (const Seen& s : seen)
        messages.push_back(s.message);
    ASSERT_EQ(messages,
              (std::vector<int>{ToolMessage::OnKillFocus, ToolMessage::OnSetFocus, ToolMessage::OnMouseDown}));
    EXPECT_EQ(seen.back().toolId, 33000);
    EXPECT_EQ(seen.back().x, 140);
    EXPECT_EQ(seen.back().y, 90);
}

TEST_F(ToolInputTest, ARightDragRunsTheHandGrabberBetweenSuspendAndResume) {
    // The hand grabber's own mouse-move handling shows its cursor; its procedure sees no move. The selection tool
    // answers the right button itself: nothing lies under the point, so the hand grabber takes over.
    ::PostMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
    ::PostMessageW(view, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(110, 120));
    ::PostMessageW(view, WM_RBUTTONUP, 0, MAKELPARAM(110, 120));
    Pump();
    std::vector<std::pair<int, int>> messages;
    for (const Seen& s : seen)
        messages.emplace_back(s.toolId, s.message);
    const std::vector<std::pair<int, int>> expected = {
        {33000, ToolMessage::OnSuspend},   {33000, ToolMessage::Deactivate}, {33060, ToolMessage::Activate},
        {33060, ToolMessage::OnMouseDown}, {33060, ToolMessage::Deactivate}, {33000, ToolMessage::Activate},
        {33000, ToolMessage::OnResume}};
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(GetCurrentToolID(), 33000);
    EXPECT_EQ(GetTemporaryToolID(), 0);
}

TEST_F(ToolInputTest, TheHandGrabberScrollsTheViewAndGivesTheSelectionToolBack) {
    Main()->ToolManager().SetToolProc(33060, &HandGrabberToolProc);
    CScorvoChildFrame* frame = Frame(document);
    ASSERT_GT(frame->Bars().verticalMax, 0);
    const int32_t before = frame->Bars().vertical;
    ::PostMessageW(view, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 300));
    ::PostMessageW(view, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(200, 260));
    ::PostMessageW(view, WM_RBUTTONUP, 0, MAKELPARAM(200, 260));
    Pump();
    EXPECT_EQ(frame->Bars().vertical, std::min(before + 40, frame->Bars().verticalMax));
    EXPECT_EQ(GetCurrentToolID(), 33000);
    EXPECT_EQ(seen.back().message, ToolMessage::OnResume);
}

// The wheel over the view moves it as the wheel over its vertical bar does, a tenth of the delta a turn, and the
// tool hears that the view scrolled; a turn that cannot move the view tells it nothing.
TEST_F(ToolInputTest, TheWheelOverTheViewScrollsItAndTellsTheTool) {
    Main()->ToolManager().SetToolProc(33015, &Keep<33015>);
    Command(33015);
    ASSERT_EQ(GetCurrentToolID(), 33015);
    CScorvoChildFrame* frame = Frame(document);
    ASSERT_EQ(frame->Bars().vertical, 0);
    ASSERT_GT(frame->Bars().verticalMax, 2 * WHEEL_DELTA);
    const auto scrolledMessages = [] {
        return std::count_if(seen.begin(), seen.end(),
                             [](const Seen& s) { return s.message == ToolMessage::OnViewScrolled; });
    };
    const struct {
        HWND window;
        int delta;
        int32_t vertical;
        long told;
    } turns[] = {
        {view, -WHEEL_DELTA, WHEEL_DELTA / 10, 1},
        {frame->VerticalBar().m_hWnd, -WHEEL_DELTA, 2 * WHEEL_DELTA / 10, 2},
        {view, 3 * WHEEL_DELTA, 0, 3},
        {view, WHEEL_DELTA, 0, 3},
    };
    seen.clear();
    for (const auto& turn : turns) {
        ::PostMessageW(turn.window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(turn.delta)), 0);
        Pump();
        EXPECT_EQ(frame->Bars().vertical, turn.vertical) << "after a turn of " << turn.delta;
        EXPECT_EQ(scrolledMessages(), turn.told) << "after a turn of " << turn.delta;
    }
}

TEST_F(ToolInputTest, TheZoomToolZoomsAboutTheClickedPoint) {
    Command(33061);
    ASSERT_EQ(GetCurrentToolID(), 33061);
    ScoreView* state = GetCurrentViewState();
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->viewMode, ViewMode::Page);
    CScorvoChildFrame* frame = Frame(document);
    // The page point under a client point of the view.
    auto pagePointAt = [&](POINT client) {
        const DocumentBarValues bars = frame->Bars();
        int16_t page = 0;
        POINT pagePoint{};
        DeviceToPageInView(
            *state, POINT{client.x + bars.horizontal - state->origin.x, client.y + bars.vertical - state->origin.y},
            page, pagePoint);
        return pagePoint;
    };
    RECT client;
    ::GetClientRect(view, &client);
    // Low on the first page, so that the window can scroll it to its middle.
    POINT lowerLeft{}, upperRight{};
    ASSERT_TRUE(GetPagePosition(*state, 1, lowerLeft, upperRight));
    const POINT click{(lowerLeft.x + upperRight.x) / 2, upperRight.y + (lowerLeft.y - upperRight.y) * 3 / 4};
    const POINT before = pagePointAt(click);
    // A jittery click: the pointer moves a few pixels before the button comes up.
    ::PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    ::PostMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(click.x + 3, click.y + 2));
    ::PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(click.x + 3, click.y + 2));
    Pump();
    EXPECT_EQ(GetCurrentZoom(), 125);
    // The clicked page point comes to the middle of the window's height (within a few pixels at the new zoom);
    // sideways the page fits the window, which does not scroll.
    ASSERT_GT(frame->Bars().vertical, 0);
    const POINT after = pagePointAt(POINT{click.x, client.bottom / 2});
    EXPECT_NEAR(after.y, before.y, 12);
}

// The selection tool in the program: a click on a note of the drawn page selects its entry, and the highlight is
// drawn on the view.
TEST_F(ToolInputTest, AClickOnANoteSelectsItsEntryAndFramesItOnTheView) {
    const IMTReportTable& table = GetCurrentReportTable();
    const ENTREPORT* entry = nullptr;
    for (const IMTREPORT& frame : table.reports)
        for (const ENTREPORT& e : frame.entries)
            if (!entry && e.IsNoteEntry())
                entry = &e;
    ASSERT_NE(entry, nullptr) << "the drawn page reported its entries";
    const int32_t number = entry->entryNumber;
    const RECT head = ReportRectToWindow(entry->notes[0].GetHiResRect());
    const POINT click{(head.left + head.right) / 2, (head.top + head.bottom) / 2};
    ::PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(click.x, click.y));
    ::PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(click.x, click.y));
    Pump();
    const int32_t current = GetCurrentHitIndex();
    ASSERT_GE(current, 0);
    const auto* selected = dynamic_cast<const ENTREPORT*>(GetSelectionHitList()[current].report.get());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->entryNumber, number);
    const RECT frame = ReportRectToWindow(selected->GetHiResRect(true));
    const DWORD pixel = WindowCore::BackingPixel(view, (frame.left + frame.right) / 2, frame.top - 1) & 0xFFFFFF;
    EXPECT_NE(pixel, 0xFFFFFFu) << "the selection frame is drawn above the entry";
}
