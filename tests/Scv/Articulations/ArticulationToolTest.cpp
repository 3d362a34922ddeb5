// The articulation tool's handles and moves: an articulation placed automatically follows the move whatever side of
// the notes it stands on; a copied articulation has an end handle after its own, whose moves change the copy's
// length (a row) or its length and slant (a column); moving a column moves its end with it; a drag ends on the grid.

#include "Tools/ToolTestHost.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/ArticulationDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Scv/Articulations/ArticulationTool.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Views/PageView.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace articulation_tool_test {

// Joined to a position number from 0 to 3 in the cases below. The one case without it, placed by
// hand with 3 in the position bits, has sign 1: those bits do not turn the move unless this flag
// is set.
constexpr uint16_t kAuto = ArticDef::kRelativeToNotes;

struct SignCase {
    const char* what;
    uint16_t flags;
    bool stemUp;
    // The cases use 1 for a stem up, 2 for a stem down and 0 for unknown. With kByStemDirection
    // set, a code of 0 falls back on stemUp under the note side's rule, so stemUp true gives -1.
    int stemCode;
    // Factor from an upward move to the change of yOffset: at -1 the stored offset has to shrink
    // for the symbol to rise.
    int sign;
};

TEST(ArticulationMoveSign, AnAutomaticallyPlacedSymbolFollowsAnUpwardMove) {
    const SignCase cases[] = {
        {"placed by hand", 3, true, 1, 1},
        {"note side, stem up: below the notes", kAuto | 0, true, 0, -1},
        {"note side, stem down: above the notes", kAuto | 0, false, 0, 1},
        {"stem side, stem up", kAuto | 1, true, 0, 1},
        {"stem side, stem down: an upward drag lowers the offset", kAuto | 1, false, 0, -1},
        {"above", kAuto | 2, false, 0, 1},
        {"below", kAuto | 3, true, 0, 1},
        {"by a stem up", kAuto | ArticDef::kByStemDirection, false, 1, 1},
        {"by a stem down", kAuto | ArticDef::kByStemDirection, true, 2, -1},
        {"by an unknown stem: the note side's rule", kAuto | ArticDef::kByStemDirection, true, 0, -1},
        {"mode 5", kAuto | ArticDef::kByStemDirection | 1, true, 2, 1},
    };
    // Heights grow upward here, unlike window pixels. The body's top and bottom are -12 and -36
    // times 64, the same two heights that go unscaled into PlaceArticulation below.
    const ArticulationStaff staff{0, -96, 24};
    const RECT body{0, -12 * 64, 24 * 64, -36 * 64};
    for (const SignCase& c : cases) {
        ArticDef def;
        def.flags = c.flags;
        EXPECT_EQ(ArticulationMoveSign(def, c.stemUp, c.stemCode), c.sign) << c.what;
        // The mask drops kAuto, so kByStemDirection alone still goes on to the drawing check. Only
        // mode 5, which adds 1 to it, is greater, and for that case the sign alone is tested.
        if ((c.flags & (ArticDef::kByStemDirection | ArticDef::kPositionMask)) > ArticDef::kByStemDirection)
            continue;
        // The drawn symbol goes up by the move.
        ArticAssign before, after;
        before.yOffset = 10;
        // With sign 1 the offset goes from 10 to 17, with sign -1 from 10 to 3; in both cases the
        // drawn y has to come out 7 higher.
        after.yOffset = static_cast<int16_t>(10 + c.sign * 7);
        const int32_t from = PlaceArticulation(def, before, 0, -12, -36, c.stemUp, staff, &body, c.stemCode).y;
        EXPECT_EQ(PlaceArticulation(def, after, 0, -12, -36, c.stemUp, staff, &body, c.stemCode).y, from + 7) << c.what;
    }
}

// The numbers the two definitions are saved under, and by which the assignments in SetUp refer to
// them.
enum : int16_t { kRow = 1, kColumn = 2 };

