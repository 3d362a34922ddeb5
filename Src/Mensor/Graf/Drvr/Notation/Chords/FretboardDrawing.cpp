#include "Mensor/Graf/Drvr/Notation/Chords/FretboardDrawing.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"
#include "Mensor/Output/ContextFontState.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContext.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Mensor/Util/StringResources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr float kMvpuPerHiRes = 1.0f / 64;
constexpr int32_t kFretPenStyle = 2;
constexpr COLORREF kFretHighlightColor = 0x00FF0000;
constexpr int kFretMinZoom = 1, kFretMaxZoom = 1000;
constexpr int32_t kFitMargin = 8;

float M(int32_t hiRes) {
    return static_cast<float>(hiRes) * kMvpuPerHiRes;
}

int32_t ToMvpuRounded(int32_t hiRes) {
    return RoundToInt(static_cast<double>(hiRes) / kHiResPerMvpu);
}

// The measures of a diagram drawn with a style on an instrument, all in hi-res units.
struct DiagramGeometry {
    int32_t n = 0, frets = 0;
    int32_t pitch = 0, column = 0, gridWidth = 0;
    int32_t left = 0, right = 0, y0 = 0, y1 = 0;
    int32_t topLineWidth = 0;
    bool atNut = true;
    const FretStyle* style = nullptr;

    DiagramGeometry(const Fretboard& d, const FretStyle& s, const FretInst& instrument, int32_t x, int32_t y)
        : n(instrument.GetStringCount()), frets(d.numFrets), style(&s) {
        const int32_t stringGap = s.stringGap.Get(), stringWidth = s.stringWidth.Get();
        const int32_t fretGap = s.fretGap.Get(), fretWidth = s.fretWidth.Get();
        pitch = fretGap + fretWidth;
        column = stringGap + stringWidth;
        gridWidth = stringWidth * n + stringGap * std::max(n - 1, 0);
        left = x - s.horzHandleOff.Get() - gridWidth / 2;
        right = left + gridWidth;
        atNut = d.StartsAtNut();
        topLineWidth = atNut ? s.nutWidth.Get() : fretWidth;
        const int32_t gridHeight = pitch * frets + topLineWidth - (s.showLastFret ? 0 : fretWidth);
        y0 = y - s.vertHandleOff.Get();
        y1 = y0 - gridHeight;
    }
    int32_t StringX(int s) const { return right - style->stringWidth.Get() / 2 - column * (s - 1); }
    int32_t CellY(int f) const {
        int32_t y = y0 + style->fretGap.Get() / 2 - f * pitch;
        if (f != 0 && atNut)
            y += style->fretWidth.Get() - style->nutWidth.Get();
        return y;
    }
    int32_t MarkSize() const { return std::min(style->stringGap.Get(), style->fretGap.Get()) * 6 / 7; }
};

// A shape of the style drawn at the point when it loads; false to draw the built-in mark.
bool DrawStyleShape(int16_t shape, int32_t x, int32_t y) {
    if (shape <= 0)
        return false;
    const RECT box = DrawShapeAtScale(x, y, static_cast<uint16_t>(shape), nullptr, false, 100, 100);
    if (box.left == 0 && box.top == 0 && box.right == 0 && box.bottom == 0)
        return false;
    DrawShapeAtScale(x, y, static_cast<uint16_t>(shape), nullptr, true, 100, 100);
    return true;
}

// A filled outline of points (MVPU).
void FillOutline(EGraphicsContext& c, std::initializer_list<DPOINT> points, int16_t gray) {
    DPointList list;
    for (const DPOINT& p : points)
        list.Append(p);
    c.Polygon(list, 1, gray, 1, 1);
}

// The points of a cubic curve from a to d (MVPU), a and d included.
void AppendCurve(DPointList& list, DPOINT a, DPOINT b, DPOINT c, DPOINT d) {
    constexpr int kCurveSteps = 12;
    for (int i = 0; i <= kCurveSteps; ++i) {
        const double t = static_cast<double>(i) / kCurveSteps, u = 1 - t;
        list.Append(DPOINT{u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                           u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
    }
}

// A crescent from (x, y) over span o: the outer curve bulging q up with insets e, the inner one l thinner (MVPU).
void FillCrescent(EGraphicsContext& c, double x, double y, double o, double q, double e, double l) {
    DPointList list;
    AppendCurve(list, {x, y}, {x + e, y + q}, {x + o - e, y + q}, {x + o, y});
    AppendCurve(list, {x + o, y}, {x + o - e, y + q - l}, {x + e, y + q - l}, {x, y});
    c.Polygon(list, 1, 0, 1, 1);
}

float TextWidth(EGraphicsContext& c, const ScvUString& text) {
    float width = 0;
    TextRunArgs measure;
    measure.draw = false;
    measure.encoding = 1;
    measure.widthOut = &width;
    c.DrawScvUString(text, 0, 0, nullptr, measure);
    return width;
}

float FontHeight(EGraphicsContext& c) {
    const int16_t* metrics = c.GetFontMetrics();
    return metrics ? static_cast<float>(metrics[FontMetric::Height]) : 0.0f;
}

void DrawCells(EGraphicsContext& c, const Fretboard& d, const DiagramGeometry& g, const FretStyle& s, float h) {
    const int32_t fretGap = s.fretGap.Get(), fretWidth = s.fretWidth.Get();
    const int32_t mark = ToMvpuRounded(g.MarkSize());
    for (int i = 0; i < d.cells.GetSize(); ++i) {
        const SVFretCell& cell = d.cells[i];
        if (cell.String() < 1 || cell.String() > g.n)
            continue;
        const int32_t x = ToMvpuRounded(g.StringX(cell.String()));
        const int32_t y = ToMvpuRounded(g.CellY(cell.Fret()));
        const int32_t lowered = cell.Fret() == 0 ? ToMvpuRounded(fretGap / 5) : 0;
        const uint16_t marks = cell.Marks();
        c.SetSolidPenAndRealize(kFretPenStyle, M(fretWidth * 3 / 4));
        if ((marks & SVFretCell::kDot) && !DrawStyleShape(s.fingStrShapeID, x, y))
            c.EllipseWithBounds(static_cast<float>(x), static_cast<float>(y), static_cast<float>(mark),
                                static_cast<float>(mark), kMvpuPerHiRes, 1, 0);
        if ((marks & SVFretCell::kOpen) && !DrawStyleShape(s.openStrShapeID, x, y - lowered))
            c.EllipseWithBounds(static_cast<float>(x), static_cast<float>(y - lowered), static_cast<float>(mark),
                                static_cast<float>(mark), M(fretWidth * 5 / 12), 1, 100);
        if ((marks & SVFretCell::kMuted) && !DrawStyleShape(s.muteStrShapeID, x, y - lowered)) {
            const float half = static_cast<float>(mark) * 5 / 6 / 2;
            const auto cx = static_cast<float>(x), cy = static_cast<float>(y - lowered);
            c.LineWithBounds(cx - half, cy - half, cx + half, cy + half);
            c.LineWithBounds(cx - half, cy + half, cx + half, cy - half);
        }
        if ((marks & SVFretCell::kCustom) && !DrawStyleShape(s.customShapeID, x, y)) {
            const double r = mark / 2.0;
            FillOutline(c,
                        {{x - r, static_cast<double>(y)},
                         {static_cast<double>(x), y + r},
                         {x + r, static_cast<double>(y)},
                         {static_cast<double>(x), y - r}},
                        100);
            c.SetSolidPenAndRealize(kFretPenStyle, kMvpuPerHiRes);
            DPointList outline;
            for (DPOINT p : {DPOINT{x - r, static_cast<double>(y)}, DPOINT{static_cast<double>(x), y + r},
                             DPOINT{x + r, static_cast<double>(y)}, DPOINT{static_cast<double>(x), y - r},
                             DPOINT{x - r, static_cast<double>(y)}})
                outline.Append(p);
            c.Polyline(outline);
        }
        const int finger = cell.Finger();
        if (finger == 0)
            continue;
        SetCurrentFont(s.FingNumFont());
        c.SetSolidPenAndRealize(kFretPenStyle, kMvpuPerHiRes);
        const char16_t character = finger == 5 ? u'T' : static_cast<char16_t>(u'0' + finger);
        const float w = GetCharWidth(c, character, 1);
        if (marks == 0 && cell.Fret() >= 1 && cell.Fret() <= d.numFrets) {
            c.SetPenAndRealize(kFretPenStyle, M(2 * s.stringWidth.Get()), 0, 0, 100);
            c.LineWithBounds(static_cast<float>(x), static_cast<float>(y) - h / 2 - M(s.whiteout.Get()),
                             static_cast<float>(x), static_cast<float>(y) + h / 2 + M(s.whiteout.Get()));
            c.SetSolidPenAndRealize(kFretPenStyle, kMvpuPerHiRes);
        }
        const COLORREF saved = GetDrawColor();
        if (s.fingNumWhite && GetColorDisplay())
            SetDrawColor(WhiteColor);
        DrawCharacterAt(c, character, static_cast<float>(x) - w / 2 + M(s.horzFingNumOff.Get()),
                        static_cast<float>(y) - h / 2 + M(s.vertFingNumOff.Get()), true, 0);
        SetDrawColor(saved);
    }
}

void DrawBarres(EGraphicsContext& c, const Fretboard& d, const DiagramGeometry& g, const FretStyle& s) {
    const int32_t fretGap = s.fretGap.Get(), fretWidth = s.fretWidth.Get();
    for (int i = 0; i < d.barres.GetSize(); ++i) {
        const SVFretBarre& b = d.barres[i];
        const int lo = b.LowerString(), hi = b.HigherString();
        if (hi < 1 || hi > g.n || lo < 1 || hi <= lo)
            continue;
        c.SetSolidPenAndRealize(kFretPenStyle, kMvpuPerHiRes);
        int32_t baseY = g.y0 + fretWidth - b.barreFret * g.pitch;
        if (b.barreFret != 0 && g.atNut)
            baseY += fretWidth - s.nutWidth.Get();
        const int32_t x = ToMvpuRounded(g.StringX(hi));
        const int32_t o = ToMvpuRounded(g.column * (hi - lo));
        if (s.barreShapeID > 0) {
            const RECT box = DrawShapeAtScale(0, 0, static_cast<uint16_t>(s.barreShapeID), nullptr, false, 100, 100);
            const int32_t width = box.right - box.left;
            if (width != 0 || box.top != 0 || box.bottom != 0) {
                const int32_t percent = width != 0 ? static_cast<int32_t>(100LL * o / width) : 100;
                DrawShapeAtScale(x, ToMvpuRounded(baseY), static_cast<uint16_t>(s.barreShapeID), nullptr, true, percent,
                                 100);
                continue;
            }
        }
        const int k = hi - lo;
        const int32_t q = ToMvpuRounded(k == 1 ? fretGap * 7 / 16 : fretGap * 7 / 10);
        const int32_t e = k == 1 ? o * 4 / 32 : o * 7 / 32;
        const int32_t l = ToMvpuRounded((k + 4) * fretGap / 24);
        FillCrescent(c, x, ToMvpuRounded(baseY), o, q, e, l);
    }
}

} // namespace

void DrawFretboardDiagram(const Fretboard& d, int32_t x64, int32_t y64, const FretStyle& s, const FretInst& instrument,
                          int percent) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    GState& gs = GetGState();
    const double scale = GetFretboardScale() * percent / 100.0;
    ZoomScope zoom;
    const float fontScale = gs.fontScaling;
    if (scale != 100) {
        ScaleZoomByPercent(static_cast<float>(scale));
        gs.SetFontScale(static_cast<float>(fontScale * scale / 100), false);
    }
    if (scale == 0) {
        x64 = y64 = 0;
    } else if (scale != 100) {
        x64 = static_cast<int32_t>(std::floor(x64 * 100 / scale + 0.5));
        y64 = static_cast<int32_t>(std::floor(y64 * 100 / scale + 0.5));
    }
    const MENSORFONT savedFont = GetCurrentFont();
    const DiagramGeometry g(d, s, instrument, x64, y64);
    const int32_t fretWidth = s.fretWidth.Get(), stringWidth = s.stringWidth.Get(), fretGap = s.fretGap.Get();
    // Fret lines: the closing line across the full width, then the inner ones between the outer strings.
    c->SetSolidPenAndRealize(kFretPenStyle, M(fretWidth));
    const int32_t base = g.y1 + fretWidth / 2;
    if (s.showLastFret)
        c->LineWithBounds(M(g.left), M(base), M(g.right), M(base));
    int32_t fretY = base + (s.showLastFret ? g.pitch : fretGap);
    const int32_t firstInner = fretY;
    for (int f = 1; f < g.frets; ++f, fretY += g.pitch)
        c->LineWithBounds(M(g.left + stringWidth / 2), M(fretY), M(g.right - stringWidth / 2), M(fretY));
    int32_t topY = g.frets >= 2 ? firstInner + (g.frets - 2) * g.pitch + g.pitch : firstInner;
    if (g.atNut) {
        c->SetSolidPenAndRealize(kFretPenStyle, M(s.nutWidth.Get()));
        topY += s.nutWidth.Get() / 2 - fretWidth / 2;
    }
    c->LineWithBounds(M(g.left), M(topY), M(g.right), M(topY));
    // Strings.
    c->SetSolidPenAndRealize(kFretPenStyle, M(stringWidth));
    const int32_t stringBottom = s.showLastFret ? g.y1 + fretWidth / 2 : g.y1;
    for (int string = 1; string <= g.n; ++string)
        c->LineWithBounds(M(g.StringX(string)), M(g.y0 - g.topLineWidth / 2), M(g.StringX(string)), M(stringBottom));
    SetCurrentFont(s.FingNumFont());
    const float h = FontHeight(*c);
    DrawCells(*c, d, g, s, h);
    DrawBarres(*c, d, g, s);
    if (d.fretFlags & (Fretboard::kAboveNut | Fretboard::kShowFretNumber)) {
        c->SetSolidPenAndRealize(kFretPenStyle, kMvpuPerHiRes);
        SetCurrentFont(s.FretNumFont());
        const float fontHeight = FontHeight(*c);
        const std::string text = std::to_string(d.fretNum) + s.fretNumText;
        const ScvString bytes(text.c_str());
        c->DrawScvString(bytes, M(g.right + s.horzTextOff.Get() + s.stringGap.Get() / 2),
                         M(g.y0 - g.pitch / 2) - fontHeight / 2 + M(s.vertTextOff.Get()), nullptr, TextRunArgs{});
    }
    SetCurrentFont(savedFont);
    gs.SetFontScale(fontScale, false);
    c->ResetPen();
}

