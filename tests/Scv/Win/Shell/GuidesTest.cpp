// Grids and guides in a document window: a click on a ruler adds a guide as one undoable step and the ruler marks
// it; a click on a guide in the page view selects it and a click elsewhere drops it; a drag moves it as one step;
// the grid is drawn over the page; the guides are saved with the document and come back when it is opened again.

#include "ProgramFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Views/PageView.h"
#include "Scv/Win/Shell/Bars/Rulers.h"

#include <gtest/gtest.h>

#include <vector>

namespace guides_test {

// A ruler's pixels per inch at 100 per cent, and an inch in 1/64 MVPU.
constexpr int kInchPixels = 96;
constexpr int32_t kInch = 288 * 64;
// The program's guide and grid colours as the backing image holds them (0x00RRGGBB).
constexpr DWORD kGuidePixel = 0x0080FF, kGridPixel = 0xC0C0FF, kWhite = 0xFFFFFF;
// The pick mark of a ruler's context menu, and the menu's own command.
constexpr DWORD kPickPixel = 0xFF0000;

class GuidesTest : public SongDocumentTest {
protected:
    void SetUp() override {
        SongDocumentTest::SetUp();
        frame = Frame(document);
        Command(kCmdViewRulers);
        ASSERT_TRUE(frame->RulersShown());
    }
    static void Press(HWND window, POINT at, WPARAM keys = 0) {
        // The release waits in the queue, as a quick click's does: a drag loop of the press finds it.
        ::PostMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
        ::SendMessageW(window, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(at.x, at.y));
        Pump();
    }
    static void Paint(HWND window) {
        ::InvalidateRect(window, nullptr, FALSE);
        ::UpdateWindow(window);
    }
    // A point of page 1, pixels right of and below its corner, in the view's window.
    POINT OnPage(int right, int down) const {
        RECT page{};
        EXPECT_TRUE(GetPageDeviceRectInView(frame->GetWindowState()->view, 1, page));
        const POINT origin = frame->GetDrawOrigin();
        return POINT{page.left + origin.x + right, page.top + origin.y + down};
    }
    HWND ViewWindow() const { return View(document)->m_hWnd; }

    CScorvoChildFrame* frame = nullptr;
};

TEST_F(GuidesTest, AClickOnARulerAddsAGuideThereAsOneStepAndTheRulerMarksIt) {
    GridsAndGuides& gg = GetGridsAndGuides();
    SVRuler* top = frame->HorizontalRuler();
    SVRuler* left = frame->VerticalRuler();
    const uint32_t steps = GetLastUndoStepNumber();
    // The press as the ruler's window gets it: an inch right of the page's edge on the top ruler.
    Press(top->m_hWnd, POINT{top->PageEdge() + kInchPixels, 8});
    ASSERT_EQ(gg.GuideCount(GuideList::Vertical), 1) << "the top ruler adds vertical guides";
    EXPECT_EQ(gg.Guides(GuideList::Vertical)[0].position, kInch);
    EXPECT_TRUE(gg.showGuides) << "a new guide is shown";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(GetDocOptions().guides[1], (std::vector<int32_t>{kInch})) << "the document keeps it";

    Press(left->m_hWnd, POINT{8, left->PageEdge() + 2 * kInchPixels});
    ASSERT_EQ(gg.GuideCount(GuideList::Horizontal), 1);
    EXPECT_EQ(gg.Guides(GuideList::Horizontal)[0].position, 2 * kInch) << "down from the page's top";

    // The mark points at the guide from the ruler's inner edge; nothing between the ticks elsewhere.
    // Beside the inch's tick, inside the triangle that points down at the guide.
    Paint(top->m_hWnd);
    const int inner = top->Thickness() - 5, at = top->PageEdge() + kInchPixels + 1;
    EXPECT_EQ(WindowCore::BackingPixel(top->m_hWnd, at, inner), 0x000000u) << "a selected guide's mark is black";
    Press(top->m_hWnd, POINT{top->PageEdge() + kInchPixels + 2, 8});
    EXPECT_EQ(gg.GuideCount(GuideList::Vertical), 1) << "a click on the mark takes the guide, adds none";
    Press(left->m_hWnd, POINT{8, left->PageEdge() + 2 * kInchPixels});
    EXPECT_FALSE(gg.AnySelected(GuideList::Vertical)) << "the other ruler's click took its guide alone";
    Paint(top->m_hWnd);
    EXPECT_EQ(WindowCore::BackingPixel(top->m_hWnd, at, inner), kGuidePixel);
    EXPECT_NE(WindowCore::BackingPixel(top->m_hWnd, at + 20, inner), kGuidePixel);

    UndoStep();
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 0);
    EXPECT_EQ(gg.GuideCount(GuideList::Vertical), 1);
    UndoStep();
    EXPECT_EQ(gg.GuideCount(GuideList::Vertical), 0);
    EXPECT_FALSE(gg.showGuides);
}

