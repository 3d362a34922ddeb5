// Run-time popup menus: columns, texts by position and command, ownership, item data blocks, checks along a menu
// tree, the owner-drawn clef menu and the popup button over it.

#include "Scv/ScoreDialogs/WinMenu.h"
#include "Scv/ScoreDialogs/MenuPopupButton.h"
#include "Scv/ScoreDialogs/Staves/ClefMenu.h"

#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

// Builds popup menus at run time and reads them back through the Windows menu calls, so that
// SVMenu is checked against what the system holds. Positions need care throughout: SVMenu's own
// text and id methods count from 1, the Windows calls and the two helpers below count from 0.
// Menus that are opened or drawn go through WindowCore, whose robot answers for the user and whose
// backing pixels show what was painted.
class WinMenuTest : public ScoreTest {};

// The 0-based positions of the items that start a column.
std::vector<int> ColumnStarts(HMENU menu) {
    std::vector<int> starts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        // GetMenuItemInfoW refuses a structure whose size is not filled in, and the type would
        // then stay 0, as if no item started a column.
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_MENUBREAK)
            starts.push_back(i);
    }
    return starts;
}

// The position must exist: for a missing item GetMenuState answers -1, which has the checked bit
// set too.
bool Checked(HMENU menu, int position) {
    return GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_CHECKED;
}

TEST_F(WinMenuTest, ItemsStandInTheAskedColumnsUnlessTheSquareThresholdKeepsThemInOne) {
    // A column takes the item count divided by the columns, rounded up: 17 items in 4 columns give
    // 5 each, so columns start at 0, 5, 10 and 15. With the square threshold, up to 4 * 4 = 16
    // items stay in one column and the 17th splits them.
    struct Case {
        int32_t columns;
        bool square;
        int items;
        std::vector<int> starts;
    } cases[] = {
        {4, false, 8, {0, 2, 4, 6}},   {4, true, 8, {}},   {4, true, 16, {}},
        {4, true, 17, {0, 5, 10, 15}}, {1, false, 40, {}}, {4, false, 40, {0, 10, 20, 30}},
        {3, false, 7, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        SVMenu menu(true, false, c.columns, c.square);
        ASSERT_TRUE(menu.Create());
        // The menu is not told how many items will come, so breaks set early have to move as it
        // grows: position 2 starts a column with 8 items but not with 40.
        for (int i = 1; i <= c.items; ++i)
            menu.AppendItem(static_cast<UINT>(i), "Item");
        EXPECT_EQ(ColumnStarts(menu), c.starts) << c.columns << " columns, " << c.items << " items";
    }
}

TEST_F(WinMenuTest, AMenuOfFortyItemsOpensInColumns) {
    SVMenu menu(true, false, 4, false);
    ASSERT_TRUE(menu.Create());
    for (int i = 1; i <= 40; ++i)
        menu.AppendItem(static_cast<UINT>(i), ScvUString::Format("Patch %d", i));
    // Items of one column share their left edge, so the number of different edges is the number of
    // columns.
    std::set<LONG> lefts;
    for (const RECT& r : WindowCore::MenuItemRects(menu, nullptr))
        lefts.insert(r.left);
    EXPECT_EQ(lefts.size(), 4u);
}

TEST_F(WinMenuTest, OwnerDrawnMenusMakeEveryAppendedItemOwnerDrawnKeepingItsState) {
    SVMenu menu(true, true, 1, false);
    ASSERT_TRUE(menu.Create());
    menu.AppendItem(3, "Three");
    // The check is set between two appends, so whatever the second append does to the items
    // already there must not lose it.
    menu.CheckItem(3, true);
    menu.AppendItem(4, "Four");
    EXPECT_TRUE(GetMenuState(menu, 4, MF_BYCOMMAND) & MF_OWNERDRAW);
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_OWNERDRAW);
    EXPECT_TRUE(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_CHECKED);
}

