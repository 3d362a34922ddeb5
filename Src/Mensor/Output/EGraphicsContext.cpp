/*
 * Supplies the behaviour that drawing contexts share: a shape goes to the virtual drawing call,
 * and its box, widened for the pen, goes to the bounds recorders. When the graphics state asks for
 * bounds only, the drawing call is skipped and the box is still reported. The Alt methods forward
 * to their plain counterparts until a subclass overrides them. Pen and font are plain members that
 * drawing calls read, so they must be set before the shape is drawn.
 */
#include "EGraphicsContext.h"

#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cmath>

EGraphicsContext::~EGraphicsContext() = default;

// Page y grows upwards, so top takes the larger y. NormalizedBox(5, 1, 2, 9) gives left 2, top 9,
// right 5, bottom 1.
FRECT NormalizedBox(float left, float top, float right, float bottom) {
    return {std::min(left, right), std::max(top, bottom), std::max(left, right), std::min(top, bottom)};
}

namespace {
bool BoundsOnly() {
    return GetGState().boundsOnly;
}
// AddBounds takes top, left, bottom, right, which is not the member order of FRECT. Normalising
// first makes the widening grow the box even when the caller passes its corners swapped.
void AddBox(const FRECT& r, float widen) {
    FRECT b = NormalizedBox(r.left, r.top, r.right, r.bottom);
    AddBounds(b.top + widen, b.left - widen, b.bottom - widen, b.right + widen);
}
} // namespace

// The pen and font are assigned after OnReset, so the defaults stand whatever a subclass does to
// them in that hook.
int32_t EGraphicsContext::ResetState() {
    OnReset();
    pen = DefaultPen();
    ResetToDefaultFont(fontState);
    referenceGlyphWidth = 0;
    referenceGlyphFont = MENSORFONT();
    return 0;
}

// The style argument arrives as Polygon's winding parameter, and bounds reporting is switched on.
bool EGraphicsContext::PolygonEx(DPointList& points, int32_t fill, int32_t shade, int32_t style) {
    return Polygon(points, fill, shade, style, 1);
}

int32_t EGraphicsContext::FlattenCurveAlt(const FBezier& curve, DPointList& points) {
    return FlattenBezier(curve, points);
}

void EGraphicsContext::CurveToAlt(const FBezier& curve) {
    CurveTo(curve);
}

void EGraphicsContext::BezierAlt(const FBezier& curve) {
    Bezier(curve);
}

void EGraphicsContext::SlurAlt(const FSlur& slur) {
    Slur(slur);
}

// A successful Polyline ends the work here. The box is built by hand only in bounds-only mode or
// when Polyline returns false, and fewer than two points then add nothing.
void EGraphicsContext::PolylineOrBounds(DPointList& points) {
    if (!BoundsOnly() && Polyline(points))
        return;
    if (points.GetSize() < 2)
        return;
    BoundsRecorder recorder;
    // The bare points are recorded first, because the widening below needs their common box.
    recorder.Start(BoundsKind::Polyline);
    for (int i = 0; i < points.GetSize(); ++i)
        AddBounds(static_cast<float>(points[i].y), static_cast<float>(points[i].x), static_cast<float>(points[i].y),
                  static_cast<float>(points[i].x));
    FRECT box = recorder.GetBoundsF();
    // The fraction of the width is dropped: a pen of 2.7 widens the box by 2 on each side, and a
    // zero or negative width by nothing.
    float widen = pen.width > 0 ? std::trunc(pen.width) : 0;
    if (!IsEmptyFloatRect(box))
        AddBounds(box.top + widen, box.left - widen, box.bottom - widen, box.right + widen);
    recorder.Stop(true);
}

bool EGraphicsContext::SelectFont() {
    return RealizeFontIfNeeded(fontState, *this);
}

const int16_t* EGraphicsContext::GetFontMetrics() {
    // The font is realised first, so that the metrics belong to the font now set in fontState.
    SelectFont();
    return fontState.metrics;
}

float EGraphicsContext::DrawCharOffset(int32_t character, float x, float y, bool flag, float dx, float shiftX,
                                       float shiftY, bool draw) {
    GState& g = GetGState();
    float f = g.fontScaling, z = g.uniformZoom;
    constexpr float stemThickness = 48; // 1/64 MVPU: the document's stem thickness option at its default
    float size = f * g.deviceDpiX * (stemThickness / 64) / 28800;
    // The shifts are scaled by font scaling over zoom, but dx is added as it is. With f = 1, z =
    // 2, x = 100, dx = 4 and shiftX = 10 the character goes to 104 - 5 = 99.
    return DrawCharacter(*this, character, (x + dx) - f * shiftX / z, y - f * shiftY / z, draw, flag ? 4 : 3, size, 1);
}

void EGraphicsContext::SetPen(int32_t style, float width, float dash1, float dash2, int16_t gray) {
    // Starting from a fresh PenStyle keeps fields that are not parameters from carrying over. The
    // device learns nothing of the pen until RealizeHardPen runs.
    pen = PenStyle();
    pen.style = style;
    pen.width = width;
    pen.dash1 = dash1;
    pen.dash2 = dash2;
    pen.gray = gray;
}

