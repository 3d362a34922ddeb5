// Modal mouse tracking: the moves of a drag in three units with y upward, the one-axis constraint, the end of the
// loop at a button-up (posted again), at a lost capture and at WM_QUIT, and the last move onto the grid of a snap
// page.

#include "ToolTestHost.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace {

// A copy of the tracker's state at one move. The tracker overwrites these fields with the next
// move, so the tests could not check earlier moves without it.
struct SeenMove {
    POINT current, device, mvpu, fine;
    int16_t count;
};

// A tracker whose answers the test sets in advance. What OnMove returns decides whether the
// current point becomes the base for the next delta, so accepts changes the numbers recorded for
// later moves.
class RecordingTracker : public ScvTrackMouse {
public:
    using ScvTrackMouse::ScvTrackMouse;
    bool OnBeginTrack() override { return begins; }
    bool OnEndTrack() override {
        ended = true;
        return true;
    }
    bool OnMove() override {
        // The move is stored before the hook runs, so the hook can tell from moves.size() which
        // move it is in, starting at 1. The stored count starts at 0.
        moves.push_back({currentPoint, deviceDelta, mvpuDelta, fineDelta, moveCount});
        if (onMove)
            onMove(*this);
        return accepts;
    }
    bool begins = true, accepts = true, ended = false;
    std::vector<SeenMove> moves;
    std::function<void(RecordingTracker&)> onMove;
};

} // namespace

class TrackMouseTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // 72 pixels an inch: a pixel is 4 MVPU, 256 in 1/64 MVPU.
        GetGState().SetResolution(72, 72);
    }
    // Posted and not sent: Track runs its own message loop and returns when the drag ends, so a
    // test must queue the whole drag, with something that ends it, before calling Track.
    void Up(int x, int y) { PostMessageW(host->view, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    // The next message waiting for the view, 0 when none.
    UINT Waiting() {
        // The message is taken off the queue, so a call also clears a leftover that would
        // otherwise reach the next drag.
        MSG msg;
        return PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) ? msg.message : 0;
    }
};

TEST_F(TrackMouseTest, AMoveDownIsPositiveInPixelsAndNegativeInPageUnits) {
    RecordingTracker tracker;
    // A tracker made without arguments takes the active score view as its window.
    EXPECT_EQ(tracker.window, host->view);
    EXPECT_EQ(tracker.reserved, -1);
    EXPECT_EQ(tracker.snapPage, kNoSnapPage);
    Move(100, 110);
    Move(103, 110);
    Up(103, 110);
    EXPECT_TRUE(tracker.Track(POINT{100, 100}, TrackAxis::Free));
    ASSERT_EQ(tracker.moves.size(), 2u);
    EXPECT_EQ(tracker.moves[0].device.y, 10);
    // Ten pixels down are 10 * 4 = 40 MVPU with the sign turned, as y grows upward there, and 40 *
    // 64 = 2560 in the fine unit.
    EXPECT_EQ(tracker.moves[0].mvpu.y, -40);
    EXPECT_EQ(tracker.moves[0].fine.y, -2560);
    // Each delta is measured from the last accepted point.
    EXPECT_EQ(tracker.moves[1].device.x, 3);
    EXPECT_EQ(tracker.moves[1].device.y, 0);
    EXPECT_EQ(tracker.moves[1].mvpu.x, 12);
    EXPECT_EQ(tracker.moves[1].count, 1);
    EXPECT_EQ(tracker.lastPoint.x, 103);
    EXPECT_TRUE(tracker.ended);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Waiting(), WM_LBUTTONUP) << "the button-up is posted again for the window";
}

// A refused move leaves lastPoint at 100, so the second delta is 110 - 100 = 10 and not 5. Refused
// moves still count in moveCount, and with none accepted Track returns false.
TEST_F(TrackMouseTest, RefusedMovesAreMeasuredFromTheStart) {
    RecordingTracker tracker;
    tracker.accepts = false;
    Move(105, 100);
    Move(110, 100);
    Up(110, 100);
    EXPECT_FALSE(tracker.Track(POINT{100, 100}, TrackAxis::Free));
    ASSERT_EQ(tracker.moves.size(), 2u);
    EXPECT_EQ(tracker.moves[1].device.x, 10);
    EXPECT_EQ(tracker.lastPoint.x, 100);
    EXPECT_EQ(tracker.moveCount, 2);
}

TEST_F(TrackMouseTest, ShiftHoldsTheDragOnTheAxisItsFirstMoveChooses) {
    RecordingTracker tracker;
    WindowCore::SetKeyDown(VK_SHIFT, true);
    Move(100, 100); // the constraint's origin
    Move(102, 101); // within 3 pixels: ignored
    Move(105, 101); // horizontal
    // The move is 3 across and 5 down from the previous one, but the axis was settled as
    // horizontal: y is held at 100 and the delta is 108 - 105 = 3 across.
    Move(108, 106);
    Up(108, 106);
    tracker.Track(POINT{100, 100}, TrackAxis::WithShift);
    ASSERT_EQ(tracker.moves.size(), 2u);
    EXPECT_EQ(tracker.moves[0].device.x, 5);
    EXPECT_EQ(tracker.moves[0].device.y, 0);
    EXPECT_EQ(tracker.moves[1].current.y, 100);
    EXPECT_EQ(tracker.moves[1].device.x, 3);
}

TEST_F(TrackMouseTest, ReleasingShiftFreesTheDragAndPressingItAgainStartsAfresh) {
    RecordingTracker tracker;
    WindowCore::SetKeyDown(VK_SHIFT, true);
    // The hook runs inside the first reported move with one entry stored, which lifts Shift, and
    // inside the second with two, which presses it again. The moves that set an origin are not
    // reported and so do not run it.
    tracker.onMove = [](RecordingTracker& t) {
        // Shift goes up after the first constrained move and down again after the free one.
        WindowCore::SetKeyDown(VK_SHIFT, t.moves.size() != 1);
    };
    Move(100, 100);
    Move(100, 105); // vertical
    Move(104, 109); // free
    Move(110, 109); // a new origin
    Move(111, 120); // vertical again
    Up(111, 120);
    tracker.Track(POINT{100, 100}, TrackAxis::WithShift);
    ASSERT_EQ(tracker.moves.size(), 3u);
    EXPECT_EQ(tracker.moves[0].device.x, 0);
    EXPECT_EQ(tracker.moves[0].device.y, 5);
    EXPECT_EQ(tracker.moves[1].device.x, 4);
    EXPECT_EQ(tracker.moves[1].device.y, 4);
    // The new origin was taken at x 110, yet x is held at 104, the last accepted point. The drag
    // therefore does not jump sideways when the constraint starts again, and y moves by 120 - 109
    // = 11.
    EXPECT_EQ(tracker.moves[2].current.x, 104);
    EXPECT_EQ(tracker.moves[2].device.y, 11);
}

// With the key reversed, a WithShift drag is constrained while Shift is up. The move of 1 across
// and 8 down picks the vertical axis, so its horizontal part is dropped.
TEST_F(TrackMouseTest, TheReversedKeyConstrainsWithoutShift) {
    SetConstraintKeyReversed(true);
    RecordingTracker tracker;
    Move(100, 100);
    Move(101, 108);
    Up(101, 108);
    tracker.Track(POINT{100, 100}, TrackAxis::WithShift);
    ASSERT_EQ(tracker.moves.size(), 1u);
    EXPECT_EQ(tracker.moves[0].device.x, 0);
}

