/*
 * Draws on a GdiDC what the recording layer hands down, turning page units with y upwards into
 * device pixels with y downwards. A Begin call pushes a state that holds the device and the font,
 * zoom, output type and colour mode found at that moment; the matching End pops it and puts them
 * back, so sessions nest. The device operations use the device on top of that stack; without one,
 * shapes are skipped while text is still measured. Both text operations reduce their input to
 * parallel per-character arrays, which Advances and RunText then measure, draw and report. Pen,
 * font, drawing state and draw colour are shared, so call order matters.
 */
#include "EGraphicsContextHardGDIplus.h"

#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/TextMeasuring.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/Rounding.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The screen provider lends its device, which the session does not delete; the printer provider
// hands over ownership, and the device goes when the session ends.
ScreenDCProvider screenProvider = nullptr;
PrinterDCProvider printerProvider = nullptr;
// Serves as the zero threshold for pen widths, dashes, offsets and zooms, so that float noise does
// not count as a real size.
constexpr float SmallestDeviceWidth = 1.0f / 8388608; // 2^-23
// How far a glyph reaches from its origin, in ems of its size (music glyphs reach below and above the baseline).
constexpr double kGlyphReachEms = 4;

GState& G() {
    return GetGState();
}
// The result is not rounded. Lines, beams and text round it themselves to land on whole pixels,
// while curves, polygons and boxes keep the fraction.
double DX(float x) {
    return G().PlaceX(x);
}
double DY(float y) {
    return G().PlaceY(y);
}
int32_t Rounded(double v) {
    return RoundToInt(v);
}

GdiPen DevicePen(const PenStyle& style, COLORREF color) {
    float width, dash1, dash2;
    PenDeviceMetrics(style, &width, &dash1, &dash2);
    GdiPen pen;
    pen.color = color;
    pen.width = width;
    pen.flatCaps = true; // the drawing interface's pens end flat
    // A second dash length of about zero leaves the pen solid, a negative one selects the default
    // dash pattern, and a positive one gives explicit on and off lengths in device units.
    if (std::fabs(dash2) > SmallestDeviceWidth && !style.IsSolid()) {
        if (dash2 < 0)
            pen.defaultDash = true;
        else
            pen.dashOn = dash1, pen.dashOff = dash2;
    }
    return pen;
}

// The inked runs [from, to) of a pen along a span of an axis line: the whole span for a solid pen, else its dashes
// from the start (axis lines are filled as pixel rectangles, so the device's own dashing never applies to them).
template <class Fill> void ForEachDash(const GdiPen& p, int32_t start, int32_t end, Fill fill) {
    // The default pattern scales with the pen: a width of 2 gives dashes of 6 with gaps of 2.
    const double on = p.defaultDash ? 3 * p.width : p.dashOn;
    const double off = p.defaultDash ? p.width : p.dashOff;
    // With no dash lengths there is no pattern to step through, so the span is filled in one
    // piece.
    if (on <= 0 && off <= 0) {
        fill(start, end);
        return;
    }
    // Dash and gap count as at least one pixel each, which keeps the period at 2 or more and the
    // loop moving. With on 3 and off 2, the span 0 to 12 yields [0, 3), [5, 8) and [10, 12), the
    // last cut at the end.
    const double period = std::max(on, 1.0) + std::max(off, 1.0);
    for (double at = start; at < end; at += period) {
        const int32_t from = Rounded(at), to = std::min(end, Rounded(at + std::max(on, 1.0)));
        if (to > from)
            fill(from, to);
    }
}

// Fills (with a fill colour) and strokes the shape a path makes in a device box {left, top, right, bottom}, corners
// in any order; the stroke is inset by half the pen's width so that it stays inside the box.
void PaintBox(GdiDC& dc, void (GdiDC::*shape)(double, double, double, double), const double (&box)[4],
              const COLORREF* fillColor, const GdiPen& p) {
    // The corners are sorted first because the inset below must move each side inwards; with left
    // and right exchanged it would push them outwards.
    double l = box[0], t = box[1], r = box[2], b = box[3];
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    // The fill goes first and covers the full box, so that the stroke lies over its edge.
    if (fillColor) {
        dc.NewPath();
        (dc.*shape)(l, t, r, b);
        dc.FillPath(*fillColor, true);
    }
    if (std::fabs(p.width) <= SmallestDeviceWidth)
        return;
    // A pen of width 2 on a box from 10 to 20 runs along 11 and 19, and its ink then covers 10 to
    // 12 and 18 to 20.
    const double inset = p.width / 2;
    dc.NewPath();
    (dc.*shape)(l + inset, t + inset, r - inset, b - inset);
    dc.StrokePath(p);
}

// A session's zoom on the drawing state (none: the state's own).
void ApplyDeviceZoom(float zoom) {
    // The uniform zoom, the scale and the font scale are set together, because text sizes and
    // shapes would otherwise disagree.
    if (std::fabs(zoom) > SmallestDeviceWidth) {
        G().uniformZoom = zoom;
        G().SetScale(zoom, zoom, true, true);
        G().SetFontScale(zoom, true);
    }
}

// Adds a device box {left, top, right, bottom} to the bounds recorders in page units.
void ReportDeviceBox(const double box[4]) {
    // Undoes the page placement: the origin is subtracted and y is turned over. With pageHeight
    // 1000 and originY 50, a device top of 150 becomes 1000 - 100 = 900 before the factor is
    // applied, so the smaller device y gives the larger page y.
    GState& g = G();
    double left = (box[0] - g.originX) * g.deviceToMvpuX, right = (box[2] - g.originX) * g.deviceToMvpuX;
    double top = (g.pageHeight - (box[1] - g.originY)) * g.deviceToMvpuY;
    double bottom = (g.pageHeight - (box[3] - g.originY)) * g.deviceToMvpuY;
    // AddBounds takes top before left and bottom before right, unlike the order of the device box.
    AddBounds(static_cast<float>(top), static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right));
}
} // namespace

// Null is accepted: BeginOnScreen then works on a bitmap of its own.
void SetScreenDCProvider(ScreenDCProvider provider) {
    screenProvider = provider;
}

// Without a provider BeginPrinting fails and pushes no state.
void SetPrinterDCProvider(PrinterDCProvider provider) {
    printerProvider = provider;
}

// One context serves screen and printer, created on first use. It is held by pointer and not
// deleted here, so it remains usable for code that runs during program exit.
EGraphicsContextHardGDIplus& ScreenPrinterContext() {
    static EGraphicsContextHardGDIplus* context = new EGraphicsContextHardGDIplus;
    return *context;
}

EGraphicsContextHardGDIplus::~EGraphicsContextHardGDIplus() = default;

// Null when no session is open, which is what the device operations test through GetDC.
ScvGDIPlusState* EGraphicsContextHardGDIplus::Top() {
    return states.empty() ? nullptr : states.back().get();
}

