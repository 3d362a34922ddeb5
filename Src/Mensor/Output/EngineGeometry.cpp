/*
 * Does the engine's rectangle arithmetic and draws its random numbers. A rectangle holds its left
 * and top edges but not its right and bottom ones, except in the inclusive test, and intersection
 * and union share one emptiness test. The random functions join two 15-bit draws each, so they
 * depend on the state of std::rand.
 */
#include "EngineGeometry.h"

#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool RectContainsPoint(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool RectContainsPointInclusive(const RECT& r, POINT p) {
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

bool RectsOverlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool IsRectEmpty(const RECT& r) {
    // Expects y growing downwards: a page rectangle from QuadBounds has top no smaller than bottom
    // and so counts as empty here.
    return r.left >= r.right || r.top >= r.bottom;
}

bool IntersectRects(RECT* out, const RECT& a, const RECT& b) {
    // Built aside, so out may point at a or b. Edges that only touch give nothing: a right of 10
    // against a left of 10 is empty.
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (IsRectEmpty(r)) {
        *out = {0, 0, 0, 0};
        return false;
    }
    *out = r;
    return true;
}

bool UnionRects(RECT* out, const RECT& a, const RECT& b) {
    if (IsRectEmpty(a) && IsRectEmpty(b)) {
        *out = {0, 0, 0, 0};
        return false;
    }
    if (IsRectEmpty(a))
        *out = b;
    else if (IsRectEmpty(b))
        *out = a;
    else
        *out = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
    return true;
}

void InflateRectBy(RECT& r, int dx, int dy) {
    r = {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

void DeflateRectBy(RECT& r, int dx, int dy) {
    r = {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

RECT QuadBoundsD(const double x[4], const double y[4]) {
    auto [minX, maxX] = std::minmax({x[0], x[1], x[2], x[3]});
    auto [minY, maxY] = std::minmax({y[0], y[1], y[2], y[3]});
    return {TruncateToInt(minX), TruncateToInt(maxY), TruncateToInt(maxX), TruncateToInt(minY)};
}

RECT QuadBounds(const float x[4], const float y[4]) {
    double dx[4] = {x[0], x[1], x[2], x[3]}, dy[4] = {y[0], y[1], y[2], y[3]};
    return QuadBoundsD(dx, dy);
}

void ScaleRectPerMyriad(RECT& r, int32_t d) {
    // Here 10000 keeps the size and 20000 halves it; 0 would be a division by zero, so the
    // rectangle stays unchanged.
    if (d == 0)
        return;
    r = {MulDivRound(r.left, 10000, d), MulDivRound(r.top, 10000, d), MulDivRound(r.right, 10000, d),
         MulDivRound(r.bottom, 10000, d)};
}

namespace {
int Draw15() {
    return std::rand() & 0x7FFF;
}
} // namespace

int32_t Random16() {
    int r1 = Draw15(), r2 = Draw15();
    return ((2 * r1 - 32768) & ~1) | (r2 & 1);
}

int32_t RandomInRange(int16_t a, int16_t b) {
    int r1 = Draw15(), r2 = Draw15();
    // The first draw fills bits 1 to 15 and the second bit 0, so u runs from 0 to 65535.
    int32_t u = (((2 * r1) % 65536) & ~1) | (r2 & 1);
    int16_t lo = std::min(a, b), hi = std::max(a, b);
    float k = static_cast<float>((static_cast<double>(hi) - lo + 1) / 65535.0);
    return static_cast<int32_t>(std::trunc(u * static_cast<double>(k) + lo));
}
