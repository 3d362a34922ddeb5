#pragma once
// The Simple menu (the tool menu of every Simple Entry tool): its option switches and command items, their
// enabling and checks; and the keys of the Simple Entry commands.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class CCmdUI;
class TM_KEYDOWN_DATA;

// Enables and checks the Simple menu of the main window.
void SimpleEntryUpdateMenus(HWND mainWindow);
// Whether the Simple menu command was handled.
bool SimpleEntryMenuCommand(int32_t command);
// The Simple Entry command of the key on the current staff kind (0: none).
int32_t LookupSimpleShortcut(const TM_KEYDOWN_DATA& key);

// Whether the command is an item of the Simple menu.
bool IsSimpleMenuCommand(int32_t command);
// The state of an item of the Simple menu: enabled, and checked (1), unchecked (0) or without a check mark (-1);
// false for an id that is no item of it.
struct SimpleMenuItemState {
    bool enabled = false;
    int checked = -1;
};
bool GetSimpleMenuItemState(int32_t command, SimpleMenuItemState& state);
// An item of the Simple menu brought up to date as its menu opens: its state and the key bound to its command;
// false for an id that is no item of it.
bool UpdateSimpleMenuItem(CCmdUI& ui);
// The kind of the shortcut lists that serve the current staff: 3 on a tablature staff, else 2.
int SimpleShortcutKind();
