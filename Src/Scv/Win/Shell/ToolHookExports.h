#pragma once
// The main program's exports through which another module of its process switches the current tool off and on
// again and asks it to refresh its menus; bound by name (GetProcAddress on the program), never called from here.

#include "Platform/Mfc/WinUser.h"

extern "C" {
// Activates the current tool (normal mode) when a document window is current; FALSE without one.
BOOL InitCurrentTool();
// Deactivates the current tool (normal mode); the deactivation's answer.
BOOL ExitCurrentTool();
// The current tool refreshes the main window's menus when it may receive messages; FALSE when it may not.
BOOL AdjustCurrentToolMenus();
}