// The default window procedure opens the menu bar when Alt is released, which would disturb a
// drag, so neither Alt message may get that far. The plain key is the control: its arrival shows
// that the loop does dispatch messages.
TEST_F(TrackMouseTest, AltNeverReachesTheMenuBarDuringADrag) {
    RecordingTracker tracker;
    PostMessageW(host->view, WM_SYSKEYDOWN, VK_MENU, 0);
    PostMessageW(host->view, WM_SYSKEYUP, VK_MENU, 0);
    PostMessageW(host->view, WM_KEYDOWN, 'A', 0);
    Up(100, 100);
    tracker.Track(POINT{100, 100}, TrackAxis::Free);
    // The plain key is dispatched as usual; the Alt key's messages are dropped.
    EXPECT_NE(std::find(defaults.begin(), defaults.end(), WM_KEYDOWN), defaults.end());
    EXPECT_EQ(std::find(defaults.begin(), defaults.end(), WM_SYSKEYDOWN), defaults.end());
    EXPECT_EQ(std::find(defaults.begin(), defaults.end(), WM_SYSKEYUP), defaults.end());
}

TEST_F(TrackMouseTest, TheDragEndsWhenTheCaptureIsLostOrTheProgramQuits) {
    RecordingTracker lost;
    Move(101, 100);
    // The main window answers this message by releasing the capture. No button-up is queued, so
    // the lost capture alone has to end the loop.
    PostMessageW(host->mainWindow, WM_USER, 0, 0);
    Move(102, 100);
    // A lost capture still counts as a finished drag: one move was accepted, so the result is true
    // and OnEndTrack has run.
    EXPECT_TRUE(lost.Track(POINT{100, 100}, TrackAxis::Free));
    EXPECT_EQ(lost.moves.size(), 1u);
    EXPECT_TRUE(lost.ended);
    EXPECT_EQ(Waiting(), WM_MOUSEMOVE) << "the rest waits for the window";

    RecordingTracker quitting;
    // The queue is empty by now, since the check above took the remaining move, so the second
    // tracker meets nothing but the quit message.
    PostQuitMessage(3);
    EXPECT_FALSE(quitting.Track(POINT{100, 100}, TrackAxis::Free));
    EXPECT_EQ(GetCapture(), nullptr);
    MSG msg;
    // The tracker's loop consumed WM_QUIT and has to post it again with its exit code, or the
    // program's main loop would never learn that it should end.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(TrackMouseTest, ATrackerThatRefusesToBeginTakesNoCapture) {
    RecordingTracker tracker;
    tracker.begins = false;
    Up(100, 100);
    EXPECT_FALSE(tracker.Track(POINT{100, 100}, TrackAxis::Free));
    EXPECT_EQ(GetCapture(), nullptr);
    // The button-up is still in the queue because a refused start returns before any message is
    // read.
    EXPECT_EQ(Waiting(), WM_LBUTTONUP);
}

// The first move, from 100 to 90, goes left and is accepted. The second is measured from there, 95
// - 90 = 5 across and 100 - 102 = -2 down, and is refused. One accepted move is enough for the
// whole drag to return true.
TEST_F(TrackMouseTest, TheCallbackFormAcceptsWhatItsCallbackAccepts) {
    static std::vector<std::array<int32_t, 7>> calls;
    calls.clear();
    auto callback = [](HWND, POINT& last, POINT current, int32_t dx, int32_t dy, int32_t mvpuDx, int32_t mvpuDy,
                       int32_t fineDx, int32_t fineDy, const RECT& client, void* data, int16_t count) {
        calls.push_back({dx, dy, mvpuDx, mvpuDy, fineDx, fineDy, count});
        // The window passed is null, yet the client area is 600 wide: the active score view is
        // used in its place.
        EXPECT_EQ(client.right, 600);
        EXPECT_EQ(*static_cast<int*>(data), 5);
        // Only moves to the left are taken.
        return current.x < last.x;
    };
    int data = 5;
    Move(90, 102);
    Move(95, 100);
    Up(95, 100);
    EXPECT_TRUE(TrackMouseDrag(nullptr, POINT{100, 100}, callback, &data, TrackAxis::Free));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::array<int32_t, 7>{-10, 2, -40, -8, -2560, -512, 0}));
    EXPECT_EQ(calls[1], (std::array<int32_t, 7>{5, -2, 20, 8, 1280, 512, 1}));
    EXPECT_EQ(Waiting(), WM_LBUTTONUP);
    Move(110, 100);
    Up(110, 100);
    // A drag without a callback has nothing to accept its moves and reports false.
    EXPECT_FALSE(TrackMouseDrag(nullptr, POINT{100, 100}, nullptr, nullptr, TrackAxis::Free));
}

// In page view a tracker with a snap page sees one more move at the end: to the nearest crossing of that page's grid.
// Without a snap page, or outside page view, the drag ends where the mouse let go.
TEST_F(TrackMouseTest, WithASnapPageTheLastMoveLandsOnThatPagesGrid) {
    ASSERT_GT(CreateDocumentSlot(), 0);
    SetUpPageLayoutDocument();
    ScoreBuilder b;
    b.Measures(1).Staff(1);
    b.Layer(1, 1, 0, {Note(WHOLE, {16})});
    host->viewMode = ViewMode::Page;
    RespaceDocument();
    DrawPageOneIntoReports();
    PageSpec spec;
    ASSERT_TRUE(spec.Load(1));
    IMTReportTable& table = GetCurrentReportTable();
    // The table is given one page shown in 300 by 400 pixels, so the test itself fixes the scale
    // between page units and pixels.
    ArrangedPage shown;
    shown.page = 1;
    shown.device = RECT{0, 0, 300, 400};
    table.pageObjects = {shown};
    const POINT origin = table.DrawOrigin();
    GridsAndGuides& gg = GetGridsAndGuides();
    gg.showGrid = 1;
    gg.gridSpacingX = gg.gridSpacingY = 48 * 64;
    // The nearest grid line in pixels, counted from the page's origin. With from 10 and step 20, a
    // point at 57 is 47 away, which rounds to 2 steps and gives 10 + 40 = 50.
    const auto onGrid = [](int32_t at, int32_t from, double step) {
        return from + static_cast<int32_t>(std::lround(std::round((at - from) / step) * step));
    };
    const POINT release{origin.x + 50, origin.y + 58};
    // The step is 48 page units scaled by the shown size over the page's size, separately for each
    // axis, as the two ratios can differ.
    const POINT crossing{onGrid(release.x, origin.x, 300.0 * 48 / spec.width),
                         onGrid(release.y, origin.y, 400.0 * 48 / spec.height)};
    // If the release were already on a crossing, all three cases would end at the same point and
    // the test would prove nothing.
    ASSERT_TRUE(crossing.x != release.x || crossing.y != release.y) << "a release off the grid";
    const struct {
        uint16_t snapPage;
        int viewMode;
        POINT end;
    } cases[] = {{1, ViewMode::Page, crossing}, {kNoSnapPage, ViewMode::Page, release}, {1, ViewMode::Scroll, release}};
    for (const auto& c : cases) {
        host->viewMode = c.viewMode;
        RecordingTracker tracker;
        tracker.snapPage = c.snapPage;
        Move(release.x, release.y);
        Up(release.x, release.y);
        EXPECT_TRUE(tracker.Track(POINT{origin.x + 40, origin.y + 40}, TrackAxis::Free));
        // This removes the button-up that the tracker posted again; left in the queue, it would
        // end the next case's drag before its move.
        Waiting();
        EXPECT_EQ(tracker.lastPoint.x, c.end.x) << "snap page " << c.snapPage << ", view " << c.viewMode;
        EXPECT_EQ(tracker.lastPoint.y, c.end.y) << "snap page " << c.snapPage << ", view " << c.viewMode;
    }
    // The grid settings are shared by the whole program, so they are put back for the tests that
    // follow.
    gg.Reset();
}