GdiDC* EGraphicsContextHardGDIplus::GetDC() {
    ScvGDIPlusState* top = Top();
    return top ? top->dc : nullptr;
}

bool EGraphicsContextHardGDIplus::IsDrawing() {
    return GetDC() != nullptr;
}

int32_t EGraphicsContextHardGDIplus::ResetState() {
    return EGraphicsContext::ResetState();
}

// Has to follow every change of the current device, since glyph sizes are computed from
// verticalResolution. Without a device 96 dpi is assumed, so a 12-point size comes to 12 * 96 / 72
// = 16 pixels.
void EGraphicsContextHardGDIplus::SetDeviceResolution(GdiDC* dc) {
    if (dc) {
        horizontalResolution = dc->LogPixelsX();
        verticalResolution = dc->LogPixelsY();
    } else {
        horizontalResolution = verticalResolution = 96;
    }
    G().deviceDpiX = horizontalResolution;
    G().deviceDpiY = verticalResolution;
}

// Saves the shared settings before a session changes them, so it must run ahead of ResetState and
// the zoom. A borrowed device comes with an empty owned pointer; an owned one is given twice, as
// the raw pointer to draw with and as the owner that keeps it alive.
bool EGraphicsContextHardGDIplus::PushDeviceState(GdiDC* dc, std::unique_ptr<GdiDC> owned, bool printer) {
    auto state = std::make_unique<ScvGDIPlusState>();
    state->dc = dc;
    state->owned = std::move(owned);
    state->savedFont = fontState;
    state->savedUniformZoom = G().uniformZoom;
    state->savedFontScaling = G().fontScaling;
    state->savedOutputType = G().outputType;
    state->savedColorDisplay = GetColorDisplay();
    state->printer = printer;
    states.push_back(std::move(state));
    return true;
}

// Closes the innermost session and returns the device if the session owned it. The End functions
// drop the result, which destroys the device there and then. With no session open it returns null
// and changes nothing.
std::unique_ptr<GdiDC> EGraphicsContextHardGDIplus::PopDeviceState() {
    if (states.empty())
        return nullptr;
    std::unique_ptr<ScvGDIPlusState> state = std::move(states.back());
    states.pop_back();
    // Clips left open by the session are undone while the device still exists, so a borrowed
    // device does not go back to its owner clipped.
    while (state->dc && state->dc->ClipDepth() > 0)
        state->dc->RestoreClip();
    fontState = state->savedFont;
    G().SetFontScale(state->savedFontScaling, false);
    // The scale is set again just when the saved zoom is a real one and differs from the current
    // one, so an inner session with the same zoom leaves it alone.
    if (std::fabs(state->savedUniformZoom) > SmallestDeviceWidth &&
        !FloatsEqual(state->savedUniformZoom, G().uniformZoom)) {
        G().uniformZoom = state->savedUniformZoom;
        G().SetScale(state->savedUniformZoom, state->savedUniformZoom, true, false);
    }
    G().SetOutputType(state->savedOutputType);
    SetColorDisplay(state->savedColorDisplay);
    return std::move(state->owned);
}

bool EGraphicsContextHardGDIplus::SetupScreenDC(GdiDC* dc, std::unique_ptr<GdiDC> owned, float zoom) {
    if (!PushDeviceState(dc, std::move(owned), false))
        return false;
    // The resolution goes first, so that the reset and the zoom already work with the dpi of the
    // new device.
    SetDeviceResolution(dc);
    ResetState();
    ApplyDeviceZoom(zoom);
    return true;
}

bool EGraphicsContextHardGDIplus::SetupPrinterDC(GdiDC* dc, std::unique_ptr<GdiDC> owned, float zoom,
                                                 int32_t colorDisplay) {
    if (!PushDeviceState(dc, std::move(owned), true))
        return false;
    SetDeviceResolution(dc);
    ResetState();
    ApplyDeviceZoom(zoom);
    // Comes after the push, which has stored the previous colour mode for PopDeviceState to put
    // back.
    SetColorDisplay(colorDisplay != 0);
    return true;
}

// A null device is a request for the screen, not an error.
bool EGraphicsContextHardGDIplus::BeginOnDC(GdiDC* dc, float zoom) {
    return dc ? SetupScreenDC(dc, nullptr, zoom) : BeginOnScreen(zoom);
}

bool EGraphicsContextHardGDIplus::BeginOnScreen(float zoom) {
    if (GdiDC* dc = screenProvider ? screenProvider() : nullptr)
        return SetupScreenDC(dc, nullptr, zoom);
    // A one-pixel bitmap is enough to measure text, which needs a resolution but no drawing
    // surface. It belongs to the session.
    std::unique_ptr<GdiDC> screen = GdiDC::CreateBitmap(1, 1);
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
    GdiDC* dc = screen.get();
    return dc && SetupScreenDC(dc, std::move(screen), zoom);
}

// Call it only after a Begin that returned true; a failed one pushed nothing, and this would then
// close the enclosing session instead.
void EGraphicsContextHardGDIplus::EndOnScreen() {
    PopDeviceState();
    // GetDC now yields the enclosing session's device, or null and with it 96 dpi.
    SetDeviceResolution(GetDC());
}

bool EGraphicsContextHardGDIplus::BeginOnPrinterDC(GdiDC* dc, float zoom, int32_t colorDisplay) {
    return dc ? SetupPrinterDC(dc, nullptr, zoom, colorDisplay) : BeginPrinting(zoom, colorDisplay);
}

// Owns the printer device for the length of the session. It returns false, with all settings
// untouched, if the provider is unset or gives no device.
bool EGraphicsContextHardGDIplus::BeginPrinting(float zoom, int32_t colorDisplay) {
    std::unique_ptr<GdiDC> printer = printerProvider ? printerProvider() : nullptr;
    GdiDC* dc = printer.get();
    return dc && SetupPrinterDC(dc, std::move(printer), zoom, colorDisplay);
}

// Goes back to the view after printing: once the saved settings are restored, the state is reset
// and the zoom is taken from viewZoom, not from the value saved at the start.
void EGraphicsContextHardGDIplus::EndPrinting() {
    PopDeviceState();
    SetDeviceResolution(GetDC());
    ResetState();
    float z = G().viewZoom;
    if (z != 0) {
        G().uniformZoom = z;
        G().SetScale(z, z, true, true);
    }
    G().SetFontScale(z, true);
}

// Returns 0 without a device and 1 otherwise. A page is emitted for vector devices alone; on a
// bitmap there is nothing to finish.
int32_t EGraphicsContextHardGDIplus::EndPage() {
    GdiDC* dc = GetDC();
    if (!dc)
        return 0;
    if (dc->IsVector())
        dc->ShowPage();
    return 1;
}

