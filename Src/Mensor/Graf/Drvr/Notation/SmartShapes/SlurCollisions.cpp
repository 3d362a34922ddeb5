// A slur's curve reshaped clear of what lies under it: obstacle points from the boxes of its entries, their hull
// beyond the chord, the chord's slope limited, then the ends lifted or the control points raised until no obstacle
// lies beyond the curve.
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeDrawContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Segments of the flattened curve in the clearance test.
constexpr int kSlurFlattenSegments = 64;
constexpr int kSlurRaiseRounds = 10;

int32_t RoundSlurCoord(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The obstacle box coordinate in whole MVPU at 100 percent.
int32_t SlurBoxCoord(int32_t v, float scale) {
    const double unscaled = scale != 0 ? std::lround(static_cast<double>(v) * 100 / scale) : v;
    return RoundSlurCoord(unscaled / kHiResPerMVPU);
}

bool SlurPointsInXOrder(const SCVLIST<EPOINT>& list) {
    for (int i = 1; i < list.GetSize(); ++i)
        if (list[i - 1].x > list[i].x)
            return false;
    return true;
}

int CompareSlurPointsByX(const void* a, const void* b) {
    const int32_t ax = static_cast<const EPOINT*>(a)->x, bx = static_cast<const EPOINT*>(b)->x;
    return ax < bx ? -1 : ax > bx ? 1 : 0;
}

// Turns every point of the curve about the centre by the angle (radians, counter-clockwise, y up).
void TurnSlurCurve(FBezier& curve, const DPOINT& centre, double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    for (DPOINT& q : curve.p) {
        const double dx = q.x - centre.x, dy = q.y - centre.y;
        q = DPOINT{centre.x + dx * c - dy * s, centre.y + dx * s + dy * c};
    }
    curve.Recompute();
}

// Moves one end vertically by d, turning and scaling the curve about the other end: its horizontal extent stays.
void MoveSlurEnd(FBezier& curve, double d, bool start) {
    if (d == 0)
        return;
    const DPOINT fixed = start ? curve.p[3] : curve.p[0];
    const DPOINT moving = start ? curve.p[0] : curve.p[3];
    const double ax = moving.x - fixed.x, ay = moving.y - fixed.y;
    const double bx = ax, by = ay + d;
    const double n = ax * ax + ay * ay;
    if (n == 0) {
        curve.p[start ? 0 : 3].y += d;
        return;
    }
    // The similarity that takes (moving - fixed) to (moving + d - fixed): multiply by b / a as complex numbers.
    const double re = (bx * ax + by * ay) / n, im = (by * ax - bx * ay) / n;
    for (DPOINT& q : curve.p) {
        const double qx = q.x - fixed.x, qy = q.y - fixed.y;
        q = DPOINT{fixed.x + qx * re - qy * im, fixed.y + qx * im + qy * re};
    }
    curve.Recompute();
}

void FlattenSlurCurve(const FBezier& curve, std::vector<DPOINT>& out) {
    out.clear();
    const DPOINT* p = curve.p;
    for (int i = 0; i <= kSlurFlattenSegments; ++i) {
        const double t = static_cast<double>(i) / kSlurFlattenSegments, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(DPOINT{a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
                             a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y});
    }
}

double GreatestSlurDepth(const SCVLIST<SlurIntrusion>& found, double* atX) {
    double depth = 0;
    for (int i = 0; i < found.GetSize(); ++i)
        if (found[i].depth > depth) {
            depth = found[i].depth;
            if (atX)
                *atX = found[i].x;
        }
    return depth;
}

// The convex hull of points sorted by x (collinear points left out), in x order.
std::vector<EPOINT> SlurHull(const std::vector<EPOINT>& points) {
    const size_t n = points.size();
    if (n < 3)
        return points;
    auto cross = [](const EPOINT& o, const EPOINT& a, const EPOINT& b) {
        return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
    };
    std::vector<EPOINT> hull(2 * n);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = n - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k > 1 ? k - 1 : k);
    std::stable_sort(hull.begin(), hull.end(), [](const EPOINT& a, const EPOINT& b) { return a.x < b.x; });
    return hull;
}

// The lowest curve over the chord that clears the points: the control points keep their places along the chord and
// rise each on its own, so that the peak leans toward the highest point and stands just clear of it, the heights of
// the contour the least. False (the curve unchanged) when the controls do not lie in order over the chord.
constexpr double kSlurFitSteepest = 3;
constexpr double kSlurFitFloor = 0.6;
// What leaning the curve and moving its controls cost against its height (page units).
constexpr double kSlurFitLeanCost = 4;
constexpr double kSlurFitMoveCost = 8;
// The lean is looked for on a coarse row first, then narrowed around the best of it until the bracket is this narrow.
constexpr double kSlurFitLeans[] = {-1, -0.5, 0, 0.5, 1};
constexpr double kSlurFitLeanPrecision = 1.0 / 512;
// Newton's steps for a curve parameter: far more than it takes (it converges in a handful).
constexpr int kSlurParameterSteps = 32;
constexpr double kSlurParameterPrecision = 1e-9;

struct SlurFrame {
    DPOINT origin, along, across;
    double length = 0;
    DPOINT Local(const DPOINT& q) const {
        const double dx = q.x - origin.x, dy = q.y - origin.y;
        return DPOINT{dx * along.x + dy * along.y, dx * across.x + dy * across.y};
    }
    DPOINT Page(double x, double y) const {
        return DPOINT{origin.x + x * along.x + y * across.x, origin.y + x * along.y + y * across.y};
    }
};

double SlurBernstein1(double t) {
    return 3 * (1 - t) * (1 - t) * t;
}
double SlurBernstein2(double t) {
    return 3 * (1 - t) * t * t;
}

// The curve parameter at a distance along the chord (the controls' distances in order, so x grows with t): Newton's
// steps from the chord's own proportion, held inside the bracket the steps have narrowed.
double SlurParameterAt(double x, double a1, double a2, double length) {
    double lo = 0, hi = 1, t = std::clamp(x / length, 0.0, 1.0);
    for (int i = 0; i < kSlurParameterSteps; ++i) {
        const double u = 1 - t;
        const double error = SlurBernstein1(t) * a1 + SlurBernstein2(t) * a2 + t * t * t * length - x;
        if (std::abs(error) < kSlurParameterPrecision)
            break;
        (error < 0 ? lo : hi) = t;
        const double slope = 3 * (u * u * a1 + 2 * u * t * (a2 - a1) + t * t * (length - a2));
        const double next = slope > 0 ? t - error / slope : (lo + hi) / 2;
        t = next > lo && next < hi ? next : (lo + hi) / 2;
    }
    return t;
}

// The highest point over the chord of the curve whose controls stand h1 and h2 above it: where its slope is zero.
double SlurPeak(double h1, double h2) {
    // The slope over 3 is a + b t + c t^2.
    const double a = h1, b = 2 * (h2 - h1) - 2 * h1, c = h1 - 2 * (h2 - h1) - h2;
    const auto height = [&](double t) { return SlurBernstein1(t) * h1 + SlurBernstein2(t) * h2; };
    double peak = std::max(height(0.5), 0.0);
    const auto consider = [&](double t) {
        if (t > 0 && t < 1)
            peak = std::max(peak, height(t));
    };
    if (std::abs(c) < 1e-12) {
        if (b != 0)
            consider(-a / b);
    } else if (const double d = b * b - 4 * a * c; d >= 0) {
        const double root = std::sqrt(d);
        consider((-b + root) / (2 * c));
        consider((-b - root) / (2 * c));
    }
    return peak;
}

bool FitSlurClear(FBezier& curve, const std::vector<EPOINT>& points, int32_t dir) {
    SlurFrame f;
    f.origin = curve.p[0];
    const double cx = curve.p[3].x - curve.p[0].x, cy = curve.p[3].y - curve.p[0].y;
    f.length = std::hypot(cx, cy);
    if (f.length == 0)
        return false;
    f.along = DPOINT{cx / f.length, cy / f.length};
    f.across = DPOINT{-f.along.y * dir, f.along.x * dir};
    const DPOINT c1 = f.Local(curve.p[1]), c2 = f.Local(curve.p[2]);
    if (!(c1.x > 0 && c1.x <= c2.x && c2.x < f.length))
        return false;
    std::vector<DPOINT> local;
    for (const EPOINT& q : points) {
        const DPOINT l = f.Local(DPOINT{double(q.x), double(q.y)});
        if (l.x > 0 && l.x < f.length && l.y > 0)
            local.push_back(l);
    }
    if (local.empty())
        return false;
    // The curve may come down to part of the contour's heights where nothing stands under it.
    const double floor1 = std::max(c1.y, 0.0) * kSlurFitFloor, floor2 = std::max(c2.y, 0.0) * kSlurFitFloor;
    // Places of the controls along the chord: the contour's own, and nearer to or further from their ends.
    const double firstPlaces[] = {c1.x / f.length, 0.1, 0.2, 0.3, 0.4};
    const double secondPlaces[] = {c2.x / f.length, 0.9, 0.8, 0.7, 0.6};
    double bestScore = HUGE_VAL;
    DPOINT best1 = c1, best2 = c2;
    std::vector<double> b1(local.size()), b2(local.size());
    for (const double place1 : firstPlaces)
        for (const double place2 : secondPlaces) {
            const double a1 = place1 * f.length, a2 = place2 * f.length;
            if (!(a1 > 0 && a1 <= a2 && a2 < f.length))
                continue;
            for (size_t j = 0; j < local.size(); ++j) {
                const double t = SlurParameterAt(local[j].x, a1, a2, f.length);
                b1[j] = SlurBernstein1(t), b2[j] = SlurBernstein2(t);
            }
            const double moved = (std::abs(a1 - c1.x) + std::abs(a2 - c2.x)) / f.length;
            // The curve of a lean (the second control's height over the first's, from 1/steepest to steepest): as
            // low as clears every point, one unit more than each for the rounding of the drawn curve; its score.
            const auto score = [&](double lean, double& h1) {
                const double r = std::pow(kSlurFitSteepest, lean);
                h1 = std::max(floor1, floor2 / r);
                for (size_t j = 0; j < local.size(); ++j)
                    h1 = std::max(h1, (local[j].y + 1) / (b1[j] + r * b2[j]));
                // Of curves about as low, the one nearest the contour's even shape.
                return SlurPeak(h1, r * h1) + kSlurFitLeanCost * std::abs(lean) + kSlurFitMoveCost * moved;
            };
            const auto keep = [&](double lean) {
                double h1 = 0;
                const double value = score(lean, h1);
                if (value < bestScore)
                    bestScore = value, best1 = DPOINT{a1, h1},
                    best2 = DPOINT{a2, std::pow(kSlurFitSteepest, lean) * h1};
                return value;
            };
            // The best of the coarse row, then a golden-section search between its neighbours.
            size_t k = 0;
            double coarse = HUGE_VAL;
            for (size_t i = 0; i < std::size(kSlurFitLeans); ++i)
                if (const double value = keep(kSlurFitLeans[i]); value < coarse)
                    coarse = value, k = i;
            double lo = kSlurFitLeans[k > 0 ? k - 1 : k],
                   hi = kSlurFitLeans[k + 1 < std::size(kSlurFitLeans) ? k + 1 : k];
            const double golden = (std::sqrt(5.0) - 1) / 2;
            double x1 = hi - golden * (hi - lo), x2 = lo + golden * (hi - lo);
            double v1 = keep(x1), v2 = keep(x2);
            while (hi - lo > kSlurFitLeanPrecision) {
                if (v1 < v2) {
                    hi = x2, x2 = x1, v2 = v1;
                    x1 = hi - golden * (hi - lo);
                    v1 = keep(x1);
                } else {
                    lo = x1, x1 = x2, v1 = v2;
                    x2 = lo + golden * (hi - lo);
                    v2 = keep(x2);
                }
            }
        }
    curve.p[1] = f.Page(best1.x, best1.y);
    curve.p[2] = f.Page(best2.x, best2.y);
    curve.Recompute();
    return true;
}

// How far out the curve reaches on its side (page y times the direction).
double SlurOuterReach(const FBezier& curve, int32_t dir) {
    std::vector<DPOINT> line;
    FlattenSlurCurve(curve, line);
    double reach = -HUGE_VAL;
    for (const DPOINT& q : line)
        reach = std::max(reach, dir * q.y);
    return reach;
}

} // namespace

bool SlurClearanceTest(const FBezier& curve, const EPOINT* points, int32_t count, int32_t dir,
                       SCVLIST<SlurIntrusion>* found) {
    if (found)
        found->SetSize(0);
    std::vector<DPOINT> line;
    FlattenSlurCurve(curve, line);
    bool clear = true;
    for (int32_t i = 0; i < count; ++i) {
        const double x = points[i].x, y = points[i].y;
        for (size_t s = 0; s + 1 < line.size(); ++s) {
            const double xa = line[s].x, ya = line[s].y, xb = line[s + 1].x, yb = line[s + 1].y;
            if (x < std::min(xa, xb) || x > std::max(xa, xb))
                continue;
            const double fa = dir * (y - ya), fb = dir * (y - yb);
            if (fa <= 0 && fb <= 0)
                break;
            if (!found && fa > 0 && fb > 0)
                return false;
            const double rise = dir * (yb - ya);
            if ((xb - xa) * fa > (x - xa) * rise) {
                if (!found)
                    return false;
                clear = false;
                found->Append(SlurIntrusion{x, xb == xa ? fa : fa - (x - xa) * rise / (xb - xa)});
            }
            break;
        }
    }
    return clear;
}

void SSDRAWCONTEXT_SLUR::AddObstacleBox(int32_t obstacleKind, const EHRECT& box, const float scale[2], bool atEnd) {
    if (IsEmptyRect(box))
        return;
    const DOCOPTIONBLOCK& o = GetDocOptions();
    int32_t m = atEnd ? 0 : o.slurObstacleClearance;
    if (obstacleKind == SlurObstacle::Accidental)
        m = o.slurAccidentalClearance;
    const int32_t l = SlurBoxCoord(box.left, scale[0]), r = SlurBoxCoord(box.right, scale[0]);
    const int32_t t = SlurBoxCoord(box.top, scale[1]), b = SlurBoxCoord(box.bottom, scale[1]);
    if (obstacleKind == SlurObstacle::Stem) {
        const int32_t middle = (l + r) / 2;
        contour.Append(EPOINT{middle, t + m});
        contour.Append(EPOINT{middle, b - m});
        return;
    }
    const EPOINT corners[] = {{l - m, t}, {l, t + m}, {r + m, t}, {r, t + m},
                              {r + m, b}, {r, b - m}, {l - m, b}, {l, b - m}};
    for (const EPOINT& point : corners)
        contour.Append(point);
}

void SSDRAWCONTEXT_SLUR::AddContourEnds(const EPOINT& start, const EPOINT& end) {
    if (!SlurPointsInXOrder(contour))
        contour.Sort(CompareSlurPointsByX);
    for (int i = contour.GetSize() - 1; i >= 0; --i)
        if (!(contour[i].x > start.x && contour[i].x < end.x))
            contour.RemoveAt(i);
    contour.InsertAt(0, 1, &start);
    contour.Append(end);
}

bool SSDRAWCONTEXT_SLUR::AvoidCollisions(FBezier& curve) {
    const int n = contour.GetSize();
    if (n <= 1)
        return false;
    const int32_t dir = direction == 0 ? 1 : direction;
    const EPOINT start = contour[0], end = contour[n - 1];
    std::vector<EPOINT> work;
    work.reserve(static_cast<size_t>(2 * n + 1));
    work.push_back(start);
    for (int i = 1; i + 1 < n; ++i) {
        const EPOINT& p = contour[i];
        const double cross = static_cast<double>(end.x - start.x) * (p.y - start.y) -
                             static_cast<double>(p.x - start.x) * (end.y - start.y);
        if (p.x >= start.x && p.x <= end.x && dir * cross > 0)
            work.push_back(p);
    }
    work.push_back(end);
    // The obstacles themselves, before their mirrored copies join them.
    const std::vector<EPOINT> real(work.begin() + 1, work.end() - 1);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const size_t k = work.size();
    if (o.slurSymmetry != 0 && end.x != start.x) {
        const double s = o.slurSymmetry / 10000.0;
        for (size_t i = 1; i + 1 < k; ++i) {
            const EPOINT p = work[i];
            const double f = static_cast<double>(p.x - start.x) * (end.y - start.y) / (end.x - start.x);
            work.push_back(EPOINT{start.x + end.x - p.x, end.y + RoundSlurCoord(s * (p.y - start.y - f) - f)});
        }
    }
    std::stable_sort(work.begin(), work.end(), [](const EPOINT& a, const EPOINT& b) { return a.x < b.x; });
    work.erase(std::unique(work.begin(), work.end(),
                           [](const EPOINT& a, const EPOINT& b) { return a.x == b.x && a.y == b.y; }),
               work.end());
    const std::vector<EPOINT> hull = SlurHull(work);
    if (hull.size() <= 2)
        return false;
    const auto g = static_cast<int32_t>(hull.size());
    LimitAngle(curve, dir);
    SCVLIST<SlurIntrusion> found;
    const auto r = static_cast<int32_t>(real.size());
    if (SlurClearanceTest(curve, real.data(), r, dir, &found))
        return true;
    if (FitClear(curve, real, dir, found))
        return true;
    SlurClearanceTest(curve, hull.data(), g, dir, &found);
    if (o.slurRaiseControlsFirst) {
        if (!RaiseControls(curve, hull.data(), g, dir, found))
            LiftEnds(curve, hull.data(), g, dir, found);
    } else if (!LiftEnds(curve, hull.data(), g, dir, found)) {
        RaiseControls(curve, hull.data(), g, dir, found);
    }
    return true;
}

namespace {

// The height of a slur end moved off the staff lines (page y), the staff's top line at origin.
double SlurEndOffLines(const StaffSpec& staff, double y, int32_t origin, int32_t dir) {
    const int32_t clearance = GetDocOptions().slurStaffLineClearance;
    const int32_t rel = RoundSlurCoord(y - origin);
    const int lines = staff.GetLineCount();
    for (int i = 0; i < lines; ++i) {
        const int32_t line = staff.GetLineOffsetMVPU(i);
        if (std::abs(rel - line) < clearance)
            return origin + line + (dir < 0 ? -clearance : clearance);
    }
    return origin + rel;
}

// Both ends of the curve off the staff lines, moved as one when they move alike.
void MoveSlurEndsOffLines(FBezier& curve, const SSDRAWCONTEXT_SLUR& context, int32_t dir) {
    if (!GetDocOptions().slurAvoidStaffLines)
        return;
    const double d0 = SlurEndOffLines(context.startStaff, curve.p[0].y, context.startOriginY, dir) - curve.p[0].y;
    const double d3 = SlurEndOffLines(context.endStaff, curve.p[3].y, context.endOriginY, dir) - curve.p[3].y;
    if (d0 != d3) {
        MoveSlurEnd(curve, d0, true);
        MoveSlurEnd(curve, d3, false);
    } else if (d0 != 0) {
        curve.Translate(0, d0);
    }
}

} // namespace

bool SSDRAWCONTEXT_SLUR::FitClear(FBezier& curve, const std::vector<EPOINT>& points, int32_t dir,
                                  const SCVLIST<SlurIntrusion>& found) {
    FBezier fitted = curve;
    if (!FitSlurClear(fitted, points, dir))
        return false;
    // An obstacle close to an end asks for a steep rise there: that end lifted toward it (as far as an end may be)
    // may give a lower curve.
    double deepestX = curve.p[3].x;
    const double depth = GreatestSlurDepth(found, &deepestX);
    const bool nearStart = deepestX - curve.p[0].x < curve.p[3].x - deepestX;
    FBezier lifted = curve;
    const double lift = std::min(depth, GetDocOptions().slurEndLiftLimit / static_cast<double>(kHiResPerMVPU));
    MoveSlurEnd(lifted, dir * lift, nearStart);
    MoveSlurEndsOffLines(lifted, *this, dir);
    const auto count = static_cast<int32_t>(points.size());
    const bool fittedClear = SlurClearanceTest(fitted, points.data(), count, dir, nullptr);
    const bool liftedClear =
        FitSlurClear(lifted, points, dir) && SlurClearanceTest(lifted, points.data(), count, dir, nullptr);
    // The lifted end is kept only when it saves half a space of height.
    constexpr double kLiftSaving = 12;
    if (liftedClear && (!fittedClear || SlurOuterReach(lifted, dir) < SlurOuterReach(fitted, dir) - kLiftSaving))
        curve = lifted;
    else if (fittedClear)
        curve = fitted;
    else
        return false;
    return true;
}

void SSDRAWCONTEXT_SLUR::LimitAngle(FBezier& curve, int32_t dir) {
    const double a = std::atan2(curve.p[3].y - curve.p[0].y, curve.p[3].x - curve.p[0].x) * 180 / Pi;
    const double m = GetDocOptions().slurMaxAngle / 100.0;
    if (m < a && a < 180 - m)
        TurnSlurCurve(curve, dir > 0 ? curve.p[3] : curve.p[0], -(a - m) * Pi / 180);
    else if (m - 180 < a && a < -m)
        TurnSlurCurve(curve, dir < 1 ? curve.p[3] : curve.p[0], (-a - m) * Pi / 180);
    else
        return;
    MoveSlurEndsOffLines(curve, *this, dir);
}

bool SSDRAWCONTEXT_SLUR::LiftEnds(FBezier& curve, const EPOINT* points, int32_t count, int32_t dir,
                                  SCVLIST<SlurIntrusion>& found) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    const double limit = o.slurEndLiftLimit / static_cast<double>(kHiResPerMVPU);
    DPOINT* p = curve.p;
    const double t = p[0].y + dir * limit, v = p[3].y + dir * limit;
    double g = p[3].x;
    double h = GreatestSlurDepth(found, &g);
    const double w = dir * (p[3].y - p[0].y);
    const double factor = g != p[3].x ? (p[3].x - p[0].x) / (p[3].x - g) : 1;
    auto liftEnd = [&](bool start, double amount) {
        const DPOINT& end = start ? p[0] : p[3];
        const int32_t origin = start ? startOriginY : endOriginY;
        double target = end.y + dir * amount;
        if (o.slurAvoidStaffLines)
            target = SlurEndOffLines(start ? startStaff : endStaff, target, origin, dir);
        MoveSlurEnd(curve, target - end.y, start);
    };
    if (h != 0 && w > 0) {
        h = std::min(h * factor, w);
        if (!o.slurRaiseControlsFirst)
            h = std::min(h, dir * (t - p[0].y));
        if (h != 0)
            liftEnd(true, h);
    } else if (h != 0 && w < 0) {
        h = std::min(h * factor, -w);
        if (!o.slurRaiseControlsFirst)
            h = std::min(h, dir * (v - p[3].y));
        if (h != 0)
            liftEnd(false, h);
    }
    if (SlurClearanceTest(curve, points, count, dir, &found))
        return true;
    const double b = GreatestSlurDepth(found, nullptr);
    if (b != 0) {
        double a0 = b, a3 = b;
        if (!o.slurRaiseControlsFirst) {
            a0 = std::max(0.0, std::min(b, dir * (t - p[0].y)));
            a3 = std::max(0.0, std::min(b, dir * (v - p[3].y)));
        }
        if (a0 == 0 && a3 == 0)
            return false;
        if (a0 != a3) {
            MoveSlurEnd(curve, dir * a0, true);
            MoveSlurEnd(curve, dir * a3, false);
        } else {
            curve.Translate(0, dir * a0);
        }
        MoveSlurEndsOffLines(curve, *this, dir);
    }
    return SlurClearanceTest(curve, points, count, dir, &found);
}

bool SSDRAWCONTEXT_SLUR::RaiseControls(FBezier& curve, const EPOINT* points, int32_t count, int32_t dir,
                                       SCVLIST<SlurIntrusion>& found) {
    const DOCOPTIONBLOCK& o = GetDocOptions();
    DPOINT* p = curve.p;
    auto length = [](const DPOINT& a, const DPOINT& b) { return std::hypot(b.x - a.x, b.y - a.y); };
    // Angles of directions seen from an end, measured into the slur's side (toward the other end).
    auto angleFromStart = [&](double x, double y) { return std::atan2(dir * (y - p[0].y), x - p[0].x); };
    auto angleFromEnd = [&](double x, double y) { return std::atan2(dir * (y - p[3].y), p[3].x - x); };
    bool turned = false;
    const double startTangent = angleFromStart(p[1].x, p[1].y);
    for (int32_t i = 0; i < count; ++i)
        if (points[i].x > p[0].x && angleFromStart(points[i].x, points[i].y) > startTangent) {
            const double a = angleFromStart(points[i].x, points[i].y), len = length(p[0], p[1]);
            p[1] = DPOINT{p[0].x + len * std::cos(a), p[0].y + dir * len * std::sin(a)};
            turned = true;
            break;
        }
    const double endTangent = angleFromEnd(p[2].x, p[2].y);
    for (int32_t i = count - 1; i >= 0; --i)
        if (points[i].x < p[3].x && angleFromEnd(points[i].x, points[i].y) > endTangent) {
            const double a = angleFromEnd(points[i].x, points[i].y), len = length(p[3], p[2]);
            p[2] = DPOINT{p[3].x - len * std::cos(a), p[3].y + dir * len * std::sin(a)};
            turned = true;
            break;
        }
    if (turned && SlurClearanceTest(curve, points, count, dir, &found))
        return true;
    const double left = std::min(p[0].x, p[3].x), right = std::max(p[0].x, p[3].x);
    if (p[1].x < left || p[1].x > right)
        p[1].x = p[0].x;
    if (p[2].x < left || p[2].x > right)
        p[2].x = p[3].x;
    const double chord = length(p[0], p[3]);
    const double stiffness = o.slurControlLiftRelative ? chord * o.slurControlLiftPercent / 10000.0
                                                       : o.slurControlLiftLimit / static_cast<double>(kHiResPerMVPU);
    const double cap1 = p[1].y + dir * stiffness, cap2 = p[2].y + dir * stiffness;
    auto capped = [&](double amount, double y, double cap) {
        return o.slurRaiseControlsFirst ? std::min(amount, dir * (cap - y)) : amount;
    };
    const double chordAngle = std::atan2(dir * (p[3].y - p[0].y), p[3].x - p[0].x);
    const double overStart = angleFromStart(p[1].x, p[1].y) - chordAngle;
    const double overEnd = angleFromEnd(p[2].x, p[2].y) + chordAngle;
    const double w = Pi - (overStart + overEnd);
    if (w <= 0 || std::sin(w) == 0) {
        for (int round = 0; round < kSlurRaiseRounds; ++round) {
            const double big = GreatestSlurDepth(found, nullptr);
            if (big == 0)
                break;
            const double rise1 = capped(4 * big / 3, p[1].y, cap1), rise2 = capped(4 * big / 3, p[2].y, cap2);
            if (rise1 <= 0 && rise2 <= 0)
                break;
            if (rise1 > 0)
                p[1].y += dir * rise1;
            if (rise2 > 0)
                p[2].y += dir * rise2;
            if (SlurClearanceTest(curve, points, count, dir, &found))
                return true;
        }
        return false;
    }
    // The apex where the two tangents meet, by the law of sines.
    double dStart = chord * std::sin(overEnd) / std::sin(w), dEnd = chord * std::sin(overStart) / std::sin(w);
    const double startLeg = length(p[0], p[1]);
    DPOINT apex = startLeg != 0 ? DPOINT{p[0].x + (p[1].x - p[0].x) * dStart / startLeg,
                                         p[0].y + (p[1].y - p[0].y) * dStart / startLeg}
                                : p[0];
    for (int round = 0; round < kSlurRaiseRounds; ++round) {
        if (length(p[0], p[1]) > dStart)
            p[1] = apex;
        if (length(p[3], p[2]) > dEnd)
            p[2] = apex;
        const double big = GreatestSlurDepth(found, nullptr);
        const double m = 4 * big / 3;
        const double l1 = length(p[0], p[1]), l2 = length(p[3], p[2]);
        double apexRise = 0, rise1 = 0, rise2 = 0;
        if (l1 * dEnd >= l2 * dStart) {
            apexRise = l1 != 0 ? m * dStart / l1 : m;
            rise1 = m;
            rise2 = dEnd != 0 ? l2 * apexRise / dEnd : m;
        } else {
            apexRise = l2 != 0 ? dEnd * m / l2 : 0;
            rise2 = m;
            rise1 = dStart != 0 ? l1 * apexRise / dStart : m;
        }
        rise1 = capped(rise1, p[1].y, cap1);
        rise2 = capped(rise2, p[2].y, cap2);
        if (rise1 <= 0 && rise2 <= 0)
            break;
        if (rise1 > 0)
            p[1].y += dir * rise1;
        if (rise2 > 0)
            p[2].y += dir * rise2;
        apex.y += dir * apexRise;
        dEnd = length(apex, p[3]);
        dStart = length(apex, p[0]);
        if (SlurClearanceTest(curve, points, count, dir, &found))
            return true;
    }
    return false;
}
