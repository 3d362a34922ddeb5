// The toolbars and palettes: their buttons from fixed tables with the images of the interface style, their
// arrangement kept in the registry under the name of their size, their buttons described to a customising bar, and
// double-clicks and right-clicks on tool buttons handed to the tools.

#include "ProgramFixture.h"

#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/Registry.h"
#include "Scv/Win/Shell/Bars/Toolbars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Tools that keep what the palettes ask of them; every id from 33000 is a tool.
struct RecordingTools : ToolPaletteTools {
    // Ids count as tools by range alone, so 33001 from the main palette and 33105 from the Simple
    // Entry palette both pass, while a file command such as 10003 does not.
    bool IsTool(UINT id) override { return id >= 33000; }
    UINT CurrentTool() override { return current; }
    // The chosen id is kept as the current tool, so a later CurrentTool() answers it. The click
    // tests rely on this when they move from one palette to the next.
    void SelectTool(UINT id) override {
        current = id;
        calls.push_back("select " + std::to_string(id));
    }
    void ToolButtonDoubleClicked(UINT paletteId) override {
        calls.push_back("double-click " + std::to_string(paletteId));
    }
    void ToolButtonContextMenu(POINT) override { calls.push_back("context menu"); }
    // A flag adds its word only when true: (33105, true, false, true) is kept as "choose 33105
    // double detect". The last flag is not recorded, and the current tool is left as it was.
    void ChooseSimpleEntryTool(UINT id, bool doubleClick, bool fromMenu, bool detect, bool) override {
        calls.push_back("choose " + std::to_string(id) + (doubleClick ? " double" : "") + (fromMenu ? " menu" : "") +
                        (detect ? " detect" : ""));
    }
    UINT current = 33000;
    std::vector<std::string> calls;
};

// Gives a button's centre packed as a mouse message carries it. WM_LBUTTONDBLCLK takes client
// coordinates and WM_CONTEXTMENU takes screen coordinates, so the caller must set `screen` to suit
// the message it sends.
LPARAM CentreOf(CToolBar& bar, int index, bool screen) {
    RECT r;
    bar.GetItemRect(index, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    if (screen)
        ::ClientToScreen(bar.m_hWnd, &p);
    return MAKELPARAM(p.x, p.y);
}

} // namespace

class ToolbarsTest : public ProgramTest {
protected:
    // A failed ASSERT here leaves SetUp early and skips the test's body, but GoogleTest still
    // calls TearDown, which therefore has to work without the tools having been set.
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        SetToolPaletteTools(&tools);
    }
    void TearDown() override {
        // The tools are a member of this fixture, so the palettes must let go of the pointer
        // before the fixture is destroyed.
        SetToolPaletteTools(nullptr);
        ProgramTest::TearDown();
    }
    RecordingTools tools;
};

TEST_F(ToolbarsTest, TheMainFrameHasTheFileToolbarAndFivePalettesWithTheirImages) {
    SVToolBar* main = Main()->GetPalette(kMainPaletteId);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsVisible());
    EXPECT_EQ(main->GetCount(), 18);
    // Index 17 is the last of the 18 buttons. Ids do not simply follow the index: button 1 is
    // 33001, but button 17 is 33018.
    EXPECT_EQ(main->GetItemID(17), 33018u);
    EXPECT_TRUE(main->HasImages());
    EXPECT_EQ(main->StateValueName(), u"MainMedium") << "the program's screens ask for medium buttons";
    EXPECT_EQ(Narrow(main->GetWindowText()), "Main Tools");
    // The margins of 7 and 6 pixels are those MFC's CToolBar needs around an image, so a 26-pixel
    // image gives a button of 33 by 32.
    EXPECT_EQ(main->GetButtonSize().cx, 26 + 7);
    EXPECT_EQ(main->GetButtonSize().cy, 26 + 6);
    // Without a kept layout the rests and smart-shape palettes wait for their tools.
    for (UINT id : {kSimplePaletteId, kNavigationPaletteId})
        EXPECT_TRUE(Main()->GetPalette(id)->IsVisible()) << id;
    for (UINT id : {kSimpleRestsPaletteId, kSmartShapesPaletteId})
        EXPECT_FALSE(Main()->GetPalette(id)->IsVisible()) << id;
    EXPECT_EQ(Main()->GetPalette(kSimplePaletteId)->GetCount(), 20);
    EXPECT_EQ(Main()->GetPalette(kSimpleRestsPaletteId)->GetCount(), 9);
    EXPECT_EQ(Main()->GetPalette(kSmartShapesPaletteId)->GetCount(), 11);
    EXPECT_EQ(Main()->GetPalette(kNavigationPaletteId)->GetCount(), 2);
    EXPECT_EQ(Main()->FileToolbar().GetCount(), 10);

    // The selection tool's arrow is drawn in its button.
    ::InvalidateRect(main->m_hWnd, nullptr, FALSE);
    ::UpdateWindow(main->m_hWnd);
    // UpdateWindow has the bar paint at once, without a message loop, so the pixels read below are
    // those of the finished button.
    RECT first;
    main->GetItemRect(0, &first);
    // Only the lowest byte of each pixel is tested against 0x60. A count above 40 asks for a drawn
    // shape without tying the test to exact pixels.
    int dark = 0;
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x)
            dark += (WindowCore::BackingPixel(main->m_hWnd, x, y) & 0xFF) < 0x60 ? 1 : 0;
    EXPECT_GT(dark, 40) << "the arrow's pixels";
}

