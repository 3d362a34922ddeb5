// The dragger's feedback: between moves only the union of where the feedback was and where it is now reaches the
// window, from the work copy, which is then repaired from the clean copy; with no rectangle set the whole client
// area is shown again. The nudge offset of an arrow key is at least one MVPU.

#include "ToolTestHost.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Views/PageView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr COLORREF kGrey = 0x808080, kBlack = 0, kWhite = 0xFFFFFF;

// A dragger whose clean copy is plain grey.
class GreyDragger : public ScvDragger {
public:
    explicit GreyDragger(HWND window) : ScvDragger(window, 100) {}
    void DrawPagePart() override { CleanCopy()->FillRect(0, 0, CleanCopy()->Width(), CleanCopy()->Height(), kGrey); }
};

class DraggerTest : public ToolWindowTest {
protected:
    // The window as white as paper.
    void WhiteWindow() {
        HDC dc = GetDC(host->view);
        WindowCore::FillSolid(dc, RECT{0, 0, 600, 400}, kWhite);
        ReleaseDC(host->view, dc);
    }
    DWORD Pixel(int x, int y) const { return WindowCore::BackingPixel(host->view, x, y) & 0xFFFFFF; }
};

TEST_F(DraggerTest, OnlyTheOldAndNewFeedbackReachTheWindowAndTheWorkCopyIsRepaired) {
    WhiteWindow();
    GreyDragger dragger(host->view);
    dragger.PrepareDrawing();
    ASSERT_NE(dragger.WorkCopy(), nullptr);
    const RECT a{10, 10, 30, 30}, b{100, 50, 120, 70};
    dragger.WorkCopy()->FillRect(a.left, a.top, a.right, a.bottom, kBlack);
    dragger.ClearUpdateRects();
    dragger.AddUpdateRect(a);
    dragger.RedrawFeedback();
    EXPECT_EQ(Pixel(20, 20), kBlack) << "the feedback shows";
    EXPECT_EQ(Pixel(200, 200), kWhite) << "nothing else reaches the window";
    EXPECT_EQ(dragger.WorkCopy()->GetPixel(20, 20) & 0xFFFFFF, kGrey) << "the work copy is clean again";

    dragger.WorkCopy()->FillRect(b.left, b.top, b.right, b.bottom, kBlack);
    dragger.ClearUpdateRects();
    dragger.AddUpdateRect(b);
    dragger.RedrawFeedback();
    EXPECT_EQ(Pixel(20, 20), kGrey) << "where the feedback was, the page shows again";
    EXPECT_EQ(Pixel(110, 60), kBlack);
    EXPECT_EQ(Pixel(200, 200), kWhite);

    // Nothing set since the last redraw: the whole client area.
    dragger.RedrawFeedback();
    EXPECT_EQ(Pixel(200, 200), kGrey);
    EXPECT_EQ(Pixel(110, 60), kGrey);
}

TEST_F(DraggerTest, ANudgeMovesAtLeastOneMVPU) {
    GState& g = GetGState();
    const ZoomRecord kept = GStateSaver::SaveZoom();
    g.SetUniformScale(100, true, false);
    const NudgeOffset right = ComputeNudgeOffset(kVirtualKeyMark | VK_RIGHT);
    EXPECT_EQ(right.deviceDX, 1);
    EXPECT_EQ(right.subDX, g.DeviceToHiResX(1));
    const NudgeOffset up = ComputeNudgeOffset(kVirtualKeyMark | VK_UP);
    EXPECT_EQ(up.deviceDY, -1);
    EXPECT_GT(up.subDY, 0) << "up the screen is up the page";
    // So large a zoom that a pixel is less than half an MVPU.
    g.SetUniformScale(1000, true, false);
    ASSERT_LT(std::abs(g.DeviceToHiResX(1)), 32);
    const NudgeOffset tiny = ComputeNudgeOffset(kVirtualKeyMark | VK_LEFT);
    EXPECT_EQ(tiny.subDX, -64);
    EXPECT_EQ(tiny.deviceDX, g.HiResToDeviceX(-64));
    GStateSaver::RestoreZoom(kept);
}

} // namespace

TEST_F(DraggerTest, TheCleanCopyOfAPageViewKeepsItsDesk) {
    ScoreView view;
    view.viewMode = ViewMode::Page;
    view.paintDesk = [](GdiDC& target, const RECT& area) {
        target.FillRect(area.left, area.top, area.right, area.bottom, kGrey);
    };
    ScoreView* previous = GetCurrentViewState();
    SetCurrentViewState(&view);
    ScvDragger dragger(host->view, 100);
    dragger.PrepareDrawing();
    SetCurrentViewState(previous);
    ASSERT_NE(dragger.CleanCopy(), nullptr);
    EXPECT_EQ(dragger.CleanCopy()->GetPixel(200, 200) & 0xFFFFFF, kGrey) << "the desk, not paper, outside the pages";
}

// The crosshair toggled in nested calls: the first show inverts its dotted lines through the point across both
// rectangles, a nested show or hide draws nothing, and the last hide takes the lines away.
TEST_F(DraggerTest, TheCrosshairIsDrawnByTheFirstShowAndTakenAwayByTheLastHide) {
    WhiteWindow();
    const POINT point{50, 41};
    const RECT a{0, 0, 60, 60}, b{40, 20, 160, 120};
    EXPECT_TRUE(ToggleCrosshair(host->view, point, a, b, true));
    EXPECT_EQ(Pixel(point.x, 1), kBlack) << "the vertical line from the top of the union";
    EXPECT_EQ(Pixel(157, point.y), kBlack) << "the horizontal line to the right of the union";
    EXPECT_EQ(Pixel(point.x, 2), kWhite) << "dotted";
    EXPECT_FALSE(ToggleCrosshair(host->view, point, a, b, true));
    EXPECT_FALSE(ToggleCrosshair(host->view, point, a, b, false));
    EXPECT_EQ(Pixel(point.x, 1), kBlack) << "still shown while one show is left";
    EXPECT_TRUE(ToggleCrosshair(host->view, point, a, b, false));
    EXPECT_EQ(Pixel(point.x, 1), kWhite);
    EXPECT_EQ(Pixel(157, point.y), kWhite);
    EXPECT_FALSE(ToggleCrosshair(host->view, point, a, b, false)) << "a hide without a show draws nothing";
}