void EGraphicsContext::SetPenAndRealize(int32_t style, float width, float dash1, float dash2, int16_t gray) {
    SetPen(style, width, dash1, dash2, gray);
    RealizeHardPen(pen);
}

// Unlike ResetState, this leaves the font and the reference glyph alone.
void EGraphicsContext::ResetPen() {
    OnReset();
    pen = DefaultPen();
}

void EGraphicsContext::LineWithBounds(float x1, float y1, float x2, float y2) {
    if (!BoundsOnly())
        Line(x1, y1, x2, y2);
    // A stroke lies half on each side of its path, so a pen of width 4 widens the box by 2.
    AddBox({x1, y1, x2, y2}, pen.width > 0 ? pen.width / 2 : 0);
}

void EGraphicsContext::VerticalLineWithBounds(float x, float y1, float y2, int32_t alignment) {
    if (!BoundsOnly())
        VerticalLine(x, y1, y2, alignment);
    float half = pen.width > 0 ? pen.width / 2 : 0;
    // The half width is applied to x here and once more by AddBox. Width 4 at x = 10 gives left 6
    // and right 14, while y grows by only 2 at each end.
    AddBox({x - half, std::max(y1, y2), x + half, std::min(y1, y2)}, half);
}

void EGraphicsContext::VerticalLineAltWithBounds(float x, float y1, float y2, int32_t alignment) {
    if (!BoundsOnly())
        VerticalLineAlt(x, y1, y2, alignment);
    float half = pen.width > 0 ? pen.width / 2 : 0;
    AddBox({x - half, std::max(y1, y2), x + half, std::min(y1, y2)}, half);
}

void EGraphicsContext::EllipseWithBounds(float cx, float cy, float width, float height, float lineWidth, int32_t fill,
                                         int32_t shade) {
    if (width == 0 || height == 0)
        return;
    if (!BoundsOnly())
        Ellipse(cx, cy, width, height, lineWidth, fill, shade);
    AddBox({cx - width / 2, cy + height / 2, cx + width / 2, cy - height / 2}, lineWidth > 0 ? lineWidth / 2 : 0);
}

void EGraphicsContext::RectangleWithBounds(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade) {
    if (!BoundsOnly())
        Rectangle(rect, lineWidth, fill, shade);
    AddBox(rect, lineWidth > 0 ? lineWidth / 2 : 0);
}

void EGraphicsContext::EllipsePolygonWithBounds(float cx, float cy, float width, float height, int32_t count,
                                                float lineWidth, int32_t fill, int32_t shade) {
    if (width == 0 || height == 0)
        return;
    if (!BoundsOnly())
        EllipsePolygon(cx, cy, width, height, count, lineWidth, fill, shade);
    AddBox({cx - width / 2, cy + height / 2, cx + width / 2, cy - height / 2}, lineWidth > 0 ? lineWidth / 2 : 0);
}

void EGraphicsContext::BeamWithBounds(float x1, float y1, float x2, float y2, float thickness, float stemWidth,
                                      int32_t leftMode, int32_t rightMode) {
    if (!BoundsOnly())
        Beam(x1, y1, x2, y2, thickness, stemWidth, leftMode, rightMode);
    // The thickness extends downwards from the line through the two points. With y1 = 10, y2 = 14
    // and thickness 3 the box runs from 14 down to 7.
    AddBox({x1, std::max(y1, y2), x2, std::min(y1, y2) - thickness}, 0);
}

void EGraphicsContext::PolyCurveWithBounds(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade) {
    if (curve.GetCount() == 0)
        return;
    DRECT box{};
    // A box filled in by a successful PolyCurve is reported without widening. Otherwise the
    // curve's own bounds are used, and these need the pen width added.
    if (!BoundsOnly() && PolyCurve(curve, closed, fill, shade, &box)) {
        AddBox({static_cast<float>(box.left), static_cast<float>(box.top), static_cast<float>(box.right),
                static_cast<float>(box.bottom)},
               0);
        return;
    }
    DRECT own{};
    curve.GetBounds(own);
    AddBox({static_cast<float>(own.left), static_cast<float>(own.top), static_cast<float>(own.right),
            static_cast<float>(own.bottom)},
           pen.width > 0 ? pen.width : 0);
}

void EGraphicsContext::DrawIntRect(const RECT& rect, int32_t lineWidth, int32_t fill, int32_t shade) {
    FRECT r{static_cast<float>(std::min(rect.left, rect.right)), static_cast<float>(std::max(rect.top, rect.bottom)),
            static_cast<float>(std::max(rect.left, rect.right)), static_cast<float>(std::min(rect.top, rect.bottom))};
    // The width comes in 1/64 units, so 32 becomes 0.5.
    RectangleWithBounds(r, lineWidth / 64.0f, fill, shade);
}

Utf16Run Utf8RunAsUtf16(const unsigned char* text, int32_t length, const TextRunArgs& run) {
    // The length must not be negative, because it is cast to size_t. The run is copied with its
    // pointers, so width and fit results still land in the caller's variables.
    Utf16Run wide{Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length))), run};
    wide.run.encoding = 1;
    return wide;
}
