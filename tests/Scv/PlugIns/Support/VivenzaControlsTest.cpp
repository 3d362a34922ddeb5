// The controls of the expressive-playback dialogs as the dialog layer knows them: read from their windows, registered
// from a description table, moved and grown by the sizing rule, and the data browser's working copy with its marks.

#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"

#include "Scv/PlugIns/Support/PdkHost.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/WinMessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The test dialog templates, installed as the program's own resources.
void InstallTestDialogs();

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
        {u"Button", BS_PUSHBUTTON, u"Go", ControlKindCode::push, 0},
        {u"Button", BS_AUTO3STATE, u"Mixed", ControlKindCode::cbox, ControlFlag::kThreeState},
        {u"Button", BS_AUTOCHECKBOX, u"On", ControlKindCode::cbox, 0},
        {u"Button", BS_AUTORADIOBUTTON, u"One", ControlKindCode::rdio, 0},
        {u"Button", BS_GROUPBOX, u"Group", ControlKindCode::grpb, 0},
        {u"Static", 0, u"More...", ControlKindCode::stxt, ControlFlag::kEllipsis},
        {u"Edit", 0, u"12", ControlKindCode::etxt, 0},
        {u"Button", BS_PUSHBUTTON | WS_DISABLED, u"Off", ControlKindCode::push, ControlFlag::kDisabled},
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
    EXPECT_EQ(control.kind, ControlKindCode::popb);
    ASSERT_EQ(control.PartCount(), 2);
    EXPECT_EQ(control.PartAt(1)->rawText.Text(), "Light");
    EXPECT_EQ(control.PartAt(2)->flags, static_cast<int32_t>(ControlFlag::kEllipsis));
    EXPECT_EQ(control.PartAt(3), nullptr);
    EXPECT_EQ(control.PartAt(-1), nullptr);
    HWND list = Child(u"ListBox", 202, 0);
    AddListBoxItem(list, DynString("Flute"));
    control.ReadFromWindow(&list);
    EXPECT_EQ(control.kind, ControlKindCode::lbox);
    EXPECT_EQ(control.PartCount(), 1) << "read anew: the combo's rows are gone";
    HWND slider = Child(TRACKBAR_CLASS, 203, 0, u"", 20, 100);
    control.ReadFromWindow(&slider);
    EXPECT_EQ(control.kind, ControlKindCode::sldr);
    EXPECT_EQ(control.Width(0), 8) << "a vertical slider reads 8 pixels wide";
    EXPECT_EQ(control.Height(0), 100);
    UcontrolPart keyed;
    keyed.key = 7;
    keyed.kind = ControlKindCode::head;
    control.AddPart(keyed);
    EXPECT_EQ(control.PartByKey(7), control.PartAt(1));
    EXPECT_EQ(control.PartByKind(ControlKindCode::head), control.PartAt(1));
    EXPECT_EQ(control.PartByKey(8), nullptr);
    control.Reset();
    EXPECT_EQ(control.PartCount(), 0);
    EXPECT_EQ(control.kind, 0u);
}

