// The zoom tool: a click steps the zoom in, with Ctrl out; in page view a band of the window's shape zooms to fill
// the window; a band that never left the click is a click; the cursor follows Ctrl.

#include "Tools/ToolTestHost.h"

#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/ViewTools/Zoom.h"

#include <gtest/gtest.h>

class ZoomToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_TRUE(SelectToolByID(33061));
        host->log.clear();
    }
};

TEST_F(ZoomToolTest, AClickStepsTheZoomInAndCtrlStepsItOut) {
    Click();
    EXPECT_EQ(host->zoom, 125);
    host->zoom = 100;
    Click(true);
    EXPECT_EQ(host->zoom, 75);
    host->zoom = 1000;
    host->log.clear();
    Click();
    EXPECT_EQ(host->zoom, 1000);
    EXPECT_TRUE(host->log.empty()) << "a zoom the window refuses redraws nothing";
}

TEST_F(ZoomToolTest, ABandZoomsToFillTheWindow) {
    // The view is 600 x 400: a band 300 wide is 200 high.
    Move(150, 150);
    Move(400, 250);
    Click();
    EXPECT_EQ(host->zoom, 200);
    host->zoom = 100;
    Move(150, 150);
    Move(400, 250);
    Click(true);
    EXPECT_EQ(host->zoom, 50);
}

TEST_F(ZoomToolTest, TheBandKeepsTheWindowsShapeAndItsLimits) {
    ZoomDragRect band(host->view, POINT{100, 100}, false, 100);
    EXPECT_EQ(band.minimumWidthIn, 60);
    EXPECT_EQ(band.minimumWidthOut, 30);
    Move(130, 130);
    Move(40, 105); // left and a little down: wide and flat
    PostMessageW(host->view, WM_LBUTTONUP, 0, 0);
    band.Track(POINT{100, 100}, TrackAxis::Free);
    Pump();
    EXPECT_EQ(band.rect.left, 40);
    EXPECT_EQ(band.rect.right, 100);
    EXPECT_EQ(band.rect.top, 100);
    EXPECT_EQ(band.rect.bottom, 140) << "60 wide, so 40 high";
    // A narrow band is widened to the width that zooming in to 1000 % allows.
    ZoomDragRect narrow(host->view, POINT{100, 100}, false, 500);
    Move(130, 130);
    Move(110, 300);
    PostMessageW(host->view, WM_LBUTTONUP, 0, 0);
    narrow.Track(POINT{100, 100}, TrackAxis::Free);
    EXPECT_EQ(narrow.rect.right - narrow.rect.left, 300);
}

TEST_F(ZoomToolTest, AJitteryClickIsAClick) {
    Move(103, 102);
    Move(105, 104);
    Click();
    EXPECT_EQ(host->zoom, 125);
}

TEST_F(ZoomToolTest, TheCursorFollowsCtrl) {
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(6));
    WindowCore::SetKeyDown(VK_CONTROL, true);
    TM_MODKEY_DATA record;
    record.which = kModifierCtrl;
    record.down = true;
    EXPECT_TRUE(GetCurrentTool().OnModifierKey(&record));
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(14));
    WindowCore::SetKeyDown(VK_CONTROL, false);
    GetCurrentTool().OnModifierKey(&record);
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(6));
    host->zoom = 1000;
    GetCurrentTool().OnModifierKey(&record);
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(15));
    ASSERT_TRUE(SelectToolByID(33000));
    EXPECT_EQ(host->cursor, nullptr) << "the view's cursor comes back";
}
