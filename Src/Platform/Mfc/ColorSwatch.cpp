/*
 * Turns a static control into a colour swatch by storing a flag and a colour in its window state;
 * the getter answers only once that flag is set.
 */
#include "Platform/Mfc/ColorSwatch.h"

#include "Platform/Mfc/WindowInternals.h"

using namespace WindowCore;

BOOL SetSwatchColor(HWND window, COLORREF colour) {
    Window* w = Find(window);
    if (!w || w->cls->kind != Kind::Static)
        return FALSE;
    w->control.swatch = true;
    w->control.swatchColour = colour;
    SyncText(*w);
    return TRUE;
}

BOOL GetSwatchColor(HWND window, COLORREF* colour) {
    const Window* w = Find(window);
    if (!w || !w->control.swatch || !colour)
        return FALSE;
    *colour = w->control.swatchColour;
    return TRUE;
}
