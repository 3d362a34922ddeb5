// The toolbar control: a row of buttons from the left, each its picture from the toolbar's image list, and gaps for
// separators, drawn by the window core. A click on an enabled button tells the parent its command; a toolbar with
// tips asks the parent for the tip of the button the mouse comes onto and shows it as its own.

#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Win32/CodePages.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace WindowCore {

namespace {

// Room around the row of buttons.
constexpr int kToolbarMargin = 2;

// A separator keeps the width of its gap in iBitmap, where a button keeps the index of its
// picture. ButtonAt and PaintToolbar both measure through here, so the hit areas match what is
// drawn.
int ButtonWidth(const ControlState& c, const TBBUTTON& button) {
    return (button.fsStyle & BTNS_SEP) ? button.iBitmap : c.buttonWidth;
}

// The button at a client point: its index, -1 for none (separators are none).
int ButtonAt(const ControlState& c, POINT point) {
    // The top edge counts as inside and the bottom edge does not: with a button height of 22, y
    // from 2 to 23 can hit.
    if (point.y < kToolbarMargin || point.y >= kToolbarMargin + c.buttonHeight)
        return -1;
    int x = kToolbarMargin;
    for (size_t i = 0; i < c.buttons.size(); ++i) {
        const int width = ButtonWidth(c, c.buttons[i]);
        // With widths 24, a gap of 8 and 24 again, x from 2 to 25 is index 0, 26 to 33 is the gap
        // (-1) and 34 to 57 is index 2: separators use up an index too.
        if (point.x >= x && point.x < x + width)
            return (c.buttons[i].fsStyle & BTNS_SEP) ? -1 : static_cast<int>(i);
        x += width;
    }
    return -1;
}

// Separators are skipped, so the command value stored in one cannot match. When two buttons share
// a command the first wins; -1 means that no button has it.
int IndexOfCommand(const ControlState& c, WPARAM command) {
    for (size_t i = 0; i < c.buttons.size(); ++i)
        if (!(c.buttons[i].fsStyle & BTNS_SEP) && c.buttons[i].idCommand == static_cast<int>(command))
            return static_cast<int>(i);
    return -1;
}

void PaintPicture(cairo_t* cr, HIMAGELIST images, int index, int x, int y, bool enabled) {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // A negative index, or one the image list has no pixels for, leaves the button blank but still
    // in its place.
    if (index < 0 || !ImageListPixels(images, index, width, height, pixels))
        return;
    // The cairo surface works on the vector's memory without a copy, so pixels has to stay alive
    // and unmoved until the painting is done.
    cairo_surface_t* picture =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width,
                                            height, width * static_cast<int>(sizeof(uint32_t)));
    cairo_set_source_surface(cr, picture, x, y);
    // A disabled button uses the same picture, faded into the grey behind it.
    cairo_paint_with_alpha(cr, enabled ? 1.0 : 0.35);
    cairo_surface_destroy(picture);
}

void PaintToolbar(HWND window, const ControlState& c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    auto* cr = reinterpret_cast<cairo_t*>(CairoOf(dc));
    cairo_set_source_rgb(cr, kControlFaceGrey, kControlFaceGrey, kControlFaceGrey);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    // The same walk as in ButtonAt: start at the margin and add the width of each entry,
    // separators included. Change both together or clicks land on the wrong button.
    int x = kToolbarMargin;
    for (size_t i = 0; i < c.buttons.size(); ++i) {
        const TBBUTTON& button = c.buttons[i];
        const int width = ButtonWidth(c, button);
        if (!(button.fsStyle & BTNS_SEP)) {
            const bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
            PaintPicture(cr, c.images, button.iBitmap, x, kToolbarMargin, enabled);
            // The frame marks the button that WM_MOUSEMOVE last stored in hovered; a disabled
            // button gets none.
            if (enabled && static_cast<int>(i) == c.hovered) {
                cairo_set_source_rgb(cr, kControlLineGrey, kControlLineGrey, kControlLineGrey);
                // The half pixel puts the one-pixel line onto whole pixels. At x 2 and width 24 it
                // runs from 2.5 to 25.5 and fills columns 2 and 25, inside the button.
                cairo_rectangle(cr, x + 0.5, kToolbarMargin + 0.5, width - 1, c.buttonHeight - 1);
                cairo_stroke(cr);
            }
        }
        x += width;
    }
    EndPaint(window, &ps);
}