void DrawFretboardFitted(const Fretboard& d, const RECT& rect, const FretStyle& s, const FretInst& instrument,
                         bool highlight) {
    GState& gs = GetGState();
    const int32_t savedX = gs.originX, savedY = gs.originY, savedHeight = gs.pageHeight;
    const float savedFontScale = gs.fontScaling;
    ZoomScope zoom;
    gs.SetOrigin(0, 0);
    gs.SetPageHeight(0);
    const int32_t n = instrument.GetStringCount();
    const int32_t pitch = s.fretGap.Get() + s.fretWidth.Get();
    const int32_t topLine = d.StartsAtNut() ? s.nutWidth.Get() : s.fretWidth.Get();
    const double fretScale = GetFretboardScale() / 100;
    const auto width = static_cast<int32_t>(
        std::lround((s.stringWidth.Get() * n + s.stringGap.Get() * std::max(n - 1, 0)) * fretScale));
    const auto height =
        static_cast<int32_t>(std::lround((pitch * d.numFrets + 2 * s.fretGap.Get() + topLine) * fretScale));
    float z = gs.uniformZoom;
    const auto apply = [&](float value) {
        gs.SetScale(value, value, false, true);
        gs.SetFontScale(value, true);
    };
    bool grow = true;
    const int32_t rectHeight = rect.bottom - rect.top, rectWidth = rect.right - rect.left;
    while (z > kFretMinZoom && z < kFretMaxZoom) {
        const int32_t deviceHeight = gs.HiResToDeviceY(height);
        if (deviceHeight + kFitMargin > rectHeight) {
            z -= 1, grow = false;
        } else if (deviceHeight + kFitMargin < rectHeight && grow) {
            z += 1;
        } else {
            break;
        }
        apply(z);
    }
    while (z > kFretMinZoom && gs.HiResToDeviceX(width) + kFitMargin > rectWidth) {
        z -= 1;
        apply(z);
    }
    gs.SetOrigin((rect.left + rect.right) / 2, rect.top + gs.HiResToDeviceY(s.fretGap.Get()) * 4 / 3 + 4);
    const COLORREF savedColor = GetDrawColor();
    if (highlight && GetColorDisplay())
        SetDrawColor(kFretHighlightColor);
    DrawFretboardDiagram(d, s.horzHandleOff.Get(), s.vertHandleOff.Get(), s, instrument, 100);
    SetDrawColor(savedColor);
    gs.SetOrigin(savedX, savedY);
    gs.SetPageHeight(savedHeight);
    gs.SetFontScale(savedFontScale, true);
}

