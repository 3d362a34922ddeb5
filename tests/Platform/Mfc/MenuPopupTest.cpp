// The core's own popup menu: columns at menu breaks, keys and clicks, owner-drawn items measured and drawn by their
// menu object through the owner window, menu data.

#include "WindowTestSupport.h"

#include "Platform/Mfc/AfxMenu.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"

#include <set>

namespace {

// Runs real popup menus without a user: a driver callback receives the popup window and posts keys
// and mouse messages to it, and TrackPopupMenu returns the command they led to. Item rectangles
// are asked for separately, to check the column layout and to aim clicks. DrawnMenu stands for
// menus that measure and draw their own items, reached through an MFC owner window. The driver is
// set in the core and outlasts the call that used it, so the fixture clears it after each test.
// The last test needs no popup and checks only stored menu data.
class MenuPopupTest : public WindowTest {
protected:
    void TearDown() override {
        WindowCore::SetMenuPopupDriver(nullptr);
        WindowTest::TearDown();
    }
    // Opens the menu in the core's popup with the input posted to it, and answers the command chosen.
    UINT Track(HMENU menu, HWND owner, std::vector<std::pair<UINT, WPARAM>> input, LPARAM point = 0) {
        // The driver keeps its own copies of the input and the point. Messages are posted, not
        // sent, so the popup handles them in order from the queue; the same point goes with all of
        // them, keys included.
        WindowCore::SetMenuPopupDriver([input, point](HWND popup) {
            for (const auto& [message, wParam] : input)
                PostMessageW(popup, message, wParam, point);
        });
        // With TPM_RETURNCMD the result is the chosen item's command, or 0 when nothing was
        // chosen.
        return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr));
    }
    // Items 1..count, a menu break every perColumn items.
    static HMENU ColumnMenu(int count, int perColumn) {
        HMENU menu = CreatePopupMenu();
        // Commands are one more than positions. The first item gets no break, as it starts the
        // first column anyway: 8 items by 2 give the columns 1-2, 3-4, 5-6 and 7-8.
        for (int i = 0; i < count; ++i)
            AppendMenuW(menu, MF_STRING | (i > 0 && i % perColumn == 0 ? MF_MENUBREAK : 0), i + 1, u"Item");
        return menu;
    }
};

