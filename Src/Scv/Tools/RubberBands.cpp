/*
 * Draws dotted inverting outlines and tracks bands in two ways. The ScvDragRect kinds run through
 * ScvDragger's begin, move and end hooks, which list the changed areas for RedrawFeedback and
 * share the band through rect. TrackRubberBand instead inverts pixels on the window's own context,
 * so each drawing there has to be matched by a second one of the same rectangle, which BandMove
 * does around each change. The crosshair uses the same kind of context, with ToggleCrosshair
 * counting nested shows.
 */
#include "Scv/Tools/RubberBands.h"

#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DrawColors.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/SelectionHandleDrawing.h"

#include <algorithm>

namespace {

// The area the outline of a rectangle covers (its edges are inclusive).
RECT OutlineArea(const RECT& r) {
    // A RECT's right and bottom edges normally lie outside its area, so an inclusive band needs
    // one more pixel: a band just begun at (5, 5) gives {5, 5, 6, 6}, not an empty area.
    return RECT{r.left, r.top, r.right + 1, r.bottom + 1};
}

// Every other pixel of each edge, the corners once; invert (x, y, width, height) does the work.
template <typename Invert> void DottedFrame(const RECT& r, Invert invert) {
    for (LONG x = r.left; x <= r.right; x += 2) {
        invert(x, r.top);
        // A band one pixel high has both edges on the same row; a second inversion would restore
        // the pixel just inverted and the line would vanish.
        if (r.bottom != r.top)
            invert(x, r.bottom);
    }
    // Starts at top + 2 because the first loop has done the top row, and stops short of bottom for
    // the same reason: with top 0 and bottom 6 it does rows 2 and 4.
    for (LONG y = r.top + 2; y < r.bottom; y += 2) {
        invert(r.left, y);
        if (r.right != r.left)
            invert(r.right, y);
    }
}

struct BandState {
    HDC dc = nullptr;
    POINT start{};
    RECT* rect = nullptr;
    RubberBandCallback callback = nullptr;
    void* userData = nullptr;
};

bool BandMove(HWND, POINT& last, POINT current, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const RECT&,
              void* userData, int16_t) {
    auto* band = static_cast<BandState*>(userData);
    // Takes the old outline away, so it must run before the rectangle changes; inverting a
    // different rectangle would leave stray dots.
    DrawHollowRect(band->dc, *band->rect);
    *band->rect = NormalizedRect(band->start, current);
    if (band->callback)
        band->callback(current, *band->rect, band->userData);
    DrawHollowRect(band->dc, *band->rect);
    last = current;
    return true;
}

} // namespace

RECT NormalizedRect(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void InvertDottedFrame(GdiDC& dc, const RECT& rect) {
    DottedFrame(rect, [&dc](LONG x, LONG y) { dc.InvertRect(x, y, x + 1, y + 1); });
}

void DrawHollowRect(HDC dc, const RECT& rect) {
    if (dc)
        DottedFrame(rect, [dc](LONG x, LONG y) { WindowCore::InvertArea(dc, RECT{x, y, x + 1, y + 1}); });
}

HDC GetXorDC(HWND window) {
    return window ? GetDC(window) : nullptr;
}

void ReleaseXorDC(HDC dc, HWND window) {
    if (dc)
        ReleaseDC(window, dc);
    if (window)
        WindowCore::FlushWindow(window);
}

// ---------------------------------------------------------------------------------------------------------------
// ScvDragRect

ScvDragRect::ScvDragRect(HWND trackedWindow, POINT start)
    : ScvDragger(trackedWindow, 0), anchor(start), bandPoint(start), rect{start.x, start.y, start.x, start.y} {}

bool ScvDragRect::Track(POINT start, int, int unused) {
    return ScvDragger::Track(start, TrackAxis::Free, unused);
}

void ScvDragRect::DrawRect() {
    if (WorkCopy())
        InvertDottedFrame(*WorkCopy(), rect);
}

bool ScvDragRect::OnBeginTrack() {
    if (!ScvDragger::OnBeginTrack())
        return false;
    DrawRect();
    ClearUpdateRects();
    AddUpdateRect(OutlineArea(rect));
    RedrawFeedback();
    return true;
}

bool ScvDragRect::OnMove() {
    ClearUpdateRects();
    // The old area is listed before rect changes, so the redraw covers both where the band was and
    // where it goes.
    AddUpdateRect(OutlineArea(rect));
    rect = NormalizedRect(anchor, currentPoint);
    DrawRect();
    AddUpdateRect(OutlineArea(rect));
    RedrawFeedback();
    bandPoint = currentPoint;
    return true;
}

bool ScvDragRect::OnEndTrack() {
    ClearUpdateRects();
    // The band is not drawn again here; its last area is listed for the redraw, and rect keeps the
    // final band for the caller.
    AddUpdateRect(OutlineArea(rect));
    RedrawFeedback();
    return ScvDragger::OnEndTrack();
}

void ScvDragRectHandles::DrawPagePart() {
    ScvDragRect::DrawPagePart();
    if (CleanCopy())
        DrawHandles(*CleanCopy(), GetCurrentReportTable().DrawOrigin());
}

void MeasDragSelector::DrawPagePart() {
    ScvDragRect::DrawPagePart();
    if (!CleanCopy())
        return;
    PaintRegionHighlight(*CleanCopy());
    DrawHandles(*CleanCopy(), GetCurrentReportTable().DrawOrigin());
}

// ---------------------------------------------------------------------------------------------------------------
// Stand-alone band and crosshair

void TrackRubberBand(HWND window, POINT start, RECT& out, RubberBandCallback callback, void* userData) {
    out = RECT{start.x, start.y, start.x, start.y};
    BandState band{GetXorDC(window), start, &out, callback, userData};
    DrawHollowRect(band.dc, out);
    TrackMouseDrag(window, start, BandMove, &band, TrackAxis::Free);
    DrawHollowRect(band.dc, out);
    ReleaseXorDC(band.dc, window);
}

void DrawCrosshair(HWND window, POINT point, const RECT& rect, bool invert, UpdateRectList* lines) {
    HDC dc = GetXorDC(window);
    if (dc) {
        for (LONG y = rect.top + 1; y < rect.bottom - 1; y += 2) {
            const RECT dot{point.x, y, point.x + 1, y + 1};
            invert ? WindowCore::InvertArea(dc, dot) : WindowCore::FillSolid(dc, dot, GetWindowTextColor());
        }
        for (LONG x = rect.left + 1; x < rect.right - 1; x += 2) {
            const RECT dot{x, point.y, x + 1, point.y + 1};
            invert ? WindowCore::InvertArea(dc, dot) : WindowCore::FillSolid(dc, dot, GetWindowTextColor());
        }
        ReleaseXorDC(dc, window);
    }
    if (lines) {
        lines->AddRect(RECT{rect.left, point.y, rect.right, point.y + 1});
        lines->AddRect(RECT{point.x, rect.top, point.x + 1, rect.bottom});
    }
}

bool ToggleCrosshair(HWND window, POINT point, const RECT& a, const RECT& b, bool show) {
    static int shown = 0;
    // Show, show, hide, hide gives true, false, false, true; a hide at zero leaves the count
    // alone. The last hide has to pass the same window, point and rectangles as the first show, or
    // its inversion will not cancel the first.
    const bool draws = show ? shown++ == 0 : shown > 0 && --shown == 0;
    if (draws) {
        const RECT both{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom)};
        DrawCrosshair(window, point, both, true, nullptr);
    }
    return draws;
}