COLORREF EGraphicsContextHardGDIplus::GetColor(COLORREF* out) {
    COLORREF c = GetDrawColor();
    if (out)
        *out = c;
    return c;
}

void EGraphicsContextHardGDIplus::DeviceSetColor(const COLORREF* color) {
    StoreDrawColor(*color);
}

// Blends the draw colour towards the window colour: 0 or less gives the draw colour, 100 or more
// the window colour. Black on a white window at 25 percent gives 255 * 25 / 100 = 63 in each
// channel.
COLORREF EGraphicsContextHardGDIplus::FadedColor(int16_t p) {
    COLORREF c = GetDrawColor();
    if (p <= 0)
        return c;
    COLORREF w = GetWindowColor();
    if (p >= 100)
        return w;
    // The difference may be negative, so the sum is done in int; with channels of 200 and 100 at
    // 50 percent the result is 150.
    auto channel = [p](int b, int wc) { return b + (wc - b) * p / 100; };
    return RGBColor(channel(RedOf(c), RedOf(w)), channel(GreenOf(c), GreenOf(w)), channel(BlueOf(c), BlueOf(w)));
}

// Adds the item to the display list before the device call, together with the pen in force, so
// that a playback does not depend on the pen set later. The pen comes from the current context if
// there is one, else from this object.
void EGraphicsContextHardGDIplus::CurveTo(const FBezier& curve) {
    CurvePayload p{{curve.p[0], curve.p[1], curve.p[2], curve.p[3]}, CurrentContext() ? CurrentContext()->pen : pen};
    AppendDisplayItem(DLDATA_CURVETO(DLType::CurveTo, p), nullptr);
    DeviceCurveTo(curve.p);
    AddBezierBounds(curve.p);
}

void EGraphicsContextHardGDIplus::Bezier(const FBezier& curve) {
    CurvePayload p{{curve.p[0], curve.p[1], curve.p[2], curve.p[3]}, CurrentContext() ? CurrentContext()->pen : pen};
    AppendDisplayItem(DLDATA_BEZIER(DLType::Bezier, p), nullptr);
    // While only bounds are wanted the curve is still recorded and its bounds still added; just
    // the painting is left out.
    if (!G().boundsOnly)
        DeviceBezier(curve.p);
    AddBezierBounds(curve.p);
}

// Recorded like a drawing, since a played list must clip the same items. RestoreClip records the
// counterpart, and the two have to stay paired.
void EGraphicsContextHardGDIplus::ClipRect(const RECT& rect) {
    AppendDisplayItem(DLDATA_CLIP_SET(DLType::ClipSet, {rect}), nullptr);
    DeviceClipRect(rect);
}

void EGraphicsContextHardGDIplus::RestoreClip() {
    AppendDisplayItem(DLDATA_PLAIN(DLType::ClipRestore), nullptr);
    DeviceRestoreClip();
}

void EGraphicsContextHardGDIplus::DeviceClipRect(const RECT& r) {
    GdiDC* dc = GetDC();
    if (!dc)
        return;
    // Turning y over exchanges top and bottom, so the corners are put in ascending order for the
    // device.
    double l = DX(static_cast<float>(r.left)), rr = DX(static_cast<float>(r.right));
    double t = DY(static_cast<float>(r.top)), b = DY(static_cast<float>(r.bottom));
    dc->ClipRect(std::min(l, rr), std::min(t, b), std::max(l, rr), std::max(t, b));
}

void EGraphicsContextHardGDIplus::DeviceRestoreClip() {
    if (GdiDC* dc = GetDC())
        dc->RestoreClip();
}

// Level and upright lines are filled as whole-pixel rectangles, which keeps staff lines and stems
// sharp and equally thick; other lines are stroked with the pen. A pen of no width draws nothing.
void EGraphicsContextHardGDIplus::DeviceLine(float x1, float y1, float x2, float y2, int32_t kind) {
    GdiDC* dc = GetDC();
    if (!dc)
        return;
    GdiPen p = DevicePen(pen, FadedColor(pen.gray));
    if (std::fabs(p.width) <= SmallestDeviceWidth)
        return;
    // Both ends are rounded, and an axis line reuses the rounded coordinate of its first end, so
    // that it cannot come out slanted by a pixel.
    int32_t dx1 = Rounded(DX(x1)), dy1 = Rounded(DY(y1));
    bool vertical = FloatsEqual(x1, x2), horizontal = FloatsEqual(y1, y2);
    int32_t dx2 = vertical ? dx1 : Rounded(DX(x2));
    int32_t dy2 = horizontal ? dy1 : Rounded(DY(y2));
    // The margin covers the pen's thickness and one pixel of rounding, so a line just outside the
    // visible area is not dropped while its edge still shows.
    const double reach = std::fabs(p.width) + 1;
    if (!dc->MayShow(std::min(dx1, dx2) - reach, std::min(dy1, dy2) - reach, std::max(dx1, dx2) + reach,
                     std::max(dy1, dy2) + reach))
        return;
    if (vertical || horizontal) {
        // However thin the pen, the line is at least one pixel wide.
        int32_t w = std::max(1, RoundToInt(p.width));
        int32_t h = w / 2;
        // Smoothing would blur the rectangle's edges; it is switched on again after the fill for
        // the shapes that follow.
        dc->SetAntialias(false);
        dc->NewPath();
        if (vertical) {
            // Moves the line to one side of x. With w = 4 and h = 2 the unshifted line covers x -
            // 2 to x + 2, kind 2 covers x - 4 to x, and kind 3 covers x - 1 to x + 3. Kind 4 works
            // like kind 2 but moves a one-pixel line too, by one pixel.
            int32_t shift = kind == 2 ? -h : kind == 3 ? h - (w % 2 == 0 ? 1 : 0) : kind == 4 ? -std::max(h, 1) : 0;
            dx1 += shift;
            // A line thicker than one pixel reaches one pixel further down, and the call below
            // gives a line of no length one pixel of height.
            int32_t top = std::min(dy1, dy2), bottom = std::max(dy1, dy2) + (w > 1 ? 1 : 0);
            ForEachDash(p, top, std::max(bottom, top + 1),
                        [&](int32_t from, int32_t to) { dc->RectanglePath(dx1 - h, from, dx1 - h + w, to); });
        } else {
            int32_t left = std::min(dx1, dx2), right = std::max(dx1, dx2);
            ForEachDash(p, left, std::max(right, left + 1),
                        [&](int32_t from, int32_t to) { dc->RectanglePath(from, dy1 - h, to, dy1 - h + w); });
        }
        dc->FillPath(p.color, true);
        dc->SetAntialias(true);
        return;
    }
    dc->NewPath();
    dc->MoveTo(dx1, dy1);
    dc->LineTo(dx2, dy2);
    dc->StrokePath(p);
}

