#pragma once
// The paint of a preview window in a dialog: the score drawing of its client area at a zoom, into a bitmap filled
// with the window colour, then shown at once.

#include "Platform/Mfc/WinUser.h"

#include <functional>
#include <string>

class GdiDC;
class GdiFace;

// draw runs while the drawing state draws on the bitmap; it gets the client rectangle (from 0, 0).
void PaintPreviewWindow(HWND window, float zoom, const std::function<void(const RECT& client)>& draw);
// The same, then over draws on the bitmap itself (handles, guide lines) once the drawing state has let it go.
void PaintPreviewWindow(HWND window, float zoom, const std::function<void(const RECT& client)>& draw,
                        const std::function<void(GdiDC& bitmap)>& over);
// The same on a bitmap filled with the background colour in place of the window colour.
void PaintPreviewWindow(HWND window, float zoom, COLORREF background,
                        const std::function<void(const RECT& client)>& draw,
                        const std::function<void(GdiDC& bitmap)>& over);
// A text of 8-bit characters drawn on the bitmap with a face at a size in pixels, its baseline at y; its width.
// Without a bitmap it is only measured.
double DrawFaceText(GdiDC* bitmap, const GdiFace& face, double size, const std::string& text, double x, double y,
                    COLORREF colour);
