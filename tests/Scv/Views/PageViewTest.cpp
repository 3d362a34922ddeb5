/*
 * Checks how the page view paints a two-page score: whether a paint rebuilds or replays the
 * display list, where pages land on the device, and how device and page positions convert. Tests
 * share a fixture that builds the score, lays it out once so that the pages get their records, and
 * then draws to a memory bitmap or a real window. A recording tool, registered globally, shows
 * from the messages it receives whether pages were really redrawn. Results are judged by counts of
 * display list items, rectangles and dark pixels. The graphics state, report table, current view
 * and tool are global, so a test's setup has to come before the drawing that reads it.
 */
#include "Scv/Views/PageView.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Post/GraphicExport.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/WinMessages.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <tuple>
#include <vector>

namespace {

// Records the messages the page view sends to the tool.
struct RecordingTool : ScoreViewTool {
    // Logs each message in order. The answer is true just for DrawWithoutMargin, and then just
    // with noMargin set, so by default the tool agrees to nothing and the pages keep their margin.
    bool Send(int message, intptr_t) override {
        messages.push_back(message);
        return message == ScoreViewMessage::DrawWithoutMargin && noMargin;
    }
    // With live set, a paint that asks for a mere replay still has to rebuild.
    bool ForbidsReplay() const override { return live; }
    void RedrawTimed(uint32_t) override { ++timed; }
    std::vector<int> messages;
    bool live = false, noMargin = false;
    int timed = 0;
};

// Counts the items of one type by walking the list by index; an empty list gives 0.
int CountItems(const DISPLIST& list, int32_t type) {
    int n = 0;
    for (int32_t i = 0; i < list.ItemCount(); ++i)
        n += list.Item(i)->type == type;
    return n;
}

} // namespace

// Owns the bitmap that the graphics state draws on. The state gets just a raw pointer, so dc has
// to outlive the drawing begun on it.
class PageViewTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
    }
    // A bitmap of the whole page at the resolution, drawn on as the screen.
    void BeginBitmap(int dpi) {
        PageSpec format;
        format.InitFromFormat(1, 1, GetCurrentPageFormat());
        RECT page{};
        format.GetPageRect(page);
        // Page units have y growing upward, so the rectangle's top is the page height. At 72 dpi a
        // page of 2448 by 3168 units, 288 to the inch, becomes 612 by 792 pixels.
        dc = GdiDC::CreateBitmap(page.right * dpi / MvpuPerInch, page.top * dpi / MvpuPerInch, dpi, dpi);
        ASSERT_TRUE(dc);
        GetGState().SetOutputType(OutputType::Screen);
        ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0));
        GetGState().SetOrigin(0, 0);
    }
    // Two pages of one staff: measure 5 starts page 2.
    void TwoPages() {
        ScoreBuilder b;
        b.Measures(6).Staff(1);
        for (int16_t m = 1; m <= 6; ++m)
            b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), Note(HALF, {64})});
        // The page break is a flag on the measure's own record. It is saved before the respacing
        // and the drawing below, which lay out from the stored measures; without it there would be
        // no forced second page for the count at the end to find.
        MSPEC start(5);
        start.newflag |= MeasureNewFlag::NewPage;
        ASSERT_TRUE(start.Save());
        RespaceDocument();
        // Laying the pages out once gives them their records.
        BeginBitmap(72);
        for (int16_t page = 1; page <= 2; ++page)
            GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
        // Ends the drawing begun in BeginBitmap, so that each test can begin its own on a bitmap
        // of the size and zoom it needs.
        GetGState().EndDrawing();
        ASSERT_EQ(PageSpec::CountPages(), 2);
    }
    // Draws the view onto the bitmap at the level; whether it drew.
    bool Draw(ScoreView& view, int level, bool* clickedOut = nullptr) {
        bool drawn = false, clicked = false;
        // The paint area is the whole bitmap, so no page is left out for lying outside the area to
        // be repainted.
        const RECT paint{0, 0, dc->Width(), dc->Height()};
        DrawScoreView(dc.get(), paint, level, true, drawn, true, clicked, view);
        if (clickedOut)
            *clickedOut = clicked;
        return drawn;
    }
    // Undoes the global state before the base class tears down. The registered tools are locals of
    // the test bodies, so the pointer must not stay set for the next test. A drawing still open is
    // ended while dc exists; tests that ended theirs, or never began one, skip that step.
    void TearDown() override {
        SetScoreViewTool(nullptr);
        SetPageDisplayFlags(0);
        if (dc && GetGState().current && GetGState().current->IsDrawing())
            GetGState().EndDrawing();
        ScoreTest::TearDown();
    }
    std::unique_ptr<GdiDC> dc;
};