// Owner-drawn items of its own, 30 by 10 unless told; remembers what it was asked to draw.
class DrawnMenu : public CMenu {
public:
    explicit DrawnMenu(UINT width = 30) : width_(width) {}
    std::vector<DRAWITEMSTRUCT> drawn;
    void MeasureItem(MEASUREITEMSTRUCT* item) override {
        item->itemWidth = width_;
        item->itemHeight = 10;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override {
        // Copied because the structure belongs to the caller; the device context in the copy is
        // not for use after this call.
        drawn.push_back(*item);
        WindowCore::FillSolid(item->hDC, item->rcItem, 0x0000FF);
    }

private:
    UINT width_;
};

TEST_F(MenuPopupTest, MenuBreaksStartColumnsOfTheirOwnWidth) {
    HMENU menu = ColumnMenu(40, 10);
    const std::vector<RECT> rects = WindowCore::MenuItemRects(menu, nullptr);
    ASSERT_EQ(rects.size(), 40u);
    // Items in one column share a left edge, so the number of different edges is the number of
    // columns: 40 items by 10 give 4.
    std::set<LONG> lefts;
    for (const RECT& r : rects)
        lefts.insert(r.left);
    EXPECT_EQ(lefts.size(), 4u);
    for (int column = 0; column < 4; ++column) {
        const RECT& first = rects[static_cast<size_t>(column * 10)];
        const RECT& last = rects[static_cast<size_t>(column * 10 + 9)];
        EXPECT_EQ(first.top, rects[0].top) << "each column starts at the top";
        EXPECT_EQ(last.left, first.left);
        // Nine item heights below the first, so the ten rows are of equal height with no gaps.
        EXPECT_EQ(last.top, first.top + 9 * (first.bottom - first.top));
        if (column > 0) {
            // Item column * 10 - 1 is the last of the column before; its right edge is where this
            // column begins.
            EXPECT_EQ(first.left, rects[static_cast<size_t>(column * 10 - 1)].right);
        }
    }
    DestroyMenu(menu);
}

TEST_F(MenuPopupTest, ArrowsMoveAlongAndAcrossColumnsAndReturnChooses) {
    HWND owner = MakeWindow(0, 0, 200, 200);
    HMENU menu = ColumnMenu(8, 2);
    EnableMenuItem(menu, 4, MF_BYCOMMAND | MF_GRAYED);
    // Nothing is selected when the popup opens, so the first Down lands on item 1. From there
    // Right keeps the row and goes to 3. A first Up lands on the last item, 8, and Left then goes
    // to 6. Escape and closing choose nothing.
    struct Case {
        std::vector<std::pair<UINT, WPARAM>> keys;
        UINT chosen;
    } cases[] = {
        {{{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, 1},
        {{{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RETURN}}, 2},
        {{{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_RIGHT}, {WM_KEYDOWN, VK_RETURN}}, 3},
        // Item 4 is greyed: the arrow passes over it.
        {{{WM_KEYDOWN, VK_DOWN},
          {WM_KEYDOWN, VK_DOWN},
          {WM_KEYDOWN, VK_DOWN},
          {WM_KEYDOWN, VK_DOWN},
          {WM_KEYDOWN, VK_RETURN}},
         5},
        {{{WM_KEYDOWN, VK_UP}, {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_RETURN}}, 6},
        {{{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_ESCAPE}}, 0},
        {{{WM_CLOSE, 0}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Track(menu, owner, c.keys), c.chosen) << c.keys.size() << " keys";
    // Only the owner is left, so each of the runs above destroyed its popup.
    EXPECT_EQ(WindowCore::WindowCount(), 1) << "the popup is gone";
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST_F(MenuPopupTest, AClickChoosesTheItemUnderItAndAClickOutsideChoosesNothing) {
    HWND owner = MakeWindow(0, 0, 200, 200);
    HMENU menu = ColumnMenu(6, 3);
    // Position 4 is command 5, the middle item of the second column.
    const RECT fifth = WindowCore::MenuItemRects(menu, owner)[4];
    const LPARAM inside = MAKELPARAM((fifth.left + fifth.right) / 2, (fifth.top + fifth.bottom) / 2);
    EXPECT_EQ(Track(menu, owner, {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}}, inside), 5u);
    // The cast keeps -5 as the low 16 bits, 0xFFFB, which read back as a signed coordinate lie
    // left of the popup. The press alone ends the menu; no release is posted.
    EXPECT_EQ(Track(menu, owner, {{WM_LBUTTONDOWN, MK_LBUTTON}}, MAKELPARAM(static_cast<WORD>(-5), 3)), 0u);
    // A release the popup saw no press or move for (the button that opened it) chooses nothing yet.
    EXPECT_EQ(Track(menu, owner, {{WM_LBUTTONUP, 0}, {WM_KEYDOWN, VK_ESCAPE}}, inside), 0u);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST_F(MenuPopupTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheirMenuObjectThroughTheOwner) {
    class Owner : public CWnd {};
    Owner owner;
    // The owner is an MFC window because the measure and draw requests go to it and are passed on
    // from there to the menu object.
    ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0));
    DrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 1, nullptr);
    menu.AppendMenu(MF_OWNERDRAW | MF_MENUBREAK | MF_CHECKED, 2, nullptr);
    const std::vector<RECT> rects = WindowCore::MenuItemRects(menu, owner.m_hWnd);
    ASSERT_EQ(rects.size(), 2u);
    // The item is exactly as wide as MeasureItem said, with nothing added for a check mark.
    EXPECT_EQ(rects[0].right - rects[0].left, 30);
    EXPECT_EQ(rects[1].bottom - rects[1].top, 10);
    EXPECT_EQ(rects[1].left, rects[0].right);

    HWND shown = nullptr;
    // Captures shown and rects by reference, so both must live until TrackPopupMenu returns.
    WindowCore::SetMenuPopupDriver([&](HWND popup) {
        shown = popup;
        // Two units inside the second item's corner, so that the item becomes selected before
        // Escape closes the popup.
        PostMessageW(popup, WM_MOUSEMOVE, 0, MAKELPARAM(rects[1].left + 2, rects[1].top + 2));
        PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    bool painted = false;
    TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner.m_hWnd, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_GE(menu.drawn.size(), 2u);
    for (const DRAWITEMSTRUCT& d : menu.drawn) {
        EXPECT_EQ(d.CtlType, ODT_MENU);
        // For menu items hwndItem holds the menu's handle rather than a window.
        EXPECT_EQ(reinterpret_cast<HMENU>(d.hwndItem), menu.m_hMenu);
        // The item may also have been drawn before the mouse reached it; those calls are passed
        // over, and one selected drawing is enough.
        if (d.itemID == 2 && (d.itemState & ODS_SELECTED)) {
            EXPECT_TRUE(d.itemState & ODS_CHECKED);
            painted = true;
        }
    }
    EXPECT_TRUE(painted) << "the item under the mouse is drawn selected";
    owner.DestroyWindow();
}

TEST_F(MenuPopupTest, TwoMenusWithTheSameCommandIdsAreEachMeasuredByTheirOwnObject) {
    class Owner : public CWnd {};
    Owner owner;
    ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}, nullptr, 0));
    DrawnMenu narrow(30), wide(70);
    // Both menus use command 1, so a lookup of the menu object by command alone would give one of
    // them the other's width.
    for (DrawnMenu* menu : {&narrow, &wide}) {
        ASSERT_TRUE(menu->CreatePopupMenu());
        menu->AppendMenu(MF_OWNERDRAW, 1, nullptr);
    }
    for (auto [menu, width] : {std::pair{&narrow, 30}, std::pair{&wide, 70}}) {
        const std::vector<RECT> rects = WindowCore::MenuItemRects(*menu, owner.m_hWnd);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].right - rects[0].left, width);
    }
    // The menu being measured is noted only for the length of a measurement and must be cleared
    // afterwards.
    EXPECT_EQ(WindowCore::MenuBeingMeasured(), nullptr);
    owner.DestroyWindow();
}