// The parent's tip for the button, kept as the toolbar's own while the mouse stays on it.
void AskForTip(Window& w, int index) {
    // The tip stays empty without a button, without the tooltip style or without a parent, and
    // storing it then clears the tip of the button before.
    std::u16string tip;
    if (index >= 0 && (w.style & TBSTYLE_TOOLTIPS) && w.parent) {
        NMTTDISPINFOA request{};
        request.hdr = NMHDR{w.handle, static_cast<uintptr_t>(w.control.buttons[static_cast<size_t>(index)].idCommand),
                            TTN_GETDISPINFOA};
        SendMessageW(w.parent, WM_NOTIFY, request.hdr.idFrom, reinterpret_cast<LPARAM>(&request));
        // The parent may fill szText to its end, so the last character is forced to zero before
        // the text is read. If it sets lpszText instead, that pointer wins.
        request.szText[kToolTipRequestChars - 1] = 0;
        tip = AnsiToWide(request.lpszText ? request.lpszText : request.szText);
    }
    w.toolTip = tip;
    SyncToolTip(w);
}

} // namespace

LRESULT ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    ControlState& c = w->control;
    switch (message) {
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBUTTONSW: {
        const auto* added = reinterpret_cast<const TBBUTTON*>(lParam);
        if (!added)
            return FALSE;
        // wParam is the number of entries at lParam; they are copied behind the buttons already
        // there.
        c.buttons.insert(c.buttons.end(), added, added + wParam);
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(c.buttons.size());
    case TB_GETBUTTON: {
        auto* out = reinterpret_cast<TBBUTTON*>(lParam);
        // wParam is unsigned, so this one comparison covers the whole index range.
        if (!out || wParam >= c.buttons.size())
            return FALSE;
        *out = c.buttons[wParam];
        return TRUE;
    }
    case TB_COMMANDTOINDEX:
        return IndexOfCommand(c, wParam);
    case TB_ENABLEBUTTON:
    case TB_ISBUTTONENABLED: {
        const int index = IndexOfCommand(c, wParam);
        if (index < 0)
            return FALSE;
        BYTE& state = c.buttons[static_cast<size_t>(index)].fsState;
        if (message == TB_ISBUTTONENABLED)
            return (state & TBSTATE_ENABLED) != 0;
        // Just the low word of lParam decides, and the other state bits keep their values.
        state = LOWORD(lParam) ? state | TBSTATE_ENABLED : state & ~TBSTATE_ENABLED;
        InvalidateRect(window, nullptr, TRUE);
        return TRUE;
    }
    case TB_SETIMAGELIST: {
        // The old list goes back to the caller; nothing is freed here.
        HIMAGELIST previous = c.images;
        c.images = reinterpret_cast<HIMAGELIST>(lParam);
        InvalidateRect(window, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_SETBUTTONSIZE:
        // A size of 0 is raised to 1, so a button keeps an area that can be hit.
        c.buttonWidth = std::max<int>(LOWORD(lParam), 1);
        c.buttonHeight = std::max<int>(HIWORD(lParam), 1);
        return TRUE;
    case TB_AUTOSIZE: {
        // Across the top of the parent, one row of buttons high.
        RECT parent{};
        if (w->parent)
            GetClientRect(w->parent, &parent);
        // A button height of 22 gives a toolbar 26 high. Without a parent the rectangle stays zero
        // and so does the width.
        SetWindowPos(window, nullptr, 0, 0, parent.right - parent.left, c.buttonHeight + 2 * kToolbarMargin,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const int index = ButtonAt(c, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // Acting on a change alone spares the parent a tip request, and the window a repaint, for
        // each move within one button. Moving onto a gap gives -1, which removes both frame and
        // tip.
        if (index != c.hovered) {
            c.hovered = index;
            AskForTip(*w, index);
            InvalidateRect(window, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int index = ButtonAt(c, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The index is tested first because -1 must not reach the button array.
        if (index < 0 || !(c.buttons[static_cast<size_t>(index)].fsState & TBSTATE_ENABLED) || !w->parent)
            return 0;
        // WM_COMMAND carries the command in the low word of wParam and the notice code in the high
        // word, so the command is cut to 16 bits.
        const auto command = static_cast<WORD>(c.buttons[static_cast<size_t>(index)].idCommand);
        SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), reinterpret_cast<LPARAM>(window));
        return 0;
    }
    case WM_PAINT:
        PaintToolbar(window, c);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore
