#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Entries/MusicCharMetrics.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Output/Angle.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCurveSteps = 16;
// Every object of a shape starts with this line width (1/64 MVPU).
constexpr int32_t kObjectLineWidth = 256;
// Operand 9 of a start: the width the builder gives it.
constexpr int kStartWidthOperand = 9;
constexpr double kFullBraceHeight = 360;
constexpr int32_t kBeakWidth = 27;
constexpr int32_t kPlainWidth = 12;
constexpr int32_t kDeskWidth = 24;
constexpr double kBracketHiRes = 64;
// The mode instruction of a desk bracket and of its mirror image.
constexpr int32_t kDeskMode = 3;
constexpr int32_t kDeskMirrorMode = 2;
// The music font's brace, and the music font's em in page units per point of its size.
constexpr int32_t kBraceCharacter = 123;
constexpr double kMvpuPerPoint = double(MvpuPerInch) / 72;

double RoundAway(double v) {
    return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

// The points of a brace (g = 1 opens to the left, -1 to the right): for the upper and the lower half, the outer
// curve from the end to the tip and the inner one, each end first; the lower half mirrors the upper about the
// middle. Rounded to whole units when asked. The width: the spread of the upper outer points.
struct BracePoints {
    DPOINT outer[2][4], inner[2][4];
    double middle = 0, width = 0;
};
BracePoints MakeBracePoints(int g, double X, double T, double B, const BraceSettings& s, bool roundPoints) {
    BracePoints b;
    const double q = std::min(std::fabs(T - B) / kFullBraceHeight, 1.0);
    const double M = std::trunc((T + B) / 2);
    const double t = RoundAway(s.tipDepth * q), k = RoundAway(48 * q * g);
    for (int half = 0; half < 2; ++half) {
        const double end = half == 0 ? T : B, dir = half == 0 ? 1 : -1;
        DPOINT* outer = b.outer[half];
        DPOINT* inner = b.inner[half];
        outer[0] = {X, end};
        outer[1] = {X - k + q * s.firstX, end - dir * (48 + s.firstY)};
        outer[2] = {X - g * t + k + q * s.secondX, M + dir * (24 + s.secondY)};
        outer[3] = {X - g * t, M};
        inner[0] = {X, end - dir * s.endThickness};
        inner[1] = {outer[1].x + g * q * s.firstInnerX, outer[1].y + dir * g * q * s.firstInnerY};
        inner[2] = {outer[2].x + g * q * s.secondInnerX, outer[2].y + dir * g * q * s.secondInnerY};
        inner[3] = {outer[3].x + g * s.tipWidth, outer[3].y};
        if (roundPoints)
            for (DPOINT* points : {outer, inner})
                for (int i = 0; i < 4; ++i)
                    points[i] = {RoundAway(points[i].x), RoundAway(points[i].y)};
    }
    double lo = b.outer[0][0].x, hi = lo;
    for (const DPOINT& p : b.outer[0]) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    b.middle = M;
    b.width = hi - lo;
    return b;
}

} // namespace

namespace {

// The instructions of one half of a brace: the outer curve from the end to the tip, across the tip, the inner
// curve back, closed and filled.
void BraceHalfPath(Shape& path, const DPOINT outer[4], const DPOINT inner[4], int16_t kind, double width, double height,
                   double tipStep) {
    path.AppendStart(ShapeOp::StartObject, outer[0].x, outer[0].y, width, height);
    if (kind != BracketKind::None)
        path.AppendInts(ShapeOp::BracketKind, {kind});
    path.AppendCoordinates(ShapeOp::RelCurve,
                           {outer[1].x - outer[0].x, outer[1].y - outer[0].y, outer[2].x - outer[1].x,
                            outer[2].y - outer[1].y, outer[3].x - outer[2].x, outer[3].y - outer[2].y});
    path.AppendCoordinates(ShapeOp::RelLine, {tipStep, 0});
    path.AppendCoordinates(ShapeOp::RelCurve,
                           {inner[2].x - inner[3].x, inner[2].y - inner[3].y, inner[1].x - inner[2].x,
                            inner[1].y - inner[2].y, inner[0].x - inner[1].x, inner[0].y - inner[1].y});
    path.AppendOp(ShapeOp::ClosePath);
    path.AppendOp(ShapeOp::FillStroke);
}

void BracePath(Shape& path, int16_t kind, double X, double T, double B, const BraceSettings& s, bool roundPoints) {
    const int g = kind == BracketKind::Piano ? 1 : -1;
    const BracePoints b = MakeBracePoints(g, X, T, B, s, roundPoints);
    path.AppendStart(ShapeOp::StartGroup, 0, 0, b.width, T - B);
    BraceHalfPath(path, b.outer[0], b.inner[0], kind, b.width, T - b.middle, g * s.tipWidth);
    BraceHalfPath(path, b.outer[1], b.inner[1], BracketKind::None, b.width, b.middle - B, g * s.tipWidth);
    path.AppendOp(ShapeOp::EndGroup);
}

} // namespace

void BuildBracketPath(Shape& path, int16_t kind, int32_t top, int32_t bottom, int32_t x,
                      const BraceSettings& settings) {
    const int32_t h = top - bottom;
    const int s = kind == BracketKind::Beaked || kind == BracketKind::CurveChorus || kind == BracketKind::Desk ? 1 : -1;
    switch (kind) {
    case BracketKind::Plain:
        path.AppendStart(ShapeOp::StartObject, x, top, kPlainWidth, h);
        path.AppendInts(ShapeOp::BracketKind, {kind});
        path.AppendCoordinates(ShapeOp::LineWidth, {kPlainWidth * kBracketHiRes});
        path.AppendCoordinates(ShapeOp::RelLine, {0, double(bottom - top)});
        path.AppendOp(ShapeOp::Stroke);
        break;
    case BracketKind::Beaked:
    case BracketKind::BeakedMirror:
        path.AppendStart(ShapeOp::StartObject, x - 3 * s, top, kBeakWidth, h + 24);
        path.AppendInts(ShapeOp::BracketKind, {kind});
        path.AppendCoordinates(ShapeOp::RelLine, {27.0 * s, 12});
        path.AppendCoordinates(ShapeOp::RelLine, {-18.0 * s, -12});
        path.AppendCoordinates(ShapeOp::RelLine, {0, double(bottom - top)});
        path.AppendCoordinates(ShapeOp::RelLine, {18.0 * s, -12});
        path.AppendCoordinates(ShapeOp::RelLine, {-27.0 * s, 12});
        path.AppendOp(ShapeOp::ClosePath);
        path.AppendOp(ShapeOp::FillStroke);
        break;
    case BracketKind::CurveChorus:
    case BracketKind::CurveChorusMirror:
        path.AppendStart(ShapeOp::StartObject, x - 3 * s, top + 12, kBeakWidth, h + 66);
        path.AppendInts(ShapeOp::BracketKind, {kind});
        path.AppendCoordinates(ShapeOp::RelCurve, {30.0 * s, 0, 6.0 * s, 4, 8.0 * s, 8});
        path.AppendCoordinates(ShapeOp::RelCurve, {-5.0 * s, -14, -12.0 * s, -4, -18.0 * s, 0});
        path.AppendCoordinates(ShapeOp::RelLine, {0, double(bottom - top - 12)});
        path.AppendCoordinates(ShapeOp::RelCurve, {18.0 * s, 0, 12.0 * s, -4, 5.0 * s, -14});
        path.AppendCoordinates(ShapeOp::RelCurve, {-8.0 * s, 8, -6.0 * s, 4, -30.0 * s, 0});
        path.AppendOp(ShapeOp::ClosePath);
        path.AppendOp(ShapeOp::FillStroke);
        break;
    case BracketKind::Desk:
    case BracketKind::DeskMirror: {
        const bool twoWidths = settings.deskHorizontalWidth != settings.deskVerticalWidth;
        path.AppendStart(ShapeOp::StartObject, x + kDeskWidth * s, top, kDeskWidth, h);
        path.AppendInts(ShapeOp::BracketKind, {kind});
        path.AppendInts(ShapeOp::ViewMode, {kind == BracketKind::Desk ? kDeskMode : kDeskMirrorMode});
        path.AppendCoordinates(ShapeOp::LineWidth, {double(settings.deskHorizontalWidth)});
        path.AppendCoordinates(ShapeOp::RelLine, {-double(kDeskWidth) * s, 0});
        if (twoWidths)
            path.AppendCoordinates(ShapeOp::LineWidth, {double(settings.deskVerticalWidth)});
        path.AppendCoordinates(ShapeOp::RelLine, {0, double(bottom - top)});
        if (twoWidths)
            path.AppendCoordinates(ShapeOp::LineWidth, {double(settings.deskHorizontalWidth)});
        path.AppendCoordinates(ShapeOp::RelLine, {double(kDeskWidth) * s, 0});
        path.AppendOp(ShapeOp::Stroke);
        break;
    }
    case BracketKind::Piano:
    case BracketKind::PianoMirror: {
        const bool wasFloat = path.IsFloatData();
        path.SetFloatData(true);
        BracePath(path, kind, x, top, bottom, settings, !wasFloat);
        path.AddEnd();
        path.SetFloatData(wasFloat);
        return;
    }
    default:
        return;
    }
    path.AddEnd();
}

namespace {

// The value of an operand in the form it holds.
double OperandValue(const PATHDATA& d) {
    return d.floatData ? double(d.f) : double(d.l);
}

// Adds the points of a cubic curve given as three successive steps from p0.
DPOINT AppendCurve(DPointList& points, DPOINT p0, const double* steps) {
    const DPOINT p1{p0.x + steps[0], p0.y + steps[1]};
    const DPOINT p2{p1.x + steps[2], p1.y + steps[3]};
    const DPOINT p3{p2.x + steps[4], p2.y + steps[5]};
    for (int i = 1; i <= kCurveSteps; ++i) {
        const double t = double(i) / kCurveSteps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        points.Append(DPOINT{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
    }
    return p3;
}

} // namespace

int32_t BuildBracketOutlines(int16_t kind, int32_t top, int32_t bottom, int32_t x, const BraceSettings& settings,
                             std::vector<BracketOutline>& out) {
    out.clear();
    Shape path;
    BuildBracketPath(path, kind, top, bottom, x, settings);
    const int count = path.GetInstructionCount();
    if (count == 0)
        return 0;
    // Objects and lines of the path, flattened; the bracket's groups all lie at the origin.
    DPOINT at{0, 0};
    float width = kObjectLineWidth / float(kBracketHiRes);
    BracketOutline current;
    auto begin = [&] {
        current = BracketOutline();
        current.points.Append(at);
        current.lineWidth = width;
    };
    auto finish = [&](bool filled) {
        current.filled = filled;
        out.push_back(current);
        begin();
    };
    for (int i = 0; i < count; ++i) {
        const PATHINST& inst = path.Instructions()[i];
        double v[kStartOperands] = {};
        for (int k = 0; k < inst.numData && k < kStartOperands; ++k)
            v[k] = OperandValue(path.Operands()[inst.dataOff + k]);
        switch (inst.tag) {
        case ShapeOp::StartObject:
            at = {v[0], v[1]};
            width = kObjectLineWidth / float(kBracketHiRes);
            begin();
            break;
        case ShapeOp::LineWidth:
            // A new width part way along a line starts a stroke of its own.
            if (current.points.GetSize() > 1 && float(v[0] / kBracketHiRes) != width)
                finish(false);
            width = float(v[0] / kBracketHiRes);
            current.lineWidth = width;
            break;
        case ShapeOp::RelLine:
            at = {at.x + v[0], at.y + v[1]};
            current.points.Append(at);
            break;
        case ShapeOp::RelCurve:
            at = AppendCurve(current.points, at, v);
            break;
        case ShapeOp::Stroke:
            finish(false);
            break;
        case ShapeOp::Fill:
        case ShapeOp::FillStroke:
            finish(true);
            break;
        default:
            break;
        }
    }
    // The width the start of the path gives the bracket.
    const PATHINST& start = path.Instructions()[0];
    return static_cast<int32_t>(RoundAway(OperandValue(path.Operands()[start.dataOff + kStartWidthOperand])));
}

namespace {

// A brace is the music font's brace, a left brace one five-line staff high at the font's size, drawn uniformly
// scaled to the height of its staves with its ends at x; the mirror image is the same turned half round.
int32_t DrawBraceGlyph(int16_t kind, int32_t top, int32_t bottom, int32_t x, bool draw) {
    EGraphicsContext* c = CurrentContext();
    const int32_t height = top - bottom;
    if (!c || height <= 0)
        return x;
    const MENSORFONT savedFont = GetCurrentFont();
    GState& g = GetGState();
    const float savedScale = g.fontScaling;
    SetCurrentFont(kMusicFont);
    g.SetFontScale(static_cast<float>(savedScale * height / (kMusicFont.size * kMvpuPerPoint)), false);
    const float width = GetCharWidth(*c, kBraceCharacter, 1);
    const float left = kind == BracketKind::Piano ? float(x) - width : float(x);
    if (draw && c->IsDrawing()) {
        if (kind == BracketKind::Piano) {
            DrawCharacterAt(*c, kBraceCharacter, left, float(bottom), true, 1);
        } else {
            Angle halfTurn;
            halfTurn.SetDegrees(180);
            DrawCharacterAtAngle(*c, kBraceCharacter, FPOINT{left + width, float(top)}, &halfTurn, true, 1);
        }
    } else if (IsRecordingBounds()) {
        AddBounds(float(top), left, float(bottom), left + width);
    }
    g.SetFontScale(savedScale, false);
    SetCurrentFont(savedFont);
    return x + RoundToInt(width);
}

} // namespace

int32_t DrawBracket(int16_t kind, int32_t top, int32_t bottom, int32_t x, bool draw) {
    const BraceSettings settings = GetBraceSettings();
    // A brace whose shape the document's brace values give is drawn as their outline.
    if ((kind == BracketKind::Piano || kind == BracketKind::PianoMirror) && settings.HasDefaultBrace())
        return DrawBraceGlyph(kind, top, bottom, x, draw);
    std::vector<BracketOutline> outlines;
    int32_t width = BuildBracketOutlines(kind, top, bottom, x, settings, outlines);
    const int count = static_cast<int>(outlines.size());
    EGraphicsContext* c = CurrentContext();
    if (draw && c && c->IsDrawing())
        for (int i = 0; i < count; ++i) {
            if (outlines[i].filled) {
                c->Polygon(outlines[i].points, 1, 0, 1, 0);
            } else {
                c->SetSolidPenAndRealize(1, outlines[i].lineWidth);
                c->Polyline(outlines[i].points);
            }
        }
    // What the bracket covers, for the recorders of its report.
    if (IsRecordingBounds())
        for (int i = 0; i < count; ++i) {
            const float half = outlines[i].filled ? 0 : outlines[i].lineWidth / 2;
            for (int k = 0; k < outlines[i].points.GetSize(); ++k) {
                const auto& p = outlines[i].points[k];
                const float x0 = static_cast<float>(p.x), y0 = static_cast<float>(p.y);
                AddBounds(y0 + half, x0 - half, y0 - half, x0 + half);
            }
        }
    return x + width;
}

int32_t BracketEntry::DrawGroupBracket(int32_t top, int32_t bottom, int32_t x, bool draw) const {
    const int32_t from = top + topOffset, to = bottom + bottomOffset, at = x + xOffset;
    if (IsOutsideVertically(from, to) != Outside::Visible || IsOutsideHorizontally(at, at) != Outside::Visible)
        return x;
    return DrawBracket(kind, from, to, at, draw);
}

int32_t DrawBracketEntries(uint16_t number, int32_t topBase, int32_t bottomBase, int32_t x, bool draw) {
    int32_t reached = x;
    const int count = CountDetailIncis(DetailTag::Brackets, number, 0);
    for (int16_t inci = 0; inci < count; ++inci) {
        // Incidents are twelve bytes; the bracket takes the first four words.
        int16_t words[kDetailInciWords] = {};
        if (!LoadDetailInci(DetailTag::Brackets, number, 0, inci, words))
            continue;
        BracketEntry entry;
        std::memcpy(&entry, words, sizeof entry);
        reached = std::max(reached, entry.DrawGroupBracket(topBase, bottomBase, x, draw));
    }
    return reached;
}
