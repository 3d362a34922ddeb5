// The hand grabber: its cursor while it is active, scrolling by dragging in page and scroll view, the edges of the
// scrollable area, and the double-click that brings the remembered zoom back.

#include "Tools/ToolTestHost.h"

#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"

#include <gtest/gtest.h>

class HandGrabberTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        host->cursor = reinterpret_cast<HCURSOR>(7);
        ASSERT_TRUE(SelectToolByID(33060));
        host->log.clear();
    }
};

TEST_F(HandGrabberTest, TheHandCursorShowsWhileTheToolIsActive) {
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(13));
    host->cursor = nullptr;
    POINT point{1, 1};
    EXPECT_TRUE(GetCurrentTool().OnMouseMove(&point));
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(13));
    ASSERT_TRUE(SelectToolByID(33000));
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(7));
}

TEST_F(HandGrabberTest, DraggingInPageViewScrollsBothWaysWithinTheDocument) {
    host->scroll = ToolScrollState{300, 1000, 200, 500};
    Move(90, 60);   // left and up: the page follows the mouse
    Move(90, 100);  // back down
    Move(200, 100); // right
    EXPECT_TRUE(Click());
    EXPECT_EQ(host->scroll.vertical, 300);
    EXPECT_EQ(host->scroll.horizontal, 100);
    EXPECT_EQ(GetCapture(), nullptr);
    Move(100, 500); // down beyond the top of the document: refused
    host->scroll = ToolScrollState{0, 1000, 0, 500};
    host->log.clear();
    Click();
    EXPECT_EQ(host->scroll.vertical, 0);
    EXPECT_TRUE(host->log.empty()) << "a refused move scrolls nothing";
}

TEST_F(HandGrabberTest, InScrollViewTheHorizontalDragMovesTheOffsetUnclamped) {
    host->viewMode = 1;
    host->scroll = ToolScrollState{0, 1000, 3, 3};
    Move(160, 100);
    Click();
    EXPECT_EQ(host->scrollViewOffset, 60);
    EXPECT_EQ(host->scroll.horizontal, 3) << "the horizontal bar is not moved as in page view";
}

TEST_F(HandGrabberTest, ADoubleClickBringsTheRememberedZoomBack) {
    EXPECT_TRUE(Click(false, true));
    EXPECT_EQ(host->log, (std::vector<std::string>{"zoom back", "redraw 0"}));
    host->log.clear();
    host->zoomRemembered = false;
    Click(false, true);
    EXPECT_EQ(host->log, (std::vector<std::string>{"zoom back"}));
}