TEST_F(DialogControls, ATableRegistersItsControlsInOrder) {
    HWND tree = Child(WC_TREEVIEW, 1231, 0, u"", 200, 150);
    HWND ok = Child(u"Button", 1, BS_PUSHBUTTON, u"OK");
    const UcontrolDesc table[] = {{1230, 0, ControlKindCode::head, ControlFlag::kPlaceholder, 0, 0},
                                  {1231, 0, ControlKindCode::datb, 0, 0, 0},
                                  {1, 0, ControlKindCode::push, ControlFlag::kFollowWidth, 0, 0},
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
    EXPECT_EQ(browser->PartByKind(ControlKindCode::head)->key, 11230);
    window.Clear();
    EXPECT_EQ(window.ControlCount(), 0);
}

TEST_F(DialogControls, SizingClampsAndMovesOrGrowsTheAnchoredControls) {
    HWND grows = Child(u"Static", 301, 0, u"", 100, 30);
    HWND moves = Child(u"Static", 302, 0, u"", 100, 30);
    HWND stays = Child(u"Static", 303, 0, u"", 100, 30);
    const UcontrolDesc table[] = {
        {301, 0, ControlKindCode::stxt, ControlFlag::kFollowWidth | ControlFlag::kSizeByWidth, 0, 0},
        {302, 0, ControlKindCode::stxt, ControlFlag::kFollowWidth | ControlFlag::kFollowHeight, 0, 0},
        {303, 0, ControlKindCode::stxt, 0, 0, 0},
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
    EXPECT_EQ(event.target.kind, ControlKindCode::cbox);
    EXPECT_EQ(event.target.PartAt(0)->rawText.Text(), "Legato");
    EXPECT_EQ(event.TargetControlId(), 401);
    SetFocus(button);
    Uevent context;
    context.Fill(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog), MAKELPARAM(0xFFFF, 0xFFFF));
    EXPECT_EQ((std::vector<uint32_t>{context.eventClass, static_cast<uint32_t>(context.kind)}),
              (std::vector<uint32_t>{EventClass::cntl, static_cast<uint32_t>(EventKind::kContext)}));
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
    std::memcpy(&row, &folder, sizeof folder); // the message takes the item in the rectangle's first bytes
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

namespace {

std::vector<std::pair<uint32_t, int32_t>> heard;
int Hear(Uevent* event) {
    if (event->eventClass == EventClass::cntl)
        heard.emplace_back(event->eventClass, event->TargetControlId());
    return event->eventClass != EventClass::kNone;
}

// A window whose messages go through the layer's dialog procedure.
LRESULT LayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const intptr_t answer = DialogProc(window, message, wParam, lParam);
    return answer != 0 ? answer : DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

TEST_F(DialogControls, AToolbarIsMadeFromItsTableAndItsButtonsHaveTips) {
    WNDCLASSW layer{};
    layer.lpfnWndProc = LayerProc;
    layer.lpszClassName = u"UwindowToolbarTest";
    RegisterClassW(&layer);
    HWND host = CreateWindowExW(0, u"UwindowToolbarTest", u"", WS_VISIBLE | WS_POPUP, 40, 40, 500, 400, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(host);
    // The texts and the tips of the buttons are the items of two string lists.
    InstallTestDialogs();
    pdk::SetPlugInModule(GetModuleHandleW(nullptr));
    constexpr int32_t kTexts = 136, kTips = 137;
    const UcontrolDesc table[] = {{600, 0, ControlKindCode::tbar, 0, kTexts, kTips},
                                  {601, 0, ControlKindCode::push, ControlFlag::kToolbarButton, 0, 0},
                                  {0, 0, ControlKindCode::sepa, ControlFlag::kToolbarButton, 0, 0},
                                  {602, 0, ControlKindCode::push, ControlFlag::kToolbarButton, 0, 0},
                                  {603, 0, ControlKindCode::push, ControlFlag::kToolbarButton, 0, 0},
                                  {1, 0, ControlKindCode::push, 0, 0, 0},
                                  {}};
    Uwindow window;
    window.SetHandle(host);
    window.SetHandler(Hear);
    RegisterWindow(host, &window);
    window.AddControls(table);
    pdk::SetPlugInModule(nullptr);
    SetProgramResourceTables(nullptr, 0, nullptr, 0);
    ASSERT_EQ(window.ToolbarIndex(), 0);
    ASSERT_EQ(window.ControlCount(), 2) << "the toolbar, then the table's other control";
    Ucontrol* toolbar = window.ControlAt(0);
    EXPECT_EQ(toolbar->id, 600);
    EXPECT_TRUE(toolbar->flags & ControlFlag::kToolbar);
    ASSERT_EQ(toolbar->PartCount(), 4);
    EXPECT_EQ(toolbar->PartAt(1)->text.Text(), "Play");
    EXPECT_EQ(toolbar->PartAt(3)->text.Text(), "Stop") << "the separator takes the second text";
    EXPECT_EQ(toolbar->PartAt(2)->kind, ControlKindCode::sepa);
    EXPECT_EQ(toolbar->PartAt(3)->key, 602);
    EXPECT_EQ(window.ToolTipText(601).Text(), "Play from the start");
    EXPECT_EQ(window.ToolTipText(602).Text(), "Stop playing");
    EXPECT_EQ(window.ToolTipText(603).Text(), "") << "more buttons than tips";
    EXPECT_EQ(window.ToolTipText(999).Text(), "");
    HWND bar = toolbar->window;
    ASSERT_TRUE(bar);
    EXPECT_EQ(ControlId(bar), 600);
    TBBUTTON button{};
    ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ((std::vector<int>{button.iBitmap, button.idCommand}), (std::vector<int>{1, 602}))
        << "images count the push buttons only";
    ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ((std::vector<int>{button.iBitmap, button.fsStyle}), (std::vector<int>{16, BTNS_SEP}));

    // The toolbar's tip request is answered by the layer, cut to its buffer.
    NMTTDISPINFOA request{};
    request.hdr = NMHDR{bar, 601, TTN_GETDISPINFOA};
    EXPECT_EQ(SendMessageW(host, WM_NOTIFY, 601, reinterpret_cast<LPARAM>(&request)), 1);
    EXPECT_STREQ(request.szText, "Play from the start");
    EXPECT_TRUE(request.uFlags & TTF_DI_SETITEM);
    toolbar->PartAt(1)->toolTip = DynString(std::string(100, 'x'));
    Uevent event;
    event.window = &window;
    EXPECT_TRUE(event.Fill(host, WM_NOTIFY, 601, reinterpret_cast<LPARAM>(&request))) << "no event for the owner";
    EXPECT_EQ(std::string(request.szText), std::string(79, 'x'));

    // A click on a button is a hit on its command; a disabled one tells nothing.
    heard.clear();
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(2 + 32 + 16 + 5, 10));
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, int32_t>>{{EventClass::cntl, 602}}));
    EXPECT_NE(window.Enable(602, false), 0);
    EXPECT_EQ(toolbar->PartByKey(602)->flags, 0x2);
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONENABLED, 602, 0));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(2 + 32 + 16 + 5, 10));
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(window.Enable(999, false), 0) << "neither a control nor a button";
    window.Clear();
    UnregisterWindow(host);
    DestroyWindow(host);

    Uwindow plain;
    plain.SetHandle(dialog);
    EXPECT_EQ(plain.ToolbarIndex(), -1);
    EXPECT_EQ(plain.Enable(999, true), -1) << "no toolbar at all";
    EXPECT_EQ(plain.ToolTipText(601).Text(), "");
}

