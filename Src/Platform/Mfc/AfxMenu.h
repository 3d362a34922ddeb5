#pragma once
// The framework's menu object: a menu handle with the menu calls, and the owner-drawn items' drawing and measuring,
// which reach the menu object through its owner window (WM_DRAWITEM and WM_MEASUREITEM of an ODT_MENU item).

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Menus.h"

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    // Destroys the menu it holds (detach it first to keep it).
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The menu object that holds a handle, or null.
    static CMenu* FromHandlePermanent(HMENU menu);
    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrSub = 0, LPCWSTR text = nullptr) {
        return ::AppendMenuW(m_hMenu, flags, idOrSub, text);
    }
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrSub = 0, LPCWSTR text = nullptr) {
        return ::ModifyMenuW(m_hMenu, position, flags, idOrSub, text);
    }
    UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    int GetMenuString(UINT item, CString& text, UINT flags) const;

    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);

    // An owner-drawn menu item's WM_DRAWITEM or WM_MEASUREITEM to the menu object that holds the item; false when
    // the message is not for a menu item or no menu object holds it.
    static bool RouteOwnerDrawn(UINT message, LPARAM lParam);
};
