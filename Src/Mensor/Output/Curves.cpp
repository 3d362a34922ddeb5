/*
 * Holds the geometry of cubic curves, of slurs built from two such curves, and of paths made of
 * move, line and curve steps. Rotating, scaling or shifting an FBezier changes its points and then
 * calls Recompute; the FSlur version of that derives the inner curve and the tip angles from the
 * outer curve. The free functions split curves and measure them by repeated halving. Flattening
 * and drawing go through the current graphics context and are skipped without one, while a slur
 * still reports its bounds.
 */
#include "Curves.h"

#include "Mensor/Output/BoundsRecorder.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
double Distance(const DPOINT& a, const DPOINT& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}
DPOINT Mid(const DPOINT& a, const DPOINT& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}
DPOINT Rotated(double x, double y, double angle) {
    return {x * std::cos(angle) - y * std::sin(angle), x * std::sin(angle) + y * std::cos(angle)};
}
// An angle as the radian form keeps it.
double Kept(double radians) {
    // The round trip drops the digits that the stored word cannot hold, so the geometry is built
    // with the same angles that are saved beside it.
    Angle a;
    a.SetRadians(radians);
    return a.GetRadians();
}
} // namespace

FBezier::FBezier(const DPOINT points[4], int32_t m) : mode(m) {
    std::copy(points, points + 4, p);
}

FBezier::FBezier(DPOINT p0, DPOINT p1, DPOINT p2, DPOINT p3, int32_t m) : p{p0, p1, p2, p3}, mode(m) {}

int32_t FBezier::Flatten(DPointList& points) const {
    EGraphicsContext* context = CurrentContext();
    return context ? context->FlattenCurveAlt(*this, points) : 0;
}

void FBezier::SetPoints(const DPOINT points[4]) {
    std::copy(points, points + 4, p);
    Recompute();
}

void FBezier::SetPoints(const DPOINT points[4], int32_t m) {
    // Set first, so that the Recompute in the other overload sees the new mode together with the
    // new points.
    mode = m;
    SetPoints(points);
}

void FBezier::RoundToInts(int32_t out[8]) const {
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = RoundToInt(p[i].x);
        out[2 * i + 1] = RoundToInt(p[i].y);
    }
}

// The box of the control points, which can be larger than the curve. Relative points are summed up
// in a copy, so the stored ones stay offsets.
DRECT FBezier::GetBounds() const {
    DPOINT a[4] = {p[0], p[1], p[2], p[3]};
    if (mode == BezierMode::Relative)
        for (int i = 1; i < 4; ++i)
            a[i] = {a[i].x + a[i - 1].x, a[i].y + a[i - 1].y};
    DRECT r{a[0].x, a[0].y, a[0].x, a[0].y};
    for (const DPOINT& q : a) {
        r.left = std::min(r.left, q.x);
        r.right = std::max(r.right, q.x);
        r.top = std::max(r.top, q.y);
        r.bottom = std::min(r.bottom, q.y);
    }
    return r;
}

void FBezier::SetMode(int32_t m) {
    if (m == BezierMode::Absolute && mode == BezierMode::Relative) {
        // Ascending order makes p[i - 1] a position by the time the offset p[i] is added to it:
        // offsets of 5, 5 and 5 from a start at x 10 become 15, 20 and 25.
        for (int i = 1; i < 4; ++i)
            p[i] = {p[i].x + p[i - 1].x, p[i].y + p[i - 1].y};
        mode = BezierMode::Absolute;
    } else if (m == BezierMode::Relative && mode == BezierMode::Absolute) {
        mode = BezierMode::Relative;
    }
    Recompute();
}

// False means that the angle was zero and the points were left as they are.
bool FBezier::RotateAbout(const DPOINT& c, const Angle& angle, int direction) {
    if (angle.IsZero())
        return false;
    for (DPOINT& q : p)
        angle.RotatePoint(q, c, direction);
    Recompute();
    return true;
}

bool FBezier::RotateAboutStart(const Angle& angle, int direction) {
    if (angle.IsZero())
        return false;
    // p[0] is the centre and is left out, as it would otherwise be passed both as the point to
    // change and as the centre.
    for (int i = 1; i < 4; ++i)
        angle.RotatePoint(p[i], p[0], direction);
    Recompute();
    return true;
}

bool FBezier::RotateAboutEnd(const Angle& angle, int direction) {
    if (angle.IsZero())
        return false;
    for (int i = 0; i < 3; ++i)
        angle.RotatePoint(p[i], p[3], direction);
    Recompute();
    return true;
}

// The factors are in thousandths and act about the origin: 1500 takes 40 to 60, and 1000 changes
// nothing.
void FBezier::Scale(double sx, double sy) {
    for (DPOINT& q : p)
        q = {q.x * sx / 1000, q.y * sy / 1000};
    Recompute();
}

void FBezier::Translate(double dx, double dy) {
    for (DPOINT& q : p)
        q = {q.x + dx, q.y + dy};
    Recompute();
}

void FBezier::Reverse() {
    std::swap(p[0], p[3]);
    std::swap(p[1], p[2]);
}

void FBezier::Draw() const {
    if (EGraphicsContext* context = CurrentContext())
        context->BezierAlt(*this);
}

namespace {
bool Tilt(FBezier& f, const Angle& angle, int sign, bool aboutStart) {
    if (angle.IsZero())
        return false;
    DPOINT pivot = aboutStart ? f.p[0] : f.p[3];
    DPOINT other = aboutStart ? f.p[3] : f.p[0];
    double alpha = VectorAngle(other.x - pivot.x, other.y - pivot.y);
    double beta = NormalizeRadians(sign == 1 ? alpha + angle.GetRadians() : alpha - angle.GetRadians());
    double cb = std::cos(beta);
    // Guards the division: with a zero cosine no factor can keep the width, and the points stay as
    // they are.
    if (cb != 0) {
        double k = std::cos(alpha) * 1000 / cb;
        auto rotate = [&](double by) {
            for (int i = 0; i < 4; ++i) {
                if ((aboutStart && i == 0) || (!aboutStart && i == 3))
                    continue;
                DPOINT d{f.p[i].x - pivot.x, f.p[i].y - pivot.y};
                DPOINT r = Rotated(d.x, d.y, by);
                f.p[i] = {r.x + pivot.x, r.y + pivot.y};
            }
        };
        // The curve is laid level, scaled about the pivot and then turned to its new direction.
        // The pivot point itself is skipped by the rotation and mapped onto itself by the scaling.
        rotate(-alpha);
        for (DPOINT& q : f.p)
            q = {(q.x - pivot.x) * k / 1000 + pivot.x, (q.y - pivot.y) * k / 1000 + pivot.y};
        rotate(beta);
    }
    f.Recompute();
    return true;
}

// Expresses a vertical move of one end as a tilt about the other, which keeps the width and
// carries the control points along. With the start at (0, 0), the end at (100, 0) and d 100, b is
// 100, g is 141.4 and c is 0.707, so the curve tilts by 45 degrees and its start lands on (0,
// 100).
void MoveVertically(FBezier& f, double d, bool start) {
    DPOINT fixed = start ? f.p[3] : f.p[0];
    DPOINT moving = start ? f.p[0] : f.p[3];
    double b = Distance(moving, fixed);
    DPOINT v{moving.x, moving.y + d};
    double g = Distance(v, fixed);
    // The law of cosines gives the angle at the fixed end between the old and the new position.
    // Rounding can lift the quotient just above 1, where acos would return NaN, hence the min.
    double c = std::min(1.0, (d * d - b * b - g * g) / (-2 * b * g));
    double phi = std::acos(c);
    // Rounding below -1 still makes phi NaN; that and a NaN distance leave the curve unchanged.
    if (std::isnan(d) || std::isnan(phi))
        return;
    Angle a;
    a.SetRadians(phi);
    // The signs fit a curve whose start lies to the left of its end: raising the start turns
    // clockwise about the end, raising the end turns counterclockwise about the start.
    if (start)
        f.TiltAboutEnd(a, d > 0 ? -1 : 1);
    else
        f.TiltAboutStart(a, d > 0 ? 1 : -1);
}
} // namespace

bool FBezier::TiltAboutStart(const Angle& angle, int sign) {
    return Tilt(*this, angle, sign, true);
}
bool FBezier::TiltAboutEnd(const Angle& angle, int sign) {
    return Tilt(*this, angle, sign, false);
}
void FBezier::MoveStartVertically(double d) {
    MoveVertically(*this, d, true);
}
void FBezier::MoveEndVertically(double d) {
    MoveVertically(*this, d, false);
}

// Halves the curve by taking midpoints three times over; m lies on the curve and is shared by both
// halves. The array a must not be the input itself, because in[3] is read after a[3] is written.
void SplitHalf(const DPOINT in[4], DPOINT a[4], DPOINT b[4]) {
    DPOINT p01 = Mid(in[0], in[1]), p12 = Mid(in[1], in[2]), p23 = Mid(in[2], in[3]);
    DPOINT p012 = Mid(p01, p12), p123 = Mid(p12, p23), m = Mid(p012, p123);
    a[0] = in[0], a[1] = p01, a[2] = p012, a[3] = m;
    b[0] = m, b[1] = p123, b[2] = p23, b[3] = in[3];
}

// Leaves the part from t to 1 in pts and puts the part from 0 to t in first, which must be a
// separate array. With x values 0, 0, 8, 8 and t 0.5, first gets 0, 0, 2, 4 and pts becomes 4, 6,
// 8, 8.
void SplitAt(DPOINT pts[4], double t, DPOINT first[4]) {
    double u = 1 - t;
    auto comb = [](double a, const DPOINT& p, double b, const DPOINT& q) {
        return DPOINT{a * p.x + b * q.x, a * p.y + b * q.y};
    };
    DPOINT B{u * u * u * pts[0].x + 3 * u * u * t * pts[1].x + 3 * u * t * t * pts[2].x + t * t * t * pts[3].x,
             u * u * u * pts[0].y + 3 * u * u * t * pts[1].y + 3 * u * t * t * pts[2].y + t * t * t * pts[3].y};
    first[0] = pts[0];
    first[1] = comb(u, pts[0], t, pts[1]);
    first[2] = {u * u * pts[0].x + 2 * u * t * pts[1].x + t * t * pts[2].x,
                u * u * pts[0].y + 2 * u * t * pts[1].y + t * t * pts[2].y};
    first[3] = B;
    DPOINT second1{u * u * pts[1].x + 2 * u * t * pts[2].x + t * t * pts[3].x,
                   u * u * pts[1].y + 2 * u * t * pts[2].y + t * t * pts[3].y};
    DPOINT second2 = comb(u, pts[2], t, pts[3]);
    // Written last, because the values above are computed from the old points. pts[3] ends both
    // the old curve and the remainder, so it stays.
    pts[0] = B, pts[1] = second1, pts[2] = second2;
}

// The true length lies between the chord and the control polygon, so a piece is halved until the
// two differ by no more than the tolerance. The tolerance applies to each piece, not to the sum,
// and must be positive and above rounding error, as nothing else ends the recursion.
double ArcLength(const DPOINT pts[4], double tolerance) {
    double polygon = Distance(pts[0], pts[1]) + Distance(pts[1], pts[2]) + Distance(pts[2], pts[3]);
    double chord = Distance(pts[0], pts[3]);
    if (polygon - chord <= tolerance)
        return polygon;
    DPOINT a[4], b[4];
    SplitHalf(pts, a, b);
    return ArcLength(a, tolerance) + ArcLength(b, tolerance);
}

namespace {
struct LengthSearch {
    double remaining; // set to 0 once reached
    double tolerance;
    // A piece at depth n covers 1/2^n of the parameter range, so parameter is the sum of those
    // shares for the pieces accepted so far, and consumed is their length.
    double parameter = 0, consumed = 0;
    int depth = 0;

    void Walk(const DPOINT pts[4]) {
        if (remaining == 0)
            return;
        double polygon = Distance(pts[0], pts[1]) + Distance(pts[1], pts[2]) + Distance(pts[2], pts[3]);
        double chord = Distance(pts[0], pts[3]);
        // Accepts a piece that is flat and does not overshoot the target. On an evenly spaced
        // straight line of length 8 with target 6, the whole is too long, the first half brings
        // consumed to 4 and parameter to 0.5, and the next quarter brings them to 6 and 0.75,
        // which ends the search.
        if (polygon - chord <= tolerance && remaining + tolerance >= consumed + polygon) {
            consumed += polygon;
            parameter += std::ldexp(1.0, -depth);
            if (std::fabs(consumed - remaining) <= tolerance)
                remaining = 0;
            return;
        }
        // A piece flat enough but longer than what is left is split further, down to the tolerance.
        if (depth > 40)
            return;
        DPOINT a[4], b[4];
        SplitHalf(pts, a, b);
        ++depth;
        Walk(a);
        // The second half comes after the first so that lengths add up from the start of the
        // curve, and it is skipped once the target is reached.
        if (remaining != 0)
            Walk(b);
        --depth;
    }
};
} // namespace

// On return length holds what the curve could not cover: a target of 10 on a straight line of 8
// returns 1 and leaves 2. A length or tolerance that is not positive returns 0 and leaves length
// unchanged.
double ParameterAtLength(const DPOINT points[4], int32_t& length, double tolerance) {
    if (length <= 0 || tolerance <= 0)
        return 0;
    // Short lengths are measured against the chord as it lies after rounding the start to whole units.
    double exact = Distance(points[0], points[3]);
    DPOINT rounded{std::round(points[0].x), std::round(points[0].y)};
    double difference = length < 3 ? exact - Distance(rounded, points[3]) : 0;
    LengthSearch search{length + difference, tolerance};
    search.Walk(points);
    length -= static_cast<int32_t>(std::lround(search.consumed - difference));
    return search.parameter;
}

FSlur::FSlur(const DPOINT points[4], int32_t m, int16_t sx, int16_t sy, int16_t ex, int16_t ey, double tip)
    : FBezier(points, m), startThickness{sx, sy}, endThickness{ex, ey}, tipWidth(tip) {
    // The thicknesses and the tip width are set only after the base is built, so the derived
    // values are computed here.
    Recompute();
}

FSlur::FSlur(const FBezier& curve, int16_t sx, int16_t sy, int16_t ex, int16_t ey, double tip)
    : FSlur(curve.p, curve.mode, sx, sy, ex, ey, tip) {}

void FSlur::Recompute() {
    // The inner curve runs backwards, from the end to the start, so that the outline can go out
    // along p and return along q.
    q[0] = p[3], q[1] = p[2], q[2] = p[1], q[3] = p[0];
    double chord = Kept(VectorAngle(p[3].x - p[0].x, p[3].y - p[0].y));
    double startLeg = Kept(VectorAngle(p[1].x - p[0].x, p[1].y - p[0].y));
    double endLeg = Kept(VectorAngle(p[2].x - p[3].x, p[2].y - p[3].y));
    // Compares the first leg with the chord: less than half a turn counterclockwise means that the
    // curve bulges to the left of its direction. A leg exactly along the chord counts as left too.
    bendsLeft = NormalizeRadians(startLeg - chord) < Pi;
    double sx = startThickness[0], sy = startThickness[1], ex = endThickness[0], ey = endThickness[1];
    // Thickness is given relative to the chord. Flipping y for a left bend makes a positive value
    // move the inner control points from the bulge towards the chord.
    if (bendsLeft)
        sy = -sy, ey = -ey;
    DPOINT s = Rotated(sx, sy, chord), e = Rotated(ex, ey, chord);
    q[2] = {q[2].x + s.x, q[2].y + s.y};
    q[1] = {q[1].x + e.x, q[1].y + e.y};
    double h = (bendsLeft ? 1 : -1) * 90 * TwoPi / 360;
    double startTip, endTip;
    // Each tip is set at a right angle to the leg at its end, on the inner side. A negative start
    // thickness puts the inner curve on the other side, so both tips switch with it.
    if (startThickness[1] < 0) {
        startTip = Kept(startLeg + h), endTip = Kept(endLeg - h);
    } else {
        startTip = Kept(startLeg - h), endTip = Kept(endLeg + h);
    }
    DPOINT ts = Rotated(tipWidth, 0, startTip), te = Rotated(tipWidth, 0, endTip);
    q[3] = {q[3].x + ts.x, q[3].y + ts.y};
    q[0] = {q[0].x + te.x, q[0].y + te.y};
    Angle a;
    a.SetRadians(startTip);
    startTipAngle = a.Raw();
    a.SetRadians(endTip);
    endTipAngle = a.Raw();
    a.SetRadians(chord);
    chordAngle = a.Raw();
}

int32_t FSlur::Flatten(DPointList& points) const {
    EGraphicsContext* context = CurrentContext();
    if (!context)
        return 0;
    FBezier inner(q, BezierMode::Absolute);
    return context->FlattenCurveAlt(*this, points) + context->FlattenCurveAlt(inner, points);
}

void FSlur::SetTipWidth(double w) {
    // The end points of the inner curve depend on this width, so they have to be derived again.
    tipWidth = w;
    Recompute();
}

void FSlur::GetOuterPoints(DPOINT out[4]) const {
    std::copy(p, p + 4, out);
}

void FSlur::GetInnerPoints(DPOINT out[4]) const {
    std::copy(q, q + 4, out);
}

void FSlur::AppendOutline(ePolyCurve& path) const {
    // On a path that already has steps no move is added, so its last point should be p[0] for the
    // outline to start there.
    if (path.GetCount() == 0)
        path.MoveTo(p[0]);
    path.CurveTo(p[1], p[2], p[3]);
    // This line and the last one are the two tips; with a tip width of 0 they have no length.
    path.LineTo(q[0]);
    path.CurveTo(q[1], q[2], q[3]);
    path.LineTo(p[0]);
}

void FSlur::DrawSlur() const {
    // In bounds-only mode the drawing is skipped, but the extent of the outer curve is still
    // recorded below.
    if (!GetGState().boundsOnly)
        if (EGraphicsContext* context = CurrentContext())
            context->SlurAlt(*this);
    AddBezierBounds(p);
}

bool ePolyCurve::Append(const DRAW_OP& op) {
    int n = ops.GetSize();
    if (!ops.SetSize(n + 1))
        return false;
    ops[n] = op;
    return true;
}

bool ePolyCurve::StartAt(const DPOINT& pt) {
    Clear();
    return MoveTo(pt);
}

// A curve step ends at its third point, the others at their first. An empty path gives (0, 0),
// which cannot be told from a real end at the origin.
DPOINT ePolyCurve::GetLastPoint() const {
    int n = ops.GetSize();
    if (n == 0)
        return {0, 0};
    const DRAW_OP& op = ops[n - 1];
    return op.op == DrawOp::Curve ? op.pt[2] : op.pt[0];
}

// A move straight after another replaces it, so repeated moves leave one step holding the last
// position.
bool ePolyCurve::MoveTo(const DPOINT& pt) {
    int n = ops.GetSize();
    if (n > 0 && ops[n - 1].op == DrawOp::Move) {
        ops[n - 1].pt[0] = pt;
        return true;
    }
    return Append({DrawOp::Move, {pt, {}, {}}});
}

bool ePolyCurve::LineTo(const DPOINT& pt) {
    return Append({DrawOp::Line, {pt, {}, {}}});
}

bool ePolyCurve::CurveTo(const DPOINT& c1, const DPOINT& c2, const DPOINT& e) {
    // A curve step stores no start point; it begins where the previous step ended, so an empty
    // path is refused.
    if (ops.GetSize() == 0)
        return false;
    return Append({DrawOp::Curve, {c1, c2, e}});
}

// p[0] is used only on an empty path. Otherwise the curve continues from the path's last point,
// whatever p[0] is.
bool ePolyCurve::AppendBezier(const FBezier& f) {
    if (ops.GetSize() == 0)
        MoveTo(f.p[0]);
    return CurveTo(f.p[1], f.p[2], f.p[3]);
}

void ePolyCurve::GetBounds(DRECT& r) const {
    int n = ops.GetSize();
    if (n == 0)
        return;
    int first = 0;
    // A leading move restarts r from its point; without one, r is extended from what the caller
    // put in it. An empty path leaves r untouched. Control points count, so the box can exceed the
    // curve.
    if (ops[0].op == DrawOp::Move) {
        r = {ops[0].pt[0].x, ops[0].pt[0].y, ops[0].pt[0].x, ops[0].pt[0].y};
        first = 1;
    }
    for (int i = first; i < n; ++i) {
        int points = ops[i].op == DrawOp::Curve ? 3 : 1;
        for (int j = 0; j < points; ++j) {
            const DPOINT& q = ops[i].pt[j];
            r.left = std::min(r.left, q.x);
            r.right = std::max(r.right, q.x);
            r.top = std::max(r.top, q.y);
            r.bottom = std::min(r.bottom, q.y);
        }
    }
}

void ePolyCurve::Offset(double dx, double dy) {
    for (int i = 0; i < ops.GetSize(); ++i) {
        int points = ops[i].op == DrawOp::Curve ? 3 : 1;
        for (int j = 0; j < points; ++j)
            ops[i].pt[j] = {ops[i].pt[j].x + dx, ops[i].pt[j].y + dy};
    }
}

// Returns the index of the last step left, so move, line, move, move is cut to two steps and gives
// 1. The result is 0 both for one step left and for none.
int32_t ePolyCurve::TrimTrailingMoves() {
    int n = ops.GetSize();
    while (n > 0 && ops[n - 1].op == DrawOp::Move)
        --n;
    ops.SetSize(n);
    return n > 0 ? n - 1 : 0;
}
