#pragma once
// The staff lists of the marking categories (eight lists of kind 1): for the list chosen in 50488, its name (50489)
// and, in the table 50087, the staves that show the category's expressions in the score (its first check column)
// and in the linked parts (its second). The rows are the top staff, the bottom staff, every staff (ticking it ticks
// each staff row), then the score's staves in their order. Every change of list, of the name and OK stores the list
// shown; Cancel keeps what was stored.

#include "Platform/Win32/WinTypes.h"

namespace StaffListSetupItem {
inline constexpr WORD kTemplate = 57134;
inline constexpr int ListPopup = 50488, Name = 50489, Table = 50087;
} // namespace StaffListSetupItem

// Shows list initial (1-8) first; answers the list shown when the dialog ends, whatever its button.
int RunStaffListSetupDialog(HWND parent, int initial);
