// The default handling of window messages.

#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include <algorithm>

using namespace WindowCore;

// Answers the messages that a window leaves unhandled, working straight on the window's record:
// text, font and redraw state are stored there and then pushed out through the Sync calls. Other
// messages become new ones, as a right click turns into WM_CONTEXTMENU and F1 into WM_HELP, and
// these climb from child to parent by being sent again. An unknown window or message gets 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_SETTEXT:
        w->text = TextOf(reinterpret_cast<LPCWSTR>(lParam));
        SyncText(*w);
        return TRUE;
    case WM_GETTEXT:
        return CopyTextToBuffer(w->text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair validates the update region; without it WM_PAINT
        // would keep coming back.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        EraseWithClassBackground(window, reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_SETCURSOR:
        if (w->cls->cursor) {
            SetCursor(w->cls->cursor);
            return TRUE;
        }
        return FALSE;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        SyncFont(*w);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(w->font);
    case WM_RBUTTONUP: {
        // A right click asks for the context menu, at the point on the screen.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &screen);
        // Each coordinate is cut to 16 bits: x = -10 travels as 0xFFF6, and GET_X_LPARAM
        // sign-extends it back to -10.
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                     MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        return 0;
    }
    case WM_KEYDOWN:
        // F1 asks for help where the focus is; the request goes up the parents until one answers it.
        if (wParam == static_cast<WPARAM>(VK_F1))
            SendMessageW(window, WM_HELP, 0, 0);
        return 0;
    case WM_HELP:
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // Unhandled, they go on to the parent.
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        if ((w->style & WS_CHILD) && w->parent)
            return SendMessageW(w->parent, message, wParam, lParam);
        // Reached by a window with no parent to ask, so the click activates it.
        return MA_ACTIVATE;
    case WM_SETREDRAW:
        w->control.redraw = wParam != 0;
        // Only turning redraw back on syncs the control; turning it off just records the flag.
        if (wParam)
            SyncControl(*w);
        return 0;
    default:
        return 0;
    }
}