// A score with two half notes in its first measure: one carries an articulation copied in a row,
// the other one copied in a column. The tests move their handles and read the stored assignments
// back, so a result passes through the handle list, the move, the store and a new drawing.
class ArticulationToolTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        ASSERT_GT(CreateDocumentSlot(), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(2).Staff(1);
        ArticDef row, column;
        row.SetMainChar('~');
        // The flags are assigned whole, so kRelativeToNotes is off for the row and the column.
        // Both count as placed by hand, and an upward move adds to yOffset in all the tests below.
        row.flags = ArticDef::kHorizontalRun;
        column.SetMainChar('.');
        column.flags = ArticDef::kVerticalRun;
        ASSERT_TRUE(row.Save(kRow) && column.Save(kColumn));
        EntrySpec high = Note(HALF, {64}), low = Note(HALF, {0});
        // The entries are marked before they are stored, but their assignments can only follow
        // afterwards, because AppendArticulationAssign needs the entry numbers that StoreEntryRun
        // returns.
        high.flags |= EntryFlag::Articulations;
        low.flags |= EntryFlag::Articulations;
        const std::vector<int32_t> run = StoreEntryRun({high, low});
        ArticAssign a;
        // For a row, run is its length to the right of its start, in MVPU.
        a.def = kRow, a.yOffset = 48, a.run = 96;
        ASSERT_GE(AppendArticulationAssign(run[0], a), 0);
        a = ArticAssign();
        // For a column, runLimit is the height of its end on the same upward scale as yOffset: it
        // starts at 72 and ends at -12. Its run, the slant, stays 0 here.
        a.def = kColumn, a.yOffset = 72, a.runLimit = -12;
        ASSERT_GE(AppendArticulationAssign(run[1], a), 0);
        StoreFrame(1, 1, 0, run);
        rowEntry = run[0], columnEntry = run[1];
        // The list in use is remembered before the fixture's own takes its place. The fixture's
        // list ends with the test, so TearDown has to put the old pointer back.
        previous = GetHandleList();
        SetHandleList(&handles);
        host->viewMode = ViewMode::Page;
        // Spacing comes before the first drawing, since the handles are placed from what the
        // drawing leaves in the reports.
        RespaceDocument();
        Redraw();
    }
    void TearDown() override {
        SetHandleList(previous);
        ToolWindowTest::TearDown();
    }
    // The order matters: the handles are built from the page as just drawn. Tests fetch their
    // handle pointers again through Handle after this call instead of keeping the old ones.
    void Redraw() {
        DrawPageOneIntoReports();
        BuildArticulationHandles();
    }
    // An articulation's own handle and its end handle share the entry number and differ only in
    // the part key. The list ends at its count or at the first handle of kind 0, whichever comes
    // first; hidden handles are passed over, and null means no match.
    SELECTIONS* Handle(int32_t entry, int16_t part) {
        for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
            if (handles[i].visible && handles[i].GetItemKey() == entry && handles[i].keys[kArticulationPartKey] == part)
                return &handles[i];
        return nullptr;
    }
    // Only the handle selected, moved by device pixels, the page drawn again.
    ArticAssign Move(int32_t entry, int16_t part, int32_t dx, int32_t dy) {
        // What is still selected from an earlier step would move too, so the selection is cleared
        // first. A positive dy goes down the window and lowers the offsets.
        handles.DeselectAllHandles();
        SELECTIONS* h = Handle(entry, part);
        // A missing handle is recorded with EXPECT because the ASSERT macros return without a
        // value and cannot stand in a function that returns one. The move is then skipped and the
        // assignment comes back as it was.
        EXPECT_NE(h, nullptr);
        if (h) {
            h->selected = true;
            EXPECT_TRUE(MoveSelectedArticulations(ArticulationCaption::Drag, dx, dy));
        }
        Redraw();
        ArticAssign a;
        EXPECT_TRUE(LoadArticulationAssign(a, entry, 0));
        return a;
    }
    // The distance is taken between two converted points, so the window's origin cancels out and
    // only the scale remains.
    static int32_t PixelsAcross(int32_t mvpu) { return ReportPointToWindow(mvpu, 0).x - ReportPointToWindow(0, 0).x; }

    SelectionHandleList handles;
    // Stays null if SetUp stops at a failed assertion before reading it; TearDown runs even then.
    SelectionHandleList* previous = nullptr;
    int32_t rowEntry = 0, columnEntry = 0;
};

