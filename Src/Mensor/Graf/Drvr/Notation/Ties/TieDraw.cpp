/*
 * Turns the ties of a tie list into drawn arcs. DrawAll sets the scale of a tie's system and calls
 * DrawTie, which finds the entry reports, the direction and the end points; BuildTieGeometry then
 * places the control points and AvoidStaffLines moves them off the staff lines. DrawTieGeometry
 * makes a closed curve of the result, after SplitTieAtGap has cut it where the tie must break. A
 * drawn tie leaves a report and offers a handle; with handlesOnly set, only the handle is offered.
 * Heights grow upwards, so a rectangle's top is its larger y.
 */
#include "Mensor/Edit/Entr/TieAlter.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SpecialToolsHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/Ties/FixTies.h"
#include "Mensor/Graf/Drvr/Notation/Ties/TieShape.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"

#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The fraction that stands for the whole span: 512 of a tie 400 long is an inset of 100.
constexpr int32_t kFractionUnit = 2048;
constexpr int32_t kTieBoundsKind = 36;
constexpr int32_t kFixedThickness = 6;
constexpr int kCustomLineBit = 11;

// A curve's extent from outsized record offsets may lie beyond what a coordinate holds: it is held to the range.
LONG ExtentCoordinate(double value) {
    constexpr double kLimit = std::numeric_limits<LONG>::max();
    // NaN is caught first, because clamping would let it through to a conversion that is undefined
    // for it.
    return std::isnan(value) ? 0 : static_cast<LONG>(std::clamp(value, -kLimit, kLimit));
}

int32_t FractionToDistance(int32_t span, int32_t fraction) {
    // The span's size counts, not its sign, so an end left of the start still gives a positive
    // inset.
    return MulDivRound(std::abs(span), fraction, kFractionUnit);
}

int32_t DistanceToFraction(int32_t span, int32_t distance) {
    // A tie of no length has no fraction to give; 0 avoids the division.
    return span == 0 ? 0 : MulDivRound(distance, kFractionUnit, std::abs(span));
}

// Straight-line mix of one field by length: at length 150 between spans 100 and 200, the values 20
// and 30 give 25. Two equal spans would divide by zero, so their difference counts as 1.
int32_t Interpolated(int32_t length, const TieContourDef& previous, const TieContourDef& next, int16_t before,
                     int16_t after) {
    int32_t spanDifference = next.span - previous.span;
    if (spanDifference == 0)
        spanDifference = 1;
    return before + MulDivRound(length - previous.span, after - before, spanDifference);
}

bool StaffHasLine(const StaffSpec& spec, int index) {
    if (spec.HasCustomLines()) {
        int bit = index + kCustomLineBit;
        return bit >= 0 && bit < 32 && ((spec.GetCustomLineMask() >> bit) & 1);
    }
    return index >= 0 && index < spec.botLines;
}

RECT AreaRect(const TieMeasureArea& area) {
    return {area.left, area.bottom + area.height, area.left + area.width, area.bottom};
}

