#pragma once
// The system's double-click time: two clicks closer together than this count as a double-click.

#include "Platform/Win32/WinTypes.h"

// Milliseconds.
UINT GetDoubleClickTime();