TEST_F(PageViewTest, APaintReplaysTheRecordedListUnlessARebuildIsAsked) {
    TwoPages();
    BeginBitmap(72);
    RecordingTool tool;
    SetScoreViewTool(&tool);
    ScoreView view;
    IMTReportTable& table = GetCurrentReportTable();
    // TwoPages has already drawn through this table, so its list is emptied to make the first case
    // start without a recording.
    table.displayList.Reset();
    // The cases run in order on one view and one list: the second can replay just because the
    // first recorded. The third shows that the two checks differ: a live tool forces a rebuild at
    // level Replay, yet that redraw is not timed, as timing follows the level asked for.
    struct Case {
        const char* name;
        int level;
        bool live;
        bool rebuilds;
    } cases[] = {
        {"first paint", RedrawLevel::Rebuild, false, true},
        {"nothing asked for more", RedrawLevel::Replay, false, false},
        {"a live-drawing tool", RedrawLevel::Replay, true, true},
        {"asked to rebuild", RedrawLevel::Rebuild, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tool.messages.clear();
        tool.live = c.live;
        tool.timed = 0;
        ASSERT_TRUE(Draw(view, c.level));
        // The count becomes a bool: any PageDrawBegin means the pages were drawn anew, since a
        // replay sends none.
        const bool rebuilt = std::count(tool.messages.begin(), tool.messages.end(), ScoreViewMessage::PageDrawBegin);
        EXPECT_EQ(rebuilt, c.rebuilds);
        EXPECT_EQ(tool.timed, c.level == RedrawLevel::Rebuild ? 1 : 0) << "complete redraws are timed";
        // A fresh recording is bracketed by two screen-recording items around the page's drawing.
        EXPECT_EQ(CountItems(table.displayList, DLType::SetHardDisps), 2);
        EXPECT_EQ(table.displayList.Item(0)->type, DLType::SetHardDisps);
        EXPECT_EQ(CountItems(table.displayList, ObjectKind::Page), 1);
    }
}

TEST_F(PageViewTest, PagesDrawWhereTheArrangementPlacesThem) {
    TwoPages();
    SetPageDisplayFlags(ComposePageDisplayFlags(PageDisplay::HorizontalRow, false));
    // Letter pages at 72 units per inch and half size.
    constexpr LONG w = 2448 / 4 / 2, h = 3168 / 4 / 2;
    // With w = 306 and h = 396 the bitmap is 652 by 416 pixels: two pages side by side, the gap
    // between them and some room to spare.
    dc = GdiDC::CreateBitmap(2 * w + 40, h + 20, 72, 72);
    ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 50, OutputType::Screen, 0));
    ScoreView view;
    view.scoreZoom = 50;
    ASSERT_TRUE(Draw(view, RedrawLevel::Rebuild));
    IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.pageObjects.size(), 2u);
    EXPECT_EQ(CountItems(table.displayList, ObjectKind::Page), 2);
    dc->WritePng("pageview-TwoPages.png");
    // Staff lines of each page's first system lie inside that page's rectangle: ink in both halves.
    auto inkIn = [&](const RECT& r) {
        // Counts pixels whose lowest byte is dark. Two pixels are left off on every side, so a
        // line along the rectangle's border does not count as music.
        int ink = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                ink += (dc->GetPixel(x, y) & 0xFF) < 100;
        return ink;
    };
    for (const ArrangedPage& shown : table.pageObjects)
        EXPECT_GT(inkIn(shown.device), 200) << "page " << shown.page;
    // After the inset this looks at columns 310 to 321, well inside the gap that follows page 1's
    // 306 pixels.
    EXPECT_EQ(inkIn(RECT{w + 2, 0, w + 18, h}), 0) << "the gap between the pages";
}

