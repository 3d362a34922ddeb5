// The staff tool: the staff-style assignments of the drawn page are bands above their staves, stacked where they
// would overlap, selected by a click and deleted with their assignments; a staff added from the tool's button is
// one undo step with the layout it brings; a pressed staff handle makes the region and the region selects the
// handles; a dragged staff stays inside its limits and the top staff moves its system; one system's spacing goes to
// the others; styles are cleared in the parts a mode names; the key signature tool sets a key over a range in one
// undo step.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Scv/Signatures/KeySignatureDialog.h"
#include "Scv/Signatures/KeySignatureTool.h"
#include "Scv/StaffTool/StaffTool.h"
#include "Scv/StaffTool/StaffToolUtil.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace staff_tool_test {

class StaffToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m)
            b.Layer(1, m, 0, {Note(WHOLE, {16})});
        ASSERT_EQ(LoadResourceLibrary(), 0);
        previous = GetHandleList();
        SetHandleList(&handles);
        host->viewMode = ViewMode::Page;
        RespaceDocument();
    }
    void TearDown() override {
        ClearStaffStyleOverlay();
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    static int16_t MakeStyle(const char16_t* name) {
        const int16_t id = StaffStyle::GetFreeId();
        StaffStyle style;
        style.SetName(name);
        EXPECT_TRUE(style.Save(id));
        return id;
    }
    static void Assign(int16_t style, int16_t first, int16_t last, int16_t staff = 1) {
        StaffStyleAssign assign;
        assign.style = style;
        assign.range = MeasPointRange{{first, 0}, {last, kEndOfMeasure}};
        ASSERT_GE(AppendStaffStyleAssign(staff, assign), 0);
    }
    static RECT FrameOf(int16_t measure, int16_t staff = 1) {
        IMTRACKER frame;
        EXPECT_GE(FindIMTReport(staff, measure, &frame), 0);
        return ReportRectToWindow(frame.GetHiResRect());
    }
    // How far above the staff's drawn top line in the measure the lowest band ends; 0 when none is within 200 pixels.
    static int BandGapAbove(int16_t measure, int16_t staff) {
        const RECT frame = FrameOf(measure, staff);
        for (int y = frame.top; y > frame.top - 200; --y)
            if (StaffStyleAtPoint(POINT{(frame.left + frame.right) / 2, y}) != 0)
                return frame.top - y;
        return 0;
    }

    // A second staff 300 MVPU below the first, the page drawn and the tool's handles built.
    void AddSecondStaffAndHandles() {
        ASSERT_NE(AddStavesCommand(1, -300, 0), 0);
        DrawPageOneIntoReports();
        BuildStaffToolHandles();
    }
    SELECTIONS* StaffHandle(int16_t staff) {
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (IsStaffHandle(handles[i]) && HandleStaff(handles[i]) == staff)
                return &handles[i];
        return nullptr;
    }
    // A press on the staff's handle in page view as the drag begins it: the region from the handle, the handles from
    // the region, and the region down to the last staff.
    void PressStaffHandle(int16_t staff) {
        SELECTIONS* h = StaffHandle(staff);
        ASSERT_NE(h, nullptr);
        RegionFromStaffHandle(*h, false, false);
        SelectHandlesFromRegion();
        ScvRegion region(GetCurrentRegion(false));
        ExtendRegionToLastStaff(region);
        SetCurrentRegion(region.region, -1);
    }

    // A drag of the handle from the point, down by each of the moves, ended by the button's release.
    void DragHandle(SELECTIONS& h, POINT at, std::initializer_list<int> moves) {
        for (const int dy : moves)
            Move(at.x, at.y + dy);
        PostMessageW(host->view, WM_LBUTTONUP, 0, 0);
        TM_MOUSECLICK_DATA click;
        click.window = host->view;
        click.x = at.x;
        click.y = at.y;
        ASSERT_TRUE(StaffHandleClick(click, h));
        Pump();
    }

    SelectionHandleList handles;
    SelectionHandleList* previous = nullptr;
};

TEST_F(StaffToolTest, AStaffHandleSelectsItsSystemsMeasuresAndTheRegionSelectsTheHandles) {
    AddSecondStaffAndHandles();
    SELECTIONS *first = StaffHandle(1), *second = StaffHandle(2);
    ASSERT_TRUE(first && second);
    const StaffSystemSpec system(HandleSystem(*second));
    const auto list = static_cast<int16_t>(GetPageViewListID());
    struct Case {
        SELECTIONS* pressed;
        bool shift, doubleClick;
        int16_t firstSlot, lastSlot, firstMeasure, lastMeasure;
    };
    const Case cases[] = {
        {second, false, false, 2, 2, system.mestart, static_cast<int16_t>(system.mend - 1)},
        {first, true, false, 1, 2, system.mestart, static_cast<int16_t>(system.mend - 1)},
        // A region holding the pressed staff keeps its staves; a double-click takes every measure.
        {first, false, true, 1, 2, 1, 4},
    };
    for (const Case& c : cases) {
        RegionFromStaffHandle(*c.pressed, c.shift, c.doubleClick);
        const ScvRegion region(GetCurrentRegion(false));
        EXPECT_EQ(region.GetIUList(), list);
        EXPECT_EQ(region.GetStartSlot(), c.firstSlot);
        EXPECT_EQ(region.GetEndSlot(), c.lastSlot);
        EXPECT_EQ(region.GetStartMeas(), c.firstMeasure);
        EXPECT_EQ(region.GetEndMeas(), c.lastMeasure);
        EXPECT_EQ(region.GetEndDuraPos(), kEndOfMeasure);
        SelectHandlesFromRegion();
        EXPECT_EQ(first->selected, c.firstSlot == 1);
        EXPECT_EQ(second->selected, c.lastSlot == 2);
    }
}

TEST_F(StaffToolTest, InAReducedSystemEachStaffHandleStandsAtItsOwnStaff) {
    AddSecondStaffAndHandles();
    StaffSystemSpec system(1);
    ASSERT_EQ(system.ssysPercent, 100);
    system.ssysPercent = 75;
    ASSERT_TRUE(system.Save());
    DrawPageOneIntoReports();
    BuildStaffToolHandles();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    for (int16_t staff : {1, 2}) {
        IMTRACKER frame;
        ASSERT_GE(FindIMTReportByKeys(1, staff, 1, &frame), 0);
        ASSERT_LT(frame.vScale, 100);
        const RECT drawn = ReportRectToWindow(frame.GetHiResRect());
        const SELECTIONS* h = StaffHandle(staff);
        ASSERT_NE(h, nullptr);
        EXPECT_NEAR(h->y + origin.y, drawn.top, 1) << "beside the top line of staff " << staff;
        EXPECT_NEAR(h->x + origin.x, drawn.left - 12, 1) << "left of the first measure of staff " << staff;
        // The press selects the handle's own staff.
        RegionFromStaffHandle(*h, false, false);
        const ScvRegion region(GetCurrentRegion(false));
        EXPECT_EQ(SlotToInst(static_cast<uint16_t>(region.GetIUList()), region.GetStartSlot(), -1), staff);
    }
}

// A double-click in a reduced system just below the first staff as it is drawn puts the new staff between the two.
TEST_F(StaffToolTest, InAReducedSystemANewStaffGoesBelowTheStaffDrawnAboveTheClick) {
    AddSecondStaffAndHandles();
    StaffSystemSpec system(1);
    system.ssysPercent = 75;
    ASSERT_TRUE(system.Save());
    DrawPageOneIntoReports();
    host->viewMode = ViewMode::Scroll;
    IMTRACKER first;
    ASSERT_GE(FindIMTReportByKeys(1, 1, 1, &first), 0);
    const RECT drawn = ReportRectToWindow(first.GetHiResRect());
    TM_MOUSECLICK_DATA click;
    click.doubleClick = true;
    click.x = drawn.left + 20;
    click.y = drawn.bottom + 4;
    ASSERT_TRUE(AddStaffAtPoint(click));
    IULIST list(kScoreIUList);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list[0].inst, 1);
    EXPECT_EQ(list[2].inst, 2) << "the new staff stands between the first and the second";
}

TEST_F(StaffToolTest, AnInnerStaffMovesWithinItsLimitsAndTheTopStaffMovesItsSystem) {
    AddSecondStaffAndHandles();
    PressStaffHandle(2);
    int32_t up = 0, down = 0;
    GetStaffDragLimits(up, down);
    EXPECT_EQ(up, 300) << "up to the staff above";
    EXPECT_EQ(down, INT_MIN) << "the last staff goes down freely";
    ASSERT_GT(StartEditTransaction(StaffToolCaption::DragStaves), 0u);
    ASSERT_TRUE(MoveSelectedStaves(-40));
    EXPECT_EQ(IULIST(1).GetDistance(2), -340);

    PressStaffHandle(1);
    const StaffSystemSpec before(1);
    const int16_t percent = PageSpec(1).percent;
    ASSERT_NE(percent, 0);
    ASSERT_TRUE(MoveSelectedStaves(-60));
    EndEditTransaction(true, true);
    const StaffSystemSpec after(1);
    EXPECT_EQ(after.top, before.top + std::lround(-60 * before.GetStaffScale() / percent));
    EXPECT_EQ(IULIST(1).GetDistance(1), 0) << "the staves keep their places in the system";
    EXPECT_EQ(IULIST(1).GetDistance(2), -340);
}

