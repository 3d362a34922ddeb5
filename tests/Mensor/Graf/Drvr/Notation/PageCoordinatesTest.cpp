/*
 * Checks the arithmetic between page units and device units, and the page records it works on:
 * point and rectangle conversion, visibility tests, zoom scopes, page and margin rectangles,
 * storage per part, and the shift of a page within a view of several pages. The first test uses a
 * drawing state of its own; the visibility and zoom tests work on the shared one from GetGState,
 * and the view test fills the shared report table, so values set there are seen by the functions
 * under test without being passed in.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/PageDraw.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "support/Mensor/ScoreBuilder.h"

#include <climits>
#include <gtest/gtest.h>

class PageCoordinatesTest : public ScoreTest {};

TEST_F(PageCoordinatesTest, PagePointsAndDevicePointsConvertBothWays) {
    GState g;
    // At 288 dpi one page unit is one device unit, which leaves only the vertical flip to see:
    // page y grows upwards and device y downwards, so 50 becomes 1000 - 50 = 950.
    g.SetResolution(288, 288);
    g.SetPageHeight(1000);
    POINT device{}, page{};
    PageToDevicePoint(g, POINT{100, 50}, device);
    EXPECT_EQ(device.x, 100);
    EXPECT_EQ(device.y, 950);
    DeviceToPagePoint(g, device, page);
    EXPECT_EQ(page.x, 100);
    EXPECT_EQ(page.y, 50);
    g.SetResolution(96, 96);
    g.SetOrigin(10, 20);
    RECT deviceRect{}, back{};
    // Page rectangles have their top above their bottom in value. At 96 dpi the top of 300 units
    // becomes 100 device units, and the origin adds 20: 20 + 1000 - 100 = 920.
    PageToDeviceRect(g, RECT{0, 300, 288, 0}, deviceRect);
    EXPECT_EQ(deviceRect.left, 10);
    EXPECT_EQ(deviceRect.top, 20 + 1000 - 100);
    EXPECT_EQ(deviceRect.right, 10 + 96);
    EXPECT_EQ(deviceRect.bottom, 1020);
    DeviceToPageRect(g, deviceRect, back);
    EXPECT_EQ(back.top, 300);
    EXPECT_EQ(back.right, 288);
}

TEST_F(PageCoordinatesTest, VisibilityTestsRoundAtTheUniformScale) {
    GState& g = GetGState();
    // The edges count as visible: the range -50 to 0 only touches the left and bottom edge at 0
    // and is still drawn, while -50 to -1 is outside.
    g.visibleLeft = 0, g.visibleRight = 100, g.visibleTop = 100, g.visibleBottom = 0;
    struct Case {
        int32_t a, b;
        int32_t horizontal, vertical;
    } cases[] = {
        {10, 20, Outside::Visible, Outside::Visible},
        {101, 150, Outside::Right, Outside::Above},
        {-50, -1, Outside::Left, Outside::Below},
        {-50, 0, Outside::Visible, Outside::Visible},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOutsideHorizontally(c.a, c.b), c.horizontal) << c.a << ".." << c.b;
        EXPECT_EQ(IsOutsideVertically(c.a, c.b), c.vertical) << c.a << ".." << c.b;
    }
    // Hi-res values round before the test: -32 is -1 (left of 0), 31 is 0.
    EXPECT_EQ(IsOutsideHorizontallyHiRes(-64, -32), Outside::Left);
    EXPECT_EQ(IsOutsideHorizontallyHiRes(-64, 31), Outside::Visible);
    // At 50 %, -5 becomes -2.5 and rounds away from zero to -3.
    g.visibleLeft = -2;
    g.uniformZoom = 50;
    EXPECT_EQ(IsOutsideHorizontally(-5, -5), Outside::Left);
    // At 50 percent -4 becomes exactly -2, the left edge itself, and so stays visible.
    EXPECT_EQ(IsOutsideHorizontally(-4, -4), Outside::Visible);
    g.SetAllVisible();
    EXPECT_EQ(IsOutsideHorizontally(INT_MIN / 2, INT_MAX / 2), Outside::Visible);
}

TEST_F(PageCoordinatesTest, DrawFlagsAndScaleHelpers) {
    EXPECT_EQ(GetDrawFlags(), DrawFlag::Default);
    // Setting the flags returns the previous ones, which lets a caller put them back.
    EXPECT_EQ(SetDrawFlags(DrawFlag::HitReports), DrawFlag::Default);
    EXPECT_EQ(SetDrawFlags(DrawFlag::Default), DrawFlag::HitReports);
    // Halves round away from zero on both sides: 12.5 gives 13 and -12.5 gives -13.
    EXPECT_EQ(ScaleByPercent(25, 50), 13);
    EXPECT_EQ(ScaleByPercent(-25, 50), -13);
    // The extreme values pass through unchanged, as multiplying them by the 64 hi-res steps of a
    // unit would overflow. Ordinary values are scaled: 3 * 64 = 192.
    EXPECT_EQ(HiResTopFromPage(INT_MIN), INT_MIN);
    EXPECT_EQ(HiResBottomFromPage(INT_MAX), INT_MAX);
    EXPECT_EQ(HiResTopFromPage(3), 192);
    {
        ZoomScope zoom(200);
        EXPECT_FLOAT_EQ(GetGState().uniformZoom, 200);
        // A zoom of 0 is refused, and the end of the block must still bring back 100.
        EXPECT_FALSE(zoom.Apply(0, false));
    }
    EXPECT_FLOAT_EQ(GetGState().uniformZoom, 100);
    {
        // Scales multiply; a product of 0 changes nothing.
        ZoomScope keep;
        // The scope was opened without a zoom of its own, so it only keeps the scales to restore.
        // Each call below multiplies the current value: 50 percent of 50 percent is 25, and 200
        // percent times 150 percent is 300.
        GState& g = GetGState();
        MultiplyUniformScale(50);
        MultiplyUniformScale(50);
        EXPECT_FLOAT_EQ(g.uniformZoom, 25);
        EXPECT_FLOAT_EQ(g.xZoom, 25);
        EXPECT_FLOAT_EQ(g.yZoom, 25);
        MultiplyUniformScale(0);
        EXPECT_FLOAT_EQ(g.uniformZoom, 25);
        MultiplyFontScale(200);
        MultiplyFontScale(150);
        EXPECT_FLOAT_EQ(g.fontScaling, 300);
    }
    EXPECT_FLOAT_EQ(GetGState().uniformZoom, 100);
    // The scope restores the font scaling along with the zoom.
    EXPECT_FLOAT_EQ(GetGState().fontScaling, 100);
}

TEST_F(PageCoordinatesTest, PageRectanglesFollowTheReductionAndClampTheMargins) {
    struct Case {
        const char* name;
        // The right and top margins are negative offsets from the far edges. At 50 percent with
        // the flag set, sizes and margins are divided by the reduction: the height becomes 6000
        // and the top margin 6000 - 60 = 5940. Without the flag, or at percent 0, the page keeps
        // its full size. Crossed margins collapse: the right one at 2000 - 1000 = 1000 lies left
        // of 1500 and is moved to 1500.
        int16_t percent, flag, margLeft, margRight, margTop, margBottom;
        RECT page, margin;
    } cases[] = {
        {"full size", 100, PageFlag::ReducedSize, 25, -25, -30, 40, {0, 3000, 2000, 0}, {25, 2970, 1975, 40}},
        {"reduced by half", 50, PageFlag::ReducedSize, 25, -25, -30, 40, {0, 6000, 4000, 0}, {50, 5940, 3950, 80}},
        {"no reduction flag", 50, 0, 25, -25, -30, 40, {0, 3000, 2000, 0}, {25, 2970, 1975, 40}},
        {"percent zero", 0, PageFlag::ReducedSize, 25, -25, -30, 40, {0, 3000, 2000, 0}, {25, 2970, 1975, 40}},
        {"crossed margins", 100, 0, 1500, -1000, -2000, 1500, {0, 3000, 2000, 0}, {1500, 1500, 1500, 1500}},
    };
    for (const Case& c : cases) {
        PageSpec page;
        page.height = 3000, page.width = 2000, page.percent = c.percent, page.pageflag = c.flag;
        page.margLeft = c.margLeft, page.margRight = c.margRight, page.margTop = c.margTop;
        page.margBottom = c.margBottom;
        RECT pageRect{}, margin{};
        page.GetPageRect(pageRect);
        page.GetMarginRect(margin);
        EXPECT_EQ(pageRect.top, c.page.top) << c.name;
        EXPECT_EQ(pageRect.right, c.page.right) << c.name;
        EXPECT_EQ(margin.left, c.margin.left) << c.name;
        EXPECT_EQ(margin.top, c.margin.top) << c.name;
        EXPECT_EQ(margin.right, c.margin.right) << c.name;
        EXPECT_EQ(margin.bottom, c.margin.bottom) << c.name;
    }
}

TEST_F(PageCoordinatesTest, PagesMadeFromTheFormatTakeTheirMarginSet) {
    LayoutPageFormat format;
    format.margTopA = -100, format.margLeftA = 101, format.margBottomA = 102, format.margRightA = -103;
    format.margTopB = -200, format.margLeftB = 201, format.margBottomB = 202, format.margRightB = -203;
    format.firstPageTop = -300;
    struct Case {
        // Set B applies to odd pages when pages face each other, set A otherwise. The first-page
        // switch replaces only the top margin, and only on page 1: that page gets top -300 but
        // still left 201 from set B.
        int16_t facing, firstPage, page;
        int16_t top, left;
    } cases[] = {
        {0, 0, 3, -100, 101}, {1, 0, 3, -200, 201}, {1, 0, 2, -100, 101}, {1, 1, 1, -300, 201}, {0, 1, 2, -100, 101},
    };
    for (const Case& c : cases) {
        format.facingPages = c.facing, format.firstPageSwitch = c.firstPage;
        PageSpec page;
        page.InitFromFormat(c.page, 7, format);
        EXPECT_EQ(page.margTop, c.top) << c.page;
        EXPECT_EQ(page.margLeft, c.left) << c.page;
        EXPECT_EQ(page.stavestr, 7);
        EXPECT_EQ(page.pageflag, PageFlag::ReducedSize);
    }
    PageSpec unchanged;
    // Page numbers start at 1. For page 0 the record is left as it was, and saving, finding and
    // deleting are refused.
    unchanged.InitFromFormat(0, 7, format);
    EXPECT_EQ(unchanged.stavestr, 0);
    EXPECT_FALSE(unchanged.Save(0));
    EXPECT_FALSE(PageSpec::Exists(0));
    EXPECT_FALSE(PageSpec::Delete(0));
}

TEST_F(PageCoordinatesTest, PageStorageAndThePageCountOverAllParts) {
    ScoreBuilder().Parts(1);
    PageSpec page;
    page.InitFromFormat(1, 1, GetCurrentPageFormat());
    ASSERT_TRUE(page.Save(1));
    ASSERT_TRUE(page.Save(2));
    EXPECT_TRUE(PageSpec::Exists(2));
    // Pages belong to the current part, so these three are stored apart from the two saved for
    // part 0.
    SetCurrentPart(1, false);
    for (int16_t n = 1; n <= 3; ++n)
        ASSERT_TRUE(page.Save(n));
    SetCurrentPart(0, false);
    // The result is the largest count of a part, 3, and not the sum of 5. The count must also
    // leave the current part as it found it.
    EXPECT_EQ(CountPagesAllParts(), 3);
    EXPECT_EQ(GetCurrentPartId(), 0);
    EXPECT_TRUE(PageSpec::Delete(2));
    EXPECT_FALSE(PageSpec::Exists(2));
    // A page without a record does not count as blank.
    EXPECT_FALSE(PageSpec(2).IsBlank());
}

TEST_F(PageCoordinatesTest, RectanglesInTheViewMoveToTheirPagesPlace) {
    PageSpec page;
    page.height = 3000, page.width = 2000, page.percent = 100;
    page.margLeft = 50, page.margBottom = 60, page.margTop = -70, page.margRight = -80;
    // A reference to the shared table's own list, which the view functions read to find where a
    // page stands.
    std::vector<ArrangedPage>& shown = GetCurrentReportTable().pageObjects;
    ArrangedPage second;
    second.page = 2, second.x = 2100, second.y = -10;
    shown = {second};
    struct Case {
        int32_t page;
        // The page number only selects the shift; the size comes from the record. Only the low 16
        // bits are compared, so 0x10002 finds page 2. Page 3 and page 0 are not in the list and
        // stay unshifted.
        int32_t dx, dy;
    } cases[] = {{2, 2100, -10}, {0x10002, 2100, -10}, {3, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        RECT plain{}, moved{};
        page.GetPageRect(plain);
        GetPageRectInView(page, moved, c.page);
        EXPECT_EQ(moved.left, plain.left + c.dx);
        EXPECT_EQ(moved.right, plain.right + c.dx);
        EXPECT_EQ(moved.top, plain.top + c.dy);
        EXPECT_EQ(moved.bottom, plain.bottom + c.dy);
        page.GetMarginRect(plain);
        GetMarginRectInView(page, moved, c.page);
        EXPECT_EQ(moved.left, plain.left + c.dx);
        EXPECT_EQ(moved.right, plain.right + c.dx);
        EXPECT_EQ(moved.top, plain.top + c.dy);
        EXPECT_EQ(moved.bottom, plain.bottom + c.dy);
    }
    shown.clear();
}
