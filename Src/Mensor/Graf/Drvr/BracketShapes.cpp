/*
 * Builds the outlines of staff group brackets and draws them. DrawBracketEntries loads each
 * bracket of a group, DrawGroupBracket applies its offsets and skips it when out of view, and
 * DrawBracket has the outlines built, then paints them and records their bounds. An outline is
 * either a filled polygon or a line stroked with a width of its own. Y grows upward, so top is
 * normally the larger value, and the mirrored kinds reuse the same steps with the sign of x
 * turned.
 */
#include "Mensor/Graf/Drvr/BracketShapes.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/PageCoordinates.h"
#include "Mensor/Graf/Output/BoundsRecorder.h"
#include "Mensor/Graf/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kCurveSteps = 16;
constexpr double kFullBraceHeight = 360;
constexpr int32_t kBeakWidth = 27;
constexpr int32_t kPlainWidth = 12;
constexpr int32_t kDeskWidth = 24;

// A relative path: each step moves from the last point.
class PathBuilder {
public:
    // The start point goes into the list at once. The list is only referenced, so it must outlive
    // the builder.
    PathBuilder(DPointList& list, double x, double y) : points(list), cx(x), cy(y) { points.Append(DPOINT{x, y}); }
    void Line(double dx, double dy) {
        cx += dx, cy += dy;
        points.Append(DPOINT{cx, cy});
    }
    // A cubic curve given as three successive steps.
    void Curve(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3) {
        DPOINT p0{cx, cy}, p1{cx + dx1, cy + dy1};
        DPOINT p2{p1.x + dx2, p1.y + dy2}, p3{p2.x + dx3, p2.y + dy3};
        AbsoluteCurve(p0, p1, p2, p3);
    }
    void AbsoluteCurve(DPOINT p0, DPOINT p1, DPOINT p2, DPOINT p3) {
        // Starts at 1 because p0 must already be the last point in the list. At i = 16 the weights
        // are 0, 0, 0 and 1, so the curve ends exactly on p3.
        for (int i = 1; i <= kCurveSteps; ++i) {
            double t = double(i) / kCurveSteps, u = 1 - t;
            double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            points.Append(DPOINT{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
        cx = p3.x, cy = p3.y;
    }

private:
    DPointList& points;
    double cx, cy;
};

double RoundAway(double v) {
    // Halves go away from zero on both sides, 2.5 to 3 and -2.5 to -3, so mirrored braces round to
    // mirrored values.
    return v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
}

// One half of a brace: the outer curve from the end to the tip, across the tip, the inner curve back.
void BraceHalf(BracketOutline& out, const DPOINT outer[4], const DPOINT inner[4]) {
    PathBuilder path(out.points, outer[0].x, outer[0].y);
    path.AbsoluteCurve(outer[0], outer[1], outer[2], outer[3]);
    // This step puts inner[3] into the list, which the next curve needs as its start. The inner
    // points are then taken in reverse, so that the outline runs around the shape and ends at
    // inner[0], next to where it began.
    path.Line(inner[3].x - outer[3].x, inner[3].y - outer[3].y);
    path.AbsoluteCurve(inner[3], inner[2], inner[1], inner[0]);
    out.filled = true;
}

int32_t BuildBrace(int g, double X, double T, double B, const BraceSettings& s, BracketOutline out[2]) {
    // Braces lower than 360 shrink their horizontal depth in proportion: a height of 180 gives q =
    // 0.5 and k = 24. From 360 up the depth stays the same and only the height grows.
    double q = std::min(std::fabs(T - B) / kFullBraceHeight, 1.0);
    double M = std::trunc((T + B) / 2);
    // k already carries the direction g, while t doesn't; that is why t is multiplied by g below
    // and k is not.
    double t = RoundAway(s.tipDepth * q), k = RoundAway(48 * q * g);
    for (int half = 0; half < 2; ++half) {
        double end = half == 0 ? T : B, dir = half == 0 ? 1 : -1; // the lower half mirrors about M
        DPOINT outer[4] = {
            {X, end},
            {X - k + q * s.firstX, end - dir * (48 + s.firstY)},
            {X - g * t + k + q * s.secondX, M + dir * (24 + s.secondY)},
            {X - g * t, M},
        };
        DPOINT inner[4] = {
            {X, end - dir * s.endThickness},
            {outer[1].x + g * q * s.firstInnerX, outer[1].y + dir * g * q * s.firstInnerY},
            {outer[2].x + g * q * s.secondInnerX, outer[2].y + dir * g * q * s.secondInnerY},
            {outer[3].x + g * s.tipWidth, outer[3].y},
        };
        BraceHalf(out[half], outer, inner);
    }
    // The width is measured over the x of the outer control points, which a cubic curve can't
    // pass; the y values here aren't used. With q = 1, g = 1, t = 12 and no offsets the x values
    // are X, X - 48, X + 36 and X - 12, so the width is 84.
    double lo = X, hi = X;
    for (const DPOINT& p : {DPOINT{X, T}, DPOINT{X - k + q * s.firstX, 0}, DPOINT{X - g * t + k + q * s.secondX, 0},
                            DPOINT{X - g * t, 0}}) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
    }
    return static_cast<int32_t>(RoundAway(hi - lo));
}

} // namespace

int32_t BuildBracketOutlines(int16_t kind, int32_t top, int32_t bottom, int32_t x, const BraceSettings& settings,
                             BracketOutline out[2], int* count) {
    *count = 0;
    const double h = top - bottom;
    switch (kind) {
    case BracketKind::Plain: {
        PathBuilder path(out[0].points, x, top);
        path.Line(0, bottom - top);
        out[0].filled = false;
        out[0].lineWidth = kPlainWidth;
        *count = 1;
        return kPlainWidth;
    }
    case BracketKind::Beaked:
    case BracketKind::BeakedMirror: {
        int s = kind == BracketKind::Beaked ? 1 : -1;
        // For Beaked the outline runs from x - 3 to x + 24, which is the 27 returned. The stem
        // lies between x - 3 and x + 6, and the last step ends at x - 3 on the bottom, so closing
        // the polygon draws the stem's other edge.
        PathBuilder path(out[0].points, x - 3 * s, top);
        path.Line(27 * s, 12);
        path.Line(-18 * s, -12);
        path.Line(0, bottom - top);
        path.Line(18 * s, -12);
        path.Line(-27 * s, 12);
        *count = 1;
        return kBeakWidth;
    }
    case BracketKind::CurveChorus:
    case BracketKind::CurveChorusMirror: {
        int s = kind == BracketKind::CurveChorus ? 1 : -1;
        // The steps of each curve add up: the first ends 44 to the side and 12 up, the second
        // comes back 35 and goes down 18 to the stem's edge at x + 6. The lower end repeats them
        // in reverse, so a change to one end needs the same change in the other.
        PathBuilder path(out[0].points, x - 3 * s, top + 12);
        path.Curve(30 * s, 0, 6 * s, 4, 8 * s, 8);
        path.Curve(-5 * s, -14, -12 * s, -4, -18 * s, 0);
        path.Line(0, bottom - top - 12);
        path.Curve(18 * s, 0, 12 * s, -4, 5 * s, -14);
        path.Curve(-8 * s, 8, -6 * s, 4, -30 * s, 0);
        *count = 1;
        return kBeakWidth;
    }
    case BracketKind::Desk:
    case BracketKind::DeskMirror: {
        int s = kind == BracketKind::Desk ? 1 : -1;
        // An open line of three parts: along the top to x, down, and back out along the bottom.
        PathBuilder path(out[0].points, x + kDeskWidth * s, top);
        path.Line(-kDeskWidth * s, 0);
        path.Line(0, bottom - top);
        path.Line(kDeskWidth * s, 0);
        out[0].filled = false;
        // The setting counts in sixty-fourths, so 768 gives a line width of 12.
        out[0].lineWidth = settings.deskHorizontalWidth / 64.0f;
        *count = 1;
        return kDeskWidth;
    }
    case BracketKind::Piano:
    case BracketKind::PianoMirror:
        *count = 2;
        // Two outlines, the upper and the lower half, so out must have room for both.
        return BuildBrace(kind == BracketKind::Piano ? 1 : -1, x, top, bottom, settings, out);
    default:
        (void)h;
        // An unknown kind leaves the count at 0, so DrawBracket paints nothing and returns x as it
        // came.
        return 0;
    }
}

int32_t DrawBracket(int16_t kind, int32_t top, int32_t bottom, int32_t x, bool draw) {
    BracketOutline outlines[2];
    int count = 0;
    int32_t width = BuildBracketOutlines(kind, top, bottom, x, GetBraceSettings(), outlines, &count);
    EGraphicsContext* c = CurrentContext();
    // The draw flag governs painting only. The bounds below are recorded without it, and the width
    // is returned either way, so a call can serve just to measure.
    if (draw && c && c->IsDrawing())
        for (int i = 0; i < count; ++i) {
            if (outlines[i].filled) {
                c->Polygon(outlines[i].points, 1, 0, 1, 0);
            } else {
                c->SetPenAndRealize(1, outlines[i].lineWidth, 0, 0, 0);
                c->Polyline(outlines[i].points);
            }
        }
    // What the bracket covers, for the recorders of its report.
    if (IsRecordingBounds())
        for (int i = 0; i < count; ++i) {
            // A stroke reaches half its width to each side of its points, 6 for a width of 12,
            // while a filled outline ends at its points.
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
    // The view test takes the bracket's x alone, not its width. A skipped bracket returns the x
    // without its offset, so it doesn't move the edge that the caller gathers.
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
        // Starting from x and taking the largest value means that a group without brackets returns
        // x, and that a bracket ending left of x doesn't pull the result back.
        reached = std::max(reached, entry.DrawGroupBracket(topBase, bottomBase, x, draw));
    }
    return reached;
}
