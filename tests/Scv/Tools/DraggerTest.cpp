// The dragger's feedback: between moves only the union of where the feedback was and where it is now reaches the
// window, from the work copy, which is then repaired from the clean copy; with no rectangle set the whole client
// area is shown again.

#include "ToolTestHost.h"

#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/Draggers.h"

#include <gtest/gtest.h>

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

} // namespace
