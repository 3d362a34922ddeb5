#pragma once
// Rubber bands: a rectangle dragged out over the score view, drawn as a dotted outline that inverts the pixels
// under it, so that drawing it twice takes it away. The score view's band is a dragger: it is drawn into the work
// copy and reaches the window through changed rectangles, so the page under it never flickers; its kinds keep the
// selection handles, and the measure selection with them, visible under it. A stand-alone band and the crosshair
// draw straight onto a window.

#include "Platform/Mfc/WinUser.h"
#include "Scv/Tools/Draggers.h"

#include <cstdint>

class ScvDragRect : public ScvDragger {
public:
    // On the current score view (or the window) at the zoom of its last drawing.
    explicit ScvDragRect(POINT start) : ScvDragRect(nullptr, start) {}
    ScvDragRect(HWND window, POINT start);

    // The drag without an axis constraint.
    bool Track(POINT start, int axisMode, int unused = 0) override;
    bool OnBeginTrack() override;
    bool OnMove() override;
    bool OnEndTrack() override;
    // The band at its current rectangle into the work copy; a kind adds its own feedback under it.
    virtual void DrawRect();

    POINT anchor{};
    POINT bandPoint{};
    // Normalised (left <= right, top <= bottom), device pixels; the result after the track.
    RECT rect{};
};

// The band with the selection handles kept visible under it.
class ScvDragRectHandles : public ScvDragRect {
public:
    using ScvDragRect::ScvDragRect;
    void DrawPagePart() override;
};

// The measure tool's band: the page, then the current measure selection and the handles under it.
class MeasDragSelector : public ScvDragRect {
public:
    using ScvDragRect::ScvDragRect;
    void DrawPagePart() override;
};

// The normalised rectangle of two points.
RECT NormalizedRect(POINT a, POINT b);
// The dotted inverting outline of a rectangle (both edges inclusive) into a bitmap or onto a window's context.
void InvertDottedFrame(GdiDC& dc, const RECT& rect);
void DrawHollowRect(HDC dc, const RECT& rect);
// The window's context for inverting outlines; null when it has none. Released with ReleaseXorDC.
HDC GetXorDC(HWND window);
void ReleaseXorDC(HDC dc, HWND window);

// Called for each move of a stand-alone band with the mouse point and the band.
using RubberBandCallback = void (*)(POINT point, const RECT& band, void* userData);
// A band tracked straight on the window from the start point; the final band in out.
void TrackRubberBand(HWND window, POINT start, RECT& out, RubberBandCallback callback, void* userData);
// A dotted crosshair through the point across the rectangle (inside its edges), inverting when asked; the lines'
// rectangles are merged into the list when given.
void DrawCrosshair(HWND window, POINT point, const RECT& rect, bool invert, UpdateRectList* lines);
// Shows (show) or hides the inverting crosshair through the point across the union of the two rectangles; the calls
// nest, so only the first show and the last hide draw (a second draw takes the first away). Whether it drew.
bool ToggleCrosshair(HWND window, POINT point, const RECT& a, const RECT& b, bool show);