// The page's display list records what a tool draws into it, unless a list records already; its end says whether
// something was recorded.
TEST_F(DraggerTest, ThePagesDisplayListRecordsOnceAndTellsWhetherItChanged) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    list.Reset();
    ASSERT_TRUE(ScvDragHelper::BeginPageRecording(100));
    EXPECT_EQ(list.GetState(), DisplayListState::Recording);
    EXPECT_FALSE(ScvDragHelper::BeginPageRecording(100)) << "already recording";
    EXPECT_FALSE(ScvDragHelper::EndPageRecording()) << "nothing was drawn";
    ASSERT_TRUE(ScvDragHelper::BeginPageRecording(100));
    BeginObjectMarker(ObjectKind::Chord, kNewMarker);
    AppendDisplayItem(DLDATA_LINE(DLType::Line, {0, 0, 10, 0, 1, PenStyle()}), nullptr);
    AddDisplayListMarkerEnd();
    EXPECT_TRUE(ScvDragHelper::EndPageRecording());
    EXPECT_EQ(list.ObjectCount(), 1);
    EXPECT_NE(list.GetState(), DisplayListState::Recording);
}

// A recorder appends to the page's list and names what it recorded; inside a running recording it only names.
TEST_F(DraggerTest, ARecorderNamesTheItemsItRecorded) {
    DISPLIST& list = GetCurrentReportTable().displayList;
    list.Reset();
    const auto drawObject = [] {
        const MarkerKey key = BeginObjectMarker(ObjectKind::Chord, kNewMarker);
        AppendDisplayItem(DLDATA_LINE(DLType::Line, {0, 0, 10, 0, 1, PenStyle()}), nullptr);
        AddDisplayListMarkerEnd();
        return key.id;
    };
    ScvRecorder first;
    ASSERT_TRUE(first.Begin(100));
    const uint32_t a = drawObject();
    ScvRecorder inner;
    EXPECT_FALSE(inner.Begin(100)) << "one recording at a time";
    const uint32_t b = drawObject();
    std::vector<uint32_t> innerIds;
    inner.End(innerIds);
    EXPECT_EQ(list.GetState(), DisplayListState::Recording) << "the running recording goes on";
    EXPECT_NE(std::find(innerIds.begin(), innerIds.end(), b), innerIds.end());
    EXPECT_EQ(std::find(innerIds.begin(), innerIds.end(), a), innerIds.end());
    std::vector<uint32_t> ids;
    first.End(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), a), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), b), ids.end());
    EXPECT_NE(list.GetState(), DisplayListState::Recording);
    EXPECT_EQ(list.ObjectCount(), 2);
}

namespace {

// A line of the page's list as its own object, 600 MVPU long and 30 wide at the height; its object id.
uint32_t RecordLine(float y) {
    PenStyle pen;
    pen.width = 30;
    const MarkerKey key = BeginObjectMarker(ObjectKind::Chord, kNewMarker);
    AppendDisplayItem(DLDATA_LINE(DLType::Line, {300, y, 900, y, 1, pen}), nullptr);
    AddDisplayListMarkerEnd();
    return key.id;
}

// The darkest pixel of the work copy's column at x between two heights.
bool DarkBetween(GdiDC& dc, int x, int top, int bottom) {
    for (int y = top; y < bottom; ++y)
        if ((dc.GetPixel(x, y) & 0xFF) < 0x80)
            return true;
    return false;
}

} // namespace

// A dragged item is lifted off the clean copy, and drawn into the work copy moved by the mouse's offset while the
// rest of the page stays where it is.
TEST_F(DraggerTest, LiftedItemsFollowTheMouseAndTheRestStays) {
    IMTReportTable& table = GetCurrentReportTable();
    // A letter page at 96 dpi: its height in device pixels, 3168 page units.
    table.drawOriginX = 0, table.drawOriginY = 0, table.drawPageHeight = 1056;
    DISPLIST& list = table.displayList;
    list.Reset();
    ASSERT_TRUE(ScvDragHelper::BeginPageRecording(100));
    const uint32_t lifted = RecordLine(3168 - 300);
    RecordLine(3168 - 900);
    ScvDragHelper::EndPageRecording();
    ScvObjectDragger dragger({static_cast<int32_t>(lifted)}, host->view, 100);
    dragger.PrepareDrawing();
    ASSERT_NE(dragger.WorkCopy(), nullptr);
    GdiDC& work = *dragger.WorkCopy();
    // At 100 % a page unit is a third of a pixel: the lines stand near y 100 and 300.
    EXPECT_FALSE(DarkBetween(work, 200, 90, 110)) << "the dragged line is lifted off the page";
    EXPECT_TRUE(DarkBetween(work, 200, 290, 310)) << "the other line stays";
    dragger.DrawLiftedItems(0, 60);
    EXPECT_TRUE(DarkBetween(work, 200, 150, 170)) << "drawn 60 pixels lower";
    EXPECT_FALSE(DarkBetween(work, 200, 90, 110));
    EXPECT_TRUE(DarkBetween(work, 200, 290, 310));
}
