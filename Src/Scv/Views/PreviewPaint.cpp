/*
 * Paints a dialog's preview through an off-screen bitmap that has the size of the client area. The
 * shorter overloads forward to the one with a background colour, which fills the bitmap, runs draw
 * inside the drawing state, lets over add to the finished bitmap and then copies it to the window.
 * When the bitmap or the drawing cannot be started, the callbacks are skipped and the paint still
 * ends properly.
 */
#include "Scv/Views/PreviewPaint.h"

#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Mfc/WindowPaint.h"

#include <algorithm>
#include <memory>
#include <vector>

void PaintPreviewWindow(HWND window, float zoom, const std::function<void(const RECT& client)>& draw) {
    PaintPreviewWindow(window, zoom, draw, nullptr);
}

void PaintPreviewWindow(HWND window, float zoom, const std::function<void(const RECT& client)>& draw,
                        const std::function<void(GdiDC& bitmap)>& over) {
    PaintPreviewWindow(window, zoom, GetSysColor(COLOR_WINDOW), draw, over);
}

void PaintPreviewWindow(HWND window, float zoom, COLORREF background,
                        const std::function<void(const RECT& client)>& draw,
                        const std::function<void(GdiDC& bitmap)>& over) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    // A collapsed client area still yields a bitmap of at least one pixel each way: 0 by 40
    // becomes 1 by 40.
    const LONG width = std::max<LONG>(r.right - r.left, 1), height = std::max<LONG>(r.bottom - r.top, 1);
    std::unique_ptr<GdiDC> memory = GdiDC::CreateBitmap(width, height);
    GState& g = GetGState();
    if (memory && g.BeginDrawingOn(memory.get(), zoom, OutputType::Screen, 0)) {
        memory->FillRect(0, 0, width, height, background);
        draw(RECT{0, 0, width, height});
        g.EndDrawing();
        if (over)
            over(*memory);
        memory->PaintOnto(WindowCore::CairoOf(dc), 0, 0);
    }
    EndPaint(window, &ps);
    // Also drops whatever became invalid while the callbacks ran, so that they cause no further
    // paint.
    ValidateRect(window, nullptr);
}

double DrawFaceText(GdiDC* bitmap, const GdiFace& face, double size, const std::string& text, double x, double y,
                    COLORREF colour) {
    // Converts font units to pixels: at 2048 units per em and size 16, an advance of 1024 becomes
    // 8.
    const double scale = size / face.UnitsPerEm();
    std::vector<uint32_t> glyphs;
    std::vector<double> xs;
    double at = x;
    for (unsigned char c : text) {
        glyphs.push_back(face.GlyphIndex(c));
        xs.push_back(at);
        at += face.Advance(c) * scale;
    }
    if (bitmap && !glyphs.empty())
        bitmap->DrawGlyphs(face, size, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()), y, colour);
    return at - x;
}
