/*
 * Turns each drawing call into an item for the display list and a call to a Device method that
 * does the output. Shapes are appended before the device draws, while characters and text are
 * drawn first, because their items carry a box measured during drawing. The string variants all
 * funnel into DrawText8 and DrawTextW, and DrawTextW itself falls back to DrawText8 for text that
 * is not of encoding 1. Curve flattening uses a weight table and a resolution shared by all
 * contexts.
 */
#include "EGraphicsContextHard.h"

#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int BasisRows = 129;
// Row i holds the weights of the four control points at t = i / 128. Row 64 is 0.125, 0.375,
// 0.375, 0.125, and each row sums to 1 apart from rounding.
double basis[BasisRows][4];
bool basisBuilt = false;
// The number of segments wanted per flattened curve. It is stored unchecked, and FlattenBezier
// brings it into a usable range.
int16_t curveResolution = 32;

void BuildBezierBasis() {
    for (int i = 0; i < BasisRows; ++i) {
        double t = i / 128.0, u = 1 - t;
        basis[i][0] = u * u * u;
        basis[i][1] = 3 * t * u * u;
        basis[i][2] = 3 * t * t * u;
        basis[i][3] = t * t * t;
    }
    // Exact end rows make the curve meet its first and last control points without rounding, which
    // the comparison with the end point in FlattenBezier relies on.
    basis[0][0] = 1, basis[0][1] = basis[0][2] = basis[0][3] = 0;
    basis[128][0] = basis[128][1] = basis[128][2] = 0, basis[128][3] = 1;
    basisBuilt = true;
}

bool RecordsBoundsOnly() {
    return GetGState().boundsOnly;
}

void RecordBox(const BoundsRecorder& recorder, int32_t box[4]) {
    RECT r = recorder.GetOwnBoundsInt();
    box[0] = r.left, box[1] = r.top, box[2] = r.right, box[3] = r.bottom;
}

// Saves the pen, gives it a width for one call, and puts it back however the call ends.
class PenWidthScope {
public:
    // The members are initialised before the body runs, so saved holds the pen as it was before
    // the width and style change. Display items built inside the scope copy the temporary pen.
    PenWidthScope(PenStyle& pen, float width, bool zoomScaled) : pen(pen), saved(pen) {
        pen.width = width;
        if (zoomScaled)
            pen.style = PenScaling::Zoom;
    }
    ~PenWidthScope() { pen = saved; }
    PenWidthScope(const PenWidthScope&) = delete;
    PenWidthScope& operator=(const PenWidthScope&) = delete;

private:
    PenStyle& pen;
    PenStyle saved;
};

// The display item of a text run drawn at (x, y) in the run's encoding (a UTF-16 run's is 1): its box, place,
// spacing, angle and font; the caller adds the run's characters.
TextPayload TextRunPayload(const BoundsRecorder& local, float x, float y, int32_t length, const Angle* angle,
                           const TextRunArgs& run, decltype(TextPayload::font) font) {
    TextPayload p{};
    RecordBox(local, p.box);
    p.x = x, p.y = y, p.length = length;
    p.letterSpacing = run.letterSpacing, p.wordSpacing = run.wordSpacing;
    // A null angle means unrotated text and is stored as 0.
    p.rotation = angle ? angle->Raw() : 0;
    p.font = font;
    p.encoding = run.encoding;
    return p;
}

} // namespace

void SetCurveResolution(int16_t resolution) {
    // No table has to be rebuilt after a change, since the resolution only selects which of the
    // fixed 129 rows are visited.
    curveResolution = resolution;
}

int16_t GetCurveResolution() {
    return curveResolution;
}

// All four sides must be near zero. A rectangle without width or height elsewhere on the page does
// not count and is still drawn.
bool IsZeroRect(const FRECT& r) {
    auto zero = [](float v) { return std::fabs(v) < FloatEpsilon; };
    return zero(r.left) && zero(r.top) && zero(r.right) && zero(r.bottom);
}

EGraphicsContextHard::~EGraphicsContextHard() {
    GetWinFontList().Clear();
}

void EGraphicsContextHard::EllipsePolygon(float cx, float cy, float w, float h, int32_t n, float lineWidth,
                                          int32_t fill, int32_t shade) {
    // Both values are divisors below, so zero must be turned away here.
    if (n <= 0 || w <= 0)
        return;
    PenWidthScope scope(pen, lineWidth, true);
    DPointList points;
    if (!points.SetSize(n))
        return;
    // Each corner comes from turning the previous one by theta on a circle of radius w / 2, with y
    // stretched by q, so sine and cosine are computed once. For n = 4, w = 2, h = 4 the corners
    // are (0, 2), (-1, 0), (0, -2), (1, 0) relative to the centre, starting at the top.
    double theta = TwoPi / n, c = std::cos(theta), s = std::sin(theta), q = static_cast<double>(h) / w;
    double a = 0, b = w / 2.0;
    points[0] = {cx, cy + h / 2.0};
    for (int i = 1; i < n; ++i) {
        double na = a * c - b * s, nb = a * s + b * c;
        a = na, b = nb;
        points[i] = {cx + a, cy + q * b};
    }
    // The fill goes first so that the outline lies on top of it. The flag remembers whether
    // Polygon returned true for the fill; if neither call does, the box is added by hand.
    bool reported = false;
    if (fill)
        reported = Polygon(points, 1, shade, 1, 1);
    if (lineWidth > 0) {
        bool drawn = Polygon(points, 0, -1, 1, 1);
        if (!reported && !drawn) {
            FRECT box = NormalizedBox(cx - w / 2, cy + h / 2, cx + w / 2, cy - h / 2);
            AddBounds(box.top + lineWidth, box.left - lineWidth, box.bottom - lineWidth, box.right + lineWidth);
        }
    } else if (!reported) {
        // Reached without an outline, when there was no fill or the fill returned false. The plain
        // box is reported, so the shape still counts in the bounds.
        AddBounds(cy + h / 2, cx - w / 2, cy - h / 2, cx + w / 2);
    }
}

bool EGraphicsContextHard::Polygon(DPointList& points, int32_t fill, int32_t shade, int32_t winding,
                                   int32_t reportBounds) {
    PointsPayload p;
    p.points = points;
    p.shade = static_cast<int16_t>(shade);
    // The item keeps its own copy of the pen, so later changes to the context's pen do not alter
    // what was recorded.
    p.pen = pen;
    p.flags = (fill ? PointFlag::Fill : 0) | (winding ? PointFlag::Winding : 0);
    AppendDisplayItem(DLDATA_POLYGON(DLType::Polygon, p), nullptr);
    return DevicePolygon(points, fill, shade, winding, reportBounds);
}

void EGraphicsContextHard::Ellipse(float cx, float cy, float w, float h, float lineWidth, int32_t fill, int32_t shade) {
    if (w == 0 || h == 0)
        return;
    // The scope has to open before the item is built, or the item would record the old width.
    // Passing false keeps the pen's scaling style.
    PenWidthScope scope(pen, lineWidth, false);
    AppendDisplayItem(DLDATA_ELLIPSE(DLType::Ellipse, {cx, cy, w, h, pen, static_cast<uint8_t>(fill ? 1 : 0),
                                                       static_cast<int16_t>(shade)}),
                      nullptr);
    DeviceEllipse(cx, cy, w, h, fill ? 1 : 0, static_cast<int16_t>(shade));
}

void EGraphicsContextHard::Rectangle(const FRECT& r, float lineWidth, int32_t fill, int32_t shade) {
    if (IsZeroRect(r))
        return;
    PenWidthScope scope(pen, lineWidth, false);
    AppendDisplayItem(
        DLDATA_RECTANGLE(DLType::Rectangle, {r.left, r.top, r.right, r.bottom, pen, static_cast<uint8_t>(fill ? 1 : 0),
                                             static_cast<int16_t>(shade)}),
        nullptr);
    DeviceRectangle(r, fill ? 1 : 0, static_cast<int16_t>(shade));
}

bool EGraphicsContextHard::PolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade, DRECT* box) {
    PolyCurvePayload p;
    p.curve = curve;
    p.shade = static_cast<int16_t>(shade);
    p.pen = pen;
    p.flags = (closed ? PointFlag::Closed : 0) | (fill ? PointFlag::Fill : 0);
    AppendDisplayItem(DLDATA_POLYCURVE(DLType::PolyCurve, p), nullptr);
    // The box is left to the device, and the result tells PolyCurveWithBounds whether it can use
    // that box.
    return DevicePolyCurve(curve, closed, fill, shade, box);
}

// Appends the curve to the points already in the list and returns how many were added. In
// bounds-only mode it adds none and returns 0, but still reports the curve's bounds.
int32_t EGraphicsContextHard::FlattenBezier(const FBezier& f, DPointList& points) {
    if (RecordsBoundsOnly()) {
        AddBezierBounds(f.p);
        return 0;
    }
    if (!basisBuilt)
        BuildBezierBasis();
    // Resolution 32 gives step 4 and 32 segments; 48 gives step 2 and 64 segments. Values below 1
    // count as 1 and give a single segment, and values above 128 stay at step 1.
    int step = std::max(1, 128 / std::max<int>(1, curveResolution));
    int m = points.GetSize();
    // Room for the start point, one point per visited row and a separate end point. If the list
    // cannot grow, it goes back to its former length.
    if (!points.SetSize(m + 128 / step + 2)) {
        points.SetSize(m);
        return 0;
    }
    // The start is not compared with the point before it, so curves appended one after another
    // repeat their common joint.
    points[m] = f.p[0];
    int appended = 1;
    DPOINT last = f.p[0];
    for (int row = step; row <= 128; row += step) {
        const double* w = basis[row];
        DPOINT q{w[0] * f.p[0].x + w[1] * f.p[1].x + w[2] * f.p[2].x + w[3] * f.p[3].x,
                 w[0] * f.p[0].y + w[1] * f.p[1].y + w[2] * f.p[2].y + w[3] * f.p[3].y};
        // Points equal to the previous one are dropped, so a curve whose control points all
        // coincide yields one point.
        if (q.x != last.x || q.y != last.y) {
            points[m + appended++] = q;
            last = q;
        }
    }
    // Needed when the step does not divide 128: resolution 40 gives step 3, whose last row is 126,
    // short of the end.
    if (last.x != f.p[3].x || last.y != f.p[3].y)
        points[m + appended++] = f.p[3];
    // Cuts off the slots reserved for dropped points.
    points.SetSize(m + appended);
    AddBezierBounds(f.p);
    return appended;
}

bool EGraphicsContextHard::Polyline(DPointList& points) {
    PointsPayload p;
    p.points = points;
    p.pen = pen;
    AppendDisplayItem(DLDATA_POLYLINE(DLType::Polyline, p), nullptr);
    // PolylineOrBounds reads this result and adds the box itself when it is false.
    return DevicePolyline(points, true);
}

void EGraphicsContextHard::Slur(const FSlur& slur) {
    AppendDisplayItem(DLDATA_SLUR(DLType::Slur, {slur, pen}), nullptr);
    DeviceSlur(slur);
}

void EGraphicsContextHard::Beam(float x1, float y1, float x2, float y2, float thickness, float stemWidth,
                                int32_t leftMode, int32_t rightMode) {
    // The payload and DeviceBeam take the two modes before thickness and stem width, unlike this
    // method's own parameters.
    AppendDisplayItem(DLDATA_BEAM(DLType::Beam, {x1, y1, x2, y2, leftMode, rightMode, thickness, stemWidth}), nullptr);
    DeviceBeam(x1, y1, x2, y2, leftMode, rightMode, thickness, stemWidth);
}

void EGraphicsContextHard::Line(float x1, float y1, float x2, float y2) {
    AppendDisplayItem(DLDATA_LINE(DLType::Line, {x1, y1, x2, y2, 1, pen}), nullptr);
    DeviceLine(x1, y1, x2, y2, 1);
}

void EGraphicsContextHard::VerticalLine(float x, float y1, float y2, int32_t alignment) {
    // A vertical line shares item type and device call with Line; only the equal x values and the
    // caller's alignment differ.
    AppendDisplayItem(DLDATA_LINE(DLType::Line, {x, y1, x, y2, alignment, pen}), nullptr);
    DeviceLine(x, y1, x, y2, alignment);
}

void EGraphicsContextHard::VerticalLineAlt(float x, float y1, float y2, int32_t alignment) {
    VerticalLine(x, y1, y2, alignment);
}

float EGraphicsContextHard::DrawChar(int32_t character, float x, float y, bool draw, int32_t alignment, float offset,
                                     int32_t wide) {
    // The device goes first because the character's box needs the end position it returns.
    float end = DeviceChar(character, x, y, offset, alignment, draw, wide);
    BoundsRecorder local;
    if ((draw || RecordsBoundsOnly()) && IsRecordingBounds()) {
        local.Start(BoundsKind::Character);
        AddCharacterBox(*this, character, x, end, y);
        local.Stop(true);
    }
    // Measuring with draw off leaves no item in the display list.
    if (draw) {
        CharPayload p{};
        RecordBox(local, p.box);
        p.character = character;
        p.x = x, p.y = y, p.offset = offset;
        p.alignment = alignment;
        p.font = fontState.recorded;
        p.rotation = 0;
        p.wide = static_cast<uint8_t>(wide ? 1 : 0);
        AppendDisplayItem(DLDATA_DRAWCHAR(DLType::DrawChar, p), nullptr);
    }
    return end;
}

float EGraphicsContextHard::CharWidth(int32_t character, int32_t wide) {
    // The rotation is cleared before the font is selected, so the width is that of upright text.
    // It stays 0 afterwards, and DrawCharAtAngle and DrawTextW set their own.
    fontState.rotation = 0;
    SelectFont();
    float w = static_cast<float>(FaceCharWidth(fontState, character, wide));
    // The size is rounded to hundredths before scaling: size 12.5 becomes 1250, and a face width
    // of 500 with an em of 1000 gives 625. A zero em height would divide by zero, so the face
    // width is then kept unscaled.
    if (fontState.emHeight != 0) {
        int32_t s = RoundToInt(fontState.scaledSize * 100.0);
        w = static_cast<float>(RoundToInt(static_cast<double>(s) * w / fontState.emHeight));
    }
    return GetGState().DeviceToMVPUXf(w);
}

FPOINT EGraphicsContextHard::DrawCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw,
                                             int32_t wide) {
    fontState.rotation = angle ? angle->Raw() : 0;
    FPOINT end = DeviceCharAtAngle(character, start, angle, draw, wide);
    BoundsRecorder local;
    if (draw || RecordsBoundsOnly()) {
        local.Start(BoundsKind::Character);
        // Start and end are sorted because a turned character may advance left or down. From (10,
        // 20) to (4, 28) the box has top 28, left 4, bottom 20, right 10.
        AddBounds(std::max(start.y, end.y), std::min(start.x, end.x), std::min(start.y, end.y),
                  std::max(start.x, end.x));
        local.Stop(true);
    }
    if (draw) {
        CharPayload p{};
        RecordBox(local, p.box);
        p.character = character;
        p.x = start.x, p.y = start.y, p.offset = 0;
        p.alignment = 1;
        p.font = fontState.recorded;
        p.rotation = angle ? angle->Raw() : 0;
        p.wide = static_cast<uint8_t>(wide ? 1 : 0);
        AppendDisplayItem(DLDATA_DRAWCHAR(DLType::DrawChar, p), nullptr);
    }
    return end;
}

float EGraphicsContextHard::DrawText8(const unsigned char* text, int32_t length, float x, float y, const Angle* angle,
                                      const TextRunArgs& run) {
    BoundsRecorder local;
    float end = DeviceText8(text, length, {x, y, angle, run}, &local);
    // The device call has measured the run into local by now. A run that is only measured, or
    // drawn in bounds-only mode, adds no item.
    if (run.draw && !RecordsBoundsOnly()) {
        TextPayload p = TextRunPayload(local, x, y, length, angle, run, fontState.recorded);
        // A negative length would become huge as size_t, so it is taken as an empty text.
        p.bytes.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(std::max(0, length)));
        AppendDisplayItem(DLDATA_DRAWSTRING(DLType::DrawString, p), nullptr);
    }
    return end;
}

float EGraphicsContextHard::DrawScvString(const ScvString& text, float x, float y, const Angle* angle,
                                          const TextRunArgs& run) {
    return DrawText8(reinterpret_cast<const unsigned char*>(text.GetText()), text.GetLength(), x, y, angle, run);
}

float EGraphicsContextHard::DrawTextW(const char16_t* text, int32_t length, float x, float y, const Angle* angle,
                                      const TextRunArgs& run) {
    // Empty text has width 0 and ends where it starts; no font is selected and nothing is
    // recorded.
    if (length <= 0) {
        if (run.widthOut)
            *run.widthOut = 0;
        return x;
    }
    if (run.fit) {
        // The index is preset to -1, the answer when the run starts right of fitX. With x = 50 and
        // fitX = 40 the call ends here with width 0.
        if (run.fitIndex)
            *run.fitIndex = -1;
        if (x > run.fitX) {
            if (run.widthOut)
                *run.widthOut = 0;
            return x;
        }
    }
    // Set before SelectFont, so that the font is selected with this run's angle in place.
    fontState.rotation = angle ? angle->Raw() : 0;
    if (run.encoding == 1) {
        SelectFont();
        BoundsRecorder local;
        float end = DeviceTextW(text, length, {x, y, angle, run}, &local);
        if (run.draw && !RecordsBoundsOnly()) {
            TextPayload p = TextRunPayload(local, x, y, length, angle, run, fontState.recorded);
            p.units.assign(text, static_cast<size_t>(length));
            AppendDisplayItem(DLDATA_DRAWSTRING(DLType::DrawUString, p), nullptr);
        }
        return end;
    }
    SelectFont();
    bool doubleByte = fontState.doubleByte;
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(2 * length + 1));
    for (int i = 0; i < length; ++i) {
        // Each unit gives its low byte, and its high byte follows only for a double-byte font and
        // when it is not zero. 0x0041 becomes 41 in either case, while 0x8140 becomes 40 81 or
        // just 40.
        bytes.push_back(static_cast<unsigned char>(text[i] & 0xFF));
        if (doubleByte && (text[i] >> 8) != 0)
            bytes.push_back(static_cast<unsigned char>(text[i] >> 8));
    }
    // Only the advance mode differs in the copy; its pointers still lead to the caller's
    // variables. DrawText8 appends the display item, so none is added here.
    TextRunArgs eight = run;
    eight.advanceMode = 0;
    float end = DrawText8(bytes.data(), static_cast<int32_t>(bytes.size()), x, y, angle, eight);
    if (doubleByte && run.fit && run.fitIndex && *run.fitIndex >= 0) {
        int32_t index = *run.fitIndex;
        // An index at or past the end of the bytes means that no character was found, which in
        // UTF-16 units is the text's length.
        if (index >= static_cast<int32_t>(bytes.size())) {
            *run.fitIndex = length;
        } else {
            int32_t counted = 0;
            for (int i = 0; i < length; ++i) {
                counted += (text[i] >> 8) != 0 ? 2 : 1;
                if (counted >= index) {
                    *run.fitIndex = i;
                    break;
                }
            }
        }
    }
    return end;
}