// A page's device rectangle: where the table drew it; without a drawing, the printed page's while printing, else
// where the current window places it.
TEST_F(PageViewTest, APagesDeviceRectangleComesFromItsDrawingThePrinterOrTheWindow) {
    TwoPages();
    SetPageDisplayFlags(ComposePageDisplayFlags(PageDisplay::HorizontalRow, false));
    constexpr LONG w = 2448 / 4 / 2, h = 3168 / 4 / 2;
    dc = GdiDC::CreateBitmap(2 * w + 40, h + 20, 72, 72);
    ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), 50, OutputType::Screen, 0));
    ScoreView view;
    view.scoreZoom = 50;
    ASSERT_TRUE(Draw(view, RedrawLevel::Rebuild));
    IMTReportTable& table = GetCurrentReportTable();
    ASSERT_EQ(table.pageObjects.size(), 2u);
    RECT drawn{};
    // While the table holds drawn pages, the answer is the recorded rectangle; page 2 is the
    // second entry.
    ASSERT_TRUE(GetDrawnPageDeviceRect(2, drawn));
    EXPECT_EQ(drawn.left, table.pageObjects[1].device.left);
    EXPECT_EQ(drawn.bottom, table.pageObjects[1].device.bottom);
    EXPECT_FALSE(GetDrawnPageDeviceRect(3, drawn)) << "no third page, and no window to place one";

    // Without drawn pages the lookup must fall back. The planted rectangle has values no real page
    // would give, so a right edge of 3 later proves that it was the source.
    table.pageObjects.clear();
    table.pageDeviceRect = RECT{1, 2, 3, 4};
    // The view is a local, so the previous current view is kept and put back before the test ends.
    ScoreView* previous = GetCurrentViewState();
    SetCurrentViewState(&view);
    RECT placed{};
    EXPECT_TRUE(GetDrawnPageDeviceRect(2, placed)) << "placed by the window's arrangement";
    POINT lowerLeft{}, upperRight{};
    ASSERT_TRUE(GetPagePosition(view, 2, lowerLeft, upperRight));
    EXPECT_EQ(placed.left, lowerLeft.x);
    EXPECT_EQ(placed.top, upperRight.y);
    // The same call for the same page now takes the printed rectangle, although the window could
    // still place the page: the output type decides first.
    GetGState().SetOutputType(OutputType::Printer);
    RECT printed{};
    EXPECT_TRUE(GetDrawnPageDeviceRect(2, printed));
    EXPECT_EQ(printed.right, 3) << "the printed page";
    GetGState().SetOutputType(OutputType::Screen);
    SetCurrentViewState(previous);
}

