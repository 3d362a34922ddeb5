#pragma once
// The Simple Entry tool on the score view: the caret (a bar where the next note goes, the pending note at the caret
// line) and the preview of the note under the mouse, painted over the page while the tool is active; a click
// enters or edits through the palette; Up and Down move the caret line, digits name a tablature string.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class GdiDC;

// Window rectangles of the overlays (empty when not shown).
struct SimpleEntryOverlays {
    RECT caret{};
    RECT preview{};
    // The preview's snapped line in half spaces below the staff's top line, and whether an entry lies under it.
    int32_t previewSteps = 0;
    // The preview's window x (the pending note's centre).
    int32_t previewX = 0;
    bool itemUnderMouse = false;
    int32_t previewReport = -1;
};
const SimpleEntryOverlays& GetSimpleEntryOverlays();

// The overlays painted over the page (nothing unless the tool is active and the overlays are not hidden).
void PaintSimpleEntryOverlays(GdiDC& memory);
// Moves the preview to the view point: snapped to the nearest line or space of the staff-measure under it; false
// when no staff-measure lies there (the preview is taken off).
bool UpdateSimpleEntryPreview(POINT point);

// The Simple Entry selection's staff-measure, and the copy of the last selection kept for a later redraw.
struct PendingSimpleEntry {
    struct Remembered {
        int16_t staff = 0, measure = 0;
        int32_t entry = 0;
        uint32_t mask = 0;
    };
    int16_t staff = 0, measure = 0;
    Remembered remembered;
};
PendingSimpleEntry& GetPendingSimpleEntry();
// Clears the Simple Entry selection: with remember a copy of it (and its staff-measure) is kept, else the copy is
// dropped; with redraw the selection's measure is drawn again in place. The remembered staff.
int16_t ResetPendingEntry(bool redraw, bool remember);