bool Meets(const RECT& a, const RECT& b) {
    // The comparisons are strict: rectangles that only share an edge do not meet.
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

// Appends the closed outline: along the outer edge to the end, then back along the inner edge to
// the start. The path's heights are measured from the chord between the ends, so the chord's slope
// is added back at each point.
void AppendPath(ePolyCurve& curve, const TieGeometry& g, const TiePath& path) {
    const double span = path.c1dx + path.c2dx + path.enddx;
    const double slope = span != 0 ? static_cast<double>(g.endY - g.startY) / span : 0;
    auto at = [&](double dx, double dyFromChord) { return DPOINT{g.startX + dx, g.startY + dyFromChord + dx * slope}; };
    const double c1x = path.c1dx, c2x = c1x + path.c2dx, ex = c2x + path.enddx;
    const double c1y = path.c1dy, c2y = c1y + path.c2dy;
    // The inner edge comes back nearer the chord, so that the arc is as thick as the thicknesses at its middle
    // (a curve passes 3/4 of its control height there); the ends stay points.
    auto inward = [](double dy, double t) {
        // A thickness of 6 moves the control point by 8, of which the curve's middle shows 3/4.
        // The inner edge stops at the chord, so a flat arc does not turn inside out.
        t *= 4.0 / 3.0;
        return dy > 0 ? std::max(0.0, dy - t) : std::min(0.0, dy + t);
    };
    curve.StartAt(at(0, 0));
    curve.CurveTo(at(c1x, c1y), at(c2x, c2y), at(ex, path.enddy + c2y));
    curve.CurveTo(at(c2x, inward(c2y, path.secondThickness)), at(c1x, inward(c1y, path.firstThickness)), at(0, 0));
}

// The arc inside the staff stays in the space of its ends, w clear of the line that bounds it, while it still rises
// a fifth of a space and a fortieth of its span there; a longer arc would read as a line and passes that line, w clear
// of it, its inner edge (t, the arc's thickness, from its outer one) w clear. Returns the move of the control heights.
double StayInSpaceMove(const TieGeometry& g, bool over, double r, int32_t staffReference, const StaffSpec& spec,
                       double u, double w, double t) {
    // The inner edge at the apex lies this much of the thickness nearer the chord than the height r measured.
    constexpr double kInnerEdgeOfThickness = 0.625;
    // For a line space of 24 and a span of 400 the two limits are 4.8 and 10, and the larger
    // counts.
    constexpr double kLeastRiseInSpaces = 0.2, kLeastRiseOfSpan = 1.0 / 40;
    // The end nearer the apex decides which space the arc is in.
    const double tip = over ? std::max(g.startY, g.endY) : std::min(g.startY, g.endY);
    const double spaces = (staffReference - tip) / u;
    const int line = over ? static_cast<int>(std::ceil(spaces)) - 1 : static_cast<int>(std::floor(spaces)) + 1;
    if (!StaffHasLine(spec, line))
        return 0;
    const double bound = staffReference - line * u;
    const double inside = over ? bound - w : bound + w;
    // An apex that already keeps its clearance before the line needs no move.
    if (over ? r <= inside : r >= inside)
        return 0;
    const double rise = over ? inside - g.startY : g.startY - inside;
    const double least = std::max(kLeastRiseInSpaces * u, kLeastRiseOfSpan * std::abs(g.endX - g.startX));
    const double outside = over ? bound + w + kInnerEdgeOfThickness * t : bound - w - kInnerEdgeOfThickness * t;
    // With the reference at 0, a space of 24, clearance 3, thickness 8 and both ends at -36, the
    // line over the arc is at -24 and the inside target -27, a rise of 9. A span of 200 needs 5
    // and stays inside; a span of 400 needs 10 and goes outside, to -16.
    const double target = rise >= least ? inside : outside;
    // The apex follows 3/4 of a control point's move, so the controls move 4/3 of the distance
    // wanted.
    return 4.0 / 3.0 * (target - r);
}

} // namespace

// Chooses the contour for a tie of this length from the tie options. Insets stay unsigned; only
// the heights take the sign of the direction.
void GetTieContourFromOptions(const TieGeometry& geometry, int32_t endX, bool over, bool isContinuation,
                              TieContour& result) {
    const int32_t length = endX - geometry.startX;
    TieContourDef chosen;
    // The system-break contour, when switched on, goes before any choice by length.
    if (isContinuation && TieOptions::Flag(TieOpt::SystemBreakContour)) {
        chosen = TieOptions::Contour(kTieContourSystemBreak);
    } else {
        const TieContourDef shortest = TieOptions::Contour(kTieContourShort);
        const TieContourDef longest = TieOptions::Contour(kTieContourLong);
        // The limits themselves belong to the short and long contours, so the mixing below sees
        // only lengths strictly between them.
        if (length <= shortest.span)
            chosen = shortest;
        else if (length >= longest.span)
            chosen = longest;
        else if (!TieOptions::Flag(TieOpt::Interpolate))
            chosen = TieOptions::Contour(kTieContourMedium);
        else {
            // Picks the two contours around the length: with a medium span of 200, length 150
            // mixes short and medium, and 250 mixes medium and long. Taking next - 1 relies on the
            // three being numbered in a row.
            int next = TieOptions::Contour(kTieContourMedium).span >= length ? kTieContourMedium : kTieContourLong;
            const TieContourDef a = TieOptions::Contour(next - 1), b = TieOptions::Contour(next);
            chosen.span = static_cast<int16_t>(length);
            auto mix = [&](int16_t TieContourDef::*field) {
                return static_cast<int16_t>(Interpolated(length, a, b, a.*field, b.*field));
            };
            chosen.firstFraction = mix(&TieContourDef::firstFraction);
            chosen.firstHeight = mix(&TieContourDef::firstHeight);
            chosen.firstDistance = mix(&TieContourDef::firstDistance);
            chosen.secondFraction = mix(&TieContourDef::secondFraction);
            chosen.secondHeight = mix(&TieContourDef::secondHeight);
            chosen.secondDistance = mix(&TieContourDef::secondDistance);
        }
    }
    const int sign = over ? 1 : -1;
    result = {chosen.firstFraction,  static_cast<int16_t>(sign * chosen.firstHeight),  chosen.firstDistance,
              chosen.secondFraction, static_cast<int16_t>(sign * chosen.secondHeight), chosen.secondDistance};
}

// Gives the insets as distances and the heights with their sign, and fills contour with the same
// values in both inset forms. An alteration with an active contour replaces the options
// altogether, and local is then left as it was.
void GetTieContour(const TieAlter* alteration, TieContour& local, TieContour& contour, const TieGeometry& geometry,
                   int32_t endX, bool over, bool isContinuation, int32_t& inset1, int32_t& height1, int32_t& inset2,
                   int32_t& height2) {
    const int32_t length = endX - geometry.startX;
    bool fractions;
    if (alteration && (static_cast<uint16_t>(alteration->w[TieAlter::ContourFlags]) & TieAlter::kContourActive)) {
        const int sign = over ? 1 : -1;
        inset1 = alteration->w[TieAlter::FirstInset];
        height1 = sign * alteration->w[TieAlter::FirstHeight];
        inset2 = alteration->w[TieAlter::SecondInset];
        height2 = sign * alteration->w[TieAlter::SecondHeight];
        // An alteration says itself which unit its insets are in; the document's option counts
        // only for contours from the options.
        fractions = !(static_cast<uint16_t>(alteration->w[TieAlter::ContourFlags]) & TieAlter::kInsetsAreDistances);
    } else {
        GetTieContourFromOptions(geometry, endX, over, isContinuation, local);
        fractions = TieOptions::Word(TieOpt::FractionInsets) == 1;
        inset1 = fractions ? local.firstFraction : local.firstDistance;
        inset2 = fractions ? local.secondFraction : local.secondDistance;
        height1 = local.firstHeight;
        height2 = local.secondHeight;
    }
    // The contour keeps the heights without sign; the direction is carried by height1 and height2
    // alone.
    contour.firstHeight = static_cast<int16_t>(std::abs(height1));
    contour.secondHeight = static_cast<int16_t>(std::abs(height2));
    if (fractions) {
        // The fractions are stored before the insets are overwritten with distances: at length
        // 400, 512 is kept and inset1 becomes 100.
        contour.firstFraction = static_cast<int16_t>(inset1);
        contour.secondFraction = static_cast<int16_t>(inset2);
        inset1 = FractionToDistance(length, inset1);
        inset2 = FractionToDistance(length, inset2);
    } else {
        contour.firstFraction = static_cast<int16_t>(DistanceToFraction(length, inset1));
        contour.secondFraction = static_cast<int16_t>(DistanceToFraction(length, inset2));
    }
    contour.firstDistance = static_cast<int16_t>(inset1);
    contour.secondDistance = static_cast<int16_t>(inset2);
}

// Places the control points from the contour. The parameters do not come in start and end pairs:
// startY and endX stand before the geometry, startX and endY after the contour.
void BuildTieGeometry(int32_t startY, int32_t endX, TieGeometry& geometry, TieContour& contour, int32_t startX,
                      int32_t endY, bool over, const TieAlter* alteration, bool isContinuation) {
    // The ends are set first because GetTieContour takes the tie's length from geometry.startX.
    geometry.startX = startX, geometry.startY = startY, geometry.endX = endX, geometry.endY = endY;
    TieContour local;
    int32_t d1 = 0, h1 = 0, d2 = 0, h2 = 0;
    GetTieContour(alteration, local, contour, geometry, endX, over, isContinuation, d1, h1, d2, h2);
    geometry.c1x = startX + d1;
    geometry.c1y = startY + h1;
    geometry.c2x = endX - d2;
    // Both control heights count from startY, also when endY differs; BuildTiePath later takes the
    // chord into account.
    geometry.c2y = startY + h2;
}

