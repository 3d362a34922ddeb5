/*
 * Fills a rectangle through cairo's multiply operator, so drawing already there shows through.
 */
#include "Platform/Gdi/GdiTint.h"

#include <cairo.h>

void TintRect(GdiDC& dc, int left, int top, int right, int bottom, COLORREF color) {
    auto* cr = static_cast<cairo_t*>(dc.CairoContext());
    if (!cr || right <= left || bottom <= top)
        return;
    cairo_save(cr);
    // cairo_save does not cover the path; leftovers would be tinted too.
    cairo_new_path(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    // Red is the low byte: 0x0000FFFF gives (1, 1, 0), yellow.
    cairo_set_source_rgb(cr, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
    cairo_fill(cr);
    cairo_restore(cr);
}
