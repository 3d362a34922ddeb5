#pragma once
// The menus of the repeat tool: an element's context menu, the context menu of the selected measures, and the state
// of the tool menu's items. The measure tool's context menu runs the same region commands.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

// Commands of a context menu grayed and checked as it is shown (0: none).
struct RepeatMenuState {
    int32_t grayed = 0, grayedToo = 0, checked = 0;
};
// The sub-menu of the context-menu resource at a client point; the command chosen, 84 when none.
int32_t TrackRepeatMenu(HWND window, POINT point, int subMenu, const RepeatMenuState& state);

int32_t ShowRepeatItemMenu(const SELECTIONS& handle, HWND window, POINT point);
int32_t ShowRepeatRegionMenu(HWND window, POINT point);
bool DoRepeatItemCommand(SELECTIONS& handle, int32_t command);
// A region command of the context menus; false for a command it does not know or an empty region.
bool DoRepeatRegionCommand(int32_t command);
// Whether the command is one of the tool menu's, and then whether it is enabled and checked (-1: no check mark).
bool RepeatMenuItemState(int commandId, bool& enabled, int& checked);