TEST_F(WinMenuTest, TextsGoByOneBasedPositionOrByCommandAndKeepTheCommand) {
    SVMenu menu;
    ASSERT_TRUE(menu.Create());
    menu.AppendItem(10, icu::UnicodeString(u"Zehn"));
    menu.AppendItem(20, "Caf\xE9"); // 8-bit texts are in the system code page
    menu.AppendSeparator();
    // The separator counts as an item and takes position 3, which is why the sub-menu added later
    // is at position 4.
    EXPECT_EQ(menu.GetItemCount(), 3);
    EXPECT_EQ(menu.GetItemID(1), 10u);
    ScvUString text;
    menu.GetItemTextAt(2, text);
    EXPECT_EQ(std::u16string(text.GetText()), u"Caf\u00E9");
    ScvString narrow;
    menu.GetItemText(10, narrow);
    EXPECT_STREQ(narrow.GetText(), "Zehn");

    menu.CheckItem(20, true);
    EXPECT_TRUE(menu.SetItemTextAt(2, icu::UnicodeString(u"Twenty")));
    EXPECT_EQ(menu.GetItemID(2), 20u);
    // Position 1 here is the item that SetItemTextAt calls 2.
    EXPECT_TRUE(Checked(menu, 1)) << "a new text keeps the check";
    EXPECT_TRUE(menu.SetItemText(10, ScvString("Ten")));
    menu.GetItemTextAt(1, text);
    EXPECT_EQ(std::u16string(text.GetText()), u"Ten");
    // An unknown command is answered with false.
    EXPECT_FALSE(menu.SetItemText(99, ScvString("None")));

    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 30, u"Thirty");
    menu.AppendSubMenu(sub, "More");
    EXPECT_TRUE(menu.SetItemTextAt(4, icu::UnicodeString(u"Others")));
    EXPECT_EQ(GetSubMenu(menu, 3), sub) << "a sub-menu entry keeps its sub-menu";
    menu.GetItemTextAt(4, text);
    EXPECT_EQ(std::u16string(text.GetText()), u"Others");
}

TEST_F(WinMenuTest, AWrapperLeavesTheMenuAndAnOwnerDestroysItUnlessItGaveOwnershipAway) {
    // The handles are kept outside the block because the destructors do their work at its end, and
    // only then can the test ask which menus still exist.
    HMENU kept = nullptr, given = nullptr, owned = nullptr;
    {
        SVMenu owner;
        ASSERT_TRUE(owner.Create());
        owned = owner;
        SVMenu wrapper(owned);
        EXPECT_FALSE(wrapper.OwnsMenu());
        // The permanent map ties a handle to one CMenu object. Had the wrapper replaced the owner
        // there, messages for the menu would reach an object that goes away sooner.
        EXPECT_EQ(CMenu::FromHandlePermanent(owned), &owner) << "a wrapper does not take the menu's object over";
        SVMenu released;
        ASSERT_TRUE(released.Create());
        given = released;
        released.ReleaseOwnership();
        kept = CreatePopupMenu();
        SVMenu around(kept);
    }
    EXPECT_FALSE(IsMenu(owned));
    EXPECT_TRUE(IsMenu(given));
    EXPECT_TRUE(IsMenu(kept));
    // Neither the released object nor the wrapper destroyed these two, so the test has to.
    DestroyMenu(given);
    DestroyMenu(kept);
}

