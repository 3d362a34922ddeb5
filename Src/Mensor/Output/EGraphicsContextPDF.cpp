/*
 * Writes drawing calls as PDF page content: page coordinates become device units through the
 * graphics state, and paths, text and images go to the document while a page is open. Apart from
 * clipping, a shape saves the document's state, sets pen or fill, builds and paints its path and
 * restores, so its settings do not reach the next shape. Text realizes the font first, then places
 * glyphs by their device advances at the measuring context's resolution. Without an open page
 * nothing is written, though several methods still measure or record bounds.
 */
#include "EGraphicsContextPDF.h"

#include "Mensor/Output/Angle.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontNames.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/WinFontList.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Gdi/PdfKit.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cmath>

namespace {
GState& PdfG() {
    return GetGState();
}

// Gray levels of this output: a fill shade s is the byte s x 255 / 100, the pen's gray g the byte g x 2.55,
// truncated (100 gives 254); 255 is white.
constexpr double kGrayStep = 2.55;
// The integer division comes before the one by 255.0, so the level falls on a whole byte: shade 50
// gives 12750 / 100 = 127, and 127 / 255 is about 0.498. Shades outside 0 to 100 are clamped, so 0
// is black and 100 is exactly white.
double ShadeLevel(int32_t shade) {
    return std::clamp(shade, 0, 100) * 255 / 100 / 255.0;
}
double PenGrayLevel(int16_t gray) {
    return static_cast<int32_t>(gray * kGrayStep) / 255.0;
}
constexpr double kPi = 3.14159265358979323846;

// Detaches the document and marks the page closed, so that later drawing calls stop at their page
// check, and puts the pen and font state back to their defaults.
void ResetPdfContext() {
    EGraphicsContextPDF& pdf = PdfContext();
    pdf.SetDocument(nullptr);
    pdf.SetPageOpen(false);
    pdf.pen = PenStyle();
    ResetFontState(pdf.fontState);
}
void RegisterPdfContext() {
    RegisterOutputContext(ContextFlag::Pdf, &PdfContext());
}
const GlobalReset pdfReset(ResetPdfContext);
const GlobalReset pdfRegistered(RegisterPdfContext, ResetRound::StartUp);
} // namespace

// Created on first use, so the static reset objects above can rely on it whatever the order of
// initialization. The object is held by a plain pointer and so is not destroyed when the program's
// statics are.
EGraphicsContextPDF& PdfContext() {
    static EGraphicsContextPDF* context = new EGraphicsContextPDF;
    return *context;
}

EGraphicsContextPDF::~EGraphicsContextPDF() = default;

// Used for positions and also for lengths such as stem widths and letter spacing, which is right
// only while the mapping is a pure scale without an offset.
float EGraphicsContextPDF::DX(float v) const {
    return PdfG().MVPUToDeviceXf(v);
}

float EGraphicsContextPDF::DY(float v) const {
    return PdfG().MVPUToDeviceYf(v);
}

// Puts the pen's width, dash and gray into the document's current state. Callers save the state
// before and restore it after, which confines the pen to one shape. Returns false without a page,
// as there is no document state to set.
bool EGraphicsContextPDF::RealizeHardPen(const PenStyle& pen) {
    if (!IsPageOpen())
        return false;
    float width = 0, dash1 = 0, dash2 = 0;
    PenDeviceMetrics(pen, &width, &dash1, &dash2);
    document->SetLineWidth(width);
    // A solid pen sets both dash lengths to 0 explicitly, so that a dash set earlier in the state
    // does not carry over.
    document->SetDash(pen.IsSolid() ? 0 : dash1, pen.IsSolid() ? 0 : dash2);
    document->SetStrokeGray(PenGrayLevel(pen.gray));
    // Colours only where the output asks for them; black otherwise.
    if (GetColorDisplay())
        document->SetStrokeColor(GetDrawColor());
    return true;
}

// A printing session is the measuring context's.

bool EGraphicsContextPDF::BeginOnPrinterDC(GdiDC* dc, float zoom, int32_t colorDisplay) {
    return BeginMeasuringOnPrinter(dc, zoom, colorDisplay);
}

// Shapes.

void EGraphicsContextPDF::SetFillShade(int32_t shade) {
    // A fill in the drawing colour faded by the shade where colours are output; gray otherwise.
    if (GetColorDisplay())
        document->SetFillColor(BlendColor(static_cast<int16_t>(std::clamp(shade, 0, 100)), GetDrawColor(), WhiteColor));
    else
        document->SetFillGray(ShadeLevel(shade));
}

// Ends the path that the caller has built, either filled or stroked but not both, so a filled
// shape gets no outline here. The winding flag matters only for a fill. The page must be open,
// since the document is used unchecked.
void EGraphicsContextPDF::StrokeOrFill(bool fill, int32_t shade, bool winding, bool close) {
    if (close)
        document->ClosePath();
    if (fill) {
        SetFillShade(shade);
        document->FillPath(winding);
    } else {
        document->StrokePath();
    }
}

void EGraphicsContextPDF::Line(float x1, float y1, float x2, float y2) {
    if (!IsPageOpen())
        return;
    document->SaveState();
    RealizeHardPen(pen);
    document->MoveTo(DX(x1), DY(y1));
    document->LineTo(DX(x2), DY(y2));
    document->StrokePath();
    document->RestoreState();
}

// Shifts the line by half its width so that one edge, not its centre, lies on x: alignment 2 puts
// the right edge there, 3 the left edge. With a device width of 4 and x at 100, alignment 2
// centres the line at 98 and it covers 96 to 100.
void EGraphicsContextPDF::VerticalLine(float x, float y1, float y2, int32_t alignment) {
    if (!IsPageOpen())
        return;
    document->SaveState();
    RealizeHardPen(pen);
    float dx = DX(x);
    // The width is read back from the document, so the pen has to be realized first; this is the
    // width really drawn, in device units.
    const float half = static_cast<float>(document->GetLineWidth()) / 2;
    if (alignment == 2)
        dx -= half;
    else if (alignment == 3)
        dx += half;
    document->MoveTo(dx, DY(y1));
    document->LineTo(dx, DY(y2));
    document->StrokePath();
    document->RestoreState();
}

// Works in page units, unlike the method above: half of the pen's own width is added to or taken
// from x before the conversion. Alignment 4 acts like 2, and a pen width of zero or less gives no
// shift.
void EGraphicsContextPDF::VerticalLineAlt(float x, float y1, float y2, int32_t alignment) {
    const float half = pen.width > 0 ? pen.width / 2 : 0;
    if (alignment == 2 || alignment == 4)
        x -= half;
    else if (alignment == 3)
        x += half;
    Line(x, y1, x, y2);
}

// Bounds are recorded for each point even when no page is open, so a measuring pass gets the same
// box as a drawing one. The result is false in either case, also after the line has been drawn.
bool EGraphicsContextPDF::Polyline(DPointList& points) {
    if (points.GetSize() < 2)
        return false;
    const bool open = IsPageOpen();
    if (open)
        document->SaveState();
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        const float x = static_cast<float>(points[i].x), y = static_cast<float>(points[i].y);
        if (open)
            i == 0 ? document->MoveTo(DX(x), DY(y)) : document->LineTo(DX(x), DY(y));
        // The arguments run top, left, bottom, right; a single point is passed as a box without
        // extent.
        AddBounds(y, x, y, x);
    }
    if (open) {
        RealizeHardPen(pen);
        document->StrokePath();
        document->RestoreState();
    }
    return false;
}

// The result tells whether bounds were reported, not whether something was drawn. An empty list or
// a closed page gives false with no bounds recorded, unlike the polyline.
bool EGraphicsContextPDF::Polygon(DPointList& points, int32_t fill, int32_t shade, int32_t winding,
                                  int32_t reportBounds) {
    // The polygon is drawn: filled in the shade, or outlined with the pen.
    if (points.GetSize() == 0 || !IsPageOpen())
        return false;
    document->SaveState();
    RealizeHardPen(pen);
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        const float x = DX(static_cast<float>(points[i].x)), y = DY(static_cast<float>(points[i].y));
        i == 0 ? document->MoveTo(x, y) : document->LineTo(x, y);
    }
    StrokeOrFill(fill != 0, shade, winding != 0, true);
    document->RestoreState();
    if (!reportBounds)
        return false;
    for (int32_t i = 0; i < points.GetSize(); ++i)
        AddBounds(static_cast<float>(points[i].y), static_cast<float>(points[i].x), static_cast<float>(points[i].y),
                  static_cast<float>(points[i].x));
    return true;
}

void EGraphicsContextPDF::Bezier(const FBezier& curve) {
    if (IsPageOpen()) {
        document->SaveState();
        RealizeHardPen(pen);
        auto x = [this](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
        auto y = [this](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
        document->MoveTo(x(curve.p[0]), y(curve.p[0]));
        document->CurveTo(x(curve.p[1]), y(curve.p[1]), x(curve.p[2]), y(curve.p[2]), x(curve.p[3]), y(curve.p[3]));
        document->StrokePath();
        document->RestoreState();
    }
    AddBezierBounds(curve.p);
}

// Writes nothing to the page; only the curve's bounds are recorded.
void EGraphicsContextPDF::CurveTo(const FBezier& curve) {
    AddBezierBounds(curve.p);
}

// Replays the recorded operations as one path. An operation that is neither a move nor a line is
// taken as a curve and needs three points: two controls and the end. The box argument is left
// untouched, and without a page the result is still true.
bool EGraphicsContextPDF::PolyCurve(const ePolyCurve& curve, int32_t closed, int32_t fill, int32_t shade,
                                    DRECT* /*box*/) {
    if (!IsPageOpen())
        return true;
    document->SaveState();
    RealizeHardPen(pen);
    for (int32_t i = 0; i < curve.GetCount(); ++i) {
        const DRAW_OP& op = curve.Op(i);
        auto x = [this](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
        auto y = [this](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
        if (op.op == DrawOp::Move)
            document->MoveTo(x(op.pt[0]), y(op.pt[0]));
        else if (op.op == DrawOp::Line)
            document->LineTo(x(op.pt[0]), y(op.pt[0]));
        else
            document->CurveTo(x(op.pt[0]), y(op.pt[0]), x(op.pt[1]), y(op.pt[1]), x(op.pt[2]), y(op.pt[2]));
    }
    StrokeOrFill(fill != 0, shade, true, closed != 0);
    document->RestoreState();
    return true;
}

// Fills first and strokes second, so the outline lies on top of the fill. The rectangle is added
// twice because painting a path uses it up. Taking the minimum and the absolute difference keeps
// width and height positive whichever way the corners map.
void EGraphicsContextPDF::Rectangle(const FRECT& rect, float lineWidth, int32_t fill, int32_t shade) {
    if (!IsPageOpen())
        return;
    const float l = DX(rect.left), r = DX(rect.right), t = DY(rect.top), b = DY(rect.bottom);
    document->SaveState();
    if (fill) {
        document->Rect(std::min(l, r), std::min(t, b), std::fabs(r - l), std::fabs(t - b));
        SetFillShade(shade);
        document->FillPath(true);
    }
    if (lineWidth != 0) {
        // The line width replaces the pen's width just long enough to be realized. The member can
        // be put back before the stroke because the document already holds the values.
        const PenStyle saved = pen;
        pen.width = lineWidth;
        RealizeHardPen(pen);
        pen = saved;
        document->Rect(std::min(l, r), std::min(t, b), std::fabs(r - l), std::fabs(t - b));
        document->StrokePath();
    }
    document->RestoreState();
}

// A zero width or height leaves at once, without bounds. Otherwise the bounds are recorded with or
// without a page, from the ellipse itself and without the thickness of its outline. A line width
// of 0 suppresses the outline.
void EGraphicsContextPDF::Ellipse(float cx, float cy, float width, float height, float lineWidth, int32_t fill,
                                  int32_t shade) {
    if (width == 0 || height == 0)
        return;
    if (IsPageOpen()) {
        // The pen takes the line width for this ellipse only.
        const PenStyle saved = pen;
        pen.width = lineWidth;
        document->SaveState();
        RealizeHardPen(pen);
        const float l = DX(cx - width / 2), r = DX(cx + width / 2), t = DY(cy + height / 2), b = DY(cy - height / 2);
        if (fill) {
            document->Ellipse(l, b, r, t);
            SetFillShade(shade);
            document->FillPath(true);
        }
        if (lineWidth != 0) {
            document->Ellipse(l, b, r, t);
            document->StrokePath();
        }
        document->RestoreState();
        pen = saved;
    }
    AddBounds(cy + height / 2, cx - width / 2, cy - height / 2, cx + width / 2);
}

// Draws a polygon of the given number of corners inscribed in the ellipse. The positive width is
// needed because the height is divided by it. The pen is replaced rather than borrowed: the new
// style and width stay in the context after the call.
void EGraphicsContextPDF::EllipsePolygon(float cx, float cy, float width, float height, int32_t count, float lineWidth,
                                         int32_t fill, int32_t shade) {
    if (count <= 0 || width <= 0 || !IsPageOpen())
        return;
    pen = PenStyle();
    pen.style = PenScaling::Zoom;
    pen.width = lineWidth;
    document->SaveState();
    RealizeHardPen(pen);
    // The recording context's ellipse polygon: from the top, counter-clockwise.
    const double theta = 2 * kPi / count, c = std::cos(theta), s = std::sin(theta),
                 q = static_cast<double>(height) / width;
    // The point (a, b) runs round a circle of half the width, turned by theta at each step, and q
    // stretches only its height. With 4 corners, width 10 and height 20, q is 2 and (0, 5) turns
    // to (-5, 0), (0, -5) and (5, 0), giving offsets of (-5, 0), (0, -10) and (5, 0) from the
    // centre. The top corner is the starting move, so the loop begins at 1.
    double a = 0, b = width / 2.0;
    document->MoveTo(DX(cx), DY(cy + height / 2));
    for (int32_t i = 1; i < count; ++i) {
        const double na = a * c - b * s, nb = a * s + b * c;
        a = na, b = nb;
        document->LineTo(DX(static_cast<float>(cx + a)), DY(static_cast<float>(cy + q * b)));
    }
    document->ClosePath();
    // Filled when asked, and outlined with a line width.
    if (fill && lineWidth > 0) {
        // The inner save keeps the fill colour away from the outline. The fill uses up the path,
        // so the same corners are computed again from the top for the stroke.
        document->SaveState();
        SetFillShade(shade);
        document->FillPath(true);
        document->RestoreState();
        document->MoveTo(DX(cx), DY(cy + height / 2));
        a = 0, b = width / 2.0;
        for (int32_t i = 1; i < count; ++i) {
            const double na = a * c - b * s, nb = a * s + b * c;
            a = na, b = nb;
            document->LineTo(DX(static_cast<float>(cx + a)), DY(static_cast<float>(cy + q * b)));
        }
        document->ClosePath();
        document->StrokePath();
    } else if (fill) {
        SetFillShade(shade);
        document->FillPath(true);
    } else if (lineWidth > 0) {
        document->StrokePath();
    }
    document->RestoreState();
}

// Joins two curves into one closed outline: along p, across to the start of q, along q, and back
// to the start of p. It is filled at shade 0, so the context's pen is not used.
void EGraphicsContextPDF::Slur(const FSlur& slur) {
    if (!IsPageOpen())
        return;
    auto x = [this](const DPOINT& p) { return DX(static_cast<float>(p.x)); };
    auto y = [this](const DPOINT& p) { return DY(static_cast<float>(p.y)); };
    document->SaveState();
    document->MoveTo(x(slur.p[0]), y(slur.p[0]));
    document->CurveTo(x(slur.p[1]), y(slur.p[1]), x(slur.p[2]), y(slur.p[2]), x(slur.p[3]), y(slur.p[3]));
    document->LineTo(x(slur.q[0]), y(slur.q[0]));
    document->CurveTo(x(slur.q[1]), y(slur.q[1]), x(slur.q[2]), y(slur.q[2]), x(slur.q[3]), y(slur.q[3]));
    document->LineTo(x(slur.p[0]), y(slur.p[0]));
    StrokeOrFill(true, 0, true, true);
    document->RestoreState();
}

// Fills a slanted band with vertical ends, its thickness measured straight along y and not across
// the slope. Mode 2 on the left and modes 2 and 3 on the right lengthen that end by the stem
// width: a left end at 100 with a stem of 3 starts at 97.
void EGraphicsContextPDF::Beam(float x1, float y1, float x2, float y2, float thickness, float stemWidth,
                               int32_t leftMode, int32_t rightMode) {
    if (!IsPageOpen())
        return;
    float sx = DX(x1), ex = DX(x2);
    const float sy = DY(y1), ey = DY(y2), t = DY(thickness), e = DX(stemWidth);
    if (leftMode == 2)
        sx -= e;
    if (rightMode == 3 || rightMode == 2)
        ex += e;
    document->SaveState();
    document->MoveTo(sx, sy);
    document->LineTo(ex, ey);
    document->LineTo(ex, ey - t);
    document->LineTo(sx, sy - t);
    StrokeOrFill(true, 0, true, true);
    document->RestoreState();
}

// Clipping.

void EGraphicsContextPDF::ClipRect(const RECT& rect) {
    if (!IsPageOpen())
        return;
    document->SaveState();
    const float l = DX(static_cast<float>(rect.left)), rt = DX(static_cast<float>(rect.right));
    const float t = DY(static_cast<float>(rect.top)), b = DY(static_cast<float>(rect.bottom));
    document->Rect(std::min(l, rt), std::min(t, b), std::fabs(rt - l), std::fabs(t - b));
    document->ClipPath(true);
}

void EGraphicsContextPDF::RestoreClip() {
    if (IsPageOpen())
        document->RestoreState();
}

// Images.

void EGraphicsContextPDF::PlaceImage(const std::string& pngPath, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!IsPageOpen())
        return;
    GState& g = PdfG();
    // A negative number means that the picture could not be added, and nothing is placed. A
    // picture that was added is closed again after placing.
    const int32_t image = document->AddImage(pngPath);
    if (image < 0)
        return;
    document->PlaceImage(image, g.MVPUToDeviceX(x), g.MVPUToDeviceY(y), g.MVPUToDeviceX(width),
                         g.MVPUToDeviceY(height));
    document->CloseImage(image);
}

// Text.

bool EGraphicsContextPDF::SelectFont() {
    const bool realised = RealizeFontIfNeeded(fontState, *this);
    if (!IsPageOpen())
        return realised;
    const WINFONTHEAD* head = FaceOf(fontState);
    if (!head)
        return false;
    // The document's font of the face, looked up only when the face changes.
    const bool bold = fontState.font.efx & FontEffect::Bold, italic = fontState.font.efx & FontEffect::Italic;
    if (font < 0 || head != selectedFace || bold != selectedBold || italic != selectedItalic) {
        // The face the font was realized with: a face the fonts do not hold is drawn with its stand-in, as it is
        // measured.
        font = document->AddFont(head->face ? head->face->FamilyName() : head->faceName, bold, italic);
        selectedFace = head, selectedBold = bold, selectedItalic = italic;
    }
    // Set on each call, since the size can change while the face stays the same. Points become
    // device units by the resolution over 72: a size of 12 at 96 dots per inch gives 16.
    document->SetCurrentFont(font, fontState.scaledSize * static_cast<float>(Measuring().horizontalResolution) / 72);
    return true;
}

float EGraphicsContextPDF::KernAmount(int32_t previous, int32_t character) {
    return DeviceKerning(fontState, static_cast<uint32_t>(previous), static_cast<uint32_t>(character));
}

// Chooses the code written to the document. Wide characters and those above 0xFF pass unchanged,
// as do symbol font characters, which address the font's own positions; the remaining single bytes
// are mapped through the font's code page.
char16_t EGraphicsContextPDF::FaceCode(int32_t character, bool wide) {
    if (fontState.codePage == SymbolCodePage && character >= 32 && character <= 255)
        wide = false;
    if (wide || character > 0xFF)
        return static_cast<char16_t>(character);
    if (fontState.codePage == SymbolCodePage)
        return static_cast<char16_t>(character);
    return static_cast<char16_t>(CharToCodePoint(fontState, character, false));
}

// Text is painted with the fill colour, so that is what is set here, inside its own saved state.
// The page must be open. The advances are the distances between neighbouring glyphs, one fewer
// than the characters, and may be null for a single one.
void EGraphicsContextPDF::ShowText(float x, float y, const std::u16string& text, const double* advances) {
    document->SaveState();
    if (GetColorDisplay())
        document->SetFillColor(GetDrawColor());
    else
        document->SetFillGray(0);
    document->TextOut(x, y, text, advances);
    document->RestoreState();
}

// Returns the advance in device units, and 0 when drawing was asked for without an open page;
// plain measuring works without one. Since x is a reference, the caller sees the shift applied for
// modes 2 and 4, but only when the glyph is really drawn.
float EGraphicsContextPDF::DrawGlyph(int32_t character, float& x, float y, float size, int32_t mode, bool draw,
                                     bool wide) {
    if (fontState.codePage == SymbolCodePage && character >= 32 && character <= 255)
        wide = false;
    const float advance = DeviceAdvance(fontState, character, wide);
    if (!draw || !IsPageOpen() || PdfG().boundsOnly)
        return IsPageOpen() || !draw ? advance : 0;
    // Mode 2 moves the glyph left by half the size, mode 4 by the whole size but at least one
    // device unit: a size of 0.4 units still moves it by 1.
    if (mode == 2)
        x -= DX(size) / 2;
    else if (mode == 4)
        x -= std::max(1.0f, DX(size));
    ShowText(x, y, std::u16string(1, FaceCode(character, wide)), nullptr);
    return advance;
}

// The line is drawn solid, with offset and thickness derived from the font size, in the text's
// colour and not with the context's pen.
void EGraphicsContextPDF::DrawUnderline(float x1, float x2, float y, float size) {
    if (!IsPageOpen())
        return;
    float offset = 0, thickness = 0;
    UnderlineDeviceMetrics(size, offset, thickness);
    document->SaveState();
    document->SetLineWidth(thickness);
    document->SetDash(0, 0);
    if (GetColorDisplay())
        document->SetStrokeColor(GetDrawColor());
    else
        document->SetStrokeGray(0);
    document->MoveTo(x1, y + offset);
    document->LineTo(x2, y + offset);
    document->StrokePath();
    document->RestoreState();
}

float EGraphicsContextPDF::DrawChar(int32_t character, float x, float y, bool draw, int32_t alignment, float offset,
                                    int32_t wide) {
    SelectFont();
    float dx = DX(x);
    const float dy = DY(y);
    // The alignment counts only with a nonzero offset; otherwise mode 1 leaves x alone. The call
    // may move dx, so the underline, the character box and the returned end all start from the
    // shifted position.
    const float advance =
        DrawGlyph(character, dx, dy, offset, std::fabs(offset) > FloatEpsilon ? alignment : 1, draw, wide != 0);
    if (draw && (fontState.font.efx & FontEffect::Underline))
        DrawUnderline(dx, dx + advance, dy, fontState.scaledSize);
    const float end = PdfG().DeviceToMVPUXf(dx + advance);
    if ((draw || PdfG().boundsOnly) && IsRecordingBounds())
        AddCharacterBox(*this, character, PdfG().DeviceToMVPUXf(dx), end, y);
    return end;
}

float EGraphicsContextPDF::CharWidth(int32_t character, int32_t wide) {
    SelectFont();
    if (fontState.codePage == SymbolCodePage && character >= 32 && character <= 255)
        wide = 0;
    return PdfG().DeviceToMVPUXf(DeviceAdvance(fontState, character, wide != 0));
}

// Lays out a horizontal run in one pass, measuring each glyph and collecting characters and
// distances, then shows them with a single text call. Letter and word spacing come in device
// units, while x, y and the returned end are page units. When drawing is asked for without a page,
// glyph advances count as 0.
float EGraphicsContextPDF::RunText(const std::vector<int32_t>& codes, float x, float y, bool draw, float letter,
                                   float word, bool record, bool wide) {
    SelectFont();
    const float startX = DX(x), dy = DY(y);
    float at = startX;
    size_t first = 0, last = codes.size();
    // Spaces at either end get no word spacing. In " a b " first is 1 and last is 4, so only the
    // space at index 2 is widened; a run of spaces alone gets none.
    while (first < codes.size() && codes[first] == ' ')
        ++first;
    while (last > first && codes[last - 1] == ' ')
        --last;
    // The run is shown as one text at its glyphs' positions.
    const bool showing = draw && IsPageOpen() && !PdfG().boundsOnly;
    std::u16string shown;
    std::vector<double> advances;
    float shownX = 0, previousX = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Spacing and kerning belong between two glyphs, so the first has none and nothing is
        // added after the last. A first glyph 10 wide with letter spacing 2 and kerning -1 puts
        // the second 11 units further on.
        if (i > 0)
            at += letter + KernAmount(codes[i - 1], codes[i]);
        if (codes[i] == ' ' && i > first && i < last)
            at += word;
        const float glyphX = at;
        float drawn = at;
        // Called only to measure, with drawing off; the glyph itself appears later as part of the
        // whole run.
        const float advance = draw && !IsPageOpen() ? 0 : DrawGlyph(codes[i], drawn, dy, 0, 1, false, wide);
        if (showing) {
            if (shown.empty())
                shownX = glyphX;
            else
                advances.push_back(glyphX - previousX);
            shown.push_back(FaceCode(codes[i], wide));
            previousX = glyphX;
        }
        if ((draw || record) && IsRecordingBounds())
            AddCharacterBox(*this, codes[i], PdfG().DeviceToMVPUXf(glyphX), PdfG().DeviceToMVPUXf(glyphX + advance), y);
        at += advance;
    }
    if (!shown.empty())
        ShowText(shownX, dy, shown, advances.data());
    if (draw && (fontState.font.efx & FontEffect::Underline))
        DrawUnderline(startX, at, dy, fontState.scaledSize);
    return PdfG().DeviceToMVPUXf(at);
}

// Copies up to the count or the first null character. The font has to be selected before, since
// the replacement below asks its face; replacing here, ahead of the layout, lets the substitute be
// measured as well as drawn.
std::u16string EGraphicsContextPDF::TextOf(const char16_t* text, int32_t count) {
    std::u16string copy;
    for (int32_t i = 0; i < count && text[i]; ++i)
        copy.push_back(text[i]);
    // A non-breaking hyphen that the face lacks: the hyphen, else the hyphen-minus.
    if (copy.find(u'\x2011') != std::u16string::npos) {
        const WINFONTHEAD* head = FaceOf(fontState);
        if (head && !head->face->GlyphExists(0x2011))
            std::replace(copy.begin(), copy.end(), u'\x2011', head->face->GlyphExists(0x2010) ? u'\x2010' : u'-');
    }
    return copy;
}

// UTF-8 text (encoding 2) goes on to the wide form and rotated text to the advance form, of whose
// end point only x is returned. The width is cleared first, so that an empty run reports 0.
float EGraphicsContextPDF::DrawText8(const unsigned char* text, int32_t length, float x, float y, const Angle* angle,
                                     const TextRunArgs& run) {
    if (run.widthOut)
        *run.widthOut = 0;
    if (length <= 0)
        return x;
    if (run.encoding == 2) {
        const Utf16Run wide = Utf8RunAsUtf16(text, length, run);
        return DrawTextW(wide.text.data(), wide.Length(), x, y, angle, wide.run);
    }
    if (angle && !angle->IsZero())
        return DrawText8Advance(text, length, {x, y}, angle, run).x;
    SelectFont();
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < length; ++i) {
        // A lead byte and its follower form one code with the lead byte in the low half: 0x82 and
        // 0xA0 give 0xA082. A lead byte at the very end has no follower and is taken alone.
        if (fontState.doubleByte && i + 1 < length &&
            IsDBCSLeadByteEx(static_cast<UINT>(fontState.codePage), text[i])) {
            codes.push_back(text[i] | text[i + 1] << 8);
            ++i;
        } else {
            codes.push_back(text[i]);
        }
    }
    const float end =
        RunText(codes, x, y, run.draw, DX(run.letterSpacing), DX(run.wordSpacing), run.collectBounds, false);
    if (run.widthOut)
        *run.widthOut = end - x;
    return end;
}

float EGraphicsContextPDF::DrawTextW(const char16_t* text, int32_t length, float x, float y, const Angle* angle,
                                     const TextRunArgs& run) {
    if (run.widthOut)
        *run.widthOut = 0;
    if (length <= 0)
        return x;
    if (angle && !angle->IsZero())
        return DrawTextWAdvance(text, length, {x, y}, angle, run).x;
    SelectFont();
    const std::u16string copy = TextOf(text, length);
    std::vector<int32_t> codes(copy.begin(), copy.end());
    const float end =
        RunText(codes, x, y, run.draw, DX(run.letterSpacing), DX(run.wordSpacing), run.collectBounds, true);
    if (run.widthOut)
        *run.widthOut = end - x;
    return end;
}

// Turns the page's coordinate system instead of the glyphs: the run is laid out along y = 0 from
// the origin, and each glyph is shown by itself. The end point is the run's length in page units,
// rotated by the same angle and added to the start.
FPOINT EGraphicsContextPDF::RotatedText(const std::vector<int32_t>& codes, FPOINT start, const Angle* angle,
                                        const TextRunArgs& run, bool wide) {
    SelectFont();
    const bool open = IsPageOpen();
    const double degrees = angle ? angle->GetDegrees() : 0;
    if (open) {
        document->SaveState();
        // The move has to come before the rotation; the other way round, the start point itself
        // would be swung about the page's origin.
        document->Translate(DX(start.x), DY(start.y));
        document->Rotate(degrees);
    }
    // The run at the origin of the rotated system: its x positions are device units from there.
    float at = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0)
            at += DX(run.letterSpacing) + KernAmount(codes[i - 1], codes[i]);
        float drawn = at;
        at += DrawGlyph(codes[i], drawn, 0, 0, 1, run.draw, wide);
    }
    if (open) {
        if (run.draw && (fontState.font.efx & FontEffect::Underline))
            DrawUnderline(0, at, 0, fontState.scaledSize);
        document->RestoreState();
    }
    DPOINT v{PdfG().DeviceToMVPUXf(at), 0};
    if (angle)
        angle->RotateAboutOrigin(v, 1);
    if (run.widthOut)
        *run.widthOut = PdfG().DeviceToMVPUXf(at);
    const FPOINT end{static_cast<float>(start.x + v.x), static_cast<float>(start.y + v.y)};
    // The box spans only the start and end of the baseline, without the height of the characters.
    if (run.draw)
        AddBounds(std::max(start.y, end.y), std::min(start.x, end.x), std::min(start.y, end.y),
                  std::max(start.x, end.x));
    return end;
}