// A palette docked at the side stands as a column of its buttons, every button inside the bar and the bar inside the
// main window; the Window menu shows and hides it.
TEST_F(ToolbarsTest, APaletteAtTheSideShowsEveryButtonInAColumn) {
    RECT client;
    ::GetClientRect(Main()->m_hWnd, &client);
    for (UINT id : {kMainPaletteId, kSimplePaletteId, kNavigationPaletteId}) {
        SCOPED_TRACE(id);
        SVToolBar* palette = Main()->GetPalette(id);
        ASSERT_TRUE(palette->IsVisible());
        // The bar's rectangle comes in screen coordinates and is mapped as two points into the
        // main window's client area, where it can be compared with `client`.
        RECT bar;
        ::GetWindowRect(palette->m_hWnd, &bar);
        ::MapWindowPoints(nullptr, Main()->m_hWnd, reinterpret_cast<POINT*>(&bar), 2);
        EXPECT_GE(bar.left, client.left);
        EXPECT_LE(bar.right, client.right);
        RECT previous{};
        for (int i = 0; i < palette->GetCount(); ++i) {
            RECT button;
            palette->GetItemRect(i, &button);
            // Item rectangles are relative to the bar itself, so the limit is the bar's width and
            // not its right edge in the main window.
            EXPECT_LE(button.right, bar.right - bar.left) << "button " << i << " within the bar's width";
            if (i > 0) {
                EXPECT_EQ(button.left, previous.left) << "button " << i << " under the one before";
                EXPECT_GE(button.top, previous.bottom);
            }
            previous = button;
        }
    }
    SVToolBar* simple = Main()->GetPalette(kSimplePaletteId);
    // The same command hides a visible palette and shows a hidden one, so it is sent twice to
    // return to the start.
    Command(30002);
    EXPECT_FALSE(simple->IsVisible());
    Command(30002);
    EXPECT_TRUE(simple->IsVisible());
    // IsVisible() alone would also pass for a bar that came back with an empty rectangle, hence
    // the check of the width.
    RECT bar;
    ::GetWindowRect(simple->m_hWnd, &bar);
    EXPECT_GT(bar.right - bar.left, 0) << "shown again with its width";
}