TEST_F(WinMenuTest, DataBlocksAreCopiedPerItemAndPerMenuAndTheFirstStoredIsRead) {
    SVMenu menu;
    ASSERT_TRUE(menu.Create());
    menu.AppendItem(1, "One");
    menu.AppendItem(2, "Two");
    std::array<uint8_t, 6> buffer;
    // The 0xEE filling shows which bytes a read writes: after a read without data all six are 0,
    // so the buffer is cleared up to the capacity given.
    buffer.fill(0xEE);
    int32_t count = -1;
    GetMenuItemDataBlock(menu, 1, false, 6, &count, buffer.data());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(buffer, (std::array<uint8_t, 6>{}));

    const uint8_t patch[4] = {5, 1, 9, 3};
    SetMenuItemDataBlock(menu, 1, true, 77, 4, patch); // the second item, by position
    const uint8_t later[4] = {7, 7, 7, 7};
    // Command 2 is the item at position 1, so this is a second block on the same item, under
    // another number. The read below names no number and gets the block stored first, 5, 1, 9, 3,
    // with the two bytes left over cleared.
    SetMenuItemDataBlock(menu, 2, false, 78, 4, later);
    GetMenuItemDataBlock(menu, 2, false, 6, &count, buffer.data());
    EXPECT_EQ(count, 4);
    EXPECT_EQ(buffer, (std::array<uint8_t, 6>{5, 1, 9, 3, 0, 0}));
    buffer.fill(0xEE);
    GetMenuItemDataBlock(menu, 1, true, 2, &count, buffer.data());
    EXPECT_EQ(count, 2) << "only the capacity is copied";
    // With a capacity of 2 the count is 2, not the stored 4, and the bytes beyond it stay 0xEE.
    EXPECT_EQ(buffer, (std::array<uint8_t, 6>{5, 1, 0xEE, 0xEE, 0xEE, 0xEE}));

    const char name[] = "menu";
    // The 5 bytes include the closing zero, so the text can be read back as a string. Number 0 by
    // position does not stand for the first item: the last read, by command 1, finds nothing, so
    // this block belongs to the menu as a whole.
    SetMenuItemDataBlock(menu, 0, true, 1, 5, name);
    char back[8] = {};
    GetMenuItemDataBlock(menu, 0, true, 8, &count, back);
    EXPECT_EQ(count, 5);
    EXPECT_STREQ(back, "menu");
    GetMenuItemDataBlock(menu, 1, false, 6, &count, buffer.data());
    EXPECT_EQ(count, 0) << "the first item has no data of its own";
}

TEST_F(WinMenuTest, CheckingInTheTreeMarksThePathToTheFirstItemWithTheId) {
    SVMenu top;
    ASSERT_TRUE(top.Create());
    // These two are built without a menu of their own and get one by Attach. Once appended, a
    // sub-menu is destroyed by Windows together with the menu that holds it.
    SVMenu middle(false), inner(false);
    inner.Attach(CreatePopupMenu());
    middle.Attach(CreatePopupMenu());
    inner.AppendItem(7, "Seven");
    inner.AppendItem(8, "Eight");
    middle.AppendItem(5, "Five");
    middle.AppendSubMenu(inner, "Inner");
    top.AppendItem(1, "One");
    top.AppendSubMenu(middle, "Middle");
    top.AppendItem(8, "Eight again");

    // The search goes down into a sub-menu before it moves on to the next entry: One, then Middle
    // with Five and Inner with Seven and Eight. It stops there, so the 8 at the top level, which
    // comes later, stays unchecked.
    top.CheckItemInTree(8, true);
    EXPECT_TRUE(Checked(inner, 1)) << "the first item with the id";
    EXPECT_TRUE(Checked(middle, 1)) << "the entry of the inner menu";
    EXPECT_TRUE(Checked(top, 1)) << "the entry of the middle menu";
    EXPECT_FALSE(Checked(top, 2)) << "a later item with the same id";
    EXPECT_FALSE(Checked(middle, 0));
    top.CheckItemInTree(8, false);
    EXPECT_FALSE(Checked(inner, 1));
    EXPECT_FALSE(Checked(middle, 1));
    EXPECT_FALSE(Checked(top, 1));
}

TEST_F(WinMenuTest, TheWalkVisitsEveryItemInPreOrPostOrder) {
    SVMenu top;
    ASSERT_TRUE(top.Create());
    SVMenu sub(false);
    sub.Attach(CreatePopupMenu());
    sub.AppendItem(3, "Three");
    top.AppendItem(1, "One");
    top.AppendSubMenu(sub, "Sub");
    using Visit = std::pair<bool, int>; // (in the sub-menu, position)
    struct Walk {
        HMENU sub;
        std::vector<Visit> visits;
    };
    // The lambda captures nothing, so it can serve as a plain function pointer; the record of
    // visits travels through the context pointer instead.
    auto record = [](SVMenu& menu, int position, HMENU, void* context) {
        auto& w = *static_cast<Walk*>(context);
        w.visits.emplace_back(menu.GetHMenu() == w.sub, position);
        // Returning a number other than 0 does not stop the walk, as the visits after position 1
        // show.
        return position;
    };
    Walk pre{sub, {}}, post{sub, {}}, flat{sub, {}};
    ForEachMenuItem(top, record, &pre, true, false);
    // Position 0 stands for the menu itself and its items count from 1. In pre-order the entry of
    // the sub-menu, {false, 2}, comes before {true, 0} and {true, 1}.
    EXPECT_EQ(pre.visits, (std::vector<Visit>{{false, 0}, {false, 1}, {false, 2}, {true, 0}, {true, 1}}));
    // In post-order the sub-menu's item and the sub-menu itself come before their entry, and the
    // top menu comes last. The 0 matches what that last visit returned.
    EXPECT_EQ(ForEachMenuItem(top, record, &post, true, true), 0);
    EXPECT_EQ(post.visits, (std::vector<Visit>{{false, 1}, {true, 1}, {true, 0}, {false, 2}, {false, 0}}));
    ForEachMenuItem(top, record, &flat, false, false);
    EXPECT_EQ(flat.visits, (std::vector<Visit>{{false, 0}, {false, 1}, {false, 2}}));
}