// Moves the two control points up or down together so that the arc's apex keeps off the staff
// lines; the ends stay where they are. The option's mode decides how, and an alteration can switch
// it off for its tie.
void AvoidStaffLines(TieGeometry& g, int32_t staffReference, const TieAlter* alteration, int16_t staff,
                     int16_t measure) {
    const int mode = TieOptions::Word(TieOpt::AvoidLines);
    if (mode == TieLineAvoidance::Off ||
        (alteration && (static_cast<uint16_t>(alteration->w[TieAlter::Flags]) & TieAlter::kNoLineAvoidance)))
        return;
    // The direction is read from the shape itself: the arc is over when its control points lie
    // higher in sum than its ends.
    const bool over = g.startY + g.endY < g.c1y + g.c2y;
    const int w0 = TieOptions::Word(TieOpt::SecondThickness), w1 = TieOptions::Word(TieOpt::FirstThickness);
    const double t = w0 == w1 ? w0 : (w0 + w1) / 2.0;
    // The height tested is 3/4 of the first control height, less 3/8 of the thickness: from a
    // start at 0, a control at 40 and a thickness of 8 give 27.
    const double r = g.startY + 0.75 * (g.c1y - g.startY) + (over ? -0.375 * t : 0.375 * t);
    const StaffSpec spec(staff, MeasPoint{measure, 0});
    const int32_t u = NormalizedLineSpace(spec.lineSpace) / 64;
    const double a = u / 2.0;
    if (mode == TieLineAvoidance::StayInSpace) {
        // A negative clearance counts as 0 here.
        const int32_t m = static_cast<int32_t>(std::lround(StayInSpaceMove(
            g, over, r, staffReference, spec, u, std::max<int16_t>(0, TieOptions::Word(TieOpt::LineClearance)), t)));
        g.c1y += m, g.c2y += m;
        return;
    }
    if (TieOptions::Flag(TieOpt::AvoidInsideStaff)) {
        int k = static_cast<int>((staffReference - r) / a);
        k += r >= staffReference ? -1 : 1;
        if (!StaffHasLine(spec, k / 2))
            return;
    }
    // The apex's height above the line below it, from 0 up to one space. The second fmod is needed
    // because the first keeps the sign: -30 in spaces of 24 gives -6, then 18.
    const double e = std::fmod(std::fmod(r - staffReference, u) + u, u);
    double target;
    if (mode == TieLineAvoidance::KeepClearance) {
        const int w = TieOptions::Word(TieOpt::LineClearance);
        if (w <= 0)
            return;
        // Only an apex within the clearance of a line moves, and just to its edge: with clearance
        // 4, one lying 1 above a line asks for 3 more, a control move of 4.
        if (w < a) {
            if (e < w)
                target = w;
            else if (e > u - w)
                target = u - w;
            else
                return;
        } else {
            // A clearance of half a space or more cannot be kept on both sides, so the apex goes
            // to the middle of the space.
            target = a;
        }
    } else {
        target = a;
    }
    const int32_t m = MulDivRound(4.0 / 3.0 * (target - e), 1, 1);
    if (m == 0)
        return;
    // The move is counted twice because both control points take it. If it would turn the arc over
    // to the other side of its ends, it is not used.
    const bool stillOver = g.startY + g.endY < g.c1y + g.c2y + 2 * m;
    if (stillOver == over) {
        g.c1y += m, g.c2y += m;
        return;
    }
    // Goes to the same place in the next space outwards instead. Over, with a space of 24, a
    // target of 12 and an apex at 18, the move of -8 becomes one of 24.
    const int32_t moved =
        over ? MulDivRound(4.0 / 3.0 * (u + (target - e)), 1, 1) : MulDivRound(4.0 / 3.0 * ((target - e) - u), 1, 1);
    g.c1y += moved, g.c2y += moved;
}