// Page y grows upwards, so cy + h / 2 is the top edge. The outline pen fades by its own gray,
// independently of the fill's shade.
void EGraphicsContextHardGDIplus::DeviceEllipse(float cx, float cy, float w, float h, uint8_t fill, int16_t shade) {
    GdiDC* dc = GetDC();
    if (!dc)
        return;
    const COLORREF fillColor = fill ? FadedColor(shade) : 0;
    PaintBox(*dc, &GdiDC::EllipsePath, {DX(cx - w / 2), DY(cy + h / 2), DX(cx + w / 2), DY(cy - h / 2)},
             fill ? &fillColor : nullptr, DevicePen(pen, FadedColor(pen.gray)));
}

void EGraphicsContextHardGDIplus::DeviceRectangle(const FRECT& rect, uint8_t fill, int16_t shade) {
    GdiDC* dc = GetDC();
    if (!dc)
        return;
    const COLORREF fillColor = fill ? FadedColor(shade) : 0;
    PaintBox(*dc, &GdiDC::RectanglePath, {DX(rect.left), DY(rect.top), DX(rect.right), DY(rect.bottom)},
             fill ? &fillColor : nullptr, DevicePen(pen, FadedColor(pen.gray)));
}

// Paints either the fill or the outline, not both, and returns whether it added bounds. An empty
// list or a missing device gives false.
bool EGraphicsContextHardGDIplus::DevicePolygon(const DPointList& points, int32_t fill, int32_t shade, int32_t winding,
                                                int32_t reportBounds) {
    GdiDC* dc = GetDC();
    if (points.GetSize() == 0 || !dc)
        return false;
    dc->NewPath();
    double lastX = 0, lastY = 0;
    for (int i = 0; i < points.GetSize(); ++i) {
        double x = DX(static_cast<float>(points[i].x)), y = DY(static_cast<float>(points[i].y));
        // Points that repeat the previous one are left out, so the path has no segments of zero
        // length.
        if (i > 0 && x == lastX && y == lastY)
            continue;
        i == 0 ? dc->MoveTo(x, y) : dc->LineTo(x, y);
        lastX = x, lastY = y;
    }
    dc->ClosePath();
    double box[4];
    bool reported = false;
    // The extents are taken while the path stands, ahead of the painting call. A fill is measured
    // without a pen; an outline passes its pen so that the stroke's thickness counts.
    if (fill) {
        if (reportBounds)
            dc->PathExtents(box, nullptr), reported = true;
        dc->FillPath(FadedColor(static_cast<int16_t>(shade)), winding != 0);
    } else {
        GdiPen p = DevicePen(pen, FadedColor(pen.gray));
        if (std::fabs(p.width) > SmallestDeviceWidth) {
            if (reportBounds)
                dc->PathExtents(box, &p), reported = true;
            dc->StrokePath(p);
        } else {
            // Nothing to stroke: the path is dropped and no bounds are reported.
            dc->NewPath();
        }
    }
    if (reported)
        ReportDeviceBox(box);
    return reported;
}

void EGraphicsContextHardGDIplus::DeviceBeam(float x1, float y1, float x2, float y2, int32_t leftMode,
                                             int32_t rightMode, float thickness, float stemWidth) {
    GdiDC* dc = GetDC();
    if (!dc || thickness == 0)
        return;
    // The ends are rounded to whole pixels, so beams that share an end keep their distance from
    // each other.
    double sx1 = Rounded(DX(x1)), sy1 = Rounded(DY(y1)), sx2 = Rounded(DX(x2)), sy2 = Rounded(DY(y2));
    // Mode 2 extends an end by the stem width, at least one pixel, so that the beam covers its stem.
    double stem = std::max(1.0, static_cast<double>(G().MVPUToDeviceXf(stemWidth)));
    if (leftMode == 2)
        sx1 -= std::round(stem);
    if (rightMode == 2)
        sx2 += std::round(stem);
    // The thickness is added to y and so grows downwards on the device, by at least one pixel.
    // Only then is the visibility test made, on the box that includes the extended ends.
    double t = std::max(1.0f, G().MVPUToDeviceXf(thickness));
    if (!dc->MayShow(std::min(sx1, sx2), std::min(sy1, sy2), std::max(sx1, sx2), std::max(sy1, sy2) + t))
        return;
    dc->NewPath();
    dc->MoveTo(sx1, sy1);
    dc->LineTo(sx2, sy2);
    dc->LineTo(sx2, sy2 + t);
    dc->LineTo(sx1, sy1 + t);
    dc->ClosePath();
    dc->FillPath(GetDrawColor(), false);
}

// Returns true if there was nothing to draw and otherwise reportBounds, after adding the stroke's
// extent when that was asked for.
bool EGraphicsContextHardGDIplus::DevicePolyline(const DPointList& points, bool reportBounds) {
    GdiDC* dc = GetDC();
    if (!dc || points.GetSize() < 2)
        return true;
    GdiPen p = DevicePen(pen, FadedColor(pen.gray));
    dc->NewPath();
    double firstX = DX(static_cast<float>(points[0].x)), firstY = DY(static_cast<float>(points[0].y));
    double lastX = firstX, lastY = firstY;
    bool moved = false;
    dc->MoveTo(firstX, firstY);
    for (int i = 1; i < points.GetSize(); ++i) {
        double x = DX(static_cast<float>(points[i].x)), y = DY(static_cast<float>(points[i].y));
        if (x == lastX && y == lastY)
            continue;
        dc->LineTo(x, y);
        lastX = x, lastY = y;
        // Compares with the first point, not the previous one: a line counts as visible once any
        // point rounds to another pixel than the start.
        moved |= Rounded(x) != Rounded(firstX) || Rounded(y) != Rounded(firstY);
    }
    // A line that stays within one pixel, or has no pen width, is discarded without bounds.
    if (!moved || std::fabs(p.width) <= SmallestDeviceWidth) {
        dc->NewPath();
        return true;
    }
    if (reportBounds) {
        double box[4];
        dc->PathExtents(box, &p);
        ReportDeviceBox(box);
    }
    dc->StrokePath(p);
    return reportBounds;
}