// Adds a page layout document and a bare popup window to the score, so that a clef menu can paint
// into a real device context without being opened.
class ClefMenuTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"ScvClefMenuTest";
        ASSERT_NE(RegisterClassW(&wc), 0);
        window =
            CreateWindowExW(0, u"ScvClefMenuTest", u"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        DestroyWindow(window);
        ScoreTest::TearDown();
    }
    // Draws item id of the menu into the window at the rectangle; the darkest pixel inside and how many pixels have
    // the colour.
    void DrawItem(SVClefMenu& menu, UINT id, UINT state, const RECT& r) {
        // For a menu item the window field of the structure carries the menu handle, hence the
        // cast. The fields are filled by position and must keep the order of DRAWITEMSTRUCT.
        HDC dc = GetDC(window);
        DRAWITEMSTRUCT item{ODT_MENU, 0, id, ODA_DRAWENTIRE, state, reinterpret_cast<HWND>(menu.GetHMenu()), dc, r, 0};
        menu.DrawItem(&item);
        ReleaseDC(window, dc);
    }
    // Right and bottom are excluded, as usual for a RECT, so neighbouring rectangles share no
    // pixel.
    int CountPixels(const RECT& r, DWORD colour) const {
        int n = 0;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                n += WindowCore::BackingPixel(window, x, y) == colour;
        return n;
    }
    HWND window = nullptr;
};

TEST_F(ClefMenuTest, EightClefsStandInFourColumnsOfTwoAndDrawOnAShortStaff) {
    SVClefMenu menu;
    ASSERT_TRUE(menu.Create());
    for (UINT id = 1; id <= SVClefMenu::kItemCount; ++id)
        menu.AppendItem(id, "");
    EXPECT_EQ(ColumnStarts(menu), (std::vector<int>{0, 2, 4, 6}));
    MEASUREITEMSTRUCT measure{ODT_MENU, 0, 1, 0, 0, 0};
    menu.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 24u);
    EXPECT_EQ(measure.itemHeight, 55u);

    // Three areas side by side, one for each state, so that the counts of one drawing do not mix
    // with another's.
    const RECT plain{0, 0, 60, 55}, selected{60, 0, 120, 55}, checked{120, 0, 180, 55};
    DrawItem(menu, 1, 0, plain);
    DrawItem(menu, 1, ODS_SELECTED, selected);
    DrawItem(menu, 1, ODS_CHECKED, checked);
    const DWORD black = 0, white = 0xFFFFFF;
    // BackingPixel answers 0x00RRGGBB.
    const DWORD highlight = ((GetSysColor(COLOR_HIGHLIGHT) & 0xFF) << 16) | (GetSysColor(COLOR_HIGHLIGHT) & 0xFF00) |
                            ((GetSysColor(COLOR_HIGHLIGHT) >> 16) & 0xFF);
    EXPECT_GT(CountPixels(plain, black), 50) << "the staff and the clef in black";
    EXPECT_EQ(CountPixels(plain, highlight), 0);
    EXPECT_GT(CountPixels(selected, highlight), 500) << "a selected item on the highlight";
    EXPECT_GT(CountPixels(selected, white), 50) << "drawn in white";
    // The limit is far lower than the 500 of the selected item because only a frame is painted,
    // not the whole area, and the clef on it stays black.
    EXPECT_GT(CountPixels(checked, highlight), 20) << "a checked item framed in the highlight";
    EXPECT_GT(CountPixels(checked, black), 50);
}

