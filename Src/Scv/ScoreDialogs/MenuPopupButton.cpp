#include "Scv/ScoreDialogs/MenuPopupButton.h"

#include "Mensor/Util/StringResources.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/ScoreDialogs/WinMenu.h"

USVMenuPopupMenu::~USVMenuPopupMenu() {
    if (menu_ && !menuShared_ && current_ != noneCommand_)
        menu_->CheckItem(static_cast<UINT>(current_), false);
}

void USVMenuPopupMenu::Bind(HWND owner, int item, SVMenuInterface* menu, bool noSubclass) {
    owner_ = owner;
    item_ = item;
    menu_ = menu;
    if (!noSubclass && !m_hWnd)
        SubclassWindow(::GetDlgItem(owner, item));
}

void USVMenuPopupMenu::SetItemText(const char16_t* text) {
    if (owner_)
        ::SetDlgItemTextW(owner_, item_, text);
}

void USVMenuPopupMenu::SelectCommand(int32_t command) {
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
    const auto chosen = static_cast<int32_t>(
        TrackPopupMenu(menu_->GetHMenu(), TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, 0, owner_, nullptr));
    if (chosen != 0)
        SelectCommand(chosen);
    return chosen;
}

LRESULT USVMenuPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_LBUTTONUP || (message == WM_KEYUP && wParam == VK_SPACE))
        TrackMenu();
    return result;
}
