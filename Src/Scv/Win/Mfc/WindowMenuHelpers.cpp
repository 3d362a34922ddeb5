/*
 * Changes, tests and counts menu items, finding an item by its command id, and compares two pen
 * descriptions. The functions that change an item get the menu through one helper, leave a window
 * without a menu alone, and return the menu they used, or null.
 */
#include "Scv/Win/Mfc/WindowMenuHelpers.h"

#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UiService.h"

#include <algorithm>

namespace {
HMENU MenuOf(HWND window) {
    return GetMenu(window ? window : GetUiService().MainWindow());
}
constexpr int kMenuTextBuffer = 256;
} // namespace

int MenuItemCount(HMENU menu) {
    // GetMenuItemCount answers -1 on failure, which is raised to 0 so that callers can loop on the
    // result.
    return menu ? std::max(0, GetMenuItemCount(menu)) : 0;
}

HMENU CheckMenuItemOf(HWND window, UINT command, bool checked) {
    HMENU menu = MenuOf(window);
    if (menu)
        CheckMenuItem(menu, command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    return menu;
}

HMENU EnableMenuItemOf(HWND window, UINT command, bool enabled) {
    HMENU menu = MenuOf(window);
    if (menu)
        EnableMenuItem(menu, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    return menu;
}

bool IsMenuItemEnabled(UINT command) {
    HMENU menu = MenuOf(nullptr);
    if (!menu)
        return false;
    UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    // A command that the menu lacks gives all bits set and counts as not enabled.
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

HMENU SetMenuItemTextOf(HWND window, UINT command, UINT stringId) {
    HMENU menu = MenuOf(window);
    if (!menu)
        return nullptr;
    WCHAR text[kMenuTextBuffer];
    LoadStringResource(stringId, text, kMenuTextBuffer);
    ModifyMenuW(menu, command, MF_BYCOMMAND | MF_STRING, command, text);
    return menu;
}

int PenSpecDiffers(const PenSpec& a, const PenSpec& b) {
    if (a.stock && b.stock)
        return a.stockId == b.stockId ? 0 : 1;
    if (!a.stock && !b.stock)
        return (a.style == b.style && a.width == b.width && a.colour == b.colour) ? 0 : 1;
    // One pen is stock and the other is not, so the remaining fields are not compared.
    return 1;
}
