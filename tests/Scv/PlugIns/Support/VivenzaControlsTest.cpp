// The controls of the expressive-playback dialogs as the dialog layer knows them: read from their windows, registered
// from a description table, moved and grown by the sizing rule, and the data browser's working copy with its marks.

#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"

#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vzp;

class DialogControls : public ::testing::Test {
protected:
    void SetUp() override {
        dialog = CreateWindowExW(0, u"Static", u"", WS_VISIBLE | WS_POPUP, 40, 40, 500, 400, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_TRUE(dialog);
    }
    void TearDown() override { DestroyWindow(dialog); }
    HWND Child(const char16_t* kind, int32_t id, DWORD style, const char16_t* text = u"", int w = 120, int h = 24) {
        return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, 10, 10, w, h, dialog,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    }
    static std::vector<LONG> Place(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    HWND dialog = nullptr;
};

TEST_F(DialogControls, AControlIsReadFromItsWindow) {
    const struct {
        const char16_t* kind;
        DWORD style;
        const char16_t* text;
        uint32_t readKind;
        uint32_t flags;
    } cases[] = {
        {u"Button", BS_PUSHBUTTON, u"Go", ControlKindCode::kPush, 0},
        {u"Button", BS_AUTO3STATE, u"Mixed", ControlKindCode::kCheckBox, ControlFlag::kThreeState},
        {u"Button", BS_AUTOCHECKBOX, u"On", ControlKindCode::kCheckBox, 0},
        {u"Button", BS_AUTORADIOBUTTON, u"One", ControlKindCode::kRadio, 0},
        {u"Button", BS_GROUPBOX, u"Group", ControlKindCode::kGroupBox, 0},
        {u"Static", 0, u"More...", ControlKindCode::kStaticText, ControlFlag::kEllipsis},
        {u"Edit", 0, u"12", ControlKindCode::kEditText, 0},
        {u"Button", BS_PUSHBUTTON | WS_DISABLED, u"Off", ControlKindCode::kPush, ControlFlag::kDisabled},
        {u"SysTabControl32", 0, u"", 0, 0},
    };
    int32_t id = 100;
    for (const auto& c : cases) {
        HWND window = Child(c.kind, ++id, c.style, c.text);
        ASSERT_TRUE(window);
        Ucontrol control;
        EXPECT_EQ(control.ReadFromWindow(&window), c.readKind != 0);
        EXPECT_EQ(control.kind, c.readKind) << id;
        EXPECT_EQ(control.flags, c.flags) << id;
        EXPECT_EQ(control.id, id);
        EXPECT_EQ(control.PartAt(0)->window, window);
    }
    HWND hidden = Child(u"Static", 120, 0, u"x");
    ShowWindow(hidden, SW_HIDE);
    Ucontrol control;
    control.ReadFromWindow(&hidden);
    EXPECT_EQ(control.flags & ControlFlag::kHidden, ControlFlag::kHidden);
}

TEST_F(DialogControls, ListRowsBecomePartsAndASliderABand) {
    HWND combo = Child(u"ComboBox", 201, CBS_DROPDOWNLIST);
    AddComboBoxItem(combo, DynString("Light"));
    AddComboBoxItem(combo, DynString("Other..."));
    Ucontrol control;
    ASSERT_TRUE(control.ReadFromWindow(&combo));
    EXPECT_EQ(control.kind, ControlKindCode::kPopup);
    ASSERT_EQ(control.PartCount(), 2);
    EXPECT_EQ(control.PartAt(1)->rawText.Text(), "Light");
    EXPECT_EQ(control.PartAt(2)->flags, static_cast<int32_t>(ControlFlag::kEllipsis));
    EXPECT_EQ(control.PartAt(3), nullptr);
    EXPECT_EQ(control.PartAt(-1), nullptr);
    HWND list = Child(u"ListBox", 202, 0);
    AddListBoxItem(list, DynString("Flute"));
    control.ReadFromWindow(&list);
    EXPECT_EQ(control.kind, ControlKindCode::kListBox);
    EXPECT_EQ(control.PartCount(), 1) << "read anew: the combo's rows are gone";
    HWND slider = Child(TRACKBAR_CLASS, 203, 0, u"", 20, 100);
    control.ReadFromWindow(&slider);
    EXPECT_EQ(control.kind, ControlKindCode::kSlider);
    EXPECT_EQ(control.Width(0), 8) << "a vertical slider reads 8 pixels wide";
    EXPECT_EQ(control.Height(0), 100);
    UcontrolPart keyed;
    keyed.key = 7;
    keyed.kind = ControlKindCode::kHeader;
    control.AddPart(keyed);
    EXPECT_EQ(control.PartByKey(7), control.PartAt(1));
    EXPECT_EQ(control.PartByKind(ControlKindCode::kHeader), control.PartAt(1));
    EXPECT_EQ(control.PartByKey(8), nullptr);
    control.Reset();
    EXPECT_EQ(control.PartCount(), 0);
    EXPECT_EQ(control.kind, 0u);
}

TEST_F(DialogControls, ATableRegistersItsControlsInOrder) {
    HWND tree = Child(WC_TREEVIEW, 1231, 0, u"", 200, 150);
    HWND ok = Child(u"Button", 1, BS_PUSHBUTTON, u"OK");
    const UcontrolDesc table[] = {{1230, 0, ControlKindCode::kHeader, ControlFlag::kPlaceholder, 0, 0},
                                  {1231, 0, ControlKindCode::kBrowser, 0, 0, 0},
                                  {1, 0, ControlKindCode::kPush, ControlFlag::kFollowWidth, 0, 0},
                                  {}};
    Uwindow window;
    window.SetHandle(dialog);
    window.AddControls(table);
    ASSERT_EQ(window.ControlCount(), 3);
    EXPECT_EQ(window.ControlIndex(1231), 1);
    EXPECT_EQ(window.ControlIndex(77), -1);
    EXPECT_EQ(window.FindControl(1230)->window, nullptr) << "the header's place has no window yet";
    EXPECT_EQ(window.FindControlByHandle(tree), window.ControlAt(1));
    EXPECT_EQ(window.FindControlByHandle(ok)->id, 1);
    EXPECT_EQ(window.ControlAt(3), nullptr);
    window.AttachHeader(1231, {{"Name", 100}, {"Actions", 50}}, HeaderOption::kMultipleSelection);
    Ucontrol* browser = window.FindControl(1231);
    EXPECT_EQ(browser->flags, BrowserFlag::kMultipleSelection | BrowserFlag::kHasHeader);
    ASSERT_EQ(browser->PartCount(), 2);
    EXPECT_EQ(browser->PartByKind(kHeaderFramePart)->key, 1230);
    EXPECT_EQ(browser->PartByKind(ControlKindCode::kHeader)->key, 11230);
    window.Clear();
    EXPECT_EQ(window.ControlCount(), 0);
}

TEST_F(DialogControls, SizingClampsAndMovesOrGrowsTheAnchoredControls) {
    HWND grows = Child(u"Static", 301, 0, u"", 100, 30);
    HWND moves = Child(u"Static", 302, 0, u"", 100, 30);
    HWND stays = Child(u"Static", 303, 0, u"", 100, 30);
    const UcontrolDesc table[] = {
        {301, 0, ControlKindCode::kStaticText, ControlFlag::kFollowWidth | ControlFlag::kSizeByWidth, 0, 0},
        {302, 0, ControlKindCode::kStaticText, ControlFlag::kFollowWidth | ControlFlag::kFollowHeight, 0, 0},
        {303, 0, ControlKindCode::kStaticText, 0, 0, 0},
        {}};
    Uwindow window;
    window.SetHandle(dialog);
    window.AddControls(table);
    window.MinimumSize()[0] = 300;
    window.MinimumSize()[1] = 200;
    RECT current{}, same{40, 40, 540, 440};
    EXPECT_EQ(window.Resize(current, same), 0) << "the window's own rectangle changes nothing";
    const std::vector<LONG> grew = Place(grows), moved = Place(moves), stayed = Place(stays);
    RECT proposed{40, 40, 1240, 1240};
    window.Resize(current, proposed);
    EXPECT_EQ((std::vector<LONG>{proposed.right - proposed.left, proposed.bottom - proposed.top}),
              (std::vector<LONG>{900, 1000}));
    EXPECT_EQ(Place(grows), (std::vector<LONG>{grew[0], grew[1], grew[2] + 400, grew[3]}));
    EXPECT_EQ(Place(moves), (std::vector<LONG>{moved[0] + 400, moved[1] + 600, moved[2], moved[3]}));
    EXPECT_EQ(Place(stays), stayed);
    RECT small{40, 40, 100, 100};
    window.Resize(current, small);
    EXPECT_EQ((std::vector<LONG>{small.right - small.left, small.bottom - small.top}), (std::vector<LONG>{300, 200}));
}

TEST_F(DialogControls, ACommandsTargetIsReadFromItsWindow) {
    HWND button = Child(u"Button", 401, BS_AUTOCHECKBOX, u"Legato");
    Uevent event;
    event.Fill(dialog, WM_COMMAND, MAKEWPARAM(401, 0), reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(event.target.kind, ControlKindCode::kCheckBox);
    EXPECT_EQ(event.target.PartAt(0)->rawText.Text(), "Legato");
    EXPECT_EQ(event.TargetControlId(), 401);
    SetFocus(button);
    Uevent context;
    context.Fill(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog), MAKELPARAM(0xFFFF, 0xFFFF));
    EXPECT_EQ((std::vector<uint32_t>{context.eventClass, static_cast<uint32_t>(context.kind)}),
              (std::vector<uint32_t>{EventClass::kControl, static_cast<uint32_t>(EventKind::kContext)}));
    EXPECT_EQ(context.TargetWindow(), button) << "from the keyboard: the focus window";
    Uevent byId;
    byId.target.id = 55;
    EXPECT_EQ(byId.TargetControlId(), 55) << "a target known only by its id";
}

TEST_F(DialogControls, TheBrowsersWorkingCopyMarksAndCollapses) {
    HWND tree = Child(WC_TREEVIEW, 501, 0, u"", 200, 150);
    const auto add = [tree](HTREEITEM parent, int32_t id) {
        TVINSERTSTRUCTW insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        std::u16string text = u"item";
        insert.item.pszText = text.data();
        insert.item.lParam = id;
        return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    };
    HTREEITEM folder = add(TVI_ROOT, 1);
    HTREEITEM leaf = add(folder, 2);
    add(TVI_ROOT, 3);
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
    Uwindow window;
    window.SetHandle(dialog);
    window.AttachBrowser(501, BrowserFlag::kUniformDrag);
    UdatabrowserControl working(*window.FindControl(501));
    EXPECT_EQ(working.kind, 0u) << "the working copy leaves the kind out";
    EXPECT_TRUE(working.DragNeedsUniformSelection());
    EXPECT_FALSE(working.AllowsMultipleSelection());
    EXPECT_EQ(working.FirstItem(), folder);
    EXPECT_EQ(working.NextItem(folder), leaf);
    working.ToggleItemMark(leaf);
    EXPECT_TRUE(working.ItemMarked(leaf));
    working.ToggleItemMark(leaf);
    EXPECT_FALSE(working.ItemMarked(leaf));
    working.SetItemMark(folder, true);
    working.SetItemMark(leaf, true);
    std::vector<UselectedItem> selection;
    EXPECT_TRUE(RevealSelectionIfAny(dialog, 501, selection));
    EXPECT_EQ(selection.size(), 2u);
    EXPECT_FALSE(RevealSelectionIfAny(dialog, 999, selection)) << "no such item";
    working.ClearItemMarks();
    EXPECT_TRUE(CollectSelectedTreeItems(tree).empty());
    CollapseTree(dialog, 501);
    TVITEMW state{};
    state.mask = TVIF_HANDLE | TVIF_STATE;
    state.hItem = folder;
    state.stateMask = TVIS_EXPANDED;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(state.state & TVIS_EXPANDED, 0u);
    window.RevealBrowserItem(501, 2);
    window.RevealBrowserItem(777, 2);

    // The mouse hook runs the click rules before the tree: a press in the left margin of a row clears the marks;
    // a move does nothing.
    working.SetItemMark(leaf, true);
    RegisterWindow(dialog, &window);
    InstallMouseHook(true);
    RECT row{};
    *reinterpret_cast<HTREEITEM*>(&row) = folder;
    SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&row));
    POINT margin{2, (row.top + row.bottom) / 2};
    ClientToScreen(tree, &margin);
    MSLLHOOKSTRUCT press{margin, 0, 0, 0, 0};
    MouseHookProc(HC_ACTION, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&press));
    EXPECT_TRUE(working.ItemMarked(leaf));
    EXPECT_EQ(MouseHookProc(HC_ACTION, WM_LBUTTONDOWN, reinterpret_cast<LPARAM>(&press)), 0);
    EXPECT_FALSE(working.ItemMarked(leaf));
    InstallMouseHook(false);
    UnregisterWindow(dialog);
}

} // namespace
