#pragma once
// The commands of the Mass Edit menu: each works on the selected region of the current document as one undoable
// edit and redraws the views.

#include "Platform/Mfc/WinUser.h"

// Whether the command can run now: a region is selected, and the distribution in the score only.
bool IsMassEditCommandEnabled(UINT command);
// Runs the command; false when it did not run or was stopped.
bool RunMassEditCommand(UINT command, HWND owner);