float EGraphicsContextHard::DrawScvUString(const ScvUString& text, float x, float y, const Angle* angle,
                                           const TextRunArgs& run) {
    return DrawTextW(text.GetText(), text.GetStrLength(), x, y, angle, run);
}

namespace {
// Runs the drawing call with its own width variable, so the end point can be computed even when
// the caller asked for no width. The caller's pointer is served afterwards.
template <class Draw> FPOINT Advance(FPOINT start, const Angle* angle, const TextRunArgs& run, Draw draw) {
    float w = 0;
    TextRunArgs own = run;
    own.widthOut = &w;
    own.collectBounds = false;
    own.advanceMode = 0;
    draw(own);
    if (run.widthOut)
        *run.widthOut = w;
    // The end point is the start plus the width turned by the angle. Without an angle, a run of
    // width 30 from (10, 20) ends at (40, 20).
    DPOINT v{w, 0};
    if (angle)
        angle->RotateAboutOrigin(v, 1);
    return {static_cast<float>(start.x + v.x), static_cast<float>(start.y + v.y)};
}
} // namespace

FPOINT EGraphicsContextHard::DrawText8Advance(const unsigned char* text, int32_t length, FPOINT start,
                                              const Angle* angle, const TextRunArgs& run) {
    // The lambda must pass on r rather than run, since only r carries the width pointer Advance
    // reads. Its captures by reference hold because it is called before Advance returns.
    return Advance(start, angle, run,
                   [&](const TextRunArgs& r) { return DrawText8(text, length, start.x, start.y, angle, r); });
}

FPOINT EGraphicsContextHard::DrawScvStringAdvance(const ScvString& text, FPOINT start, const Angle* angle,
                                                  const TextRunArgs& run) {
    return Advance(start, angle, run,
                   [&](const TextRunArgs& r) { return DrawScvString(text, start.x, start.y, angle, r); });
}

FPOINT EGraphicsContextHard::DrawTextWAdvance(const char16_t* text, int32_t length, FPOINT start, const Angle* angle,
                                              const TextRunArgs& run) {
    return Advance(start, angle, run,
                   [&](const TextRunArgs& r) { return DrawTextW(text, length, start.x, start.y, angle, r); });
}

FPOINT EGraphicsContextHard::DrawScvUStringAdvance(const ScvUString& text, FPOINT start, const Angle* angle,
                                                   const TextRunArgs& run) {
    return Advance(start, angle, run,
                   [&](const TextRunArgs& r) { return DrawScvUString(text, start.x, start.y, angle, r); });
}

void EGraphicsContextHard::SetColor(const COLORREF* color) {
    // The colour is dereferenced here, so it must not be null.
    AppendDisplayItem(DLDATA_COLOR(DLType::Color, ColorPayloadOf(*color)), nullptr);
    DeviceSetColor(color);
}

bool EGraphicsContextHard::DrawPaper(const RECT& device, const RECT& paper) {
    AppendDisplayItem(DLDATA_DRAWPAPER(DLType::DrawPaper, {device, paper}), nullptr);
    return DeviceDrawPaper(device, paper);
}

bool EGraphicsContextHard::DrawIcon(int32_t x, int32_t y, int32_t number) {
    // Here the device goes first, so an icon it could not draw leaves no item in the list.
    if (!DeviceIcon(x, y, number))
        return false;
    AppendDisplayItem(DLDATA_ICON(DLType::Icon, {x, y, number}), nullptr);
    return true;
}