// A region exported without whole pages is drawn by the page view as far as the window shows it: all of it looks as
// the page driver draws it, and a window that shows only its lower half leaves the upper half white.
TEST_F(PageViewTest, ARegionsBitmapWithoutWholePagesShowsTheWindowsVisibleArea) {
    TwoPages();
    ScoreView view;
    view.currentPage = 1;
    SetCurrentViewState(&view);
    // Rectangles in page units, with top above bottom. The lower half reaches up to 1584 of 3168
    // units, which is row 396 of 792 at 72 dpi, the same row as half below.
    const RECT page{0, 3168, 2448, 0};
    const RECT lowerHalf{0, 1584, 2448, 0};
    auto inkRows = [](GdiDC& bitmap, int from, int to) {
        int ink = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                ink += (bitmap.GetPixel(x, y) & 0xFF) < 100;
        return ink;
    };
    // The first bitmap names no visible area and serves as the reference. The second shows the
    // whole page and must match it pixel for pixel; the third may differ from it just in the upper
    // half.
    auto whole = RenderPageBitmap(1, 0, &page, 72);
    auto visible = RenderPageBitmap(1, 0, &page, 72, &page);
    auto lower = RenderPageBitmap(1, 0, &page, 72, &lowerHalf);
    ASSERT_TRUE(whole && visible && lower);
    ASSERT_EQ(visible->Width(), whole->Width());
    ASSERT_EQ(visible->Height(), whole->Height());
    const int half = whole->Height() / 2;
    EXPECT_GT(inkRows(*whole, 0, half), 200) << "the page's first system";
    int different = 0;
    for (int y = 0; y < whole->Height(); ++y)
        for (int x = 0; x < whole->Width(); ++x)
            different += whole->GetPixel(x, y) != visible->GetPixel(x, y);
    EXPECT_EQ(different, 0);
    EXPECT_EQ(inkRows(*lower, 0, half), 0) << "the window does not show the upper half";
    EXPECT_EQ(inkRows(*lower, half, lower->Height()), inkRows(*whole, half, whole->Height()));
    SetCurrentViewState(nullptr);

    // The view's rectangle in the bitmap of the region: a quarter inch in from the region's left and top edges.
    const RECT region{288, 2880, 1152, 1440}, shown{360, 2808, 1152, 1440};
    // The region in pixels at 300 dpi, with y turned to grow downward from the page height of
    // 3300: left 300, top 300, right 1200, bottom 1800. The target is relative to this box, so its
    // right and bottom are 900 and 1500.
    const RECT box{300 * 288 / 288, 3300 - 300 * 2880 / 288, 300 * 1152 / 288, 3300 - 300 * 1440 / 288};
    const RECT target = VisibleAreaTarget(region, shown, 300, box);
    EXPECT_EQ(std::make_tuple(target.left, target.top, target.right, target.bottom),
              std::make_tuple(75L, 75L, box.right - box.left, box.bottom - box.top));
}

TEST_F(PageViewTest, WindowAndPagePositionsConvertBothWays) {
    TwoPages();
    BeginBitmap(72);
    SetPageDisplayFlags(ComposePageDisplayFlags(PageDisplay::VerticalColumn, false));
    ScoreView view;
    GetGState().SetUniformScale(100, true, false);
    // The page height in pixels at 100 %, 792 at four units per pixel. Page points count up from
    // the lower left corner and device points down from the top, so page 1's origin lies at y = h.
    const LONG h = GetGState().MVPUToDeviceY(3168);
    // In the last case page 2 starts 18 pixels below page 1 and ends at 2h + 18. A point 36 pixels
    // above that end is 36 * 4 = 144 units up the page.
    struct Case {
        POINT device;
        int16_t page;
        POINT pagePoint;
    } cases[] = {
        {{0, h}, 1, {0, 0}},
        {{72, h - 72}, 1, {288, 288}},
        {{72, h + 18 + h - 36}, 2, {288, 144}},
    };
    for (const Case& c : cases) {
        int16_t page = 0;
        POINT at{};
        DeviceToPageInView(view, c.device, page, at);
        EXPECT_EQ(page, c.page) << c.device.y;
        EXPECT_EQ(at.x, c.pagePoint.x) << c.device.y;
        EXPECT_EQ(at.y, c.pagePoint.y) << c.device.y;
        // Converting back must give the very same pixel, so the cases use points that divide
        // evenly by the scale.
        POINT back{};
        PageToDeviceInView(view, c.page, c.pagePoint, back);
        EXPECT_EQ(back.x, c.device.x);
        EXPECT_EQ(back.y, c.device.y);
    }
    POINT corner{};
    // The gap is 18 pixels high: h + 5 falls inside it and belongs to no page, which is reported
    // as 0, while h + 20 is already on page 2.
    EXPECT_EQ(FindPageAtPoint(view, POINT{10, h + 5}, &corner), 0) << "in the gap below page 1";
    EXPECT_EQ(FindPageAtPoint(view, POINT{10, h + 20}, &corner), 2);
    EXPECT_EQ(corner.y, h + 18);
    POINT lowerLeft{}, upperRight{};
    ASSERT_TRUE(GetPagePosition(view, 2, lowerLeft, upperRight));
    EXPECT_EQ(lowerLeft.y, 2 * h + 18);
    EXPECT_EQ(upperRight.y, h + 18);
}