// A run of one character, so an underlined font is underlined here too.
FPOINT EGraphicsContextPDF::DrawCharAtAngle(int32_t character, FPOINT start, const Angle* angle, bool draw,
                                            int32_t wide) {
    TextRunArgs run;
    run.draw = draw;
    return RotatedText({character}, start, angle, run, wide != 0);
}

FPOINT EGraphicsContextPDF::DrawText8Advance(const unsigned char* text, int32_t length, FPOINT start,
                                             const Angle* angle, const TextRunArgs& run) {
    if (length <= 0)
        return start;
    SelectFont();
    std::u16string wide;
    if (run.encoding == 2) {
        wide = Utf8RunAsUtf16(text, length, run).text;
    } else {
        // The bytes become code points here, so the run that follows is laid out as wide text.
        for (int32_t i = 0; i < length; ++i)
            wide.push_back(static_cast<char16_t>(CharToCodePoint(fontState, text[i], false)));
    }
    std::vector<int32_t> codes(wide.begin(), wide.end());
    return RotatedText(codes, start, angle, run, true);
}

FPOINT EGraphicsContextPDF::DrawTextWAdvance(const char16_t* text, int32_t length, FPOINT start, const Angle* angle,
                                             const TextRunArgs& run) {
    if (length <= 0)
        return start;
    SelectFont();
    const std::u16string copy = TextOf(text, length);
    return RotatedText(std::vector<int32_t>(copy.begin(), copy.end()), start, angle, run, true);
}