TEST_F(GuidesTest, AClickOnAGuideInThePageViewSelectsItAndAClickElsewhereDropsIt) {
    GridsAndGuides& gg = GetGridsAndGuides();
    SVRuler* left = frame->VerticalRuler();
    Press(left->m_hWnd, POINT{8, left->PageEdge() + kInchPixels});
    ASSERT_EQ(gg.GuideCount(GuideList::Horizontal), 1);
    ASSERT_TRUE(gg.AnySelected(GuideList::Horizontal)) << "a new guide is selected";

    Paint(ViewWindow());
    EXPECT_EQ(WindowCore::BackingPixel(ViewWindow(), OnPage(100, kInchPixels).x, OnPage(100, kInchPixels).y),
              kGuidePixel);
    Press(ViewWindow(), OnPage(100, kInchPixels + 30));
    EXPECT_FALSE(gg.AnySelected(GuideList::Horizontal));
    Paint(ViewWindow());
    // Unselected, the dashed guide leaves gaps (six on, three off).
    int gaps = 0;
    for (int x = 100; x < 109; ++x)
        gaps +=
            WindowCore::BackingPixel(ViewWindow(), OnPage(x, kInchPixels).x, OnPage(x, kInchPixels).y) != kGuidePixel;
    EXPECT_EQ(gaps, 3);

    const uint32_t steps = GetLastUndoStepNumber();
    Press(ViewWindow(), OnPage(100, kInchPixels + 2));
    EXPECT_TRUE(gg.AnySelected(GuideList::Horizontal)) << "within a few pixels of the guide";
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "selecting is no change of the document";
    Command(kCmdViewGuidesDeleteSelectedGuides);
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 0);
    UndoStep();
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 1);
}

