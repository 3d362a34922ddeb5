/*
 * Checks how pages are placed on the screen: which pages a display mode shows and at what device
 * rectangles, which page lies under a point, and what zoom fits a page into a window. Both tests
 * store four pages, then fix a 72 dpi bitmap and a 100 percent scale before measuring a page,
 * because the expected places are multiples of that measured size and of the gap.
 */
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageArrangement.h"

#include <algorithm>
#include <vector>

namespace {

// A page's place in widths and heights of a page and gaps between pages.
struct Placed {
    int16_t page;
    double widths, gapsX, heights, gapsY;
};

constexpr LONG kGap = 18;

// Four letter pages.
void FourPages() {
    // A failed save leaves only this helper, so the calling test still runs on.
    for (int16_t p = 1; p <= 4; ++p) {
        PageSpec spec;
        spec.InitFromFormat(p, 1, GetCurrentPageFormat());
        ASSERT_TRUE(spec.Save(p));
    }
}

} // namespace

TEST_F(PageLayoutTest, PagesAreArrangedAsTheDisplayModeSays) {
    FourPages();
    BeginBitmap(72);
    GetGState().SetUniformScale(100, true, false);
    // 2448 by 3168 page units are 8.5 by 11 inches at 288 to the inch, so at 72 dpi w is 612 and h
    // is 792.
    const LONG w = GetGState().MVPUToDeviceX(2448), h = GetGState().MVPUToDeviceY(3168);
    struct Case {
        const char* name;
        int mode;
        bool facing;
        int16_t first;
        // The window limits the list. In the rows case page 3 would start at 2 * w + 36, the right
        // edge, so it wraps. With a height of h + 100 a second row would show only 82 of its 792
        // units and is left out. The column case lists all four pages even for an empty window.
        RECT window;
        std::vector<Placed> expected;
    } cases[] = {
        {"one page", PageDisplay::OnePage, false, 2, {0, 0, 4 * w, 4 * h}, {{2, 0, 0, 0, 0}}},
        {"page 1 of facing pages", PageDisplay::OnePage, true, 1, {0, 0, 4 * w, 4 * h}, {{1, 0.5, 0, 0, 0}}},
        {"a spread", PageDisplay::OnePage, true, 2, {0, 0, 4 * w, 4 * h}, {{2, 0, 0, 0, 0}, {3, 1, 0, 0, 0}}},
        {"one row",
         PageDisplay::HorizontalRow,
         false,
         3,
         {0, 0, 3 * w + 3 * kGap, h},
         {{1, 0, 0, 0, 0}, {2, 1, 1, 0, 0}, {3, 2, 2, 0, 0}}},
        {"rows",
         PageDisplay::Rows,
         false,
         1,
         {0, 0, 2 * w + 2 * kGap, 3 * h},
         {{1, 0, 0, 0, 0}, {2, 1, 1, 0, 0}, {3, 0, 0, 1, 1}, {4, 1, 1, 1, 1}}},
        {"no room below",
         PageDisplay::Rows,
         false,
         1,
         {0, 0, 2 * w + 2 * kGap, h + 100},
         {{1, 0, 0, 0, 0}, {2, 1, 1, 0, 0}}},
        {"a column of spreads",
         PageDisplay::VerticalColumn,
         true,
         1,
         {0, 0, 0, 0},
         {{1, 1, 0, 0, 0}, {2, 0, 0, 1, 1}, {3, 1, 0, 1, 1}, {4, 0, 0, 2, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPageDisplayFlags(ComposePageDisplayFlags(c.mode, c.facing));
        EXPECT_EQ(IsMultiPageDisplay(), c.mode != PageDisplay::OnePage || c.facing);
        std::vector<ArrangedPage> list;
        POINT extent{};
        ArrangePages(list, c.first, 100, c.window, &extent, nullptr, false);
        // Stops the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const Placed& e = c.expected[i];
            EXPECT_EQ(list[i].page, e.page) << i;
            EXPECT_EQ(list[i].device.left, static_cast<LONG>(e.widths * w + e.gapsX * kGap)) << i;
            EXPECT_EQ(list[i].device.top, static_cast<LONG>(e.heights * h + e.gapsY * kGap)) << i;
            EXPECT_EQ(list[i].device.right - list[i].device.left, w);
            EXPECT_EQ(list[i].device.bottom - list[i].device.top, h);
        }
        // The last page need not reach furthest right: in the column of spreads page 4 stands at
        // the left, so the widest edge comes from page 1 or 3.
        LONG right = 0;
        for (const ArrangedPage& shown : list)
            right = std::max(right, shown.device.right);
        EXPECT_EQ(extent.x, right);
        EXPECT_EQ(GetGState().uniformZoom, 100) << "the scale is restored";
    }
    SetPageDisplayFlags(ComposePageDisplayFlags(PageDisplay::Rows, false));
    std::vector<ArrangedPage> list;
    ArrangePages(list, 1, 100, RECT{0, 0, 2 * w + 2 * kGap, 3 * h}, nullptr, nullptr, false);
    POINT corner{};
    // Page 4 starts at (630, 810), so the point (635, 815) lies inside it.
    EXPECT_EQ(FindPageAtPoint(list, POINT{w + kGap + 5, h + kGap + 5}, &corner), 4);
    EXPECT_EQ(corner.x, w + kGap);
    EXPECT_EQ(corner.y, h + kGap);
    EXPECT_EQ(FindPageAtPoint(list, POINT{w + 2, 5}, nullptr), 0) << "between pages";
}

TEST_F(PageLayoutTest, TheFitZoomFillsTheWindowWithinItsLimits) {
    FourPages();
    BeginBitmap(72);
    GetGState().SetUniformScale(100, true, false);
    const LONG w = GetGState().MVPUToDeviceX(2448), h = GetGState().MVPUToDeviceY(3168);
    const LONG inch = GetGState().MVPUToDeviceX(288), half = inch / 2;
    struct Case {
        bool facing;
        RECT window;
        bool widthOnly;
        bool fits;
        // Half an inch of the window stays free. For the facing case 612 units must hold two page
        // widths and one gap: (612 - 18) / 1224 is about 48.5 percent. The zoom stops at 1000, and
        // a remaining height of 71, one unit short of an inch, gives no fit.
        float zoom;
    } cases[] = {
        {false, {0, 0, w + half, h + half}, false, true, 100},
        {false, {0, 0, w + half, 3 * h}, true, true, 100},
        {false, {0, 0, 2 * w + half, h + half}, false, true, 100},           // the height decides
        {true, {0, 0, w + half, 3 * h}, true, true, 50.0f * (w - kGap) / w}, // page 1 counts twice; one gap
        {false, {0, 0, 100 * w, 100 * h}, false, true, 1000},
        {false, {0, 0, half + 100, half + 71}, false, false, 0},
    };
    for (const Case& c : cases) {
        SetPageDisplayFlags(ComposePageDisplayFlags(PageDisplay::OnePage, c.facing));
        float zoom = 0;
        EXPECT_EQ(ComputeFitZoom(1, c.window, inch, inch, zoom, c.widthOnly), c.fits) << c.window.right;
        if (c.fits) {
            EXPECT_NEAR(zoom, c.zoom, 0.1) << c.window.right;
        }
    }
}