TEST_F(ArticulationToolTest, ACopyHasAnEndHandleAfterItsOwn) {
    std::vector<int16_t> parts;
    for (int i = 0; i < handles.GetCount() && handles[i].kind != 0; ++i)
        parts.push_back(handles[i].keys[kArticulationPartKey]);
    using namespace ArticulationHandlePart;
    // The own handle comes first, then its end, and the row's entry stands before the column's.
    // The comparison also rules out further handles in the list.
    EXPECT_EQ(parts, (std::vector<int16_t>{Own, HorizontalEnd, Own, VerticalEnd}));
    const SELECTIONS *own = Handle(rowEntry, Own), *end = Handle(rowEntry, HorizontalEnd);
    ASSERT_TRUE(own && end);
    // At three MVPU to a pixel the row's 96 MVPU are 32 pixels.
    EXPECT_EQ(end->x - own->x, PixelsAcross(96)) << "the row's length right of its start";
    EXPECT_EQ(end->y, own->y);
    const SELECTIONS *top = Handle(columnEntry, Own), *bottom = Handle(columnEntry, VerticalEnd);
    ASSERT_TRUE(top && bottom);
    EXPECT_GT(bottom->y, top->y) << "the column's end below its start";
    EXPECT_EQ(bottom->x, top->x) << "a column without slant";
}

TEST_F(ArticulationToolTest, ARowsEndChangesItsLengthButNeverPastItsStart) {
    // The drag is slanted on purpose: 10 pixels across add 30 MVPU to the run, while the 4 pixels
    // down have to be dropped.
    const ArticAssign longer = Move(rowEntry, ArticulationHandlePart::HorizontalEnd, 10, 4);
    EXPECT_EQ(longer.run, 96 + 30) << "ten pixels of three MVPU at 100%";
    EXPECT_EQ(longer.yOffset, 48) << "the row's end moves along it only";
    // This starts from the 126 MVPU left by the first drag. 200 pixels to the left would be -600
    // MVPU, far past the start, so the length stops at 0 instead of turning negative.
    const ArticAssign none = Move(rowEntry, ArticulationHandlePart::HorizontalEnd, -200, 0);
    EXPECT_EQ(none.run, 0);
    const SELECTIONS *own = Handle(rowEntry, ArticulationHandlePart::Own),
                     *end = Handle(rowEntry, ArticulationHandlePart::HorizontalEnd);
    ASSERT_TRUE(own && end);
    // At length 0 the two handles would lie on one another. The end is set off by half a handle's
    // width so that the two still stand apart.
    EXPECT_EQ(end->x - own->x, GetHandleSizeX() / 2) << "half a handle right of the articulation's own";
}

struct ColumnCase {
    const char* what;
    int32_t right, below; // pixels from the column's own handle to where its end is dropped
    // The slant expected for one staff space, not for the column's whole height.
    int16_t run;
};

