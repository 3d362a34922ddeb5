/*
 * Draws lines and a character in whole page units (MVPU) and in 1/64 units, and checks that both
 * land on the expected pixels. Begin sets up a bitmap at zoom 100, where three page units make one
 * pixel. The remaining tests check that zoom and font scale change and reset together, and that a
 * pen copy is complete.
 */
#include "Mensor/Output/HiResDrawing.h"
#include "DrawingFixture.h"

#include <cmath>
#include <gtest/gtest.h>

class HiResDrawingTest : public DrawingTest {};

TEST_F(HiResDrawingTest, LinesInWholeAndSixtyFourthUnitsMeetTheSamePixels) {
    // A failed assertion inside Begin returns only from Begin; this wrapper stops the test before
    // it uses a context that was not set.
    ASSERT_NO_FATAL_FAILURE(Begin(200, 100));
    context->pen.width = -1;
    // A horizontal line 20 MVPU above the page's bottom, drawn in whole units; a vertical one in 1/64 units.
    DrawLineMvpu(10, 20, 150, 20);
    DrawLineHiRes(100 * HiResPerMvpu, 40 * HiResPerMvpu, 100 * HiResPerMvpu, 90 * HiResPerMvpu);
    GState& g = GetGState();
    // Page y runs up from the bottom and bitmap rows run down, hence 100 minus the converted y: 20
    // units are 7 pixels, so row 93.
    const int across = g.MVPUToDeviceX(60), rowY = 100 - g.MVPUToDeviceY(20);
    const int columnX = g.MVPUToDeviceX(100), down = 100 - g.MVPUToDeviceY(60);
    // Either of two neighbouring pixels passes, as rounding may put the thin line on one or the
    // other.
    EXPECT_TRUE(IsInk(across, rowY) || IsInk(across, rowY - 1));
    EXPECT_TRUE(IsInk(columnX, down) || IsInk(columnX - 1, down));
    EXPECT_FALSE(IsInk(across, 100 - g.MVPUToDeviceY(60)));
}

TEST_F(HiResDrawingTest, ACharacterIsPlacedAndMeasuredInSixtyFourths) {
    ASSERT_NO_FATAL_FAILURE(Begin(200, 200));
    SetFontFromParts(0, 24, 0);
    const MENSORFONT font = GetCurrentFont();
    EXPECT_EQ(font.font, 0);
    EXPECT_EQ(font.size, 24);
    // The width in page units times 64, rounded, is what GetCharWidthHiRes must return.
    const int32_t width = static_cast<int32_t>(std::lround(GetCharWidth(*context, 207, 0) * HiResPerMvpu));
    ASSERT_GT(width, 0);
    EXPECT_EQ(GetCharWidthHiRes(207), width);
    GState& g = GetGState();
    // The advance as drawn follows the device's pixels: within one pixel of the width.
    const int32_t advance = DrawCharHiRes(207, 20 * HiResPerMvpu + HiResPerMvpu / 2, 100 * HiResPerMvpu);
    EXPECT_NEAR(advance, width, g.DeviceToHiResX(1));
    // The notehead's ink sits just right of its origin on its baseline.
    const int x = g.MVPUToDeviceX(20) + g.MVPUToDeviceX(width / HiResPerMvpu) / 2, y = 200 - g.MVPUToDeviceY(100);
    EXPECT_TRUE(IsInk(x, y) || IsInk(x, y - 1) || IsInk(x, y + 1));
}

TEST_F(HiResDrawingTest, TheZoomAndFontScaleAreSetTogetherAndResetToOneToOne) {
    ASSERT_NO_FATAL_FAILURE(Begin(100, 100));
    GState& g = GetGState();
    SetZoomAndFontScale(200, false);
    EXPECT_FLOAT_EQ(g.uniformZoom, 200);
    EXPECT_FLOAT_EQ(g.fontScaling, 200);
    // Zero changes nothing.
    SetZoomAndFontScale(0, true);
    EXPECT_FLOAT_EQ(g.uniformZoom, 200);
    // Origin and page height are made nonzero first, so that the reset can be seen to clear them.
    g.SetOrigin(12, 34);
    g.SetPageHeight(500);
    ResetDrawingScale();
    EXPECT_FLOAT_EQ(g.uniformZoom, -1);
    EXPECT_EQ(g.MVPUToDeviceX(288), 288);
    EXPECT_FLOAT_EQ(g.fontScaling, 100);
    EXPECT_EQ(g.originX, 0);
    EXPECT_EQ(g.originY, 0);
    EXPECT_EQ(g.pageHeight, 0);
}

TEST(PenRecordTest, ACopyHoldsEveryField) {
    // Fields are given values of their own, so one that is skipped in the copy shows up.
    PenStyle from;
    from.style = PenScaling::FontScaling;
    from.width = 3.5f;
    from.dash1 = 6;
    from.dash2 = 2;
    from.gray = 40;
    const int16_t attributes[6] = {1, 2, 3, 4, 5, 6};
    from.SetAttributes(attributes);
    PenStyle to;
    CopyPenRecord(to, from);
    EXPECT_EQ(to.style, from.style);
    EXPECT_FLOAT_EQ(to.width, 3.5f);
    EXPECT_FLOAT_EQ(to.dash1, 6);
    EXPECT_FLOAT_EQ(to.dash2, 2);
    EXPECT_EQ(to.gray, 40);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(to.attributes[i], attributes[i]);
}
