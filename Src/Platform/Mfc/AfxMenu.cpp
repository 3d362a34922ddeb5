/*
 * Keeps a map from menu handles to the objects holding them, and uses it to bring owner-draw
 * messages to the right object. Attach enters a handle and Detach removes it, and creating or
 * destroying a menu goes through those two. RouteOwnerDrawn looks for the holder first by menu
 * handle, then by command id, and calls its virtual DrawItem or MeasureItem.
 */
#include "Platform/Mfc/AfxMenu.h"

#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/WinMessages.h"

#include <unordered_map>

namespace {
std::unordered_map<HMENU, CMenu*>& PermanentMenus() {
    static std::unordered_map<HMENU, CMenu*> menus;
    return menus;
}
} // namespace

CMenu::~CMenu() {
    DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    auto it = PermanentMenus().find(menu);
    return it == PermanentMenus().end() ? nullptr : it->second;
}

BOOL CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu)
        return FALSE;
    m_hMenu = menu;
    // A second object over the same menu (a passing wrapper) leaves the first one the menu's object.
    PermanentMenus().emplace(menu, this);
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (menu) {
        auto it = PermanentMenus().find(menu);
        // Only the registered object may remove the entry; a second wrapper that detaches leaves
        // the first one's registration in place.
        if (it != PermanentMenus().end() && it->second == this)
            PermanentMenus().erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::DestroyMenu() {
    // Detaching first removes the map entry before the handle dies, so a reused handle value can't
    // lead to this object.
    HMENU menu = Detach();
    return menu ? ::DestroyMenu(menu) : FALSE;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // Without a buffer the call returns the length, terminator not counted, so a text of 5
    // characters gets a buffer of 6.
    const int length = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
    const int copied = ::GetMenuStringW(m_hMenu, item, text.GetBuffer(length + 1), length + 1, flags);
    text.ReleaseBuffer(copied);
    return copied;
}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}

bool CMenu::RouteOwnerDrawn(UINT message, LPARAM lParam) {
    if (!lParam || (message != WM_DRAWITEM && message != WM_MEASUREITEM))
        return false;
    // Both structures start with the control type; a drawn item names its menu, the core tells a measured one's.
    if (*reinterpret_cast<const UINT*>(lParam) != ODT_MENU)
        return false;
    auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    CMenu* holder = FromHandlePermanent(message == WM_DRAWITEM ? reinterpret_cast<HMENU>(draw->hwndItem)
                                                               : WindowCore::MenuBeingMeasured());
    const UINT id = message == WM_DRAWITEM ? draw->itemID : measure->itemID;
    // Otherwise the menu object whose menu tree holds the command.
    for (auto it = PermanentMenus().begin(); !holder && it != PermanentMenus().end(); ++it)
        if (::GetMenuState(it->first, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            holder = it->second;
    if (!holder)
        return false;
    if (message == WM_DRAWITEM)
        holder->DrawItem(draw);
    else
        holder->MeasureItem(measure);
    return true;
}