TEST_F(GuidesTest, ADragOfAGuideMovesItAsOneStep) {
    GridsAndGuides& gg = GetGridsAndGuides();
    SVRuler* top = frame->HorizontalRuler();
    Press(top->m_hWnd, POINT{top->PageEdge() + kInchPixels, 8});
    ASSERT_EQ(gg.GuideCount(GuideList::Vertical), 1);
    const uint32_t steps = GetLastUndoStepNumber();
    // Half an inch to the right, then released.
    const POINT from = OnPage(kInchPixels, 200), to = OnPage(kInchPixels + kInchPixels / 2, 210);
    ::PostMessageW(ViewWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    Press(ViewWindow(), from);
    EXPECT_EQ(gg.Guides(GuideList::Vertical)[0].position, kInch + kInch / 2) << "along the page, not across";
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(GetDocOptions().guides[1], (std::vector<int32_t>{kInch + kInch / 2}));
    UndoStep();
    EXPECT_EQ(gg.Guides(GuideList::Vertical)[0].position, kInch);
}

TEST_F(GuidesTest, TheGridIsDrawnOverThePageWhileItIsShown) {
    // The default grid: a cross every quarter inch (72 MVPU), from the page's corner.
    const POINT crossing = OnPage(kInchPixels / 4, kInchPixels / 4);
    const POINT between = OnPage(kInchPixels / 8, kInchPixels / 8);
    Paint(ViewWindow());
    EXPECT_EQ(WindowCore::BackingPixel(ViewWindow(), crossing.x, crossing.y), kWhite);
    Command(kCmdViewGuidesShowGrid);
    EXPECT_TRUE(GetGridsAndGuides().showGrid);
    Paint(ViewWindow());
    EXPECT_EQ(WindowCore::BackingPixel(ViewWindow(), crossing.x, crossing.y), kGridPixel);
    EXPECT_EQ(WindowCore::BackingPixel(ViewWindow(), crossing.x + 2, crossing.y), kGridPixel) << "the cross's arm";
    EXPECT_EQ(WindowCore::BackingPixel(ViewWindow(), between.x, between.y), kWhite);
    UndoStep();
    EXPECT_FALSE(GetGridsAndGuides().showGrid);
}

TEST_F(GuidesTest, TheGuidesAreSavedWithTheDocumentAndComeBackWhenItIsOpened) {
    SVRuler* top = frame->HorizontalRuler();
    Press(top->m_hWnd, POINT{top->PageEdge() + kInchPixels, 8});
    Command(kCmdViewGuidesShowGrid);
    SetCurrentDocument(document->GetDocumentKey());
    ui->AnswerFile(folder.WideFile("guides.mus"));
    ASSERT_TRUE(document->Save(true));

    // Another document without guides makes them go; the saved one brings them back.
    CScorvoDoc* other = Open(WriteTwoPageScore("plain.mus"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(GetGridsAndGuides().GuideCount(GuideList::Vertical), 0);
    EXPECT_FALSE(GetGridsAndGuides().showGrid);
    CScorvoDoc* reopened = Open(folder.WideFile("guides.mus"));
    ASSERT_NE(reopened, nullptr);
    const GridsAndGuides& gg = GetGridsAndGuides();
    ASSERT_EQ(gg.GuideCount(GuideList::Vertical), 1);
    EXPECT_EQ(gg.Guides(GuideList::Vertical)[0].position, kInch);
    EXPECT_FALSE(gg.Guides(GuideList::Vertical)[0].selected);
    EXPECT_TRUE(gg.showGuides);
    EXPECT_TRUE(gg.showGrid);
}

// The context menu of a ruler as a right click opens it (the point on the screen), its choice made by the robot;
// the items that were grayed when it showed.
std::vector<UINT> RulerMenu(HWND ruler, POINT at, UINT choice) {
    std::vector<UINT> grayed;
    WindowCore::SetMenuRobot([&](HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            const UINT id = GetMenuItemID(menu, i);
            if (id != 0 && id != UINT(-1) && (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED))
                grayed.push_back(id);
        }
        return choice;
    });
    ::ClientToScreen(ruler, &at);
    ::SendMessageW(ruler, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(ruler), MAKELPARAM(at.x, at.y));
    WindowCore::SetMenuRobot(nullptr);
    return grayed;
}

TEST_F(GuidesTest, ARulersContextMenuAddsAGuideWhereItWasOpenedAndMarksThePointUntilTheViewIsClicked) {
    GridsAndGuides& gg = GetGridsAndGuides();
    SVRuler* top = frame->HorizontalRuler();
    SVRuler* left = frame->VerticalRuler();
    EXPECT_EQ(gg.GetRulerPage(GuideList::Vertical), top->GetPage());
    EXPECT_EQ(gg.GetRulerPage(GuideList::Horizontal), left->GetPage());

    // Without guides, the commands on selected or on all guides are grayed.
    const std::vector<UINT> grayed = RulerMenu(top->m_hWnd, POINT{top->PageEdge() + kInchPixels, 8}, 0);
    EXPECT_EQ(grayed, (std::vector<UINT>{kCmdViewGuidesMoveSelectedGuides, kCmdViewGuidesDeleteSelectedGuides,
                                         kCmdViewGuidesDeleteAllGuides}));
    EXPECT_EQ(gg.GuideCount(GuideList::Vertical), 0) << "closed without a choice";
    EXPECT_TRUE(gg.rulerMarks) << "the point stays marked";
    Paint(top->m_hWnd);
    EXPECT_EQ(WindowCore::BackingPixel(top->m_hWnd, top->PageEdge() + kInchPixels, 1), kPickPixel);

    const uint32_t steps = GetLastUndoStepNumber();
    RulerMenu(left->m_hWnd, POINT{8, left->PageEdge() + 2 * kInchPixels}, kCmdRulerAddGuideHere);
    ASSERT_EQ(gg.GuideCount(GuideList::Horizontal), 1) << "the left ruler adds horizontal guides";
    EXPECT_EQ(gg.Guides(GuideList::Horizontal)[0].position, 2 * kInch);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    Paint(top->m_hWnd);
    Paint(left->m_hWnd);
    EXPECT_NE(WindowCore::BackingPixel(top->m_hWnd, top->PageEdge() + kInchPixels, 1), kPickPixel)
        << "one pick at a time";
    EXPECT_EQ(WindowCore::BackingPixel(left->m_hWnd, 1, left->PageEdge() + 2 * kInchPixels), kPickPixel);

    Press(ViewWindow(), OnPage(100, 20));
    EXPECT_FALSE(gg.rulerMarks) << "a press in the view clears the mark";
    Paint(left->m_hWnd);
    EXPECT_NE(WindowCore::BackingPixel(left->m_hWnd, 1, left->PageEdge() + 2 * kInchPixels), kPickPixel);

    RulerMenu(left->m_hWnd, POINT{8, 40}, kCmdViewGuidesDeleteAllGuides);
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 0);
    UndoStep();
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 1);
    UndoStep();
    EXPECT_EQ(gg.GuideCount(GuideList::Horizontal), 0);
}

} // namespace guides_test
