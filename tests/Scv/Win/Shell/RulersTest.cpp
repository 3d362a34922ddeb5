// The rulers: the spacing of numbered ticks from the unit's table at the zoom, their subdivision, the rulers of a
// document window in page view with their zero at the page's corner and their ticks and numbers drawn.

#include "ProgramFixture.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Shell/Bars/Rulers.h"

#include <gtest/gtest.h>

namespace {

bool DarkAt(HWND window, int x, int y) {
    return (WindowCore::BackingPixel(window, x, y) & 0xFF) < 0x40;
}

} // namespace

TEST(RulerScale, TheFirstCandidateWideEnoughIsTakenAndSubdivided) {
    // Page units at 100 per cent on a 96-dpi screen: numbered ticks every inch, labelled 288 apart.
    const RulerScale mvpu = ComputeRulerScale(MeasurementUnit::Mvpu, 100, 96, 17);
    EXPECT_DOUBLE_EQ(mvpu.spacing, 96);
    EXPECT_EQ(mvpu.labelStep, 288);
    ASSERT_EQ(mvpu.tickCount, 12) << "2, then 4, then 12 ticks, each below 32";
    EXPECT_DOUBLE_EQ(mvpu.minorSpacing, 8);
    const uint8_t lengths[12] = {15, 2, 2, 4, 2, 2, 6, 2, 2, 4, 2, 2};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(mvpu.tickLengths[static_cast<size_t>(i)], lengths[i]) << "tick " << i;

    // Centimetres at 10 per cent: 3.78 and 18.9 pixels are too close, 37.8 is the first wide enough.
    const RulerScale cm = ComputeRulerScale(MeasurementUnit::Centimetres, 10, 96, 17);
    EXPECT_NEAR(cm.spacing, 37.78, 0.01);
    EXPECT_EQ(cm.labelStep, 10);

    const RulerScale other = ComputeRulerScale(9, 100, 96, 17);
    EXPECT_DOUBLE_EQ(other.spacing, mvpu.spacing) << "a unit outside 1-7 counts as page units";
    // Spaces at the smallest zoom: no candidate is wide enough, nothing is drawn.
    const RulerScale none = ComputeRulerScale(MeasurementUnit::EighthsOfAnInch, 1, 96, 17);
    EXPECT_EQ(none.spacing, 0);
}

class RulersTest : public SongDocumentTest {
protected:
    void SetUp() override {
        SongDocumentTest::SetUp();
        frame = Frame(document);
        CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    }
    static void Paint(HWND window) {
        ::InvalidateRect(window, nullptr, FALSE);
        ::UpdateWindow(window);
    }
    CScorvoChildFrame* frame = nullptr;
};

TEST_F(RulersTest, PageViewShowsBothRulersWithTheirZeroAtThePageCorner) {
    SVRuler* top = frame->HorizontalRuler();
    SVRuler* left = frame->VerticalRuler();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(top->IsVisible()) << "rulers start hidden";
    Command(kCmdViewRulers);
    EXPECT_TRUE(frame->RulersShown());
    EXPECT_TRUE(top->IsVisible());
    EXPECT_TRUE(left->IsVisible());
    RECT topRect, leftRect;
    top->GetWindowRect(&topRect);
    left->GetWindowRect(&leftRect);
    EXPECT_EQ(topRect.bottom - topRect.top, 17) << "as thick as the digits need";
    EXPECT_EQ(leftRect.right - leftRect.left, 17);
    // The zero lies at the page's corner as the view shows it.
    RECT page{};
    ASSERT_TRUE(GetPageDeviceRectInView(frame->GetWindowState()->view, 1, page));
    const POINT origin = frame->GetDrawOrigin();
    POINT corner{page.left + origin.x, page.top + origin.y};
    ::MapWindowPoints(View(document)->m_hWnd, top->m_hWnd, &corner, 1);
    EXPECT_EQ(top->GetZero(), corner.x + 2);
    EXPECT_EQ(top->GetPage(), 1);

    // The numbered tick at the zero reaches almost across; the minor ticks are short; the number follows.
    Paint(top->m_hWnd);
    const int zero = top->GetZero();
    const int bottom = 17 - 2;
    EXPECT_TRUE(DarkAt(top->m_hWnd, zero, bottom - 10)) << "the long tick at 0";
    EXPECT_TRUE(DarkAt(top->m_hWnd, zero + 48, bottom - 5)) << "the half-inch tick, 6 long";
    EXPECT_FALSE(DarkAt(top->m_hWnd, zero + 48, bottom - 8));
    EXPECT_FALSE(DarkAt(top->m_hWnd, zero + 8, bottom - 3)) << "a minor tick is 2 long";
    bool digit = false;
    for (int x = zero + 96 + 3; x < zero + 96 + 3 + 18 && !digit; ++x)
        for (int y = 3; y < 10 && !digit; ++y)
            digit = DarkAt(top->m_hWnd, x, y);
    EXPECT_TRUE(digit) << "288 is written after its tick";

    // Other units and zooms change the spacing at the next zero.
    frame->SetZoom(200);
    frame->UpdateRulers();
    EXPECT_DOUBLE_EQ(top->Scale().spacing, 192);
    Command(kCmdViewScrollView);
    EXPECT_FALSE(top->IsVisible()) << "rulers show in page view only";
    EXPECT_TRUE(frame->RulersShown()) << "and come back with it";
}

TEST_F(RulersTest, ThePlainRulerClassShowsNothingAndTakesClicksWithoutAction) {
    const std::u16string name = LoadWideString(ProgramString::RulerWindowClass);
    HWND ruler = CreateWindowExW(0, name.c_str(), u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, Main()->m_hWnd, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(IsWindow(ruler)) << "registered at start-up";
    EXPECT_EQ(SendMessageW(ruler, WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
    RepaintRuler(ruler);
    RECT update{};
    EXPECT_FALSE(GetUpdateRect(ruler, &update, FALSE)) << "painted at once, with nothing drawn";
    DestroyWindow(ruler);
}