TEST_F(ArticulationToolTest, AColumnsEndSharesItsSlantOverTheStaffSpacesBetween) {
    // A staff space is 24 MVPU, or 8 pixels. Dropped 30 pixels right and 40 below, the end is 90
    // MVPU across and 120 down: 90 over 5 spaces gives 18. At 5 pixels below, the 15 MVPU count as
    // one whole space, so the run is 90. To the left, -48 MVPU over 2 spaces give -24.
    const ColumnCase cases[] = {
        {"less than a staff space below: one space", 30, 5, 90},
        {"five staff spaces below", 30, 40, 18},
        {"to the left", -16, 16, -24},
    };
    for (const ColumnCase& c : cases) {
        SELECTIONS* top = Handle(columnEntry, ArticulationHandlePart::Own);
        SELECTIONS* end = Handle(columnEntry, ArticulationHandlePart::VerticalEnd);
        ASSERT_TRUE(top && end);
        // The drop point is given from the column's own handle, but a move is measured from where
        // the end handle now stands. That place differs in each case, because a case starts from
        // the column the one before it left.
        const int32_t dx = top->x + c.right - end->x, dy = top->y + c.below - end->y;
        ArticAssign before;
        ASSERT_TRUE(LoadArticulationAssign(before, columnEntry, 0));
        const ArticAssign after = Move(columnEntry, ArticulationHandlePart::VerticalEnd, dx, dy);
        EXPECT_EQ(after.run, c.run) << c.what;
        // Window pixels grow downward and runLimit upward, hence the minus; the 3 is the MVPU in a
        // pixel.
        EXPECT_EQ(after.runLimit, before.runLimit - 3 * dy) << c.what;
        EXPECT_EQ(after.yOffset, before.yOffset) << c.what;
    }
}

TEST_F(ArticulationToolTest, AMovedColumnTakesItsEndAlong) {
    // 2 pixels right are 6 MVPU, 5 pixels up are 15. Only the own handle is selected, yet runLimit
    // must rise by the same 15, or the column would grow longer as it moves.
    const ArticAssign moved = Move(columnEntry, ArticulationHandlePart::Own, 2, -5);
    EXPECT_EQ(moved.xOffset, 6);
    EXPECT_EQ(moved.yOffset, 72 + 15);
    EXPECT_EQ(moved.runLimit, -12 + 15) << "by the same MVPU as the articulation";
    // Both handles selected: the end moves with its articulation, once.
    handles.SelectAllHandles(false);
    ASSERT_TRUE(MoveSelectedArticulations(ArticulationCaption::Nudge, 0, 1));
    ArticAssign nudged;
    ASSERT_TRUE(LoadArticulationAssign(nudged, columnEntry, 0));
    // One pixel down takes 3 MVPU from both heights, leaving 84 and 0. If the selected end were
    // also moved for itself, runLimit would come out at -3.
    EXPECT_EQ(nudged.yOffset, 72 + 15 - 3);
    EXPECT_EQ(nudged.runLimit, -12 + 15 - 3);
}

struct StepCase {
    double unitsPerPixel;
    // For a step of so many pixels: the MVPU it changes the offset by, then the pixels those MVPU
    // cover. The Y value has the opposite sign, since offsets grow upward.
    int32_t pixels, mvpuX, appliedX, mvpuY, appliedY;
};

// Every pixel of a move changes an offset by at least one MVPU, and the item moves by the pixels that MVPU cover.
TEST_F(ArticulationToolTest, EveryPixelOfANudgeMovesByAtLeastOneMVPU) {
    IMTReportTable& table = GetCurrentReportTable();
    const double savedX = table.unitsPerDeviceX, savedY = table.unitsPerDeviceY;
    // At 3 MVPU to a pixel, 10 pixels are 30 MVPU and cover the same 10 pixels. At 0.25 a single
    // pixel would be a quarter MVPU; it is raised to 1, which covers 4 pixels. A step of 0 stays 0
    // and is not raised.
    const StepCase cases[] = {
        {3, 10, 30, 10, -30, 10}, {0.25, 1, 1, 4, -1, 4}, {0.25, -1, -1, -4, 1, -4}, {0.25, 0, 0, 0, 0, 0}};
    for (const StepCase& c : cases) {
        table.unitsPerDeviceX = table.unitsPerDeviceY = c.unitsPerPixel;
        // No case expects -9, so the check shows that the applied pixels are written even for a
        // step of 0.
        int32_t ax = -9, ay = -9;
        EXPECT_EQ(PixelStepToMVPUX(c.pixels, &ax), c.mvpuX) << c.unitsPerPixel << " " << c.pixels;
        EXPECT_EQ(ax, c.appliedX) << c.unitsPerPixel << " " << c.pixels;
        EXPECT_EQ(PixelStepToMVPUY(c.pixels, &ay), c.mvpuY) << c.unitsPerPixel << " " << c.pixels;
        EXPECT_EQ(ay, c.appliedY) << c.unitsPerPixel << " " << c.pixels;
    }
    // At 1200 % a one-pixel nudge down and right of a hand-placed row still moves it.
    table.unitsPerDeviceX = table.unitsPerDeviceY = 0.25;
    handles.DeselectAllHandles();
    SELECTIONS* own = Handle(rowEntry, ArticulationHandlePart::Own);
    ASSERT_NE(own, nullptr);
    own->selected = true;
    EXPECT_TRUE(MoveSelectedArticulations(ArticulationCaption::Nudge, 1, 1));
    table.unitsPerDeviceX = savedX, table.unitsPerDeviceY = savedY;
    ArticAssign a;
    ASSERT_TRUE(LoadArticulationAssign(a, rowEntry, 0));
    // One pixel at this scale becomes one whole MVPU: to the right it adds 1 to xOffset, downward
    // it takes 1 from yOffset.
    EXPECT_EQ(a.xOffset, 1);
    EXPECT_EQ(a.yOffset, 48 - 1);
}

// After a move only the selected handles are placed again, each on its articulation as now drawn, the end of a
// copy with its own; the drag lifts the selected articulations off the page by their drawn rectangles.
TEST_F(ArticulationToolTest, TheSelectedHandlesFollowTheirDrawnArticulations) {
    handles.DeselectAllHandles();
    SELECTIONS* own = Handle(columnEntry, ArticulationHandlePart::Own);
    ASSERT_NE(own, nullptr);
    own->selected = true;
    // Kept as values, not through the pointers, because the handles are placed anew after the
    // move.
    const POINT ownAt{own->x, own->y};
    const SELECTIONS* end = Handle(columnEntry, ArticulationHandlePart::VerticalEnd);
    ASSERT_NE(end, nullptr);
    const POINT endAt{end->x, end->y};
    const POINT rowAt{Handle(rowEntry, ArticulationHandlePart::Own)->x,
                      Handle(rowEntry, ArticulationHandlePart::Own)->y};

    UpdateRectList rects;
    const std::vector<int32_t> ids = CollectSelectedArticulationRects(rects);
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0], own->values[6]) << "the report of the selected articulation";
    RECT drawn{};
    ASSERT_TRUE(rects.GetRect(0, &drawn));
    // Handles are kept relative to the drawing's origin, while the recorded rectangles include it,
    // so the origin is added before the two are compared.
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    EXPECT_TRUE(drawn.left <= own->x + origin.x && own->x + origin.x <= drawn.right);
    // The selected articulation's whole entry, which holds its note's head (a whole drag with Alt paints it too).
    UpdateRectList entries;
    AddEntryRectsOfSelection(entries);
    ASSERT_EQ(entries.Count(), 1);
    RECT entry{};
    ASSERT_TRUE(entries.GetRect(0, &entry));
    EXPECT_LT(entry.left, entry.right);
    EXPECT_LT(entry.top, entry.bottom);
    // Two spans overlap unless one ends before the other begins; only the horizontal direction is
    // checked, as the symbol may stand above or below its entry.
    EXPECT_FALSE(entry.right < drawn.left || drawn.right < entry.left) << "the articulation stands over its entry";

    ASSERT_TRUE(MoveSelectedArticulations(ArticulationCaption::Nudge, 5, -5));
    // Redraw is not used here: it would build the whole list again, and an unselected handle
    // staying where it was would prove nothing about the refresh.
    DrawPageOneIntoReports();
    RefreshSelectedArticulationHandles();
    own = Handle(columnEntry, ArticulationHandlePart::Own);
    end = Handle(columnEntry, ArticulationHandlePart::VerticalEnd);
    const SELECTIONS* row = Handle(rowEntry, ArticulationHandlePart::Own);
    ASSERT_TRUE(own && end && row);
    // 5 pixels go through the store as 15 MVPU and come back through the drawing, so a pixel is
    // allowed for rounding.
    EXPECT_NEAR(own->x - ownAt.x, 5, 1);
    EXPECT_NEAR(own->y - ownAt.y, -5, 1);
    EXPECT_EQ(end->y - own->y, endAt.y - ownAt.y) << "the column's end goes along";
    EXPECT_EQ(row->x, rowAt.x) << "an unselected handle stays";
    EXPECT_EQ(row->y, rowAt.y);
}

