// A plug-in's request to show a measure, in the program's document window: page view turns to the page that holds
// the measure, scroll view moves to it, and a measure outside the score leaves the window where it is. The window's
// record tells the plug-in where the window stands.

#include "Win/Shell/ProgramFixture.h"

#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/PlugIns/PlugInProtocol.h"

#include <gtest/gtest.h>

using PlugInScrollTest = SongDocumentTest;

TEST_F(PlugInScrollTest, PageViewTurnsToThePageOfTheMeasure) {
    // The song's measure 5 starts page 2; each case starts from the page the one before left.
    const struct {
        int16_t measure, staff, page;
    } cases[] = {
        {5, 0, 2},  // the page of the measure, with no staff
        {9, 0, 2},  // beyond the last measure: nothing happens
        {1, 1, 1},  // a staff-measure not drawn: its page shown
        {0, 1, 1},  // measure 0: nothing happens
        {2, 1, 1},  // drawn already: the page stays
        {8, 1, 2},  // the last measure
        {-3, 0, 2}, // a negative measure: nothing happens
    };
    for (const auto& c : cases) {
        SX_ScrollTo(c.measure, c.staff, kPlugInHostVersion);
        Pump();
        EXPECT_EQ(GetCurrentPage(), c.page) << "measure " << c.measure << ", staff " << c.staff;
    }
    EXPECT_EQ(GetCurrentViewMode(), ViewMode::Page);
}

TEST_F(PlugInScrollTest, AStaffMeasureIsDrawnAfterTheMove) {
    SX_ScrollTo(6, 1, kPlugInHostVersion);
    Pump();
    EXPECT_EQ(GetCurrentPage(), 2);
    EXPECT_GE(FindIMTReport(1, 6, nullptr), 0) << "the staff-measure is among the drawn reports";
    EXPECT_LT(FindIMTReport(1, 2, nullptr), 0) << "page 1 is no longer drawn";
}

TEST_F(PlugInScrollTest, ScrollViewMovesToTheMeasure) {
    Command(kCmdViewScrollView);
    ASSERT_EQ(GetCurrentViewMode(), ViewMode::Scroll);
    SX_ScrollTo(4, 0, kPlugInHostVersion);
    Pump();
    EXPECT_EQ(GetCurrentMeasure(), 4);
    SX_ScrollTo(12, 0, kPlugInHostVersion);
    Pump();
    EXPECT_EQ(GetCurrentMeasure(), 4) << "beyond the last measure: nothing happens";
}

TEST_F(PlugInScrollTest, TheWindowRecordTellsWhereTheWindowStands) {
    SX_ScrollTo(6, 0, kPlugInHostVersion);
    SetCurrentVerticalScroll(120, 1);
    Pump();
    const int32_t vertical = GetCurrentVerticalScroll();
    ASSERT_GT(vertical, 0) << "the page is taller than the window";
    EXDocWindow2012 record{};
    ASSERT_EQ(SX_GetCurrentWindowInfo(&record, kPlugInHostVersion), 1);
    EXPECT_EQ(record.pageView, 1);
    EXPECT_EQ(record.position, 2) << "the page shown";
    EXPECT_EQ(record.scroll, vertical);
    EXPECT_EQ(record.document, document->GetDocumentKey());
}
