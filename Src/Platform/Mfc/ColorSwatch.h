#pragma once
// A static item shown as a swatch: a solid colour in a thin frame in place of its text.

#include "Platform/Win32/WinTypes.h"

// The static shows the colour (red in the low byte); FALSE for a window that is not a static.
BOOL SetSwatchColor(HWND window, COLORREF colour);
// The colour the static shows; FALSE, with nothing stored, when it shows no swatch.
BOOL GetSwatchColor(HWND window, COLORREF* colour);