TEST_F(ToolbarsTest, TheArrangementIsKeptUnderTheNameOfTheButtonSize) {
    const SVToolBar::ValueNames names{u"NavSmall", u"NavMedium", u"NavLarge"};
    EXPECT_EQ(SVToolBar::StateValueNameFor(0, names), u"NavSmall");
    EXPECT_EQ(SVToolBar::StateValueNameFor(2, names), u"NavLarge");
    EXPECT_EQ(SVToolBar::StateValueNameFor(3, names), u"") << "no arrangement for an unknown size";

    SVToolBar* navigation = Main()->GetPalette(kNavigationPaletteId);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kToolbarsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The zoom tool first, a command of another bar and the zoom tool again are left out.
    const uint32_t stored[] = {33061, 10003, 33060, 33061};
    // The value is a bare array of 32-bit command ids in button order. Restoring keeps 33061,
    // drops 10003, keeps 33060 and drops the second 33061, which leaves two buttons.
    RegSetValueExW(key, u"NavMedium", 0, REG_BINARY, reinterpret_cast<const BYTE*>(stored), sizeof stored);
    RegCloseKey(key);
    navigation->RestoreState();
    ASSERT_EQ(navigation->GetCount(), 2);
    EXPECT_EQ(navigation->GetItemID(0), 33061u);
    EXPECT_EQ(navigation->GetItemID(1), 33060u);

    // Destroying the bar saves its arrangement.
    navigation->SetButtons(navigation->Table().data(), 2);
    // The buttons were just put back in table order, 33060 first. The value stored above begins
    // with 33061 and is 16 bytes long, so finding 33060 and 8 bytes proves that the bar wrote it
    // anew.
    navigation->DestroyWindow();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kToolbarsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    // There is room for four ids although two are expected, so an old 16-byte value would be read
    // whole and show up as a wrong size.
    uint32_t saved[4] = {};
    DWORD size = sizeof saved;
    ASSERT_EQ(RegQueryValueExW(key, u"NavMedium", nullptr, nullptr, reinterpret_cast<BYTE*>(saved), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(saved[0], 33060u);
}

TEST_F(ToolbarsTest, ACustomisingBarLearnsEachButtonsTipAndMayNotInsertOrDelete) {
    SVToolBar& file = static_cast<SVToolBar&>(Main()->FileToolbar());
    UINT id = 0;
    WCHAR text[64] = {};
    ASSERT_TRUE(file.GetButtonInfo(1, id, text, 64));
    EXPECT_EQ(id, 10003u);
    EXPECT_EQ(Narrow(CString(text)), "Open a score file") << "the tip after the button's name";
    // The length of 5 includes the terminating null, which leaves four letters of the tip.
    ASSERT_TRUE(file.GetButtonInfo(0, id, text, 5));
    EXPECT_EQ(Narrow(CString(text)), "Crea") << "cut to the requester's buffer";
    // The toolbar has 10 buttons, so valid indexes run from 0 to 9.
    EXPECT_FALSE(file.GetButtonInfo(10, id, text, 64)) << "one past the table";
    EXPECT_FALSE(file.GetButtonInfo(-1, id, text, 64));
    // A command without a string still answers true. The caller gets the placeholder text and
    // cannot tell from the result that the string was lacking.
    EXPECT_TRUE(GetToolbarButtonText(4242, text, 64));
    EXPECT_EQ(Narrow(CString(text)), "(Error!)") << "a command without a string";
    EXPECT_FALSE(SVToolBar::QueryInsert());
    EXPECT_FALSE(SVToolBar::QueryDelete());
}

TEST_F(ToolbarsTest, ClicksOnToolButtonsGoToTheTools) {
    SVToolBar* main = Main()->GetPalette(kMainPaletteId);
    ::SendMessageW(main->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, CentreOf(*main, 1, false));
    // The tool is selected before the double-click is passed on, and what is passed on is the
    // palette's id, 1603, not that of the button.
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"select 33001", "double-click 1603"}));
    tools.calls.clear();

    // A right-click selects the tool first, but only while a score is open.
    ::SendMessageW(main->m_hWnd, WM_CONTEXTMENU, 0, CentreOf(*main, 2, true));
    EXPECT_TRUE(tools.calls.empty()) << "no score view";
    ASSERT_NE(Open(WriteTwoPageScore("song.mus")), nullptr);
    ::SendMessageW(main->m_hWnd, WM_CONTEXTMENU, 0, CentreOf(*main, 2, true));
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"select 33002", "context menu"}));
    tools.calls.clear();
    RECT last;
    main->GetItemRect(main->GetCount() - 1, &last);
    // The point lies 30 pixels to the right of the last button. The message goes straight to the
    // bar, so the bar itself has to find that no button is there.
    POINT beyond{last.right + 30, (last.top + last.bottom) / 2};
    ::ClientToScreen(main->m_hWnd, &beyond);
    ::SendMessageW(main->m_hWnd, WM_CONTEXTMENU, 0, MAKELPARAM(beyond.x, beyond.y));
    EXPECT_TRUE(tools.calls.empty()) << "the bar's background";

    // The Simple Entry palettes choose Simple Entry first when another tool is current.
    SVToolBar* simple = Main()->GetPalette(kSimplePaletteId);
    Main()->ShowControlBar(simple, TRUE, FALSE);
    ::SendMessageW(simple->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, CentreOf(*simple, 5, false));
    // The current tool is still 33002 from the right-click on the main palette, so 33006 is
    // selected before the entry tool of button 5 is chosen.
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"select 33006", "choose 33105 double detect"}));
    tools.calls.clear();
    ::SendMessageW(simple->m_hWnd, WM_CONTEXTMENU, 0, CentreOf(*simple, 6, true));
    // Now 33006 is current already, since choosing an entry tool did not change it in the
    // recorder, so it is not selected again. The clicked button's own id is selected before the
    // menu opens.
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"choose 33106 menu", "select 33106", "context menu"}));
}
