/*
 * Keeps two independent switches in memory, read and set through plain accessors; the registered
 * GlobalReset callback turns both off together.
 */
#include "Mensor/Output/DrawingDebugFlags.h"

#include "Platform/Win32/GlobalResets.h"

namespace {
bool showBoundingRects = false;
bool redrawClipping = false;
const GlobalReset drawingDebugFlagsReset([] { showBoundingRects = redrawClipping = false; });
} // namespace

bool ShowBoundingRects() {
    return showBoundingRects;
}

void SetShowBoundingRects(bool on) {
    showBoundingRects = on;
}

bool RedrawClipping() {
    return redrawClipping;
}

void SetRedrawClipping(bool on) {
    redrawClipping = on;
}