void DrawFretboardStylePreview(int32_t x64, int32_t y64, const FretStyle& s) {
    Fretboard d;
    d.numFrets = s.defNumFrets;
    d.fretNum = 3;
    d.fretFlags = Fretboard::kShowFretNumber;
    const int below = d.numFrets + 1;
    for (int finger = 1; finger <= 5; ++finger) {
        d.AddCell(7 - finger, below, finger, 0);
        d.AddCell(7 - finger, 3, finger, 0);
    }
    d.AddCell(6, 0, 0, SVFretCell::kOpen);
    d.AddCell(5, 0, 0, SVFretCell::kMuted);
    d.AddCell(6, 2, 0, SVFretCell::kDot);
    d.AddCell(5, 2, 0, SVFretCell::kCustom);
    d.AddBarre(1, 6, 1);
    DrawFretboardDiagram(d, x64, y64, s, FretInst(), 100);
}

bool Fretboard::HitTest(POINT point, const FretStyle& s, const FretInst& instrument, int& string, int& fret) const {
    const Fretboard& d = *this;
    const GState& gs = GetGState();
    int32_t a = gs.DeviceToHiResX(point.x);
    int32_t b = -gs.DeviceToHiResY(point.y);
    if (const double scale = GetFretboardScale(); scale != 0) {
        a = static_cast<int32_t>(a * 100 / scale + 0.5);
        b = static_cast<int32_t>(b * 100 / scale + 0.5);
    }
    const int32_t pitch = s.fretGap.Get() + s.fretWidth.Get();
    if (b < 0) {
        if (d.StartsAtNut())
            b += s.nutWidth.Get();
        fret = std::min<int>(1 - b / pitch, d.numFrets + 1);
    } else {
        fret = 0;
    }
    const int32_t n = instrument.GetStringCount(), column = s.stringGap.Get() + s.stringWidth.Get();
    a += n * column / 2;
    if (a >= 0 && column > 0 && a / column < n) {
        string = n - a / column;
        return true;
    }
    string = a >= 0 ? 1 : n;
    return false;
}

