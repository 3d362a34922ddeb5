#pragma once
// Menus as our own model, shaped as the Windows calls: items with command ids, texts, check and gray states,
// owner-drawn data and sub-menus; TrackPopupMenu shows a popup and returns the chosen command. A plain popup is a Qt
// menu; one with columns (menu breaks) or owner-drawn items is the core's own popup window, whose owner-drawn items
// the owner measures (WM_MEASUREITEM) and draws (WM_DRAWITEM) as on Windows.

#include "Platform/Mfc/WinUser.h"

#include <functional>
#include <vector>

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_FTYPE = 0x0100;
constexpr UINT MFT_MENUBREAK = 0x0040;
constexpr UINT MFT_OWNERDRAW = 0x0100;
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_CHECKED = 0x0008;

struct MENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
constexpr UINT ODT_MENU = 1;

// For a menu item, hwndItem is the menu that holds it.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
constexpr UINT ODA_DRAWENTIRE = 0x0001;

constexpr DWORD MIM_MENUDATA = 0x0008;
struct MENUINFO {
    DWORD cbSize;
    DWORD fMask;
    DWORD dwStyle;
    UINT cyMax;
    HBRUSH hbrBack;
    DWORD dwContextHelpID;
    ULONG_PTR dwMenuData;
};
BOOL GetMenuInfo(HMENU menu, MENUINFO* info);
BOOL SetMenuInfo(HMENU menu, const MENUINFO* info);

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSub, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCWSTR text);
BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSub, LPCWSTR text);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info);
BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);
// A top-level window's menu bar: shown above its client area, which starts below it.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
// Shows the menu bar again after its items changed.
BOOL DrawMenuBar(HWND window);
// A menu of a module's menu resource (RT_MENU), its popups as sub-menus; null when there is none or it does not read.
HMENU LoadMenuW(HINSTANCE module, LPCWSTR name);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

namespace WindowCore {
// Tests choose from popup menus through a robot: it gets the menu and answers a command id (0: none).
using MenuRobot = std::function<UINT(HMENU menu)>;
void SetMenuRobot(MenuRobot robot);
// While an owner answers WM_MEASUREITEM: the menu that holds the measured item (else null).
HMENU MenuBeingMeasured();
// The screen point the last popup was shown at.
POINT LastPopupPoint();
// Tests drive the core's own popup instead: with a driver set every popup is one, and the driver gets its window
// once it shows (to post input to it).
using MenuPopupDriver = std::function<void(HWND popup)>;
void SetMenuPopupDriver(MenuPopupDriver driver);
// Where the core's own popup places each item of the menu, in its client coordinates (a separator's rectangle
// too): a menu break starts a new column; owner-drawn items have the size their owner gives.
std::vector<RECT> MenuItemRects(HMENU menu, HWND owner);
} // namespace WindowCore
