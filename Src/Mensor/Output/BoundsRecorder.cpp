/*
 * Collects the extents of drawing in a stack of recorders and keeps a list of device rectangles to
 * repaint. Start pushes a recorder, the free Add functions convert their coordinates and end in
 * AddBounds, which grows the innermost one, and Stop pops it and can hand its extent to the
 * enclosing one. The stack head and the suspension count are shared by all recorders, so they have
 * to be stopped in reverse order of starting. Page rectangles have y growing upwards, and an unset
 * side holds a marker that loses against the first real value.
 */
#include "BoundsRecorder.h"

#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
BoundsRecorder* innermost = nullptr;
// A count, so suspensions nest. Recording goes on while it is 0 or less, which is why each
// SuspendBounds needs exactly one ResumeBounds.
int16_t suspension = 0;

int64_t Area(const RECT& r) {
    // The product of two sides may not fit 32 bits: 100000 by 100000 is 10000000000, so the
    // multiplication is done in 64.
    return static_cast<int64_t>(static_cast<int32_t>(r.right - r.left)) * static_cast<int32_t>(r.bottom - r.top);
}
} // namespace

bool IsEmptyFloatRect(const FRECT& r) {
    return r.left == EmptyFloatRect.left && r.top == EmptyFloatRect.top && r.right == EmptyFloatRect.right &&
           r.bottom == EmptyFloatRect.bottom;
}

bool IsEmptyIntRect(const RECT& r) {
    return r.left == EmptyIntRect.left && r.top == EmptyIntRect.top && r.right == EmptyIntRect.right &&
           r.bottom == EmptyIntRect.bottom;
}

void ResetBoundsRecorders() {
    innermost = nullptr;
    suspension = 0;
}

// Clears its own link and leaves innermost alone, so a started recorder must be stopped before it
// is destroyed.
BoundsRecorder::~BoundsRecorder() {
    enclosing = nullptr;
}

// Percentages of an earlier use stay, but unset sides are not rescaled by them and the first
// AddBounds overwrites them. A recorder already on the stack must not be started again, since the
// links would form a loop.
void BoundsRecorder::Start(int32_t k) {
    enclosing = innermost;
    innermost = this;
    kind = k;
    rect = EmptyFloatRect;
    active = true;
}

void BoundsRecorder::Stop(bool merge) {
    active = false;
    if (innermost) {
        // Brings the recorded sides to 100 percent zoom: a side of 50 recorded at 200 percent
        // becomes 100. Markers are skipped, since a scaled marker would pass for a real side.
        FRECT& r = innermost->rect;
        float x = innermost->xPercent * 0.01f, y = innermost->yPercent * 0.01f;
        if (r.left != EmptyFloatRect.left)
            r.left *= x;
        if (r.right != EmptyFloatRect.right)
            r.right *= x;
        if (r.top != EmptyFloatRect.top)
            r.top *= y;
        if (r.bottom != EmptyFloatRect.bottom)
            r.bottom *= y;
    }
    FRECT stopped = innermost ? innermost->rect : rect;
    if (innermost)
        innermost = innermost->enclosing;
    // The empty test has to come before AddBounds, which sorts its sides and would turn the
    // markers into a box over the whole float range.
    if (merge && innermost && suspension <= 0 && !IsEmptyFloatRect(stopped)) {
        BoundsRecorder* target = innermost;
        GState& s = GetGState();
        float savedX = s.xZoom, savedY = s.yZoom;
        // The stopped rectangle is already at 100 percent, so the zoom is set to match for this
        // one call. AddBounds then also brings the enclosing rectangle to 100 percent before
        // joining the two.
        s.xZoom = s.yZoom = 100;
        AddBounds(stopped.top, stopped.left, stopped.bottom, stopped.right);
        s.xZoom = savedX, s.yZoom = savedY;
        (void)target;
    }
    enclosing = nullptr;
}

// While this recorder is active, a non-empty innermost rectangle is preferred, still in the zoom
// of its last box. After Stop the recorder's own rectangle is returned.
const FRECT& BoundsRecorder::ReadRect() const {
    if (active && innermost && !IsEmptyFloatRect(innermost->rect))
        return innermost->rect;
    return rect;
}

