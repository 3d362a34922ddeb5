// The header control: a row of column titles from the left, each as wide as its item, drawn by the window core.
// Its columns only label what lies below them; moving the header moves them all.

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include <cairo.h>

#include <algorithm>
#include <string>

namespace WindowCore {

namespace {

// Room left of a title inside its column.
constexpr int kTitleIndent = 4;

// Draws the whole strip on each paint: grey ground, bottom line, then the titles from left to
// right. A column's place is not stored but summed from the widths before it, so a changed width
// moves the columns to its right.
void PaintHeader(HWND window, const ControlState& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    Window* w = Find(window);
    auto* cr = reinterpret_cast<cairo_t*>(CairoOf(dc));
    RECT client;
    GetClientRect(window, &client);
    cairo_set_source_rgb(cr, kControlFaceGrey, kControlFaceGrey, kControlFaceGrey);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, kControlLineGrey, kControlLineGrey, kControlLineGrey);
    // A one-pixel stroke is centred on its path, so the half-pixel offset puts it on exactly the
    // last pixel row: with a bottom of 24 it runs at 23.5 and covers 23 to 24.
    cairo_move_to(cr, 0, client.bottom - 0.5);
    cairo_line_to(cr, client.right, client.bottom - 0.5);
    cairo_stroke(cr);
    // The window's own font serves only the titles; the previous one goes back before EndPaint, so
    // the context does not keep it.
    HGDIOBJ previous = w && w->font ? SelectObject(dc, w->font) : nullptr;
    SetTextColor(dc, 0);
    int x = 0;
    for (const ListEntry& column : c.entries) {
        // With widths 50 and 70 the second cell runs from 54 to 120; a title too long for it ends
        // in an ellipsis.
        RECT cell{x + kTitleIndent, 0, x + column.width, client.bottom};
        DrawTextW(dc, column.text.c_str(), static_cast<int>(column.text.size()), &cell,
                  DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
        x += column.width;
        cairo_set_source_rgb(cr, kControlLineGrey, kControlLineGrey, kControlLineGrey);
        cairo_move_to(cr, x - 0.5, 2);
        cairo_line_to(cr, x - 0.5, client.bottom - 2);
        cairo_stroke(cr);
    }
    if (previous)
        SelectObject(dc, previous);
    EndPaint(window, &ps);
}

} // namespace

LRESULT HeaderControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    switch (message) {
    case HDM_GETITEMCOUNT:
        return static_cast<LRESULT>(c.entries.size());
    case HDM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const HDITEMW*>(lParam);
        if (!item)
            return -1;
        // A position past the end appends, and so does -1, which is huge as an unsigned number.
        // The caller gets the position really used.
        const size_t at = std::min(static_cast<size_t>(wParam), c.entries.size());
        ListEntry column;
        if ((item->mask & HDI_TEXT) && item->pszText)
            column.text = item->pszText;
        // A negative width would make the following columns run back to the left.
        if (item->mask & HDI_WIDTH)
            column.width = std::max(item->cxy, 0);
        column.data = item->lParam;
        c.entries.insert(c.entries.begin() + static_cast<std::ptrdiff_t>(at), column);
        InvalidateRect(window, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case HDM_GETITEMW: {
        auto* item = reinterpret_cast<HDITEMW*>(lParam);
        if (!item || wParam >= c.entries.size())
            return FALSE;
        const ListEntry& column = c.entries[wParam];
        // Only the fields named in the mask are written; the text goes into the caller's buffer,
        // within its stated size.
        if (item->mask & HDI_WIDTH)
            item->cxy = column.width;
        if ((item->mask & HDI_TEXT) && item->pszText)
            CopyTextToBuffer(column.text, item->pszText, item->cchTextMax);
        if (item->mask & HDI_FORMAT)
            item->fmt = HDF_STRING;
        return TRUE;
    }
    case HDM_DELETEITEM:
        if (wParam >= c.entries.size())
            return FALSE;
        c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(wParam));
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case WM_PAINT:
        PaintHeader(window, c);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore
