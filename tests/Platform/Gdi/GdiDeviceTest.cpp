#include "Platform/Gdi/GdiDevice.h"

#include <gtest/gtest.h>

// A wide line's open ends: a pen with flat caps stops at the end points, any other pen rounds them off.
TEST(GdiDeviceTest, APenWithFlatCapsEndsAtTheEndPointsAndOthersRoundTheirEnds) {
    constexpr int kLeft = 20, kRight = 80, kY = 50, kWidth = 10;
    for (bool flat : {true, false}) {
        SCOPED_TRACE(flat ? "flat" : "round");
        auto dc = GdiDC::CreateBitmap(100, 100);
        ASSERT_TRUE(dc);
        GdiPen pen;
        pen.width = kWidth;
        pen.flatCaps = flat;
        dc->NewPath();
        dc->MoveTo(kLeft, kY);
        dc->LineTo(kRight, kY);
        dc->StrokePath(pen);
        const auto ink = [&](int x, int y) { return dc->GetPixel(x, y) != 0xFFFFFFu; };
        EXPECT_TRUE(ink(kLeft + 2, kY)) << "the line itself";
        EXPECT_TRUE(ink(kRight - 2, kY));
        // Past either end by less than half the width: inside a round cap, outside a flat one.
        EXPECT_EQ(ink(kLeft - 3, kY), !flat);
        EXPECT_EQ(ink(kRight + 2, kY), !flat);
        // Beside the end and off the line's axis: outside a round cap as outside a flat one (a square cap fills it).
        EXPECT_FALSE(ink(kRight + 4, kY + 4));
    }
}