TEST_F(DialogControls, ATemplatesControlsAreCopiedIntoAWindow) {
    InstallTestDialogs();
    constexpr int32_t kPage = 291;
    // The controls' places as the template puts them.
    HWND shown = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kPage), dialog, SilentDialogProc, 0);
    ASSERT_TRUE(shown);
    const auto placeIn = [](HWND page, int32_t id) {
        HWND control = GetDlgItem(page, id);
        POINT corner{0, 0};
        ClientToScreen(control, &corner);
        ScreenToClient(page, &corner);
        return std::vector<LONG>{corner.x, corner.y};
    };
    const std::vector<LONG> edit = placeIn(shown, 304), list = placeIn(shown, 303);
    DestroyWindow(shown);

    HWND frame =
        CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, dialog, nullptr, nullptr, nullptr);
    EXPECT_EQ(MergeDialogTemplate(frame, kPage, GetModuleHandleW(nullptr), 0), 5);
    SetProgramResourceTables(nullptr, 0, nullptr, 0);
    const auto styleOf = [frame](int32_t id) {
        return static_cast<DWORD>(GetWindowLongW(GetDlgItem(frame, id), GWL_STYLE));
    };
    HWND label = GetWindow(frame, GW_CHILD);
    ASSERT_TRUE(label);
    EXPECT_EQ(ControlKind(label), ControlKindCode::stxt);
    EXPECT_FALSE(GetWindowLongW(label, GWL_STYLE) & WS_TABSTOP) << "a label is no tab stop";
    EXPECT_FALSE(styleOf(301) & WS_TABSTOP) << "nor is a group box";
    EXPECT_TRUE(styleOf(302) & WS_VSCROLL);
    EXPECT_EQ(Place(GetDlgItem(frame, 302))[3], 200) << "a combo box drops 200 pixels";
    EXPECT_EQ(styleOf(303) & (WS_VSCROLL | 0x1000), WS_VSCROLL | 0x1000u);
    EXPECT_TRUE(styleOf(304) & WS_TABSTOP);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(frame, 304)));
    EXPECT_EQ(placeIn(frame, 304), edit);
    EXPECT_EQ(placeIn(frame, 303), list);
    EXPECT_EQ(ControlText(GetDlgItem(frame, 304)).Text(), "12");
    EXPECT_EQ(MergeDialogTemplate(frame, 9999, GetModuleHandleW(nullptr), 0), 0) << "no such template";
    EXPECT_EQ(MergeDialogTemplate(nullptr, kPage, nullptr, 0), 0);
}

TEST_F(DialogControls, TheWindowBeingOpenedIsRegisteredWithTheFirstDialogWindowMade) {
    Uwindow window;
    window.SetHandler(Hear);
    InstallCreationHook(true, &window);
    Uwindow other;
    InstallCreationHook(true, &other);
    heard.clear();
    // The dialog's first message finds the window that is being opened, and only that window.
    DialogProc(dialog, WM_COMMAND, MAKEWPARAM(7, 0), 0);
    EXPECT_EQ(WindowFromHandle(dialog), &window) << "a hook already set keeps its window";
    EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, int32_t>>{{EventClass::cntl, 7}}));
    HWND later = Child(u"Static", 900, 0);
    EXPECT_FALSE(CreationHookProc(later)) << "the hook went with the first window";
    EXPECT_EQ(WindowFromHandle(later), nullptr);
    UnregisterWindow(dialog);
    InstallCreationHook(true, &other);
    InstallCreationHook(false, nullptr);
    EXPECT_FALSE(CreationHookProc(later)) << "switched off: the pending window is forgotten";
}