void DrawFretboardPlaceholder(const RECT& rect, uint16_t group) {
    EGraphicsContext* c = CurrentContext();
    if (!c)
        return;
    ScvUString lines[3];
    LoadStringResourceToScvUString(LibraryString::FretPlaceholderFirstLine, lines[0]);
    if (group == ChordAssign::kUppercaseGroup)
        LoadStringResourceToScvUString(LibraryString::FretPlaceholderUppercase, lines[1]);
    else if (group == ChordAssign::kLowercaseGroup)
        LoadStringResourceToScvUString(LibraryString::FretPlaceholderLowercase, lines[2 - 1]);
    LoadStringResourceToScvUString(LibraryString::FretPlaceholderLastLine, lines[2]);
    GState& gs = GetGState();
    const MENSORFONT saved = GetCurrentFont();
    MENSORFONT font = StartUpTextFont();
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    float lineHeight = 0;
    // The size shrinks until the lines fit; one point is the least.
    for (;; --font.size) {
        SetCurrentFont(font);
        lineHeight = gs.MVPUToDeviceYf(FontHeight(*c));
        bool fits = 3 * lineHeight < static_cast<float>(height - kFitMargin);
        for (const ScvUString& line : lines)
            fits = fits && gs.MVPUToDeviceXf(TextWidth(*c, line)) < static_cast<float>(width - kFitMargin);
        if (fits || font.size <= 1)
            break;
    }
    const int32_t savedX = gs.originX, savedY = gs.originY, savedHeight = gs.pageHeight;
    gs.SetOrigin(rect.left + 4, rect.top + 4);
    gs.SetPageHeight(0);
    for (int i = 0; i < 3; ++i) {
        const float w = TextWidth(*c, lines[i]);
        c->DrawScvUString(lines[i], gs.DeviceToMVPUXf(static_cast<float>(width) / 2) - w / 2,
                          -gs.DeviceToMVPUYf(lineHeight * static_cast<float>(i + 1)), nullptr, TextRunArgs{});
    }
    gs.SetOrigin(savedX, savedY);
    gs.SetPageHeight(savedHeight);
    SetCurrentFont(saved);
}

void DrawChordDiagram(FretItem& item, const ChordAssign& chord, int32_t x64, int32_t y64) {
    const Fretboard& diagram = item.CurrentDiagram();
    const FretStyle& style = item.Style(chord.fbStyleID);
    DrawFretboardDiagram(diagram, x64, y64, style, item.Instrument(), chord.fbPercent);
}
