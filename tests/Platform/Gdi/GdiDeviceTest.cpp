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

// An image keeps its transparency: painted over white, a transparent pixel leaves white, a half-covered one mixes,
// and a part of an image lands where it is asked to.
TEST(GdiDeviceTest, AnImageKeepsItsTransparencyAndPaintsItsParts) {
    const uint32_t pixels[] = {0xFF000000, 0x00000000, 0x80FF0000, 0xFF0000FF};
    auto image = GdiDC::CreateImage(2, 2, pixels);
    ASSERT_TRUE(image);
    auto page = GdiDC::CreateBitmap(10, 10);
    ASSERT_TRUE(page);
    image->PaintOnto(page->CairoContext(), 0, 0);
    EXPECT_EQ(page->GetPixel(0, 0), 0x000000u);
    EXPECT_EQ(page->GetPixel(1, 0), 0xFFFFFFu) << "transparent";
    const COLORREF mixed = page->GetPixel(0, 1);
    EXPECT_EQ(mixed & 0xFF, 0xFFu) << "red stays";
    EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 127, 2) << "half of the white shows through";
    EXPECT_EQ(page->GetPixel(1, 1), 0xFF0000u) << "blue (a COLORREF is 0x00BBGGRR)";
    image->PaintPartOnto(page->CairoContext(), 5, 5, 1, 1, 1, 1);
    EXPECT_EQ(page->GetPixel(5, 5), 0xFF0000u) << "the bottom-right pixel alone";
    EXPECT_EQ(page->GetPixel(4, 4), 0xFFFFFFu);
    EXPECT_EQ(page->GetPixel(6, 6), 0xFFFFFFu);
    EXPECT_FALSE(GdiDC::CreateImage(0, 2, pixels));
    EXPECT_FALSE(GdiDC::CreateImage(2, 2, nullptr));
}
