/*
 * Attaches a pop-up menu to a dialog button and keeps the chosen command, the menu's check mark
 * and the button's text in step. A button bound with subclassing pops its menu from WindowProc;
 * one bound without it relies on the owner to call OnClicked and DrawItem. Both click paths go
 * through TrackMenu, which passes a choice to SelectCommand, the place where the current command
 * changes.
 */
#include "Scv/ScoreDialogs/MenuPopupButton.h"

#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/AfxGdi.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/ScoreDialogs/WinMenu.h"

#include <algorithm>
#include <string>

// The menu can outlive the button, so the check mark is taken off here. The menu must still exist
// at this point, unless ForgetMenu has cleared the pointer first.
USVMenuPopupMenu::~USVMenuPopupMenu() {
    if (menu_ && !menuShared_ && current_ != noneCommand_)
        menu_->CheckItem(static_cast<UINT>(current_), false);
}

void USVMenuPopupMenu::Bind(HWND owner, int item, SVMenuInterface* menu, bool noSubclass) {
    owner_ = owner;
    item_ = item;
    menu_ = menu;
    // A second Bind replaces owner, item and menu, but a button that already has a window is not
    // subclassed again.
    if (!noSubclass && !m_hWnd)
        SubclassWindow(::GetDlgItem(owner, item));
}

void USVMenuPopupMenu::AttachBlankMenu(HWND owner, int item, SVMenu* menu, bool noSubclass) {
    constexpr UINT kBlankItems = 8;
    // A dialog made again finds its menu already filled.
    if (menu && !menu->GetHMenu() && menu->Create())
        for (UINT command = 1; command <= kBlankItems; ++command)
            menu->AppendItem(command, "");
    // Setting this makes DrawItem paint the menu's picture of the choice in place of the caption.
    faceMenu_ = menu;
    Bind(owner, item, menu, noSubclass);
}

void USVMenuPopupMenu::SetItemText(const char16_t* text) {
    if (owner_)
        ::SetDlgItemTextW(owner_, item_, text);
}

void USVMenuPopupMenu::SelectCommand(int32_t command) {
    // Buttons that share a menu leave its check marks alone, since each would otherwise undo the
    // marks of the others.
    if (menu_ && !menuShared_) {
        if (current_ != noneCommand_)
            menu_->CheckItem(static_cast<UINT>(current_), false);
        if (command != noneCommand_)
            menu_->CheckItem(static_cast<UINT>(command), true);
    }
    current_ = command;
    if (command == noneCommand_) {
        SetItemText(noneTextId_ ? CachedStringResource(noneTextId_).c_str() : u"");
        return;
    }
    ScvUString text;
    if (menu_)
        menu_->GetItemText(static_cast<UINT>(command), text);
    SetItemText(text.GetText() ? text.GetText() : u"");
}

int32_t USVMenuPopupMenu::TrackMenu() {
    if (!menu_ || !menu_->GetHMenu())
        return 0;
    RECT r{};
    ::GetWindowRect(::GetDlgItem(owner_, item_), &r);
    // TPM_RETURNCMD hands the command back as the result instead of sending WM_COMMAND; a
    // dismissed menu gives 0, which leaves the selection unchanged.
    const auto chosen = static_cast<int32_t>(
        TrackPopupMenu(menu_->GetHMenu(), TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, 0, owner_, nullptr));
    if (chosen != 0)
        SelectCommand(chosen);
    return chosen;
}

void USVMenuPopupMenu::OnClicked() {
    constexpr WORD kChosenNotification = 1;
    const int32_t chosen = TrackMenu();
    if (chosen == noneCommand_ || chosen == 0 || !owner_)
        return;
    HWND button = ::GetDlgItem(owner_, item_);
    SendMessageW(owner_, WM_COMMAND, MAKEWPARAM(item_, kChosenNotification), reinterpret_cast<LPARAM>(button));
}

void USVMenuPopupMenu::DrawItem(const DRAWITEMSTRUCT& item) {
    CDC dc(item.hDC);
    dc.FillSolidRect(item.rcItem, GetSysColor(COLOR_BTNFACE));
    if (faceMenu_ && current_ != noneCommand_) {
        // The button's own states, not the menu's check mark or highlight.
        DRAWITEMSTRUCT face = item;
        face.itemID = static_cast<UINT>(current_);
        face.itemState &= ODS_DISABLED;
        SVMenuDrawItem record{&face, face.rcItem};
        faceMenu_->DrawItemImage(record);
    } else {
        // The extra character holds the terminator that GetWindowTextW counts in its size: a
        // caption of 4 characters needs 5.
        std::u16string caption(static_cast<size_t>(std::max(::GetWindowTextLengthW(item.hwndItem), 0)) + 1, u'\0');
        ::GetWindowTextW(item.hwndItem, caption.data(), static_cast<int>(caption.size()));
        LOGFONTW description{};
        auto shown = reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0));
        ::GetObjectW(shown ? shown : GetDefaultFontObject(), sizeof(description), &description);
        description.lfItalic = italic_ ? 1 : 0;
        CFont font;
        font.CreateFontIndirect(&description);
        const int saved = dc.SaveDC();
        dc.SelectObject(&font);
        dc.SetTextColor(GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        RECT inner = item.rcItem;
        dc.DrawText(caption.c_str(), -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        // Restoring the DC deselects the font before its CFont is destroyed; GDI does not delete a
        // font that is still selected.
        dc.RestoreDC(saved);
    }
    ::Rectangle(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
}

LRESULT USVMenuPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The button finishes its own mouse or key handling before the menu starts its modal loop.
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_LBUTTONUP || (message == WM_KEYUP && wParam == VK_SPACE))
        TrackMenu();
    return result;
}