// Replays the curve's operations into one path, then fills it if it is closed and a fill is
// wanted, and strokes it in all other cases. An empty curve or a missing device returns true and
// leaves box as it was.
bool EGraphicsContextHardGDIplus::DevicePolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade,
                                                  DRECT* box) {
    GdiDC* dc = GetDC();
    if (curve.GetCount() == 0 || !dc)
        return true;
    dc->NewPath();
    for (int i = 0; i < curve.GetCount(); ++i) {
        const DRAW_OP& op = curve.Op(i);
        auto x = [](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
        auto y = [](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
        if (op.op == DrawOp::Move)
            dc->MoveTo(x(op.pt[0]), y(op.pt[0]));
        else if (op.op == DrawOp::Line)
            dc->LineTo(x(op.pt[0]), y(op.pt[0]));
        else
            dc->CurveTo(x(op.pt[0]), y(op.pt[0]), x(op.pt[1]), y(op.pt[1]), x(op.pt[2]), y(op.pt[2]));
    }
    if (closed)
        dc->ClosePath();
    // Stays all zero if the pen has no width, which the test below then treats as an empty extent.
    double extent[4] = {};
    if (closed && fill) {
        dc->PathExtents(extent, nullptr);
        dc->FillPath(FadedColor(static_cast<int16_t>(shade)), false);
    } else {
        GdiPen p = DevicePen(pen, FadedColor(pen.gray));
        if (std::fabs(p.width) <= SmallestDeviceWidth) {
            dc->NewPath();
        } else {
            dc->PathExtents(extent, &p);
            dc->StrokePath(p);
        }
    }
    if (box) {
        // An extent without width or height returns false and does not write to box.
        if (extent[2] - extent[0] <= SmallestDeviceWidth || extent[3] - extent[1] <= SmallestDeviceWidth)
            return false;
        // The same conversion as in ReportDeviceBox, so top is the larger page y.
        GState& g = G();
        *box = {(extent[0] - g.originX) * g.deviceToMvpuX, (g.pageHeight - (extent[1] - g.originY)) * g.deviceToMvpuY,
                (extent[2] - g.originX) * g.deviceToMvpuX, (g.pageHeight - (extent[3] - g.originY)) * g.deviceToMvpuY};
    }
    return true;
}

// Fills the area between two curves: out along p, then back along q, with ClosePath joining the
// end of q to the start of p. It uses the full draw colour, not a faded one.
void EGraphicsContextHardGDIplus::DeviceSlur(const FSlur& slur) {
    GdiDC* dc = GetDC();
    if (!dc)
        return;
    auto x = [](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
    auto y = [](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
    dc->NewPath();
    dc->MoveTo(x(slur.p[0]), y(slur.p[0]));
    dc->CurveTo(x(slur.p[1]), y(slur.p[1]), x(slur.p[2]), y(slur.p[2]), x(slur.p[3]), y(slur.p[3]));
    // The joining line is needed only where the second curve does not start at the point where the
    // first ended.
    if (!(slur.q[0] == slur.p[3]))
        dc->LineTo(x(slur.q[0]), y(slur.q[0]));
    dc->CurveTo(x(slur.q[1]), y(slur.q[1]), x(slur.q[2]), y(slur.q[2]), x(slur.q[3]), y(slur.q[3]));
    dc->ClosePath();
    dc->FillPath(GetDrawColor(), true);
}

void EGraphicsContextHardGDIplus::DeviceCurveTo(const DPOINT[4]) {}

// The four points are the start, two control points and the end. The pen, faded by its gray,
// strokes the curve; with no width nothing is drawn.
void EGraphicsContextHardGDIplus::DeviceBezier(const DPOINT points[4]) {
    GdiDC* dc = GetDC();
    if (!dc)
        return;
    GdiPen p = DevicePen(pen, FadedColor(pen.gray));
    if (std::fabs(p.width) <= SmallestDeviceWidth)
        return;
    auto x = [](const DPOINT& q) { return DX(static_cast<float>(q.x)); };
    auto y = [](const DPOINT& q) { return DY(static_cast<float>(q.y)); };
    dc->NewPath();
    dc->MoveTo(x(points[0]), y(points[0]));
    dc->CurveTo(x(points[1]), y(points[1]), x(points[2]), y(points[2]), x(points[3]), y(points[3]));
    dc->StrokePath(p);
}

// The common path of single characters. It takes a device position, selects the font, and returns
// the unrounded advance in device units even if nothing is drawn, so measuring and drawing agree.
// Character 0 returns 0 and leaves the font as it is.
float EGraphicsContextHardGDIplus::RenderCharAt(int32_t character, double deviceX, double deviceY, const Angle* angle,
                                                bool draw, bool wide) {
    if (character == 0)
        return 0;
    // The rotation belongs to the font that SelectFont chooses, so it is set first; emHeight and
    // scaledSize are read only after the selection.
    fontState.rotation = angle ? angle->Raw() : 0;
    SelectFont();
    int32_t a = FaceCharWidth(fontState, character, wide);
    // The size is rounded to hundredths before use, as in RunText, so a character has the same
    // width alone and within a run.
    int32_t s = RoundToInt(fontState.scaledSize * 100.0);
    int32_t e = fontState.emHeight;
    float advance = e ? static_cast<float>(static_cast<double>(a) * s / e) : 0;
    const WINFONTHEAD* head = FaceOf(fontState);
    GdiDC* dc = GetDC();
    // Points to pixels at the device's vertical resolution: 12 points at 96 dpi are 16 pixels, and
    // the glyph is then looked for up to 64 pixels around its origin.
    const double size = fontState.scaledSize * verticalResolution / 72.0;
    const double reach = kGlyphReachEms * size;
    if (draw && dc && head && dc->MayShow(deviceX - reach, deviceY - reach, deviceX + reach, deviceY + reach)) {
        uint32_t glyph = head->face->GlyphIndex(CharToCodePoint(fontState, character, wide));
        dc->DrawGlyphs(*head->face, size, &glyph, &deviceX, 1, deviceY, GetDrawColor(),
                       angle ? angle->GetRadians() : 0);
        // The underline is a level rectangle, so it is left out for a character drawn at an angle.
        if (!angle)
            DrawUnderlineAt(deviceX, deviceX + advance, deviceY);
    }
    return advance;
}

// Does nothing unless the font has the underline effect and the span has a width, so callers need
// not check.
void EGraphicsContextHardGDIplus::DrawUnderlineAt(double left, double right, double baseline) {
    GdiDC* dc = GetDC();
    if (!dc || !(fontState.font.efx & FontEffect::Underline) || right <= left)
        return;
    float offset = 0, thickness = 0;
    UnderlineDeviceMetrics(fontState.scaledSize, offset, thickness);
    // Device y grows downwards, so a positive offset lifts the line above the baseline and a
    // negative one lowers it. The rectangle is centred on that height.
    const double y = baseline - offset;
    dc->NewPath();
    dc->RectanglePath(left, y - thickness / 2, right, y + thickness / 2);
    dc->FillPath(GetDrawColor(), true);
}

float EGraphicsContextHardGDIplus::DeviceChar(int32_t character, float x, float y, float offset, int32_t alignment,
                                              bool draw, bool wide) {
    int32_t dx = Rounded(DX(x)), dy = Rounded(DY(y));
    // Alignment 2 moves the character left by half the offset and alignment 4 by all of it, at
    // least one pixel. An offset of 5 pixels gives 5 / 2 = 2 and 5.
    if (std::fabs(offset) > SmallestDeviceWidth) {
        if (alignment == 2)
            dx -= Rounded(G().MVPUToDeviceXf(offset)) / 2;
        else if (alignment == 4)
            dx -= std::max(1, Rounded(G().MVPUToDeviceXf(offset)));
    }
    float advance = RenderCharAt(character, dx, dy, nullptr, draw, wide);
    // The returned page x is reckoned from the rounded and shifted position, so it may differ
    // slightly from x plus the advance.
    return G().DeviceToMVPUXf(static_cast<float>(dx - G().originX + advance));
}

FPOINT EGraphicsContextHardGDIplus::DeviceCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw,
                                                      bool wide) {
    float advance = RenderCharAt(character, Rounded(DX(start.x)), Rounded(DY(start.y)), angle, draw, wide);
    // The advance is laid out level, turned by the angle and added to the unrounded start, so
    // rounding does not build up from one character to the next.
    DPOINT v{G().DeviceToMVPUXf(advance), 0};
    if (angle)
        angle->RotateAboutOrigin(v, 1);
    return {static_cast<float>(start.x + v.x), static_cast<float>(start.y + v.y)};
}

int32_t EGraphicsContextHardGDIplus::MeasureText(int32_t character, int32_t x, int32_t y, bool draw, bool wide) {
    if (character == 0)
        return x;
    // Turns the page-relative position with y upwards into a device position; no page scaling
    // takes place here.
    float advance = RenderCharAt(character, G().originX + x, G().originY + G().pageHeight - y, nullptr, draw, wide);
    return x + RoundToInt(advance);
}

// Answers for the face of the font selected last, so the caller has to select its font first.
// Without a face the answer is false.
bool EGraphicsContextHardGDIplus::GlyphExists(uint32_t codePoint) {
    const WINFONTHEAD* head = FaceOf(fontState);
    return head && head->face->GlyphExists(codePoint);
}

// Finishes a run from parallel arrays of count entries: code points, design advances and
// annotation bytes. An entry of code 0 is the rest of a longer character and draws no glyph.
// Depending on the options it finds a fit index, draws, or records boxes; the width is computed in
// each case. It relies on BeginDeviceText having selected the font and ruled out a zero size.
float EGraphicsContextHardGDIplus::RunText(const uint32_t* codes, const int32_t* design, int32_t count,
                                           const DeviceTextRun& r, BoundsRecorder* recorder,
                                           const unsigned char* annotationCodes, TextRunBuffers& buffers) {
    const TextRunArgs& run = r.run;
    int32_t e = fontState.emHeight, s = RoundToInt(fontState.scaledSize * 100.0);
    GState& g = G();
    int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += design[i];
    if (run.fit) {
        // The fit position is converted to design units once, which spares converting every
        // advance.
        double ratio = static_cast<double>(e) / s;
        int64_t f = RoundToInt(g.MVPUToDeviceXf(run.fitX - r.x) * ratio);
        int32_t index = count;
        int64_t sum = 0;
        for (int i = 0; i < count; ++i) {
            // A character counts as passed once the position is beyond its middle. With three
            // advances of 100 and a position of 160, the middles are 50, 150 and 250, so the index
            // is 2; past the last middle it is count.
            if (sum + design[i] / 2.0 > f) {
                index = i;
                break;
            }
            sum += design[i];
        }
        if (run.fitIndex)
            *run.fitIndex = index;
    }
    float width = g.DeviceToMVPUXf(static_cast<float>(static_cast<double>(total) * s / e));
    if (run.widthOut)
        *run.widthOut = width;
    // A fit request is a pure query, so it draws nothing even if draw is set.
    bool drawing = run.draw && !g.boundsOnly && !run.fit;
    const WINFONTHEAD* head = FaceOf(fontState);
    GdiDC* dc = GetDC();
    if (drawing && dc && head) {
        double startX = Rounded(DX(r.x)), startY = Rounded(DY(r.y));
        std::vector<uint32_t>& glyphs = buffers.glyphs;
        std::vector<double>& xs = buffers.xs;
        glyphs.clear();
        xs.clear();
        int64_t sum = 0, plain = 0;
        double angle = r.angle ? r.angle->GetRadians() : 0;
        for (int i = 0; i < count; ++i) {
            if (codes[i] != 0) {
                // Whole device units from running sums: a long run does not drift from its measured width.
                int64_t at = run.advanceMode == 1 ? plain : sum;
                glyphs.push_back(head->face->GlyphIndex(codes[i]));
                xs.push_back(startX + RoundToInt(static_cast<double>(at) * s / e));
                if (run.advanceMode == 1)
                    plain += head->face->Advance(codes[i]);
            }
            // Added for entries without a glyph too, so that the positions keep to the same total
            // as the width.
            sum += design[i];
        }
        double size = fontState.scaledSize * verticalResolution / 72.0;
        if (!glyphs.empty()) {
            if (angle != 0)
                for (double& x : xs)
                    x = startX + (x - startX);
            dc->DrawGlyphs(*head->face, size, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()), startY,
                           GetDrawColor(), angle);
        }
        if (angle == 0)
            DrawUnderlineAt(startX, startX + static_cast<double>(total) * s / e, startY);
    }
    // A text measured without drawing records the characters' boxes as drawing would.
    const bool measuring = run.draw && g.boundsOnly && IsMeasuringText() && !run.fit;
    // Collecting works without drawing, but it needs a recorder and recording to be switched on.
    if ((drawing || measuring || run.collectBounds) && recorder && IsRecordingBounds()) {
        recorder->Start(BoundsKind::Character);
        const int16_t* metrics = GetFontMetrics();
        float penX = r.x;
        bool underline = fontState.recorded.efx & FontEffect::Underline;
        for (int i = 0; i < count; ++i) {
            // Skips the trailing entries of multi-unit characters, which would otherwise add empty
            // boxes.
            if (codes[i] == 0 && design[i] == 0)
                continue;
            float advance = g.DeviceToMVPUXf(static_cast<float>(static_cast<double>(design[i]) * s / e));
            int32_t v[6] = {};
            GetFontAnnotations().GetCharAnnotation(fontState.font.font, annotationCodes[i], v,
                                                   GetAnnotationIndex(fontState));
            ScaleCharAnnotation(v, fontState.scaledSize, g.uniformZoom);
            // The annotations are in 64ths of a unit and widen or narrow the box given by the
            // advance and the font's ascent and descent; a left value of 64 moves that side one
            // unit to the right.
            float left = penX + v[CharAnnotation::Left] / 64.0f,
                  right = penX + advance + v[CharAnnotation::Right] / 64.0f;
            float bottom = r.y - metrics[FontMetric::Descent] + v[CharAnnotation::Bottom] / 64.0f;
            // An underline spans the whole advance, so the side corrections are dropped, and the
            // bottom may be lowered but not raised, since that would cut the line off.
            if (underline) {
                left = penX, right = penX + advance;
                bottom = r.y - metrics[FontMetric::Descent] + std::min(v[CharAnnotation::Bottom], 0) / 64.0f;
            }
            AddBounds(r.y + metrics[FontMetric::Ascent] + v[CharAnnotation::Top] / 64.0f, left, bottom, right);
            penX += advance;
        }
        recorder->Stop(true);
    }
    return r.x + width;
}

namespace {
// The design advances of a run's characters: letter spacing after each, kerning, word spacing on inner spaces.
void Advances(const ContextFontState& state, const uint32_t* measure, const uint32_t* spaceCodes, int32_t count,
              bool wide, int32_t letter, int32_t word, std::vector<int32_t>& design) {
    // The entry arrays run in step with the text, and entries whose measure is 0 keep an advance
    // of 0.
    const WINFONTHEAD* head = FaceOf(state);
    design.assign(static_cast<size_t>(count), 0);
    bool leading = true;
    int32_t previous = -1;
    for (int i = 0; i < count; ++i) {
        if (measure[i] == 0)
            continue;
        design[i] = FaceCharWidth(state, static_cast<int32_t>(measure[i]), wide) + letter;
        // Kerning depends on a pair but is stored in the advance of the first character, so that
        // the second one moves. The previous index skips the zero entries in between.
        if (head && previous >= 0)
            design[previous] += head->kerning.Lookup(measure[previous], measure[i]);
        if (spaceCodes[i] == ' ') {
            if (!leading)
                design[i] += word;
        } else {
            leading = false;
        }
        previous = i;
    }
    // Letter spacing belongs between characters: n characters keep n - 1 of them.
    if (previous >= 0)
        design[previous] -= letter;
    // Takes word spacing back from trailing spaces. For \" a b \" the first space never got any,
    // the middle one keeps it, and the last one loses it. A run of spaces alone got none, which is
    // why leading is tested.
    for (int i = previous; i >= 0 && !leading && spaceCodes[i] == ' '; --i)
        if (measure[i] != 0)
            design[i] -= word;
}
} // namespace

// The shared start of both text operations. It clears the outputs, selects the font and converts
// the spacings to design units. On false the caller returns the start x, and letter and word are
// not set.
bool EGraphicsContextHardGDIplus::BeginDeviceText(int32_t length, const DeviceTextRun& r, int32_t& letter,
                                                  int32_t& word) {
    const TextRunArgs& run = r.run;
    if (run.widthOut)
        *run.widthOut = 0;
    if (length <= 0)
        return false;
    // The index is preset to -1, which remains if the position lies left of the start or the font
    // has no usable size.
    if (run.fit) {
        if (run.fitIndex)
            *run.fitIndex = -1;
        if (run.fitX < r.x)
            return false;
    }
    fontState.rotation = r.angle ? r.angle->Raw() : 0;
    SelectFont();
    int32_t e = fontState.emHeight, s = RoundToInt(fontState.scaledSize * 100.0);
    // Rules out division by zero here and in RunText, which divides by both values.
    if (e == 0 || s == 0)
        return false;
    double ratio = static_cast<double>(e) / s;
    letter = RoundToInt(G().MVPUToDeviceXf(run.letterSpacing) * ratio);
    word = RoundToInt(G().MVPUToDeviceXf(run.wordSpacing) * ratio);
    return true;
}

float EGraphicsContextHardGDIplus::DeviceText8(const unsigned char* text, int32_t length, const DeviceTextRun& r,
                                               BoundsRecorder* recorder) {
    const TextRunArgs& run = r.run;
    int32_t letter = 0, word = 0;
    if (!BeginDeviceText(length, r, letter, word))
        return r.x;
    // The buffers come from a scratch object of this context, so the arrays are cleared with
    // assign instead of being taken as empty.
    TextRunScratch scratch(*this);
    TextRunBuffers& buffers = scratch.Get();
    // The arrays keep one entry per byte, so that indices, including the fit index, remain byte
    // positions in the text. One holds the character for the width lookup, one the code point for
    // the glyph, one the character tested for being a space.
    std::vector<uint32_t>&measure = buffers.measure, &codes = buffers.codes, &spaces = buffers.spaces;
    measure.assign(static_cast<size_t>(length), 0);
    codes.assign(static_cast<size_t>(length), 0);
    spaces.assign(static_cast<size_t>(length), 0);
    bool utf8 = run.encoding == 2;
    for (int i = 0; i < length; ++i) {
        unsigned char b = text[i];
        if (utf8 && b >= 0x80) {
            // A UTF-8 sequence: one character on its lead byte, the further bytes stay 0.
            size_t next = static_cast<size_t>(i);
            const char32_t cp = NextUtf8CodePoint(
                std::string_view(reinterpret_cast<const char*>(text), static_cast<size_t>(length)), next);
            measure[i] = cp;
            codes[i] = CharToCodePoint(fontState, static_cast<int32_t>(cp), true);
            spaces[i] = cp;
            // The loop's own increment completes the step: the bytes C3 A9 set entry 0 to E9, next
            // becomes 2, i becomes 1, and the loop goes on at 2.
            i = static_cast<int>(next) - 1;
            continue;
        }
        if (fontState.doubleByte && b >= 0x81 && i + 1 < length) {
            // A lead and a trail byte of a double-byte code page: one character, its second entry stays 0.
            char pair[2] = {static_cast<char>(b), static_cast<char>(text[i + 1])};
            char16_t unit = 0;
            // A pair is taken as one character only if it converts to exactly one unit that is not
            // the replacement character; otherwise the lead byte is treated as a character of its
            // own.
            if (MultiByteToWideChar(static_cast<UINT>(fontState.codePage), 0, pair, 2, &unit, 1) == 1 &&
                unit != 0xFFFD) {
                measure[i] = codes[i] = spaces[i] = unit;
                ++i;
                continue;
            }
        }
        measure[i] = b;
        codes[i] = CharToCodePoint(fontState, b, utf8);
        spaces[i] = b;
    }
    std::vector<int32_t>& design = buffers.design;
    Advances(fontState, measure.data(), spaces.data(), length, utf8, letter, word, design);
    return RunText(codes.data(), design.data(), length, r, recorder, text, buffers);
}

// Works like DeviceText8 with one entry per UTF-16 unit. A surrogate pair sits on its first unit,
// and the second entry stays 0.
float EGraphicsContextHardGDIplus::DeviceTextW(const char16_t* text, int32_t length, const DeviceTextRun& r,
                                               BoundsRecorder* recorder) {
    int32_t letter = 0, word = 0;
    if (!BeginDeviceText(length, r, letter, word))
        return r.x;
    TextRunScratch scratch(*this);
    TextRunBuffers& buffers = scratch.Get();
    // A copy, because missing hyphens are replaced in it and the caller's text is const.
    std::u16string& copy = buffers.text;
    copy.assign(text, static_cast<size_t>(length));
    bool symbol = fontState.codePage == SymbolCodePage;
    std::vector<uint32_t>&measure = buffers.measure, &codes = buffers.codes, &spaces = buffers.spaces;
    measure.assign(copy.size(), 0);
    codes.assign(copy.size(), 0);
    spaces.assign(copy.size(), 0);
    std::vector<unsigned char>& low = buffers.low;
    low.assign(copy.size(), 0);
    bool hyphenChecked = false;
    for (size_t i = 0; i < copy.size(); ++i) {
        size_t next = i;
        uint32_t cp = NextUtf16CodePoint(copy, next);
        // A font without the non-breaking hyphen gets the plain Unicode hyphen or, failing that,
        // the ASCII one. The first hit replaces them all, so the check runs once per run; each is
        // a single unit, so the indices do not move.
        if (cp == 0x2011 && !hyphenChecked) {
            hyphenChecked = true;
            if (!GlyphExists(0x2011)) {
                char16_t replacement = GlyphExists(0x2010) ? u'\x2010' : u'-';
                std::replace(copy.begin(), copy.end(), u'\x2011', replacement);
                cp = replacement;
            }
        }
        measure[i] = cp;
        // Symbol fonts keep their glyphs in a separate block, so codes 32 to 255 are moved there
        // for the glyph lookup, while the width lookup gets the plain code.
        codes[i] = symbol && cp >= 32 && cp <= 255 ? SymbolFontBase + cp : cp;
        spaces[i] = cp;
        // The annotations are looked up by byte, so the low byte of the unit stands for the
        // character.
        low[i] = static_cast<unsigned char>(copy[i] & 0xFF);
        i = next - 1;
    }
    std::vector<int32_t>& design = buffers.design;
    Advances(fontState, measure.data(), spaces.data(), static_cast<int32_t>(copy.size()), true, letter, word, design);
    return RunText(codes.data(), design.data(), static_cast<int32_t>(copy.size()), r, recorder, low.data(), buffers);
}

bool EGraphicsContextHardGDIplus::DeviceIcon(int32_t x, int32_t y, int32_t number) {
    GdiDC* dc = GetDC();
    // Icons are aids for the screen: a vector device gets none, and a number outside the range
    // returns false.
    if (!dc || dc->IsVector() || number < LayoutIcon::PageBreak || number > LayoutIcon::FrozenSystem)
        return false;
    // Outlines on a 16-unit grid from the icon's top-left corner, y downwards.
    const double left = DX(static_cast<float>(x)), top = DY(static_cast<float>(y));
    // The position follows the page, but the size is in device pixels, so an icon does not grow
    // with the zoom.
    const double unit = LayoutIcon::Pixels / 16.0;
    auto at = [&](double gx, double gy) { return std::pair{left + gx * unit, top + gy * unit}; };
    auto polyline = [&](std::initializer_list<std::pair<double, double>> points) {
        bool first = true;
        for (auto [gx, gy] : points) {
            auto [px, py] = at(gx, gy);
            if (first)
                dc->MoveTo(px, py);
            else
                dc->LineTo(px, py);
            first = false;
        }
    };
    GdiPen pen;
    pen.color = RGBColor(0, 0, 160);
    pen.width = unit * 1.5;
    pen.flatCaps = true;
    // All outlines of an icon go into one path, each starting with its own MoveTo, and a single
    // stroke paints them.
    dc->NewPath();
    switch (number) {
    case LayoutIcon::PageBreak: // a sheet with a folded corner
        polyline({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}, {3, 1}});
        polyline({{10, 1}, {10, 4}, {13, 4}});
        break;
    case LayoutIcon::SystemBreak: // a return arrow
        polyline({{13, 2}, {13, 9}, {3, 9}});
        polyline({{6, 6}, {3, 9}, {6, 12}});
        break;
    default: // a padlock
        dc->RectanglePath(left + 3 * unit, top + 7 * unit, left + 13 * unit, top + 15 * unit);
        polyline({{5, 7}, {5, 4}, {8, 1}, {11, 4}, {11, 7}});
        break;
    }
    dc->StrokePath(pen);
    return true;
}

bool EGraphicsContextHardGDIplus::DeviceDrawPaper(const RECT& device, const RECT& paper) {
    GdiDC* dc = GetDC();
    if (!dc)
        return false;
    // The paper is limited to the given device rectangle and to the surface itself. If nothing
    // remains, no pixel is filled and the result is still true; false means that there is no
    // device.
    RECT p = G().MVPURectToDevice(paper);
    int32_t left = std::max({std::min(p.left, p.right), device.left, 0});
    int32_t right = std::min({std::max(p.left, p.right), device.right, dc->Width()});
    int32_t top = std::max({std::min(p.top, p.bottom), device.top, 0});
    int32_t bottom = std::min({std::max(p.top, p.bottom), device.bottom, dc->Height()});
    if (left < right && top < bottom)
        dc->FillRect(left, top, right, bottom, paperColor);
    return true;
}

namespace {
// The device rectangle {left, top, right, bottom} of a rectangle with its lower-left corner at (x, y), MVPU.
void DeviceRectOf(int32_t x, int32_t y, int32_t width, int32_t height, double r[4]) {
    // The size is converted on its own instead of as a difference of converted corners, so an
    // image keeps its pixel size wherever it stands. With y = 0 the bottom edge lies at originY +
    // pageHeight.
    GState& g = G();
    r[0] = g.originX + g.MVPUToDeviceX(x);
    r[2] = r[0] + g.MVPUToDeviceX(width);
    r[3] = g.originY + g.pageHeight - g.MVPUToDeviceY(y);
    r[1] = r[3] - g.MVPUToDeviceY(height);
}
} // namespace

// Goes straight to the device and appends no display item here.
bool EGraphicsContextHardGDIplus::DrawImage(const GdiImage& image, int32_t x, int32_t y, int32_t width,
                                            int32_t height) {
    GdiDC* dc = GetDC();
    if (!dc)
        return false;
    double r[4];
    DeviceRectOf(x, y, width, height, r);
    dc->DrawImage(image, r[0], r[1], r[2], r[3]);
    return true;
}

bool EGraphicsContextHardGDIplus::DrawPDFPage(const GdiPdfPage& page, int32_t x, int32_t y, int32_t width,
                                              int32_t height) {
    GdiDC* dc = GetDC();
    if (!dc)
        return false;
    double r[4];
    DeviceRectOf(x, y, width, height, r);
    // The page reports for itself whether it could be drawn, so false may come from it as well as
    // from a missing device.
    return page.Draw(*dc, r[0], r[1], r[2], r[3]);
}