// Finds the rectangle in the next measure that the tie must not cross. False, with gap untouched,
// when neither break is wanted, the next measure is not in the list, or the wanted areas have no
// width.
bool GetTieBreakGap(const TieAlter* alteration, RECT& gap, const TIEINFO& item, const TieList& list) {
    const int first = alteration ? alteration->GetBreakFirst() : 0;
    const int second = alteration ? alteration->GetBreakSecond() : 0;
    // In the alteration 0 leaves the choice to the options, 1 breaks the tie, and any other value
    // keeps it whole.
    const bool breakFirst = first ? first == 1 : TieOptions::Flag(TieOpt::BreakFirstArea);
    const bool breakSecond = second ? second == 1 : TieOptions::Flag(TieOpt::BreakSecondArea);
    if (!breakFirst && !breakSecond)
        return false;
    const TieStaffMeasure* next = list.FindStaffMeasure(item.reportStaff, static_cast<int16_t>(item.staff),
                                                        static_cast<int16_t>(item.measure + 1));
    if (!next)
        return false;
    bool made = false;
    if (breakFirst && next->firstArea.width > 0) {
        gap = AreaRect(next->firstArea);
        gap.left -= TieOptions::Word(TieOpt::GapLeftOfFirst);
        gap.right += TieOptions::Word(TieOpt::GapRightOfFirst);
        made = true;
    }
    if (breakSecond && next->secondArea.width > 0) {
        RECT area = AreaRect(next->secondArea);
        if (!made) {
            gap = area;
            gap.left -= TieOptions::Word(TieOpt::GapLeftOfSecond);
        } else {
            // With both areas the gap becomes one: it keeps the first area's left edge, takes the
            // second's right edge and is as high as the two together.
            gap.top = std::max(gap.top, area.top);
            gap.bottom = std::min(gap.bottom, area.bottom);
        }
        gap.right = area.right + TieOptions::Word(TieOpt::GapRightOfSecond);
        made = true;
    }
    return made;
}

// Turns absolute points into steps from one point to the next, with heights measured from the
// chord. From height 0 to 20 over a span of 200, a control at x 50 and height 30 stands 25 above
// the chord; AppendPath adds the 5 back.
TiePath BuildTiePath(const TieGeometry& g, int pathKind) {
    TiePath p;
    const int32_t span = g.endX - g.startX;
    auto chord = [&](int32_t x) {
        // The product is taken in 64 bits, since two coordinate differences can overflow 32.
        return span != 0 ? static_cast<int32_t>(static_cast<int64_t>(x - g.startX) * (g.endY - g.startY) / span) : 0;
    };
    const int32_t c1y = g.c1y - g.startY - chord(g.c1x);
    const int32_t c2y = g.c2y - g.startY - chord(g.c2x);
    p.c1dx = g.c1x - g.startX;
    p.c1dy = c1y;
    p.c2dx = g.c2x - g.c1x;
    p.c2dy = c2y - c1y;
    // The three steps add up to at least 1, so AppendPath does not divide by a zero span; the last
    // height leads back to the chord.
    p.enddx = std::max(span, 1) - (g.c2x - g.startX);
    p.enddy = -c2y;
    const bool fixed = pathKind == kTiePathFixed || pathKind == kTiePathFixed + 1;
    p.firstThickness = fixed ? kFixedThickness : TieOptions::Word(TieOpt::FirstThickness);
    p.secondThickness = fixed ? kFixedThickness : TieOptions::Word(TieOpt::SecondThickness);
    return p;
}

namespace {

// The tie's arc, and the box it covers (MVPU).
RECT TieArcBox(const TieGeometry& g, int pathKind, ePolyCurve& curve) {
    AppendPath(curve, g, BuildTiePath(g, pathKind));
    DRECT extent{};
    curve.GetBounds(extent);
    // Each edge is rounded outwards, so that the box contains the whole curve.
    return RECT{ExtentCoordinate(std::floor(extent.left)), ExtentCoordinate(std::ceil(extent.top)),
                ExtentCoordinate(std::ceil(extent.right)), ExtentCoordinate(std::floor(extent.bottom))};
}

} // namespace

// The box of the arc itself is tested, so a tie that passes wholly above or below the gap is not
// broken.
bool TieMeetsGap(const TieGeometry& g, const RECT& gap) {
    ePolyCurve curve;
    return Meets(TieArcBox(g, kTiePathOptions, curve), gap);
}

