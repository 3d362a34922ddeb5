// Selection handles drawn into a bitmap of the view: taking one off restores the pixels under it exactly (its
// outline too), an invisible handle is never drawn, and arrow-key steps move at least one MVPU.

#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SelectionHandleDrawingTest : public CleanStateTest {
protected:
    void SetUp() override {
        CleanStateTest::SetUp();
        SetImageHandleOption(false);
        SetHandleSize(8, 8);
        page = GdiDC::CreateBitmap(40, 40);
        // A pattern, so that a wrong restore shows.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                page->FillRect(x, y, x + 1, y + 1, RGBColor(x * 6, y * 6, (x + y) % 2 ? 200 : 20));
    }
    std::vector<COLORREF> Pixels() {
        std::vector<COLORREF> all;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                all.push_back(page->GetPixel(x, y));
        return all;
    }
    std::unique_ptr<GdiDC> page;
};

TEST_F(SelectionHandleDrawingTest, TakingAHandleOffRestoresEveryPixelUnderIt) {
    const std::vector<COLORREF> before = Pixels();
    for (int32_t style : {HandleStyle::Square, HandleStyle::Diamond, HandleStyle::SmallSquare}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(style * 10 + selected);
            SELECTIONS h;
            h.x = 15, h.y = 15;
            h.style = style;
            h.selected = selected;
            DrawHandle(*page, h, POINT{5, 5});
            EXPECT_TRUE(h.drawn);
            if (style == HandleStyle::Square) {
                EXPECT_EQ(page->GetPixel(16, 20), BlackColor) << "the outline is drawn";
            }
            EXPECT_NE(Pixels(), before);
            EraseHandle(*page, h);
            EXPECT_FALSE(h.drawn);
            EXPECT_EQ(h.background, nullptr);
            EXPECT_EQ(Pixels(), before) << "no outline is left";
        }
    }
}

TEST_F(SelectionHandleDrawingTest, AnInvisibleHandleIsNeverDrawnNorSaved) {
    const std::vector<COLORREF> before = Pixels();
    SelectionHandleList list;
    const int i = list.AddHandle(0, 1, 175, 0, 0);
    list[i].x = list[i].y = 20;
    list[i].style = HandleStyle::Invisible;
    DrawListHandles(*page, list, POINT{});
    EXPECT_EQ(list[i].background, nullptr);
    EXPECT_EQ(Pixels(), before);
    list[i].style = HandleStyle::Square;
    DrawListHandles(*page, list, POINT{});
    DrawListHandles(*page, list, POINT{});
    EraseHandles(*page, list, 0, 0, false);
    EXPECT_EQ(Pixels(), before) << "drawing again first takes the handle off";
}

// While a drag shows them, dotted guide lines cross the bitmap through every drawn handle that is selected or asks
// for its guides; the others and the invisible ones get none.
TEST_F(SelectionHandleDrawingTest, GuideLinesCrossThroughTheSelectedHandlesOnly) {
    page->FillRect(0, 0, 40, 40, WhiteColor);
    SelectionHandleList list;
    const struct {
        int32_t x, y;
        bool selected, guides;
        int32_t style;
        bool lined;
    } handles[] = {
        {10, 6, true, false, HandleStyle::Square, true},
        {30, 14, false, true, HandleStyle::Square, true},
        {22, 26, false, false, HandleStyle::Square, false},
        {4, 34, true, false, HandleStyle::Invisible, false},
    };
    for (const auto& h : handles) {
        const int i = list.AddHandle(0, static_cast<int16_t>(list.GetCount() + 1), 127, 0, 0);
        list[i].x = h.x, list[i].y = h.y;
        list[i].selected = h.selected;
        list[i].showGuides = h.guides;
        list[i].style = h.style;
    }
    const POINT origin{-2, 2};
    DrawHandleGuideLines(*page, list, origin);
    for (const auto& h : handles) {
        const int x = h.x + origin.x, y = h.y + origin.y;
        // A pixel of each line far from every handle.
        EXPECT_EQ(page->GetPixel(0, y) == BlackColor, h.lined) << h.x << "," << h.y;
        EXPECT_EQ(page->GetPixel(x, 0) == BlackColor, h.lined) << h.x << "," << h.y;
        EXPECT_EQ(page->GetPixel(1, y), WhiteColor) << "dotted";
    }
    EXPECT_FALSE(HandleGuideLinesShown()) << "shown only while a drag asks for them";
}

TEST_F(SelectionHandleDrawingTest, AStepMovesAtLeastOneMVPU) {
    GetGState().SetUniformScale(1000, true, false);
    int32_t mvpu = 0;
    // 96 pixels to the inch, 288 MVPU: at 1000 % a pixel is 0.3 MVPU.
    EXPECT_EQ(MinDeviceStepX(1, &mvpu), 3);
    EXPECT_EQ(mvpu, 1);
    EXPECT_EQ(MinDeviceStepY(-1, &mvpu), -3);
    EXPECT_EQ(mvpu, 1) << "up the screen is up the page";
    EXPECT_EQ(MinDeviceStepX(0, &mvpu), 0);
    EXPECT_TRUE(IsNudgeKey(kVirtualKeyMark | VK_DOWN));
    EXPECT_FALSE(IsNudgeKey(kVirtualKeyMark | VK_HOME));
    GetGState().SetUniformScale(100, true, false);
}

// Every arrow-key nudge goes by the one nudge distance of the drag options (1/64 MVPU), at least one device pixel
// and at least one MVPU.
TEST_F(SelectionHandleDrawingTest, EveryNudgeGoesByTheDragOptionsDistance) {
    struct Case {
        int zoom;
        int32_t distance;
        int32_t key;
        int32_t subDX, subDY; // page offset, y upward
        int32_t deviceDX, deviceDY;
    };
    // 96 pixels to the inch, 288 MVPU: at 100 % a pixel is 3 MVPU (192 sub-units), at 1000 % 0.3 MVPU.
    const Case cases[] = {
        {100, kDefaultNudgeStep, kVirtualKeyMark | VK_RIGHT, 192, 0, 1, 0},
        {100, kDefaultNudgeStep, kVirtualKeyMark | VK_UP, 0, 192, 0, -1},
        {100, 320, kVirtualKeyMark | VK_RIGHT, 320, 0, 2, 0},
        {1000, 128, kVirtualKeyMark | VK_LEFT, -128, 0, -7, 0},
        {1000, 128, kVirtualKeyMark | VK_DOWN, 0, -128, 0, 7},
        {1000, 16, kVirtualKeyMark | VK_LEFT, -64, 0, -3, 0},
        {1000, -128, kVirtualKeyMark | VK_RIGHT, -128, 0, -7, 0},
        {1000, 128, kVirtualKeyMark | VK_HOME, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " distance " << c.distance << " key " << c.key);
        GetGState().SetUniformScale(c.zoom, true, false);
        SetNudgeDistance(c.distance);
        EXPECT_EQ(NudgeDX(c.key), c.deviceDX);
        EXPECT_EQ(NudgeDY(c.key), c.deviceDY);
        const NudgeOffset nudge = ComputeNudgeOffset(c.key);
        EXPECT_EQ(nudge.subDX, c.subDX);
        EXPECT_EQ(nudge.subDY, c.subDY);
        EXPECT_EQ(nudge.deviceDX, GetGState().HiResToDeviceX(c.subDX));
        EXPECT_EQ(nudge.deviceDY, -GetGState().HiResToDeviceY(c.subDY));
    }
    GetGState().SetUniformScale(100, true, false);
}

TEST_F(SelectionHandleDrawingTest, TheHandleSizeComesFromTheScreenWhenTheSettingIsMissing) {
    InitHandleSize();
    EXPECT_EQ(GetHandleSizeX(), 9) << "96 pixels per inch over 10";
    EXPECT_EQ(GetHandleSizeY(), 9);
}

} // namespace
