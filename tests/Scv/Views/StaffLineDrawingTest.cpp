// A five-line staff drawn into a device context: its top line at the given y or centred between two, a staff space
// apart at the drawing state's vertical scale, each line from its left end up to (not on) its right end.

#include "Scv/Views/StaffLineDrawing.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kStripWidth = 60, kStripHeight = 320;
// The zoom at which a staff space of 24 MVPU is 24 screen pixels, and one at which it rounds to none.
constexpr float kSpaceOf24 = 300, kNoSpace = 5;

class StaffLineDrawingTest : public ::testing::Test {
protected:
    void Begin(float zoom) {
        dc = GdiDC::CreateBitmap(kStripWidth, kStripHeight);
        ASSERT_TRUE(dc);
        dc->FillRect(0, 0, kStripWidth, kStripHeight, WhiteColor);
        ASSERT_TRUE(GetGState().BeginDrawingOn(dc.get(), zoom, OutputType::Screen, 0));
    }
    void TearDown() override {
        if (CurrentContext() && CurrentContext()->IsDrawing())
            GetGState().EndDrawing();
    }
    bool Dark(int x, int y) { return (dc->GetPixel(x, y) & 0xFF) < 0x80; }
    // The rows that are dark at x.
    std::vector<int> DarkRows(int x) {
        std::vector<int> rows;
        for (int y = 0; y < kStripHeight; ++y)
            if (Dark(x, y))
                rows.push_back(y);
        return rows;
    }
    std::unique_ptr<GdiDC> dc;
};

TEST_F(StaffLineDrawingTest, TheTopLineLiesAtTheGivenYOrCentredBetweenTwo) {
    struct Case {
        int32_t firstY, secondY, top;
    };
    for (const Case c : {Case{10, 0, 10}, {100, 300, 152}, {100, 301, 152}, {0, 1, -48}}) {
        Begin(kSpaceOf24);
        ASSERT_EQ(GetGState().MVPUToDeviceY(24), 24);
        EXPECT_EQ(DrawStaffLines(*dc, c.firstY, c.secondY, 5, 40), c.top) << c.firstY << " " << c.secondY;
        std::vector<int> expected;
        for (int y = c.top; y <= c.top + 4 * 24; y += 24)
            if (y >= 0)
                expected.push_back(y);
        EXPECT_EQ(DarkRows(20), expected) << c.firstY << " " << c.secondY;
        TearDown();
    }
}

TEST_F(StaffLineDrawingTest, LinesRunFromTheLeftEndUpToTheRightEnd) {
    Begin(kSpaceOf24);
    DrawStaffLines(*dc, 10, 0, 5, 40);
    for (int y : {10, 34, 58, 82, 106}) {
        EXPECT_FALSE(Dark(4, y)) << y;
        EXPECT_TRUE(Dark(5, y)) << y;
        EXPECT_TRUE(Dark(39, y)) << y;
        EXPECT_FALSE(Dark(40, y)) << "the end point is not painted, line " << y;
    }
}

TEST_F(StaffLineDrawingTest, TheSpaceFollowsTheZoom) {
    Begin(100);
    const int32_t space = GetGState().MVPUToDeviceY(24);
    ASSERT_GT(space, 0);
    DrawStaffLines(*dc, 20, 0, 0, kStripWidth);
    EXPECT_EQ(DarkRows(30), (std::vector<int>{20, 20 + space, 20 + 2 * space, 20 + 3 * space, 20 + 4 * space}));
}

TEST_F(StaffLineDrawingTest, AtASpaceOfNoPixelsAllLinesLieOnOneRow) {
    Begin(kNoSpace);
    ASSERT_EQ(GetGState().MVPUToDeviceY(24), 0);
    EXPECT_EQ(DrawStaffLines(*dc, 50, 0, 0, kStripWidth), 50);
    EXPECT_EQ(DarkRows(30), std::vector<int>{50});
}

} // namespace