// Cuts the tie into the parts left and right of the gap: 0 to 400 with a gap from 150 to 200 gives
// 0 to 150 and 200 to 400. A side without any length is left out, so there may be fewer than two.
std::vector<TieGeometry> SplitTieAtGap(const TieGeometry& g, const RECT& gap, bool over) {
    const int32_t span = g.endX - g.startX;
    auto chordY = [&](int32_t x) {
        return span != 0
                   ? g.startY + static_cast<int32_t>(static_cast<int64_t>(x - g.startX) * (g.endY - g.startY) / span)
                   : g.startY;
    };
    std::vector<TieGeometry> halves;
    auto add = [&](int32_t from, int32_t to) {
        if (to <= from)
            return;
        TieGeometry half;
        TieContour contour;
        // Each part is shaped as a tie of its own length from the options, without the alteration.
        // Its ends lie on the whole tie's chord.
        BuildTieGeometry(chordY(from), to, half, contour, from, chordY(to), over, nullptr, false);
        halves.push_back(half);
    };
    add(g.startX, std::min<int32_t>(gap.left, g.endX));
    add(std::max<int32_t>(gap.right, g.startX), g.endX);
    return halves;
}

// Returns the box of what is drawn. Without drawing, or without a graphics context, the same
// extent is added as plain bounds, so that the recorder still has a result.
RECT DrawTieGeometry(const TieGeometry& g, bool straight, int pathKind, bool draw) {
    BoundsRecorder bounds;
    bounds.Start(kTieBoundsKind);
    EGraphicsContext* c = draw ? CurrentContext() : nullptr;
    if (straight) {
        if (c)
            c->LineWithBounds(float(g.startX), float(g.startY), float(g.endX), float(g.endY));
        else
            AddIntBounds(std::max(g.startY, g.endY), std::min(g.startX, g.endX), std::min(g.startY, g.endY),
                         std::max(g.startX, g.endX));
    } else {
        ePolyCurve curve;
        const RECT box = TieArcBox(g, pathKind, curve);
        if (c)
            c->PolyCurveWithBounds(curve, 1, 1, 0);
        else
            AddIntBounds(box.top, box.left, box.bottom, box.right);
    }
    bounds.Stop(true);
    return bounds.GetBounds();
}

void TieList::DrawAll() {
    GState& g = GetGState();
    // The page's scales are kept here and put back after each tie that changed them, so that a tie
    // without a measure of its own is not drawn at another system's scale.
    const float pageZoom = g.uniformZoom, pageFont = g.fontScaling;
    for (int i = 0; i < items.GetSize(); ++i) {
        const TIEINFO item = items[i];
        // A tie's places are its system's: it is drawn at that system's scale.
        const TieStaffMeasure* own = standAlone ? nullptr
                                                : FindStaffMeasure(item.reportStaff, static_cast<int16_t>(item.staff),
                                                                   static_cast<int16_t>(item.measure));
        if (own) {
            g.SetUniformScale(own->systemZoom, false, true);
            g.SetFontScale(own->systemFontScaling, false);
        }
        DrawTie(item);
        if (own) {
            g.SetUniformScale(pageZoom, false, true);
            g.SetFontScale(pageFont, false);
        }
    }
}

void TieList::OfferHandles() {
    // The former value is restored rather than cleared, so a call made while the switch is already
    // on leaves it on.
    const bool was = std::exchange(handlesOnly, true);
    DrawAll();
    handlesOnly = was;
}

// Places one tie, draws it and reports it. False means nothing was drawn, because the tie's own
// entry has no report or an end point could not be found. It works on a copy, as the kind may
// change below.
bool TieList::DrawTie(const TIEINFO& given) {
    TIEINFO item = given;
    float h = 100, v = 100;
    GetScales(item, h, v);
    TieAlter alteration;
    int alterationIndex = -1;
    const bool continuation = item.kind == TieKind::SystemStart;
    if (item.hasAlterations)
        alterationIndex = alteration.Find(static_cast<int32_t>(item.entry), item.NoteId(),
                                          continuation ? kTieAlterEndSelector : kTieAlterStartSelector);
    ENTREPORT own;
    if (!FindEntryReport(item.reportStaff, static_cast<int16_t>(item.measure), static_cast<int32_t>(item.entry), own))
        return false;
    // A continuation looks for its partner in the measure before; a tie inside the frame looks for
    // the partner's entry in its own measure; the others look in the measure after.
    ENTREPORT partner = own;
    bool partnerFound = false;
    bool nextMeasureStart = false;
    if (continuation) {
        partnerFound = FindTieInPreviousMeasure(item, partner);
    } else if (item.kind == TieKind::InFrame) {
        partnerFound = FindEntryReport(item.reportStaff, static_cast<int16_t>(item.measure), item.partner, partner);
    } else if (item.kind == TieKind::NextMeasure) {
        // A list that stands alone does not look into the next measure, so the tie ends as at a
        // system's end. Otherwise a missing partner makes it run to the next measure's start.
        if (standAlone)
            item.kind = TieKind::SystemEnd;
        else if (!(partnerFound = FindTieInNextMeasure(item, partner)))
            nextMeasureStart = true;
    } else {
        partnerFound = FindTieInNextMeasure(item, partner);
    }
    // Whatever a failed search left in partner is discarded; the end point is then found from the
    // tie's own entry.
    if (!partnerFound)
        partner = own;

    const int direction = GetTieDirection(own, alteration, item.noteIndex, continuation,
                                          partnerFound ? &partner : nullptr, TieChordRuleFromOptions());
    // A document being upgraded: the alteration turns into the current form with the direction found.
    ConvertTieAlterationIfUpgrading(alteration, static_cast<int32_t>(item.entry), alterationIndex,
                                    continuation ? kTieAlterEndSelector : kTieAlterStartSelector, direction,
                                    (own.reportFlags & ReportFlag::HasDots) != 0);
    // The placements read the alteration, so they come after the conversion that may have
    // rewritten it.
    TieEnds ends;
    GetTiePlacements(alteration, own, ends, item, partnerFound ? &partner : nullptr, direction);

    POINT start{}, end{}, startOffset{}, endOffset{};
    bool converted = false;
    if (continuation) {
        // Both ends of a continuation come from its own entry's report, the right end first, the
        // reverse of the other kinds.
        if (!GetTieEndPoint(item, alteration, own, false, h, v, direction, ends, end, converted, endOffset, true) ||
            !GetTieEndPoint(item, alteration, own, true, h, v, direction, ends, start, converted, startOffset, false))
            return false;
    } else {
        if (!GetTieEndPoint(item, alteration, own, true, h, v, direction, ends, start, converted, startOffset, true))
            return false;
        if (nextMeasureStart) {
            const TieStaffMeasure* next = FindStaffMeasure(item.reportStaff, static_cast<int16_t>(item.staff),
                                                           static_cast<int16_t>(item.measure + 1));
            if (!next)
                return false;
            // There is no note to end at: the tie stops at the next measure's left edge and takes
            // only the height from the placement.
            end.x = next->left;
            endOffset.x = 0;
            endOffset.y = TieOptions::Placement(ends.endPlacement).y;
        } else if (!GetTieEndPoint(item, alteration, partner, false, h, v, direction, ends, end, converted, endOffset,
                                   false)) {
            return false;
        }
    }
    bool offsetApplied[2] = {false, false}; // start, end
    // An offset from the alteration replaces the one found with the end point; it is not added to
    // it.
    for (bool isStart : {true, false}) {
        int dx = 0, dy = 0;
        if (!alteration.GetEndOffset(isStart, ends, direction, dx, dy))
            continue;
        offsetApplied[isStart ? 0 : 1] = true;
        const bool edge = isStart ? continuation : item.kind == TieKind::SystemEnd;
        // Horizontal offsets follow the ratio of the two scales: 20 at h 50 and v 100 becomes 10.
        // An end at the system's edge keeps its offset as stored, and a v of 0 skips the division.
        if (!edge && v > 0)
            dx = static_cast<int>(std::lround(dx * static_cast<double>(h) / v));
        (isStart ? startOffset : endOffset) = POINT{dx, dy};
    }
    // Both ends take their height from the tie's own note, so they differ only by their offsets.
    const int32_t ownY = continuation ? end.y : start.y;
    int32_t startX = start.x + startOffset.x, endX = end.x + endOffset.x;
    int32_t startY = ownY + startOffset.y, endY = ownY + endOffset.y;
    RECT gapRect{};
    const bool gap = item.kind == TieKind::NextMeasure && GetTieBreakGap(&alteration, gapRect, item, *this);
    // Offsets can carry one end past the other; each x is exchanged together with its y so that
    // the arc still runs from left to right.
    if (!continuation && endX < startX)
        std::swap(startX, endX), std::swap(startY, endY);
    TieGeometry geometry;
    TieContour contour;
    BuildTieGeometry(startY, endX, geometry, contour, startX, endY, direction > 0, &alteration, continuation);
    // Captures by reference, so the handle gets the geometry as it is at the call, after
    // AvoidStaffLines has moved it.
    const auto offerHandle = [&](int32_t startEntry, int16_t startNoteId, int16_t tag) {
        TieHandle handle;
        handle.entry = startEntry;
        handle.noteId = startNoteId;
        handle.continuation = continuation;
        handle.kind = tag;
        handle.geometry = geometry;
        handle.contour = contour;
        handle.ends = ends;
        handle.over = direction > 0;
        handle.directionSet = alteration.GetDirection() != 0;
        handle.layer = item.layer;
        handle.startOffsetApplied = offsetApplied[0];
        handle.endOffsetApplied = offsetApplied[1];
        handle.hScale = h, handle.vScale = v;
        OnDrawTieForHandles(handle);
    };
    const int16_t alterationTag = TieAlter::TagFor(continuation ? kTieAlterEndSelector : kTieAlterStartSelector);
    // Returns before the marker, the colour and the report, so that offering handles leaves no
    // second tie in the display list or the report table.
    if (handlesOnly) {
        AvoidStaffLines(geometry, item.staffReference, &alteration, static_cast<int16_t>(item.staff),
                        static_cast<int16_t>(item.measure));
        offerHandle(static_cast<int32_t>(item.entry), item.NoteId(), alterationTag);
        return true;
    }

    const uint32_t markerId = BeginObjectMarker(ObjectKind::Tie, 0).id;
    const COLORREF saved = GetDrawColor();
    // Layers 0-3 are also the display colours of their notes.
    SetDisplayColor(item.layer, false, false, item.layer);
    AvoidStaffLines(geometry, item.staffReference, &alteration, static_cast<int16_t>(item.staff),
                    static_cast<int16_t>(item.measure));
    RECT bounds{};
    // The gap is tested only after the staff lines are avoided, since that move can bring the arc
    // into the gap or out of it.
    if (gap && TieMeetsGap(geometry, gapRect)) {
        // A tie that must break is two ties, each ending at the break.
        bounds = RECT{INT_MAX, INT_MIN, INT_MIN, INT_MAX};
        // The box starts inverted so that the first part's edges replace it. Each part avoids the
        // lines anew, because its shorter contour has another height.
        for (TieGeometry& half : SplitTieAtGap(geometry, gapRect, direction > 0)) {
            AvoidStaffLines(half, item.staffReference, nullptr, static_cast<int16_t>(item.staff),
                            static_cast<int16_t>(item.measure));
            const RECT drawn = DrawTieGeometry(half, false, kTiePathOptions);
            bounds = {std::min(bounds.left, drawn.left), std::max(bounds.top, drawn.top),
                      std::max(bounds.right, drawn.right), std::min(bounds.bottom, drawn.bottom)};
        }
    } else {
        bounds = DrawTieGeometry(geometry, false, kTiePathOptions);
    }
    SetDrawColor(saved);
    AddDisplayListMarkerEnd();

    Tie_Object report;
    // The report keeps the curve of the whole tie, also when it was drawn in two parts; its bounds
    // are those of what was drawn.
    SetTieReportCurve(report, geometry);
    report.startStaff = report.endStaff = static_cast<int16_t>(item.staff);
    report.startEntry = static_cast<int32_t>(item.entry);
    report.startNoteId = item.NoteId();
    // Without a partner the end entry is 0. With one, the end note is the partner's note at the
    // same height as the tie's own.
    report.endEntry = partnerFound ? partner.entryNumber : 0;
    if (partnerFound)
        if (const NOTEREPORT* n = partner.NoteAtY(item.noteY))
            report.endNoteId = n->noteId;
    report.SetBoundsFromIntRect(bounds);
    report.reportId = static_cast<int32_t>(markerId);
    report.alterationTag = alterationTag;
    // The drawing keeps the number of the alteration that shapes the tie, -1 when none does.
    report.alterationKey = static_cast<int16_t>(alterationIndex);
    drawn.Append(report);
    GetCurrentReportTable().AddMultiPointReport(report);

    // Offered after the drawing, with the same entry, note and tag as the report.
    offerHandle(report.startEntry, report.startNoteId, report.alterationTag);
    return true;
}