// With live redraw each move of a staff drag moves the staves and draws the page again at once; without it the
// release moves them as far. Either way the drag is one undo step.
TEST_F(StaffToolTest, ADraggedStaffRedrawsThePageAtEachMoveUnlessLiveRedrawIsOff) {
    AddSecondStaffAndHandles();
    const int32_t before = IULIST(1).GetDistance(2);
    const int32_t moved = DeviceMoveToReportUnits(0, 20).second;
    ASSERT_LT(moved, 0);
    EXPECT_TRUE(StaffDragLiveRedraw()) << "on at start-up";
    std::vector<std::ptrdiff_t> redraws;
    for (const bool live : {true, false}) {
        SetStaffDragLiveRedraw(live);
        BuildStaffToolHandles();
        SELECTIONS* h = StaffHandle(2);
        ASSERT_NE(h, nullptr);
        const POINT origin = GetCurrentReportTable().DrawOrigin();
        const POINT at{h->x + origin.x, h->y + origin.y};
        const uint32_t steps = GetLastUndoStepNumber();
        host->log.clear();
        DragHandle(*h, at, {10, 20});
        redraws.push_back(std::count(host->log.begin(), host->log.end(), "redraw 4104"));
        EXPECT_EQ(IULIST(1).GetDistance(2), before + moved) << "live " << live;
        ASSERT_EQ(GetLastUndoStepNumber(), steps + 1);
        ASSERT_TRUE(UndoToStep(steps + 1));
        EXPECT_EQ(IULIST(1).GetDistance(2), before);
    }
    EXPECT_EQ(redraws[0] - redraws[1], 2) << "one page redraw for each of the two moves";
}

// With the grid shown, the release puts the pressed staff's handle on the nearest grid line of its page; the staves
// below move with it and each lands on its own nearest line.
TEST_F(StaffToolTest, ADraggedStaffLandsOnTheGrid) {
    AddSecondStaffAndHandles();
    ASSERT_NE(AddStavesCommand(1, -310, 0), 0);
    DrawPageOneIntoReports();
    BuildStaffToolHandles();
    PageSpec spec;
    ASSERT_TRUE(spec.Load(1));
    IMTReportTable& table = GetCurrentReportTable();
    ArrangedPage shown;
    shown.page = 1;
    shown.device = RECT{0, 0, ReportPointToWindow(spec.width, 0).x - ReportPointToWindow(0, 0).x, table.drawPageHeight};
    table.pageObjects = {shown};
    const POINT origin = table.DrawOrigin();
    GridsAndGuides& gg = GetGridsAndGuides();
    gg.showGrid = 1;
    gg.gridSpacingX = gg.gridSpacingY = 48 * 64;
    const double stepY = shown.device.bottom * 48.0 / spec.height;
    auto nearestLine = [&](int32_t y) {
        return origin.y + static_cast<int32_t>(std::lround(std::round((y - origin.y) / stepY) * stepY));
    };
    SELECTIONS* h = StaffHandle(2);
    ASSERT_TRUE(h && StaffHandle(3));
    const POINT at{h->x + origin.x, h->y + origin.y};
    const int32_t thirdAt = StaffHandle(3)->y + origin.y;
    DragHandle(*h, at, {23});
    gg.Reset();
    DrawPageOneIntoReports();
    table.pageObjects = {shown};
    BuildStaffToolHandles();
    h = StaffHandle(2);
    ASSERT_TRUE(h && StaffHandle(3));
    const int32_t line = nearestLine(at.y + 23);
    ASSERT_GT(std::abs(line - (at.y + 23)), 1) << "a grid line away from where the mouse let go";
    EXPECT_NEAR(h->y + origin.y, line, 1);
    // The third staff went down as far as the second, then onto its own nearest line.
    const int32_t carried = thirdAt + line - at.y;
    ASSERT_GT(std::abs(nearestLine(carried) - carried), 1) << "carried along, the third staff misses the grid";
    EXPECT_NEAR(StaffHandle(3)->y + origin.y, nearestLine(carried), 1);
}

// A drag that draws the page again at each move shows the bands of the dragged staff's styles above the staff where
// it now is.
TEST_F(StaffToolTest, TheBandsOfADraggedStaffFollowItAtEachRedraw) {
    AddSecondStaffAndHandles();
    Assign(MakeStyle(u"Slashes"), 1, 4, 2);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    const int gap = BandGapAbove(2, 2);
    ASSERT_GT(gap, 0);
    const int top = FrameOf(2, 2).top;
    std::vector<int> moved, gaps;
    host->onUpdate = [&](LPARAM) {
        if (!IsStaffDragRunning())
            return;
        DrawPageOneIntoReports();
        Tool(kCmdStaffTool).OnPageDrawEnd(0);
        moved.push_back(FrameOf(2, 2).top - top);
        gaps.push_back(BandGapAbove(2, 2));
    };
    SELECTIONS* h = StaffHandle(2);
    ASSERT_NE(h, nullptr);
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    DragHandle(*h, POINT{h->x + origin.x, h->y + origin.y}, {10, 20});
    host->onUpdate = nullptr;
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_NEAR(moved[0], 10, 1);
    EXPECT_NEAR(moved[1], 20, 1);
    EXPECT_EQ(gaps, (std::vector<int>{gap, gap}));
}

TEST_F(StaffToolTest, TheSpacingOfOneSystemGoesToTheRegionsOtherSystems) {
    ScoreBuilder b;
    b.Measures(40);
    ASSERT_NE(AddStavesCommand(1, -300, 0), 0);
    RespaceDocument();
    const int16_t lastSystem = StaffSystemSpec::FindSystemOfMeasure(44);
    ASSERT_GT(lastSystem, 1) << "the score needs more than one system";
    for (int16_t n = 1; n <= lastSystem; ++n)
        StaffSystemSpec(n).EnsureStaffList();
    IULIST edited(1);
    edited[1].separ = -420;
    ASSERT_TRUE(edited.SaveAll(1, false));
    IULIST last(static_cast<uint16_t>(lastSystem));
    ASSERT_EQ(last.GetSize(), 2);
    ScvRegion region;
    region.SetIUList(kScoreIUList);
    region.SetStart(2, 1, 0);
    region.SetEnd(2, 44, kEndOfMeasure);
    ASSERT_TRUE(CopySpacingToOtherSystems(region, 1, true));
    EXPECT_EQ(IULIST(static_cast<uint16_t>(lastSystem)).GetSeparation(2), -420);
    EXPECT_FALSE(CopySpacingToOtherSystems(region, 1, true)) << "nothing left to copy";
}

TEST_F(StaffToolTest, AnAppliedStyleIsTheLastItemMetatool) {
    const int16_t style = MakeStyle(u"Slashes");
    SetCurrentRegionSlots(kScoreIUList, 1, 2, 0, 1, 3, kEndOfMeasure);
    ASSERT_TRUE(ApplyStaffStyleToRegion(false, style));
    METASTAFFSTYLE last;
    ASSERT_TRUE(last.Load(kLastItemMetatool));
    EXPECT_EQ(last.style, style);
}

// Clearing in the score only, in the linked parts only, or in both: each mode reaches the parts it names.
TEST_F(StaffToolTest, ClearingStylesReachesThePartsTheModeNames) {
    const int16_t style = MakeStyle(u"Slashes");
    ScoreBuilder b;
    b.Parts(1);
    uint16_t linked = 0;
    ForEachPart([&](uint16_t part) {
        if (part != SCORE_PART_ID)
            linked = part;
        return true;
    });
    ASSERT_NE(linked, 0);
    auto countIn = [](uint16_t part) {
        const uint16_t entered = GetCurrentPartId();
        SetCurrentPart(part, false);
        const int count = CountStaffStyleAssigns(1);
        SetCurrentPart(entered, false);
        return count;
    };
    struct Case {
        int mode;
        int inScore, inPart;
    };
    for (const Case c : {Case{kStylePartModeScore, 0, 1}, Case{kStylePartModeParts, 1, 0},
                         Case{kStylePartModeAll, 0, 0}, Case{kStylePartModeCurrent, 0, 1}}) {
        SCOPED_TRACE(c.mode);
        ForEachPart([&](uint16_t) {
            Assign(style, 2, 3);
            return true;
        });
        ASSERT_EQ(countIn(SCORE_PART_ID), 1);
        ASSERT_EQ(countIn(linked), 1);
        SetCurrentRegionSlots(kScoreIUList, 1, 1, 0, 1, 4, kEndOfMeasure);
        EXPECT_TRUE(ClearStaffStyles(c.mode));
        EXPECT_EQ(countIn(SCORE_PART_ID), c.inScore);
        EXPECT_EQ(countIn(linked), c.inPart);
        ForEachPart([&](uint16_t) {
            StaffStyleAssignList none;
            none.Save(1, false);
            return true;
        });
    }
}

TEST_F(StaffToolTest, AnAssignmentIsABandAboveItsStaffAndAClickOnItDeletesIt) {
    const int16_t style = MakeStyle(u"Slashes");
    Assign(style, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    ASSERT_TRUE(IsStaffStyleOverlayBuilt());
    // The band runs from measure 2's left edge to measure 3's right edge, above the staff.
    const RECT second = FrameOf(2), third = FrameOf(3);
    const POINT inside{(second.left + third.right) / 2, 0};
    EXPECT_EQ(StaffStyleAtPoint(POINT{inside.x, second.top}), 0) << "the band stands above the staff";
    int16_t found = 0;
    int bandTop = 0;
    for (int y = second.top; y > second.top - 200 && found == 0; --y)
        if ((found = StaffStyleAtPoint(POINT{inside.x, y})) != 0)
            bandTop = y;
    ASSERT_EQ(found, style);
    EXPECT_EQ(StaffStyleAtPoint(POINT{second.left - 4, bandTop}), 0) << "measure 1 has no band";
    EXPECT_EQ(StaffStyleAtPoint(POINT{third.right + 4, bandTop}), 0) << "nor has measure 4";

    ASSERT_TRUE(SelectStaffStylesAtPoint(POINT{inside.x, bandTop}, false));
    EXPECT_EQ(FirstSelectedStaffStyle(), style);
    EXPECT_TRUE(DeleteSelectedStyleAssignments(kStylePartModeCurrent));
    EXPECT_EQ(CountStaffStyleAssigns(1), 0);
    EXPECT_FALSE(AnyStaffStyleSelected());
}

TEST_F(StaffToolTest, TheToolEmptiesItsStyleOverlay) {
    Assign(MakeStyle(u"Slashes"), 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    ASSERT_TRUE(IsStaffStyleOverlayBuilt());
    auto* tool = dynamic_cast<StaffTool*>(&GetToolTable().GetTool(kCmdStaffTool));
    ASSERT_NE(tool, nullptr);
    tool->ClearStyleOverlay();
    EXPECT_FALSE(IsStaffStyleOverlayBuilt());
}

// A paint of the view, between the begin and the end of its view update, shows the bands drawn from its own page
// drawing, a selected band still selected.
TEST_F(StaffToolTest, TheBandsStayThroughAViewUpdateWithTheirSelection) {
    const int16_t style = MakeStyle(u"Slashes");
    Assign(style, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    const int gap = BandGapAbove(2, 1);
    ASSERT_GT(gap, 0);
    const RECT frame = FrameOf(2);
    ASSERT_TRUE(SelectStaffStylesAtPoint(POINT{(frame.left + frame.right) / 2, frame.top - gap}, false));
    ScorvoTool& tool = Tool(kCmdStaffTool);
    tool.OnBeginViewUpdate(1);
    DrawPageOneIntoReports();
    tool.OnPageDrawEnd(0);
    EXPECT_EQ(BandGapAbove(2, 1), gap) << "the paint shows the band";
    EXPECT_EQ(FirstSelectedStaffStyle(), style);
    tool.OnEndViewUpdate();
    EXPECT_EQ(BandGapAbove(2, 1), gap);
    EXPECT_EQ(FirstSelectedStaffStyle(), style);
}

// A style that only changes the instrument has no band until the debug switch shows the bars of instrument changes.
TEST_F(StaffToolTest, InstrumentChangesShowTheirBarsOnlyWhenAsked) {
    const int16_t style = MakeStyle(u"Clarinet");
    StaffStyle change;
    ASSERT_TRUE(change.Load(style));
    change.SetMask(kMask3, StyleMask3::Instrument);
    ASSERT_TRUE(change.Save(style));
    Assign(style, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    const RECT second = FrameOf(2);
    auto bandAbove = [&] {
        for (int y = second.top; y > second.top - 200; --y)
            if (const int16_t at = StaffStyleAtPoint(POINT{second.left + 4, y}); at != 0)
                return at;
        return int16_t{0};
    };
    EXPECT_FALSE(ShowStyleBars());
    EXPECT_EQ(bandAbove(), 0) << "an instrument change has no bar";
    SetShowStyleBars(true);
    EXPECT_EQ(bandAbove(), style) << "the built overlay is built again with the bar";
    SetShowStyleBars(false);
    EXPECT_EQ(bandAbove(), 0);
}

TEST_F(StaffToolTest, BandsThatWouldOverlapStackTheLaterHigher) {
    const int16_t first = MakeStyle(u"One"), second = MakeStyle(u"Two");
    Assign(first, 1, 2);
    Assign(second, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    const RECT frame = FrameOf(2);
    const int x = (frame.left + frame.right) / 2;
    int lowest = 0, highest = 0;
    for (int y = frame.top; y > frame.top - 300; --y)
        if (const int16_t at = StaffStyleAtPoint(POINT{x, y}); at != 0) {
            if (lowest == 0)
                lowest = at;
            highest = at;
        }
    EXPECT_EQ(lowest, first);
    EXPECT_EQ(highest, second);
}

// The band under a point is the last one there: of two stacked bands the higher; it answers its staff and range.
TEST_F(StaffToolTest, TheBandUnderAPointAnswersItsAssignment) {
    const int16_t first = MakeStyle(u"One"), second = MakeStyle(u"Two");
    Assign(first, 1, 2);
    Assign(second, 2, 3);
    DrawPageOneIntoReports();
    BuildStaffStyleOverlay();
    STAFFSTYLELIST& list = GetStaffStyleList();
    ASSERT_EQ(list.elements.size(), 2u);
    const RECT frame = FrameOf(2);
    const int x = (frame.left + frame.right) / 2;
    int top = 0;
    for (int y = frame.top; y > frame.top - 300; --y)
        if (list.StyleAtPoint(POINT{x, y}) != 0)
            top = y;
    ASSERT_NE(top, 0);
    StaffStyleAssign assign;
    int16_t staff = 0;
    ASSERT_TRUE(list.AssignmentAtPoint(POINT{x, top}, assign, staff));
    EXPECT_EQ(int16_t{assign.style}, second);
    EXPECT_EQ(staff, 1);
    const int16_t from = assign.range.start.meas, to = assign.range.end.meas; // the record is packed
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 3);
    EXPECT_FALSE(list.AssignmentAtPoint(POINT{x, frame.bottom}, assign, staff)) << "no band on the staff itself";
    int index = -1;
    int16_t style = 0;
    EXPECT_FALSE(list.FirstSelected(index, style));
    ASSERT_TRUE(list.SelectAtPoint(POINT{x, top}, false));
    ASSERT_TRUE(list.FirstSelected(index, style));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(style, second);
    list.Erase();
    EXPECT_TRUE(list.elements.empty());
    EXPECT_EQ(list.StyleAtPoint(POINT{x, top}), 0);
}

struct RegionClearCase {
    const char* what;
    int16_t from, to;             // the assignment's measures (kLastMeasPointMeasure: open-ended)
    int16_t regionFrom, regionTo; // whole measures
    std::vector<std::pair<int16_t, int16_t>> left;
};

// Clearing a region cuts its measures out of the staff's assignments: the middle of one splits it in two; a region
// that reaches the last measure clears an open-ended assignment to its end.
TEST_F(StaffToolTest, ClearingARegionCutsItsMeasuresOutOfTheAssignments) {
    const int16_t style = MakeStyle(u"Slashes");
    const RegionClearCase cases[] = {
        {"the middle splits it", 1, 4, 2, 3, {{1, 1}, {4, 4}}},
        {"the start moves after the region", 1, 3, 1, 2, {{3, 3}}},
        {"to the last measure: open-ended", 2, kLastMeasPointMeasure, 3, 4, {{2, 2}}},
        {"all of it", 2, 3, 1, 4, {}},
    };
    for (const RegionClearCase& c : cases) {
        StaffStyleAssignList().Save(1, false);
        Assign(style, c.from, c.to);
        SetCurrentRegionSlots(kScoreIUList, 1, c.regionFrom, 0, 1, c.regionTo, kEndOfMeasure);
        EXPECT_TRUE(ClearStaffStylesInRegion(GetStoredCurrentRegion(), kStylePartModeCurrent)) << c.what;
        std::vector<std::pair<int16_t, int16_t>> left;
        StaffStyleAssign a;
        for (int i = 0; i < CountStaffStyleAssigns(1); ++i)
            if (LoadStaffStyleAssign(1, i, a)) {
                const int32_t startPos = a.range.start.pos; // the record is packed
                EXPECT_EQ(startPos, 0) << c.what;
                left.emplace_back(a.range.start.meas, a.range.end.meas);
            }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << c.what;
    }
    ClearCurrentRegion();
    EXPECT_FALSE(ClearStaffStylesInRegion(GetStoredCurrentRegion(), kStylePartModeAll)) << "an empty region";
    Assign(style, 1, 4);
    Assign(style, 3, kLastMeasPointMeasure);
    EXPECT_TRUE(ClearAllStaffStyles());
    EXPECT_EQ(CountStaffStyleAssigns(1), 0);
}

TEST_F(StaffToolTest, AStaffAddedAtTheEndIsOneUndoStep) {
    const uint32_t steps = GetLastUndoStepNumber();
    const int16_t staff = AddStavesCommand(1, -300, 0);
    ASSERT_NE(staff, 0);
    EXPECT_EQ(IULIST(kScoreIUList).GetSize(), 2);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1) << "the layout it brings is inside its step";
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(IULIST(kScoreIUList).GetSize(), 1);
}

int32_t CurrentUndoCaption() {
    DocUndoInfo info;
    EXPECT_TRUE(info.LoadCurrentStep(true));
    return info.header.type;
}

// The button's double-click with the key A held adds the third view's special staff in front of the score's
// staves there, one undo step, and shows that view; held again it adds none.
TEST_F(StaffToolTest, TheButtonsDoubleClickWithAHeldAddsTheSpecialStaffOnce) {
    const int plain = CountInstruments(kFirstSpecialIUList, kIUPlainStaff);
    const uint32_t steps = GetLastUndoStepNumber();
    StaffTool tool;
    WindowCore::SetKeyDown('A', true);
    EXPECT_TRUE(tool.OnToolButtonDoubleClick(0, 0));
    INSTUSED entry;
    const int16_t special = SlotToInst(kFirstSpecialIUList, 2, -1, &entry);
    EXPECT_TRUE(entry.IsSpecialStaff());
    EXPECT_EQ(special, kHighestSpecialStaff);
    EXPECT_TRUE(StaffSpec(special).IsSpecial());
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUPlainStaff), plain);
    EXPECT_EQ(IULIST(kScoreIUList).GetSize(), 1) << "the score's list is left alone";
    EXPECT_EQ(host->viewMode, ViewMode::Third);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(CurrentUndoCaption(), StaffToolCaption::AddSpecialStaff);

    EXPECT_TRUE(tool.OnToolButtonDoubleClick(0, 0));
    WindowCore::SetKeyDown('A', false);
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUSpecialStaff), 1);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUSpecialStaff), 0);
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUPlainStaff), plain);
}

// In the third view the special staff, which draws no measures, has a handle of its own in the others' column;
// deleting it alone is "Delete Special Staff", takes its record too and leaves the score's staves.
TEST_F(StaffToolTest, TheThirdViewsSpecialStaffIsDeletedByItsHandle) {
    ASSERT_TRUE(ToggleSpecialStaff(false));
    const int16_t special = SlotToInst(kFirstSpecialIUList, 2, -1);
    SetScrollViewListID(kFirstSpecialIUList);
    std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(600, 400);
    ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
    GetCurrentReportTable().DrawScrollView(1, nullptr, true, kFirstSpecialIUList, 100);
    GetGState().EndDrawing();
    BuildStaffToolHandles();
    SetScrollViewListID(kScoreIUList);
    SELECTIONS* h = StaffHandle(special);
    const SELECTIONS* plain = StaffHandle(1);
    ASSERT_NE(h, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(IsSpecialStaffHandle(*h));
    EXPECT_FALSE(IsSpecialStaffHandle(*plain));
    EXPECT_EQ(h->x, plain->x);
    EXPECT_LT(h->y, plain->y) << "above the score's first staff";

    SetScrollViewListID(kFirstSpecialIUList);
    h->selected = true;
    StaffTool tool;
    EXPECT_FALSE(tool.IsToolCommandEnabled(kCmdStaffStaffAttributes));
    EXPECT_FALSE(tool.IsToolCommandEnabled(kCmdStaffNewGroup));
    EXPECT_TRUE(tool.IsToolCommandEnabled(kCmdStaffDeleteStaves));
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_TRUE(DeleteStaffToolItems(true, true));
    SetScrollViewListID(kScoreIUList);
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUSpecialStaff), 0);
    EXPECT_FALSE(StaffSpec::Exists(special));
    EXPECT_EQ(IULIST(kScoreIUList).GetSize(), 1);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(CurrentUndoCaption(), StaffToolCaption::DeleteSpecialStaff);
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUSpecialStaff), 1);
    EXPECT_TRUE(StaffSpec::Exists(special));
}

TEST_F(StaffToolTest, TheSpecialStaffGoesOnlyWhenItsRemovalIsAsked) {
    ASSERT_TRUE(ToggleSpecialStaff(false));
    EXPECT_FALSE(ToggleSpecialStaff(false));
    const int plain = CountInstruments(kFirstSpecialIUList, kIUPlainStaff);
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_TRUE(ToggleSpecialStaff(true));
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUSpecialStaff), 0);
    EXPECT_EQ(CountInstruments(kFirstSpecialIUList, kIUPlainStaff), plain);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(CurrentUndoCaption(), StaffToolCaption::DeleteSpecialStaff);
}

TEST_F(StaffToolTest, AKeyGoesFromItsMeasureToTheEndInOneStep) {
    const uint32_t steps = GetLastUndoStepNumber();
    ASSERT_GT(StartEditTransaction(5128), 0u);
    ApplyKeySignature(MakeKeyWord(0, 2), 3, 4, false, true, 0, 0, true);
    EndEditTransaction(true, true);
    EXPECT_EQ(MSPEC(2).key, 0);
    EXPECT_EQ(MSPEC(3).key, 2);
    EXPECT_EQ(MSPEC(4).key, 2);
    ASSERT_TRUE(UndoToStep(steps + 1));
    EXPECT_EQ(MSPEC(3).key, 0);
}

// A key word's format id: its high byte, none for a custom key; a later key moved onto the new key's count takes
// the new key's format.
TEST_F(StaffToolTest, KeyFormatIdsAndTheLaterKeysThatMoveOntoTheNewCount) {
    for (const auto& [key, format] : {std::pair{0x0105, 1}, {0x3F00, 63}, {0x4000, -1}, {0xC000, -1}})
        EXPECT_EQ(KeyWordFormat(static_cast<uint16_t>(key)), format) << std::hex << key;
    // Measures 2 and 3 without accidentals, 4 with one sharp; the range takes one sharp of format 2 from measure 2.
    for (const int16_t m : {int16_t{2}, int16_t{3}, int16_t{4}}) {
        MSPEC measure(m);
        measure.key = static_cast<int16_t>(m == 4 ? MakeKeyWord(0, 1) : 0);
        measure.Save(m);
    }
    const uint16_t given = MakeKeyWord(2, 1);
    ApplyKeySignature(given, 2, 4, true, true, 0, 0, false);
    EXPECT_EQ(MSPEC(2).key, static_cast<int16_t>(given));
    EXPECT_EQ(MSPEC(3).key, static_cast<int16_t>(given)) << "moved onto the new count: the new key's format";
    EXPECT_EQ(MSPEC(4).key, static_cast<int16_t>(MakeKeyWord(0, 2))) << "moved past it: its own format";
}

// The measures beside an applied key are spaced again only where their key differs from the applied one.
TEST_F(StaffToolTest, AKeyRespacesTheMeasuresBesideItOnlyWhereTheirKeyDiffers) {
    constexpr int16_t kMarkedWidth = 1234;
    for (const int16_t neighbourKey : {int16_t{0}, int16_t{2}}) {
        SCOPED_TRACE(neighbourKey);
        for (int16_t m : {int16_t{2}, int16_t{4}}) {
            MSPEC beside(m);
            beside.key = neighbourKey;
            beside.measpace = kMarkedWidth;
            ASSERT_TRUE(beside.Save(m));
        }
        ApplyKeySignature(MakeKeyWord(0, 2), 3, 3, false, true, 0, 0, false);
        const bool respaced = neighbourKey != 2;
        EXPECT_EQ(MSPEC(2).measpace != kMarkedWidth, respaced);
        EXPECT_EQ(MSPEC(4).measpace != kMarkedWidth, respaced);
    }
}

// Each measure has a hit-only handle for the score's key; a staff with keys of its own has a drawn one where its
// measure holds a key.
TEST_F(StaffToolTest, TheKeyToolHasAHandleForEachMeasureOrStaffKey) {
    auto handlesOf = [this](int16_t kind) {
        std::vector<SELECTIONS> found;
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (handles[i].kind == kind)
                found.push_back(handles[i]);
        return found;
    };
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildKeySigHandles(false));
    const std::vector<SELECTIONS> measures = handlesOf(176);
    ASSERT_EQ(measures.size(), 4u);
    for (size_t i = 0; i < measures.size(); ++i) {
        EXPECT_EQ(measures[i].keyHigh, static_cast<int16_t>(i + 1));
        EXPECT_EQ(measures[i].style, HandleStyle::Invisible);
    }

    StaffSpec staff(1);
    staff.instflag |= IndependentFlag::Key;
    ASSERT_TRUE(staff.Save(1));
    ApplyKeySignature(MakeKeyWord(0, 1), 2, 2, false, true, 0, 1, false);
    DrawPageOneIntoReports();
    ASSERT_TRUE(BuildKeySigHandles(false));
    EXPECT_TRUE(handlesOf(176).empty()) << "the staff's keys are its own";
    const std::vector<SELECTIONS> keys = handlesOf(1041);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].keyHigh, 1);
    EXPECT_EQ(keys[0].keyLow, 2);
    EXPECT_EQ(keys[0].style, HandleStyle::Square);
    ASSERT_TRUE(BuildKeySigHandles(true));
    EXPECT_EQ(handlesOf(1041).at(0).style, HandleStyle::Invisible) << "hidden when the tool works for another";
}

// The staves the tool adds, and only those, are given their instruments' default sounds through the Score Manager,
// inside the edit that adds them.
TEST_F(StaffToolTest, AddedStavesAreGivenTheirDefaultSoundsInTheirEdit) {
    struct Listener : ScoreManagerListener {
        void OnDocumentChanged() override {}
        void AssignStaffDefaultSound(int16_t staff, bool isStyle) override {
            given.push_back(staff);
            styles = styles || isStyle;
            insideEdit = insideEdit && GetEditTransactionDepth() > 0;
        }
        std::vector<int16_t> given;
        bool styles = false;
        bool insideEdit = true;
    } listener;
    SetScoreManagerListener(&listener);
    const int16_t first = AddStavesCommand(2, -300, 0);
    SetScoreManagerListener(nullptr);
    ASSERT_NE(first, 0);
    std::vector<int16_t> expected;
    const IULIST list(kScoreIUList);
    for (int i = 0; i < list.GetSize(); ++i)
        if (list[i].inst != 1 && list[i].inst != 0)
            expected.push_back(list[i].inst);
    EXPECT_EQ(listener.given, expected) << "the two new staves, not the first one";
    EXPECT_EQ(listener.given.size(), 2u);
    EXPECT_FALSE(listener.styles);
    EXPECT_TRUE(listener.insideEdit);
}

} // namespace staff_tool_test