RECT BoundsRecorder::GetBounds() const {
    const FRECT& r = ReadRect();
    // Converts to 1/64 units, so 1.5 becomes 96. Each float marker is swapped for its integer one,
    // because it lies far outside the integer range.
    auto side = [](float v, float marker, LONG intMarker) {
        return v == marker ? intMarker : RoundToInt(static_cast<float>(v * 64.0f));
    };
    return {side(r.left, EmptyFloatRect.left, EmptyIntRect.left), side(r.top, EmptyFloatRect.top, EmptyIntRect.top),
            side(r.right, EmptyFloatRect.right, EmptyIntRect.right),
            side(r.bottom, EmptyFloatRect.bottom, EmptyIntRect.bottom)};
}

FRECT BoundsRecorder::GetBoundsF() const {
    return ReadRect();
}

RECT BoundsRecorder::GetOwnBoundsInt() const {
    return FloatRectToInt(rect);
}

void SuspendBounds() {
    ++suspension;
}
void ResumeBounds() {
    --suspension;
}
bool IsRecordingBounds() {
    return innermost && suspension <= 0;
}

void AddBounds(float top, float left, float bottom, float right) {
    if (!innermost || suspension > 0)
        return;
    FRECT box{std::min(left, right), std::max(top, bottom), std::max(left, right), std::min(top, bottom)};
    if (IsEmptyFloatRect(box))
        return;
    GState& s = GetGState();
    BoundsRecorder& r = *innermost;
    // Sides recorded at an earlier zoom are converted before the new box joins them: 100 at 50
    // percent becomes 50 at 100 percent. This has to precede the assignment of xPercent, which
    // still holds the old zoom here; 0 means that no zoom has been noted yet.
    if (r.xPercent != s.xZoom && r.xPercent != 0) {
        if (r.rect.left != EmptyFloatRect.left)
            r.rect.left *= r.xPercent / s.xZoom;
        if (r.rect.right != EmptyFloatRect.right)
            r.rect.right *= r.xPercent / s.xZoom;
    }
    r.xPercent = s.xZoom;
    if (r.yPercent != s.yZoom && r.yPercent != 0) {
        if (r.rect.top != EmptyFloatRect.top)
            r.rect.top *= r.yPercent / s.yZoom;
        if (r.rect.bottom != EmptyFloatRect.bottom)
            r.rect.bottom *= r.yPercent / s.yZoom;
    }
    r.yPercent = s.yZoom;
    r.rect.left = std::min(r.rect.left, box.left);
    r.rect.top = std::max(r.rect.top, box.top);
    r.rect.right = std::max(r.rect.right, box.right);
    r.rect.bottom = std::min(r.rect.bottom, box.bottom);
}

void AddIntBounds(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    AddBounds(static_cast<float>(top), static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right));
}

void AddHiResBounds(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    // A power of two, so the factor is exact in a float: 96 becomes 1.5.
    constexpr float k = 1.0f / 64;
    AddBounds(top * k, left * k, bottom * k, right * k);
}

void AddDeviceBounds(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    GState& s = GetGState();
    // Device y grows downwards, so it is measured back from the bottom of the page: with originY
    // 10 and pageHeight 1000, a top of 110 gives 900 before the conversion.
    int32_t t = s.DeviceToMVPUY(s.originY + s.pageHeight - top);
    int32_t b = s.DeviceToMVPUY(s.originY + s.pageHeight - bottom);
    int32_t l = s.DeviceToMVPUX(left - s.originX);
    int32_t r = s.DeviceToMVPUX(right - s.originX);
    AddIntBounds(t, l, b, r);
}

// Takes the box of the four control points, which holds the whole curve but can be larger than it.
// The points must be absolute positions.
void AddBezierBounds(const DPOINT p[4]) {
    double minX = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), maxX = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    double minY = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), maxY = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    AddBounds(static_cast<float>(maxY), static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX));
}

