#pragma once
// Menu items of a window (a null window means the main window), by command id, and the pen description that the
// device-context wrapper keeps for the pen it selected.

#include "Platform/Mfc/Menus.h"

#include <cstdint>

int MenuItemCount(HMENU menu);
HMENU CheckMenuItemOf(HWND window, UINT command, bool checked);
HMENU EnableMenuItemOf(HWND window, UINT command, bool enabled);
// Main menu only: false without a menu.
bool IsMenuItemEnabled(UINT command);
HMENU SetMenuItemTextOf(HWND window, UINT command, UINT stringId);

#pragma pack(push, 1)
struct PenSpec {
    uint8_t stock;
    int32_t stockId;
    int32_t style;
    int32_t width;
    int32_t colour;
};
#pragma pack(pop)
static_assert(sizeof(PenSpec) == 17);

// 0 when the pens are equal: both stock with the same id, or both not stock with equal style, width and colour.
int PenSpecDiffers(const PenSpec& a, const PenSpec& b);
