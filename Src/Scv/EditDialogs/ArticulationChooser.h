#pragma once
// The choice of one of the document's articulation definitions in the articulation select dialog.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// The chosen definition's number, the document's first definition shown chosen; 0 on Cancel or when nothing was
// chosen.
int16_t ChooseArticulation(HWND owner);
