#pragma once
// The Simple menu (the tool menu of every Simple Entry tool): its option switches and command items, their
// enabling and checks; and the keys of the Simple Entry commands.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class TM_KEYDOWN_DATA;

// Enables and checks the Simple menu of the main window.
void SimpleEntryUpdateMenus(HWND mainWindow);
// Whether the Simple menu command was handled.
bool SimpleEntryMenuCommand(int32_t command);
// The Simple Entry command of the key on the current staff kind (0: none).
int32_t LookupSimpleShortcut(const TM_KEYDOWN_DATA& key);