TEST_F(MenuPopupTest, MenuDataAndItemDataSurviveTextChanges) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 7, u"Seven");
    MENUINFO info{sizeof(MENUINFO), MIM_MENUDATA, 0, 0, nullptr, 0, 42};
    EXPECT_TRUE(SetMenuInfo(menu, &info));
    MENUITEMINFOW item{};
    item.cbSize = sizeof(item);
    // Only the data and the type are set, so the item's text stays as it was.
    item.fMask = MIIM_DATA | MIIM_FTYPE;
    item.dwItemData = 9;
    item.fType = MFT_MENUBREAK;
    EXPECT_TRUE(SetMenuItemInfoW(menu, 0, TRUE, &item));
    // The break flag is given again because this call sets the item's type anew. The item data has
    // no parameter here, so the 9 must be kept by the menu.
    ModifyMenuW(menu, 7, MF_BYCOMMAND | MF_STRING | MF_MENUBREAK, 7, u"Sieben");
    MENUINFO read{sizeof(MENUINFO), MIM_MENUDATA, 0, 0, nullptr, 0, 0};
    EXPECT_TRUE(GetMenuInfo(menu, &read));
    EXPECT_EQ(read.dwMenuData, 42u);
    MENUITEMINFOW back{};
    back.cbSize = sizeof(back);
    back.fMask = MIIM_DATA | MIIM_FTYPE;
    // FALSE looks the item up by its command, 7; the earlier TRUE meant position 0.
    EXPECT_TRUE(GetMenuItemInfoW(menu, 7, FALSE, &back));
    EXPECT_EQ(back.dwItemData, 9u);
    EXPECT_EQ(back.fType & MFT_MENUBREAK, MFT_MENUBREAK);
    DestroyMenu(menu);
}

} // namespace