// An empty rectangle on either side leaves the other as the result, because its markers lose each
// min and max.
void UnionPageRect(RECT& a, const RECT& b) {
    a = {std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool NormalizeIntRect(RECT& r) {
    // Swapping the markers of an empty rectangle would turn it into one that covers the whole
    // integer range.
    if (IsEmptyIntRect(r))
        return false;
    if (r.top < r.bottom)
        std::swap(r.top, r.bottom);
    if (r.left > r.right)
        std::swap(r.left, r.right);
    return true;
}

void NormalizeFloatRect(FRECT& r) {
    if (r.top < r.bottom)
        std::swap(r.top, r.bottom);
    if (r.left > r.right)
        std::swap(r.left, r.right);
}

RECT FloatRectToInt(const FRECT& r) {
    auto side = [](float v, float marker, LONG intMarker) { return v == marker ? intMarker : RoundToInt(v); };
    return {side(r.left, EmptyFloatRect.left, EmptyIntRect.left), side(r.top, EmptyFloatRect.top, EmptyIntRect.top),
            side(r.right, EmptyFloatRect.right, EmptyIntRect.right),
            side(r.bottom, EmptyFloatRect.bottom, EmptyIntRect.bottom)};
}

void ScalePageRectXY(RECT& r, float xn, float xd, float yn, float yd) {
    if (IsEmptyIntRect(r))
        return;
    // A zero denominator leaves the axis alone. So does an equal pair, which needs no rounding.
    // With 100 over 200 a side of 150 becomes 75.
    if (xd != 0 && xd != xn) {
        double k = static_cast<double>(xn) / xd;
        r.left = RoundToInt(r.left * k);
        r.right = RoundToInt(r.right * k);
    }
    if (yd != 0 && yd != yn) {
        double k = static_cast<double>(yn) / yd;
        r.top = RoundToInt(r.top * k);
        r.bottom = RoundToInt(r.bottom * k);
    }
}

void ScalePageRect(RECT& r, float n, float d) {
    ScalePageRectXY(r, n, d, n, d);
}

void ScaleFloatRectXY(FRECT& r, float xn, float xd, float yn, float yd) {
    if (IsEmptyFloatRect(r))
        return;
    if (xd != 0 && xd != xn) {
        r.left = r.left * xn / xd;
        r.right = r.right * xn / xd;
    }
    if (yd != 0 && yd != yn) {
        r.top = r.top * yn / yd;
        r.bottom = r.bottom * yn / yd;
    }
}

void ScaleFloatRect(FRECT& r, float n, float d) {
    ScaleFloatRectXY(r, n, d, n, d);
}

// Joins r with the first listed rectangle it overlaps, if the joined box covers no more than both
// areas together. Boxes of 10 by 10 at (0, 0) and (5, 0) have 200 against 150 and are joined; at
// (0, 0) and (9, 9) it is 200 against 361 and they stay apart. Touching edges are no overlap, and
// a grown rectangle is not compared with the rest of the list.
bool UpdateRectList::AddRect(const RECT& r) {
    for (int i = 0; i < rects.GetSize(); ++i) {
        RECT& p = rects[i];
        if (std::max(r.left, p.left) < std::min(r.right, p.right) &&
            std::max(r.top, p.top) < std::min(r.bottom, p.bottom)) {
            RECT u{std::min(r.left, p.left), std::min(r.top, p.top), std::max(r.right, p.right),
                   std::max(r.bottom, p.bottom)};
            if (Area(r) + Area(p) >= Area(u)) {
                p = u;
                return true;
            }
        }
    }
    return AppendRect(r);
}

bool UpdateRectList::AppendRect(const RECT& r) {
    int n = rects.GetSize();
    if (!rects.SetSize(n + 1))
        return false;
    rects[n] = r;
    return true;
}

// An empty rectangle gives false and leaves out unset. At a uniform zoom of 200 a side of 6400 is
// scaled to 3200 and divided by 64 to give 50, then converted to device units and moved outwards
// by 2.
bool UpdateRectList::PageToDevice(const RECT& hiRes, RECT* out) const {
    if (IsEmptyIntRect(hiRes))
        return false;
    GState& s = GetGState();
    RECT r = hiRes;
    ScalePageRect(r, 100, s.uniformZoom);
    auto whole = [](LONG v, LONG marker) { return v == marker ? v : RoundToInt(v / 64.0); };
    r = {whole(r.left, EmptyIntRect.left), whole(r.top, EmptyIntRect.top), whole(r.right, EmptyIntRect.right),
         whole(r.bottom, EmptyIntRect.bottom)};
    r = s.MVPURectToDevice(r);
    *out = {r.left - 2, r.top - 2, r.right + 2, r.bottom + 2};
    return true;
}

bool UpdateRectList::AddPageRect(const RECT& hiRes) {
    RECT d;
    // d is filled only when PageToDevice succeeds, so the order of the two calls matters. False
    // means either an empty rectangle or a list that could not grow.
    return PageToDevice(hiRes, &d) && AddRect(d);
}

bool UpdateRectList::AddPageRectUnmerged(const RECT& hiRes) {
    RECT d;
    return PageToDevice(hiRes, &d) && AppendRect(d);
}

bool UpdateRectList::SetRect(int32_t index, const RECT& r) {
    if (!rects.Holds(index))
        return false;
    rects[index] = r;
    return true;
}

bool UpdateRectList::GetRect(int32_t index, RECT* out) const {
    if (!rects.Holds(index))
        return false;
    *out = rects[index];
    return true;
}
