#pragma once
// What the debug menu's drawing switches add over a painted score view: the bounding rectangles of the drawn items
// (staff-measures, entries, signatures, expressions, chords and fretboards of the current report table) and the
// outline of the area the paint redrew.

#include "Platform/Win32/WinTypes.h"

class GdiDC;

// memory: the view's bitmap, whose (0, 0) is the client rectangle's top left; paint: the redrawn area (client
// coordinates).
void PaintDebugOverlays(GdiDC& memory, const RECT& client, const RECT& paint);
