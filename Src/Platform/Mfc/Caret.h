#pragma once
// The caret, one for the user-interface thread as the system keeps it: made for a window, hidden until it has been
// shown as often as it was hidden, blinking over the window's image and never drawn into it. Beside it, the other
// feedback of text being edited that lies over a self-drawn window's image: the highlighted selection and a dotted
// frame outline. Input methods place their candidate windows at the caret and commit their text as WM_CHAR.

#include "Platform/Mfc/WinUser.h"

#include <vector>

// A null bitmap makes a solid caret; a width or height of 0 is the system's (one pixel, the font's height).
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
// A null window is the caret's own; FALSE for a window that does not own the caret.
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);
// Client coordinates of the caret's window.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
// INFINITE: the caret does not blink.
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

namespace WindowCore {
// The rectangles (client coordinates) shown highlighted over the window's image: its pixels inverted, then lit with
// the highlight colour, so that text shows in the highlight-text colour on the highlight colour. Replaces the last.
void SetHighlightRects(HWND window, const std::vector<RECT>& rects);
std::vector<RECT> HighlightRectsOf(HWND window);
// A dotted outline over the window's image; null removes it.
void SetOutlineRect(HWND window, const RECT* rect);
bool OutlineRectOf(HWND window, RECT& rect);
// The caret's rectangle when it is shown on this window.
bool CaretShownOn(HWND window, RECT& rect);
// The colour the screen shows at a client point, the feedback above included, as 0x00RRGGBB (the caret in its on
// phase); 0 without a widget.
DWORD ScreenPixel(HWND window, int x, int y);
} // namespace WindowCore