// The end of a drag lands the dragged handle on the nearest crossing of the shown grid, even when the drag ended
// where it began; without the grid it stays.
TEST_F(ArticulationToolTest, ADragEndsWithItsHandleOnTheGrid) {
    PageSpec spec;
    ASSERT_TRUE(spec.Load(1));
    // The page where the drawing placed it, as an arranged page of the view.
    IMTReportTable& table = GetCurrentReportTable();
    // Snapping needs to know where the page lies. The list of arranged pages is replaced by this
    // single one, its width converted from the page's own and its height taken from the drawing.
    ArrangedPage shown;
    shown.page = 1;
    shown.device = RECT{0, 0, PixelsAcross(spec.width), table.drawPageHeight};
    table.pageObjects = {shown};
    const POINT origin = table.DrawOrigin();
    const RECT page{origin.x, origin.y, origin.x + shown.device.right, origin.y + shown.device.bottom};
    GridsAndGuides& gg = GetGridsAndGuides();
    gg.showGrid = 1;
    // The spacing is stored in 64ths of an MVPU, so 48 * 64 is a grid of 48 MVPU, about 16 pixels
    // here.
    gg.gridSpacingX = gg.gridSpacingY = 48 * 64;
    // The step stays a fraction of a pixel. Rounded here, its error would be multiplied by the
    // number of grid lines between the page's edge and the handle.
    const double stepX = (page.right - page.left) * 48.0 / spec.width;
    const double stepY = (page.bottom - page.top) * 48.0 / spec.height;
    const auto onGrid = [](int32_t at, int32_t from, double step) {
        return from + static_cast<int32_t>(std::lround(std::round((at - from) / step) * step));
    };
    for (const POINT by : {POINT{0, 0}, POINT{7, 5}}) {
        handles.DeselectAllHandles();
        SELECTIONS* own = Handle(rowEntry, ArticulationHandlePart::Own);
        ASSERT_NE(own, nullptr);
        // The drop point is worked out before the move, in window pixels, because the move and the
        // new drawing change the handle it is read from.
        const POINT to{origin.x + own->x + by.x, origin.y + own->y + by.y};
        own->selected = true;
        // The last argument marks the end of the drag, which is when the handle goes to the grid.
        // The first pass moves by 0, so there the grid alone accounts for a change.
        MoveSelectedArticulations(ArticulationCaption::Drag, by.x, by.y, true);
        Redraw();
        own = Handle(rowEntry, ArticulationHandlePart::Own);
        ASSERT_NE(own, nullptr);
        EXPECT_NEAR(origin.x + own->x, onGrid(to.x, page.left, stepX), 1) << "moved by " << by.x;
        EXPECT_NEAR(origin.y + own->y, onGrid(to.y, page.top, stepY), 1) << "moved by " << by.y;
    }
    gg.showGrid = 0;
    ArticAssign before, after;
    ASSERT_TRUE(LoadArticulationAssign(before, rowEntry, 0));
    // The same empty drag with the grid hidden: nothing is reported as moved, and the offsets read
    // before and after agree.
    EXPECT_FALSE(MoveSelectedArticulations(ArticulationCaption::Drag, 0, 0, true));
    ASSERT_TRUE(LoadArticulationAssign(after, rowEntry, 0));
    EXPECT_EQ(after.xOffset, before.xOffset);
    EXPECT_EQ(after.yOffset, before.yOffset);
    // The grid settings are shared by the program, so they are put back for the tests that follow.
    gg.Reset();
}

} // namespace articulation_tool_test
