#pragma once
// The note Simple Entry would put in, drawn over the page with the music font at the staff-measure's size: the
// notehead of the pending duration (or its rest), ledger lines off the staff, a stem with flags, the dot and the
// accidental the palette holds, the marks of an entry under the mouse and the percussion note type's name.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class GdiDC;
class IMTRACKER;

struct PendingNotePlace {
    // Window x of the notehead's centre; the line in half spaces below the staff's top line.
    int32_t x = 0;
    int32_t steps = 0;
    // The mouse preview (else the caret's note).
    bool preview = false;
    // The preview lies over an entry.
    bool itemUnderMouse = false;
};

// The staff-measure's staff line space in window pixels.
double StaffSpacePixels(const IMTRACKER& report);
// The staff-measure the preview stands on: of the reports whose width holds the point, the one that holds it, else
// the one nearest above or below it within ten line spaces (a third of that on tablature); -1 when none.
int32_t FindMeasureAtPoint(POINT point);

// Draws the pending note (nothing with a null device context) and answers the window rectangle it covers.
RECT DrawPendingNote(GdiDC* dc, const IMTRACKER& report, const PendingNotePlace& place, COLORREF colour);
// The caret's label of the current percussion note type, written from the left x with its middle at the y given
// (nothing with a null device context); the window rectangle it covers, empty when there is no label.
RECT DrawCaretPercussionLabel(GdiDC* dc, const IMTRACKER& report, int32_t left, int32_t y, COLORREF colour);
