// The tab control: a row of tabs along the top of its window, drawn by the window core, the current one raised and
// joined to the frame below it. The parent shows the controls of the current tab.

#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace WindowCore {

namespace {

// Room around a tab's text, and the rise of the current tab over the others.
constexpr int kTabPadding = 6;
constexpr int kTabRise = 2;

// The tabs' rectangles from the left, each as wide as its text.
std::vector<RECT> TabRects(HWND window, const ControlState& c) {
    // Tabs are measured afresh on each call with the window's own font, so painting and mouse hits
    // work from the same rectangles as long as entries and font stay the same. Rectangle i belongs
    // to entry i.
    std::vector<RECT> rects;
    HDC dc = GetDC(window);
    Window* w = Find(window);
    HGDIOBJ previous = dc && w && w->font ? SelectObject(dc, w->font) : nullptr;
    int x = 0;
    for (const ListEntry& tab : c.entries) {
        SIZE size{};
        // Without a device context or a measurement, a tab still gets a usable size: 6 units per
        // character and 12 high, so a four-character text counts as 24 by 12.
        if (!dc || !GetTextExtentPoint32W(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &size))
            size = SIZE{static_cast<LONG>(tab.text.size() * 6), 12};
        // The padding goes on both sides of the width but only once into the height: text of 40 by
        // 12 gives a tab of 52 by 18.
        const int width = size.cx + 2 * kTabPadding, height = size.cy + kTabPadding;
        // Starting at kTabRise leaves the room above into which the current tab is raised when
        // painted.
        rects.push_back(RECT{x, kTabRise, x + width, kTabRise + height});
        x += width;
    }
    // The old font goes back before the context is released; null means none was selected.
    if (previous)
        SelectObject(dc, previous);
    if (dc)
        ReleaseDC(window, dc);
    return rects;
}

// The parent told of a change of tab; false when it refuses it.
bool Notify(HWND window, const Window& w, UINT code) {
    NMHDR header{window, static_cast<uintptr_t>(w.id), code};
    // The send returns only after the parent has handled it, so the header can live on the stack.
    // A result of zero lets the change go on.
    return SendMessageW(w.parent, WM_NOTIFY, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&header)) == 0;
}

void PaintTabs(HWND window, const ControlState& c) {
    const std::vector<RECT> rects = TabRects(window, c);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    Window* w = Find(window);
    auto* cr = reinterpret_cast<cairo_t*>(CairoOf(dc));
    RECT client;
    GetClientRect(window, &client);
    // The frame begins at the first tab's bottom edge; with no tabs it takes the whole client
    // area.
    const int strip = rects.empty() ? 0 : static_cast<int>(rects.front().bottom);
    cairo_set_source_rgb(cr, kControlFaceGrey, kControlFaceGrey, kControlFaceGrey);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, kControlLineGrey, kControlLineGrey, kControlLineGrey);
    // The half-unit offsets centre the one-unit line on a pixel row, which keeps it sharp.
    cairo_rectangle(cr, 0.5, strip + 0.5, client.right - 1, client.bottom - strip - 1);
    cairo_stroke(cr);
    HGDIOBJ previous = w && w->font ? SelectObject(dc, w->font) : nullptr;
    for (size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        const bool current = static_cast<int>(i) == c.current;
        if (current)
            r.top -= kTabRise;
        cairo_set_source_rgb(cr, current ? 1.0 : 0.88, current ? 1.0 : 0.88, current ? 1.0 : 0.88);
        // The frame is already drawn, so the current tab's extra unit of height lets its fill
        // cover the frame line beneath it. With a strip of 20, the line lies at 20.5 and the fill
        // reaches 21.5.
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top + (current ? 1 : 0));
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, kControlLineGrey, kControlLineGrey, kControlLineGrey);
        cairo_stroke(cr);
        SetTextColor(dc, 0);
        DrawTextW(dc, c.entries[i].text.c_str(), static_cast<int>(c.entries[i].text.size()), &r,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (previous)
        SelectObject(dc, previous);
    EndPaint(window, &ps);
}

} // namespace

LRESULT TabControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    switch (message) {
    case TCM_GETITEMCOUNT:
        return static_cast<LRESULT>(c.entries.size());
    case TCM_DELETEALLITEMS:
        c.entries.clear();
        // With -1 no tab is current, and the next insertion makes its tab the current one.
        c.current = -1;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    case TCM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        if (!item)
            return -1;
        // An index past the end appends: 10 with three tabs becomes 3.
        const size_t at = std::min(static_cast<size_t>(wParam), c.entries.size());
        ListEntry tab;
        if ((item->mask & TCIF_TEXT) && item->pszText)
            tab.text = item->pszText;
        tab.data = item->lParam;
        c.entries.insert(c.entries.begin() + static_cast<std::ptrdiff_t>(at), tab);
        // The same tab stays current when another goes in at or before it: with 1 current,
        // inserting at 0 makes it 2, while inserting at 2 leaves it 1.
        if (c.current < 0)
            c.current = 0;
        else if (static_cast<int>(at) <= c.current && c.entries.size() > 1)
            ++c.current;
        InvalidateRect(window, nullptr, TRUE);
        return static_cast<LRESULT>(at);
    }
    case TCM_GETCURSEL:
        return c.current;
    case TCM_SETCURSEL: {
        const int previous = c.current;
        const int wanted = static_cast<int>(wParam);
        // An index out of range leaves the selection alone. Unlike a click, a change made by this
        // message sends the parent no notification.
        if (wanted < 0 || wanted >= static_cast<int>(c.entries.size()))
            return -1;
        c.current = wanted;
        InvalidateRect(window, nullptr, TRUE);
        return previous;
    }
    case WM_LBUTTONDOWN: {
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const std::vector<RECT> rects = TabRects(window, c);
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!PtInRect(&rects[i], at) || static_cast<int>(i) == c.current)
                continue;
            // The parent's handler may destroy this window, so it is looked up again before its
            // state is touched.
            if (!Notify(window, *w, TCN_SELCHANGING) || !(w = Find(window)))
                return 0;
            // The index is set before TCN_SELCHANGE goes out, so a parent that asks for the
            // selection in its handler gets the new tab.
            w->control.current = static_cast<int>(i);
            InvalidateRect(window, nullptr, TRUE);
            Notify(window, *w, TCN_SELCHANGE);
            return 0;
        }
        return 0;
    }
    case WM_PAINT:
        PaintTabs(window, c);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore
