/*
 * Tests the segments, ellipses and boxes of a shape against a point, a horizontal line, a vertical
 * line or a rectangle. Segment ends are rounded to whole units first, and boxes arrive in hi-res
 * units, 64 to one. For a filled point test a segment gives no answer of its own: it adds to
 * crossings, and ShapeRenderer::FillPath clears that count before a path and reads its parity
 * afterwards. The vertical line and rectangle tests stop looking once found is set.
 */
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int32_t HitRound(double v) {
    return static_cast<int32_t>(std::lround(v));
}
// For example, 96 is 1.5 units and becomes 2.
int32_t HiResToMvpu(int32_t v) {
    return HitRound(v / 64.0);
}
// The x where the segment crosses level y, in int arithmetic truncating toward zero.
int32_t CrossingX(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t y) {
    // The wide product avoids overflow. Callers must rule out y1 == y2, which would divide by
    // zero. From (0, 0) to (10, 4), level 3 gives 30 / 4, so 7.
    return x1 + static_cast<int32_t>(int64_t{y - y1} * (x2 - x1) / (y2 - y1));
}

} // namespace

bool HITPOINTSTUFF::Contains(const RECT& r) const {
    return std::min(r.left, r.right) <= px && px <= std::max(r.left, r.right) && std::min(r.top, r.bottom) <= py &&
           py <= std::max(r.top, r.bottom);
}

bool HITPOINTSTUFF::TestSegment(int16_t instruction, double dx1, double dy1, double dx2, double dy2, bool filled) {
    const int32_t x1 = HitRound(dx1), y1 = HitRound(dy1), x2 = HitRound(dx2), y2 = HitRound(dy2);
    // The start level of an edge counts and its end level does not, so where a path runs on upward
    // through a vertex at the point's height, only one of the two edges is counted.
    if (filled) {
        // A ray from the point toward -x: count the edges it crosses.
        if (py > y1 ? !(py < y2) : (py < y1 ? !(py > y2) : false))
            return false;
        if (px < x1 - tol && px <= x2 - tol)
            return false;
        // The point lies right of both ends, so the ray must cross; only an edge running level
        // with the point is left out.
        if (px > x1 + tol && px >= x2 + tol) {
            if (py != y2)
                ++crossings;
            return false;
        }
        // Between the ends the crossing decides: for (0, 0) to (10, 10) and the point (8, 3) it
        // lies at x 3, left of the point, and counts.
        if (y1 == y2 || x1 == x2 || CrossingX(x1, y1, x2, y2, py) < px)
            ++crossings;
        return false;
    }
    if (py > std::max(y1, y2) + tol || py < std::min(y1, y2) - tol || px > std::max(x1, x2) + tol ||
        px < std::min(x1, x2) - tol)
        return false;
    bool hit = y1 == y2 || x1 == x2;
    // Either distance will do, along x or along y. On the flat line (0, 0) to (100, 10), the point
    // (50, 6) is 10 away in x but only 1 in y.
    if (!hit)
        hit = std::abs(CrossingX(x1, y1, x2, y2, py) - px) <= tol ||
              std::abs(y1 + static_cast<int32_t>(int64_t{px - x1} * (y2 - y1) / (x2 - x1)) - py) <= tol;
    if (hit)
        result = instruction;
    return hit;
}

void HITPOINTSTUFF::TestEllipse(int16_t instruction, double x, double y, double w, double h, bool filled) {
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    // Zero radii must leave here, since both are divided by below.
    if (std::fabs(py - cy) > std::fabs(ry) || std::fabs(px - cx) > std::fabs(rx) || rx == 0 || ry == 0)
        return;
    const double v = std::fabs(std::sqrt(std::max(0.0, ry * ry - (py - cy) * (py - cy))) * rx / ry);
    bool hit = filled ? v > std::fabs(px - cx) : std::fabs(std::fabs(px - cx) - v) <= tol;
    // Near the top and bottom the sideways distance is large even close to the curve, so the
    // upright distance is tried too.
    if (!hit) {
        const double r = std::fabs(ry * std::sqrt(std::max(0.0, rx * rx - (px - cx) * (px - cx))) / rx);
        hit = filled ? r > std::fabs(py - cy) : std::fabs(std::fabs(py - cy) - r) <= tol;
    }
    if (hit)
        result = instruction;
}

void HITPOINTSTUFF::TestRect(int16_t instruction, const RECT& hiRes, bool filled) {
    const int32_t l = HiResToMvpu(hiRes.left), t = HiResToMvpu(hiRes.top), r = HiResToMvpu(hiRes.right),
                  b = HiResToMvpu(hiRes.bottom);
    if (filled) {
        // Needs a normalized box, with bottom not above top.
        if (l <= px && px <= r && b <= py && py <= t)
            result = instruction;
        return;
    }
    TestSegment(instruction, l, b, r, b, false) || TestSegment(instruction, r, b, r, t, false) ||
        TestSegment(instruction, r, t, l, t, false) || TestSegment(instruction, l, t, l, b, false);
}

bool HITLINESTUFF::TestSegment(int16_t, double dx1, double dy1, double dx2, double dy2, bool) {
    const int32_t x1 = HitRound(dx1), y1 = HitRound(dy1), x2 = HitRound(dx2), y2 = HitRound(dy2);
    if ((ly < y1 && ly < y2) || (ly > y1 && ly > y2) || y1 == y2)
        return false;
    // An end exactly on the line counts, so a vertex there is recorded by both of its edges.
    xs.Append(CrossingX(x1, y1, x2, y2, ly));
    return false;
}

void HITLINESTUFF::TestEllipse(int16_t, double x, double y, double w, double h, bool) {
    const double dy = ly - (y + h / 2);
    if (std::fabs(dy) > std::fabs(h / 2) || h == 0)
        return;
    const double v = std::sqrt(std::max(0.0, (h / 2) * (h / 2) - dy * dy)) * (w / 2) / (h / 2);
    xs.Append(HitRound(x + w / 2 + v));
    // At the very top or bottom both crossings coincide and only one is recorded.
    if (v != 0)
        xs.Append(HitRound(x + w / 2 - v));
}

void HITLINESTUFF::TestRect(int16_t instruction, const RECT& hiRes, bool filled) {
    const int32_t l = HiResToMvpu(hiRes.left), t = HiResToMvpu(hiRes.top), r = HiResToMvpu(hiRes.right),
                  b = HiResToMvpu(hiRes.bottom);
    TestSegment(instruction, l, b, l, t, filled);
    TestSegment(instruction, r, b, r, t, filled);
}

bool HITYINTERCEPTSTUFF::TestSegment(int16_t, double dx1, double dy1, double dx2, double dy2, bool) {
    // The first crossing in drawing order is the answer.
    if (found)
        return false;
    const int32_t x1 = HitRound(dx1), y1 = HitRound(dy1), x2 = HitRound(dx2), y2 = HitRound(dy2);
    if ((lx < x1 && lx < x2) || (lx > x1 && lx > x2))
        return false;
    // A vertical segment on the line answers with its first end, which also avoids a division by
    // zero.
    y = x1 == x2 ? y1 : y1 + static_cast<int32_t>(int64_t{lx - x1} * (y2 - y1) / (x2 - x1));
    found = true;
    return false;
}

void HITYINTERCEPTSTUFF::TestEllipse(int16_t, double x, double ey, double w, double h, bool) {
    if (found)
        return;
    const double dx = lx - (x + w / 2);
    if (std::fabs(dx) > std::fabs(w / 2) || w == 0)
        return;
    y = HitRound(ey + h / 2 + HitRound(std::sqrt(std::max(0.0, (w / 2) * (w / 2) - dx * dx)) * (h / 2) / (w / 2)));
    found = true;
}

void HITYINTERCEPTSTUFF::TestRect(int16_t instruction, const RECT& hiRes, bool filled) {
    const int32_t l = HiResToMvpu(hiRes.left), t = HiResToMvpu(hiRes.top), r = HiResToMvpu(hiRes.right);
    // Only the top side is tested, so a box answers with its top.
    TestSegment(instruction, l, t, r, t, filled);
}

bool HITRECTSTUFF::TestSegment(int16_t, double x1, double y1, double x2, double y2, bool) {
    if (found)
        return false;
    auto inside = [&](int32_t x, int32_t y) {
        return std::min(rect.left, rect.right) <= x && x <= std::max(rect.left, rect.right) &&
               std::min(rect.top, rect.bottom) <= y && y <= std::max(rect.top, rect.bottom);
    };
    // A segment is found by its ends alone, with the rectangle's edges counted as inside.
    found = inside(HitRound(x1), HitRound(y1)) || inside(HitRound(x2), HitRound(y2));
    return false;
}