// The commands the popup button's owner was sent.
std::vector<WPARAM> clefPopupOwnerCommands;
LRESULT RecordClefPopupOwnerCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND)
        clefPopupOwnerCommands.push_back(wParam);
    // Recorded commands are still passed on, so the owner otherwise acts as a default window.
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ClefMenuTest, APopupButtonChoosesAClefOfItsBlankMenuAndShowsItsPicture) {
    constexpr int kButton = 1708;
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordClefPopupOwnerCommands;
    wc.lpszClassName = u"ScvClefPopupOwner";
    RegisterClassW(&wc);
    HWND owner =
        CreateWindowExW(0, u"ScvClefPopupOwner", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND button = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 100, 60, owner,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kButton)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    clefPopupOwnerCommands.clear();
    SVClefMenu menu;
    USVMenuPopupMenu popup(0, 0, false);
    // The test neither creates the menu nor appends to it; attaching it blank has to supply the
    // eight items, with commands 1 to 8 and no text.
    popup.AttachBlankMenu(owner, kButton, &menu, true);
    for (int position = 1; position <= static_cast<int>(SVClefMenu::kItemCount); ++position) {
        EXPECT_EQ(menu.GetItemID(position), static_cast<UINT>(position));
        ScvUString text;
        menu.GetItemTextAt(position, text);
        EXPECT_TRUE(!text.GetText() || !text.GetText()[0]) << "item " << position << " is a picture";
    }
    const RECT face{0, 0, 100, 60};
    // Paints the whole face anew and reads back every pixel, so two calls can be compared for any
    // difference in the drawing.
    auto drawnPixels = [&] {
        HDC dc = GetDC(button);
        DRAWITEMSTRUCT item{ODT_BUTTON, kButton, 0, ODA_DRAWENTIRE, 0, button, dc, face, 0};
        popup.DrawItem(item);
        ReleaseDC(button, dc);
        std::vector<DWORD> pixels;
        for (LONG y = face.top; y < face.bottom; ++y)
            for (LONG x = face.left; x < face.right; ++x)
                pixels.push_back(WindowCore::BackingPixel(button, x, y));
        return pixels;
    };
    auto blackPixels = [&] {
        const std::vector<DWORD> pixels = drawnPixels();
        return std::count(pixels.begin(), pixels.end(), DWORD{0});
    };
    // Without a choice the face shows the caption, in italics when asked.
    SetWindowTextW(button, u"Treble");
    const std::vector<DWORD> upright = drawnPixels();
    popup.SetItalic(true);
    EXPECT_NE(drawnPixels(), upright) << "the caption in italics";
    popup.SetItalic(false);
    SetWindowTextW(button, u"");
    // With the caption emptied and nothing chosen, this counts the black of the bare face, the
    // base for the comparison after the choice.
    const auto frameOnly = blackPixels();

    UINT answer = 0;
    // The robot holds answer by reference, so changing the variable changes what the next opening
    // of the menu returns. 0 stands for a menu closed without a choice.
    WindowCore::SetMenuRobot([&](HMENU) { return answer; });
    popup.OnClicked();
    EXPECT_EQ(popup.GetSelection(), 0) << "a dismissed menu changes nothing";
    EXPECT_TRUE(clefPopupOwnerCommands.empty());
    answer = 4;
    popup.OnClicked();
    // The robot refers to a local variable, so it must be taken off before the test returns.
    WindowCore::SetMenuRobot(nullptr);
    EXPECT_EQ(popup.GetSelection(), 4);
    // One command in all, from the second opening: the button's number in the low word and 1 in
    // the high word.
    EXPECT_EQ(clefPopupOwnerCommands, (std::vector<WPARAM>{MAKEWPARAM(kButton, 1)}));
    // Selection 4 counts from 1 and is therefore position 3 for the Windows call.
    EXPECT_TRUE(Checked(menu, 3));
    EXPECT_FALSE(Checked(menu, 0));
    EXPECT_GT(blackPixels(), frameOnly + 50) << "the chosen clef on a staff on the face";
    DestroyWindow(owner);
}

} // namespace