TEST_F(PageViewTest, TheOverviewShowsWhichStaffMeasuresHoldMusic) {
    ScoreBuilder b;
    b.Measures(3).Staff(1).Staff(2);
    b.Layer(1, 1, 0, {Note(WHOLE, {0})});
    b.Layer(2, 3, 0, {Note(WHOLE, {0})});
    BeginBitmap(72);
    // Recording does not keep the drawing off the bitmap: the same call fills the list compared
    // with the expected file and the pixels probed below.
    DISPLIST list;
    list.BeginRecording(100);
    DrawStaffMeasureOverview(1, RECT{0, 0, 1000, -1000});
    list.EndRecording();
    ExpectMatchesFile(list.Dump("overview"), "Scv/expected/StaffMeasureOverview.txt");
    // Squares of 30 units 40 apart (7.5 and 10 pixels at 72 units per inch): grey where a staff measure has music.
    struct Probe {
        int measure, slot;
        bool music;
    } probes[] = {{1, 1, true}, {2, 1, false}, {3, 1, false}, {1, 2, false}, {3, 2, true}};
    for (const Probe& p : probes) {
        // Each probe lies inside a square, away from its edges. Measure 3 in slot 2, for example,
        // is read at x = 24, y = 16.
        const int x = (p.measure - 1) * 10 + 4, y = p.slot * 10 - 4;
        const int level = static_cast<int>(dc->GetPixel(x, y) & 0xFF);
        EXPECT_EQ(level < 200, p.music) << "measure " << p.measure << " slot " << p.slot << " level " << level;
    }
}

namespace {
// Hands the view under test to the window procedure. While it is null, paints go to the default
// handling, as during the window's creation, when no view is set up yet.
ScoreView* paintedView = nullptr;

LRESULT ScoreViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && paintedView) {
        PaintScoreView(true, true, *paintedView);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
} // namespace

TEST_F(PageViewTest, AWindowPaintCopiesThePagesAndAClickDuringItAsksForAnotherRebuild) {
    TwoPages();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ScoreViewProc;
    wc.lpszClassName = u"scvtestscoreview";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, u"scvtestscoreview", u"score", WS_POPUP | WS_VISIBLE, 0, 0, 320, 400, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ScoreView view;
    view.window = window;
    view.scoreZoom = 40;
    paintedView = &view;
    SetCurrentViewState(&view);
    RecordingTool tool;
    SetScoreViewTool(&tool);

    // The click is posted and so waits in the queue, while UpdateWindow calls the window procedure
    // directly. The paint therefore runs with the click still pending, and the level can be
    // checked as soon as the call returns.
    PostMessageW(window, WM_LBUTTONDOWN, 0, 0);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(view.redrawLevel, RedrawLevel::Rebuild) << "the click came while drawing";
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE)) << "and was discarded";
    int ink = 0;
    // Samples every second pixel both ways, 32,000 in all.
    for (int y = 0; y < 400; y += 2)
        for (int x = 0; x < 320; x += 2)
            ink += (WindowCore::BackingPixel(window, x, y) & 0xFF) < 100;
    EXPECT_GT(ink, 100) << "the page reached the window";

    // This paint starts from the Rebuild level the interrupted one left behind. With no click
    // waiting it completes, and the level drops to Replay, which the third paint relies on.
    tool.messages.clear();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(view.redrawLevel, RedrawLevel::Replay);
    const std::vector<int> expected{ScoreViewMessage::BeginViewUpdate, ScoreViewMessage::BeginRedraw,
                                    ScoreViewMessage::PageDrawBegin,   ScoreViewMessage::DrawWithoutMargin,
                                    ScoreViewMessage::PageDrawEnd,     ScoreViewMessage::EndRedraw,
                                    ScoreViewMessage::EndViewUpdate};
    EXPECT_EQ(tool.messages, expected) << "a rebuild's messages in order";

    tool.messages.clear();
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(std::count(tool.messages.begin(), tool.messages.end(), ScoreViewMessage::PageDrawBegin), 0)
        << "a repaint replays";
    // Cleared before the window goes, so that no late paint reaches the local view.
    paintedView = nullptr;
    DestroyWindow(window);
}
