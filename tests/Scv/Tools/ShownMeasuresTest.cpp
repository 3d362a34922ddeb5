// What the current window shows: the scroll view's top, the studio view's origin, the pages the report table holds
// and the staff-measure a report names scrolled into view.

#include "ToolTestHost.h"

#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Scv/Tools/ShownMeasures.h"
#include "Scv/Views/PageView.h"

#include <gtest/gtest.h>

namespace shown_measures_test {

// Checks the queries about what the current window shows, with a view state and a report table
// filled by hand instead of a drawn page. Each test sets up the view, makes it current and then
// asks. The view and the table's pages are global state to the queries, so both are reset after
// each test.
class ShownMeasuresTest : public ToolWindowTest {
protected:
    void TearDown() override {
        // The view is a member of the fixture, so the global pointer to it has to go before the
        // fixture does.
        SetCurrentViewState(nullptr);
        GetCurrentReportTable().pages.clear();
        ToolWindowTest::TearDown();
    }
    ScoreView view;
};

TEST_F(ShownMeasuresTest, TheScrollViewTopIsNeverBelowZero) {
    SetScrollViewTop(300);
    EXPECT_EQ(GetScrollViewTop(), 300);
    SetScrollViewTop(-5);
    EXPECT_EQ(GetScrollViewTop(), 0);
    EXPECT_EQ(StudioViewOrigin(true), 144);
    EXPECT_EQ(StudioViewOrigin(false), 36);
}

TEST_F(ShownMeasuresTest, WithoutPagesInTheTableOnlyThePageBarsPageIsShown) {
    view.currentPage = 3;
    SetCurrentViewState(&view);
    GetCurrentReportTable().pages.clear();
    int16_t first = 0, last = 0;
    GetShownPageRange(first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 3);
    EXPECT_TRUE(IsPageShown(3));
    EXPECT_FALSE(IsPageShown(2));
    EXPECT_FALSE(IsPageShown(4));
    // The range is packed into one number, the last page in the high 16 bits and the first in the
    // low 16: pages 3 to 3 give 196611.
    EXPECT_EQ(ShownPageRange::Capture(), (3 << 16) | 3);
}

TEST_F(ShownMeasuresTest, ThePagesOfTheTableMakeTheShownRange) {
    view.currentPage = 1;
    SetCurrentViewState(&view);
    // The pages stand out of order, so the range must come from the smallest and largest number, 2
    // and 4. The view's current page, 1, lies outside it and no longer counts.
    GetCurrentReportTable().pages = {Page_Object(4, 0, 0, 100), Page_Object(2, 0, 0, 100), Page_Object(3, 0, 0, 100)};
    int16_t first = 0, last = 0;
    GetShownPageRange(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    EXPECT_FALSE(IsPageShown(1));
    EXPECT_TRUE(IsPageShown(4));
    EXPECT_EQ(ShownPageRange::Capture(), (4 << 16) | 2);
    EXPECT_EQ(ShownPageRange::Value(), (4 << 16) | 2);
}

TEST_F(ShownMeasuresTest, InTheScrollViewTheFirstVisibleMeasureIsTheMeasureBars) {
    view.viewMode = ViewMode::Scroll;
    view.scroll.x = 7;
    SetCurrentViewState(&view);
    EXPECT_EQ(GetFirstVisibleMeasure(), 7);
    view.viewMode = ViewMode::Page;
    // The scroll position is still 7 here; in page view it is not used.
    EXPECT_EQ(GetFirstVisibleMeasure(), 1);
}

TEST_F(ShownMeasuresTest, AnIndexWithoutAReportComesBackUnchanged) {
    EXPECT_EQ(ScrollReportIntoView(12345, nullptr, true, true), 12345);
    // The empty log shows that the host was asked for nothing.
    EXPECT_EQ(host->log, std::vector<std::string>{});
}

} // namespace shown_measures_test
