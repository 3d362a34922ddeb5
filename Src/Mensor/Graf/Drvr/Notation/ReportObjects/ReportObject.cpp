/*
 * Measures and highlights the items that a page drawing leaves behind. A report stores its bounds
 * as floats in MVPU; hi-res and whole-MVPU rectangles are computed from them on request, and the
 * sentinels of an empty rectangle pass through these conversions unchanged. Widening takes the
 * edges to device pixels with the zoom removed, grows them to the handle size and converts them
 * back; the point test and the highlight both use that widened rectangle. The handle size and the
 * registered display are shared state, so changing either affects all reports from the next call
 * on.
 */
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"

#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t handleSizeX = 8, handleSizeY = 8;
ReportDisplay* reportDisplay = nullptr;

const GlobalReset reportObjectReset([] {
    handleSizeX = handleSizeY = 8;
    reportDisplay = nullptr;
});

// The colour category of a selected item.
constexpr int32_t kSelectionColorCategory = 18;
// The clip of a highlight reaches this far beyond the item, in MVPU.
constexpr int32_t kHighlightMargin = 5;

int32_t RoundAway(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// The sentinel is tested before scaling because FLT_MAX times 64 does not fit an int32_t. A value
// of 1.5 MVPU becomes 96.
int32_t HiResOf(float v, float sentinel, int32_t intSentinel) {
    return v == sentinel ? intSentinel : RoundAway(static_cast<double>(v) * kHiResPerMVPU);
}

float FloatOf(int32_t v, int32_t intSentinel, float sentinel) {
    return v == intSentinel ? sentinel : static_cast<float>(v) / kHiResPerMVPU;
}

// A 1/64-MVPU value in whole MVPU; the empty rectangle's sentinels stay as they are.
int32_t WholeOf(int32_t v) {
    return v == INT_MAX || v == INT_MIN ? v : RoundAway(static_cast<double>(v) / kHiResPerMVPU);
}

// The gap of a value to the span between two edges in either order, 0 inside.
double Gap(double value, double a, double b) {
    // For the edges 10 and 2, a value of 12 gives 2 and a value of 5 gives 0.
    return std::max({0.0, std::min(a, b) - value, value - std::max(a, b)});
}

// The zoom scale of the drawing state that widening takes away: x and y factors 100/Z.
struct WideningScale {
    double x = 1, y = 1;
};

WideningScale ScaleToHundred() {
    const GState& g = GetGState();
    WideningScale s;
    // A zoom of 200 gives the factor 0.5. A zoom of 0 leaves the factor at 1 and so avoids a
    // division by zero.
    if (g.xZoom != 0 && g.xZoom != 100)
        s.x = 100.0 / g.xZoom;
    // The y zoom counts only when it differs from the x zoom by at least FLT_EPSILON.
    const float zy = std::fabs(g.xZoom - g.yZoom) < FLT_EPSILON ? g.xZoom : g.yZoom;
    if (zy != 0 && zy != 100)
        s.y = 100.0 / zy;
    return s;
}

// Grows the device extents to the handle size: the vertical extent to the handle height, the horizontal to its
// width; an odd shortfall's extra pixel goes to the bottom and the right.
void WidenDeviceRect(double& left, double& top, double& right, double& bottom) {
    // Device y still runs upward here, so growing raises top and lowers bottom. With a handle
    // height of 8 and an extent of 3, d is 5: top rises by 2 and bottom drops by 3.
    const auto vertical = static_cast<int32_t>(std::fabs(top - bottom));
    if (vertical < GetHandleSizeY()) {
        const int32_t d = GetHandleSizeY() - vertical;
        top += d / 2;
        bottom -= d / 2 + d % 2;
    }
    const auto horizontal = static_cast<int32_t>(std::fabs(right - left));
    if (horizontal < GetHandleSizeX()) {
        const int32_t d = GetHandleSizeX() - horizontal;
        left -= d / 2;
        right += d / 2 + d % 2;
    }
}

} // namespace

bool IsEmptyRect(const EHRECT& r) {
    return r.left == INT_MAX && r.top == INT_MIN && r.right == INT_MIN && r.bottom == INT_MAX;
}

bool IsEmptyRect(const EFRECT& r) {
    return r.left == FLT_MAX && r.top == -FLT_MAX && r.right == -FLT_MAX && r.bottom == FLT_MAX;
}

EHRECT FloatRectToHiRes(const EFRECT& r) {
    return {HiResOf(r.left, FLT_MAX, INT_MAX), HiResOf(r.top, -FLT_MAX, INT_MIN), HiResOf(r.right, -FLT_MAX, INT_MIN),
            HiResOf(r.bottom, FLT_MAX, INT_MAX)};
}

EFRECT HiResRectToFloat(const EHRECT& r) {
    return {FloatOf(r.left, INT_MAX, FLT_MAX), FloatOf(r.top, INT_MIN, -FLT_MAX), FloatOf(r.right, INT_MIN, -FLT_MAX),
            FloatOf(r.bottom, INT_MAX, FLT_MAX)};
}

EHRECT RectToMVPU(const EHRECT& r) {
    return {WholeOf(r.left), WholeOf(r.top), WholeOf(r.right), WholeOf(r.bottom)};
}

unsigned RectDistanceToPoint(const EHRECT& rect, const EPOINT& point) {
    const double dx = Gap(point.x, rect.left, rect.right), dy = Gap(point.y, rect.top, rect.bottom);
    return static_cast<unsigned>(std::hypot(dx, dy));
}

bool IsHitByQuery(const EHRECT& query, const EHRECT& rect) {
    // An empty rectangle has to leave here: Gap accepts edges in either order, so the sentinels
    // would span the whole range and any point would count as a hit.
    if (IsEmptyRect(rect))
        return false;
    // Coordinates are whole numbers, so a point outside is at least 1 away and the truncated
    // distance cannot turn a miss into 0.
    if (query.left == query.right && query.top == query.bottom)
        return RectDistanceToPoint(rect, EPOINT{query.left, query.top}) == 0;
    const EHRECT inside{std::max(query.left, rect.left), std::min(query.top, rect.top),
                        std::min(query.right, rect.right), std::max(query.bottom, rect.bottom)};
    // The overlap equals the item's rectangle only when the query encloses it. The strict
    // comparisons also keep an area from hitting a rectangle without width or height.
    return inside.left < inside.right && inside.bottom < inside.top && inside.left == rect.left &&
           inside.top == rect.top && inside.right == rect.right && inside.bottom == rect.bottom;
}

int32_t GetHandleSizeX() {
    return handleSizeX;
}

int32_t GetHandleSizeY() {
    return handleSizeY;
}

void SetHandleSize(int32_t x, int32_t y) {
    handleSizeX = x;
    handleSizeY = y;
}

ReportDisplay* GetReportDisplay() {
    return reportDisplay;
}

// Takes no ownership; the returned pointer lets a caller put the former display back.
ReportDisplay* SetReportDisplay(ReportDisplay* display) {
    ReportDisplay* before = reportDisplay;
    reportDisplay = display;
    return before;
}

// ---------------------------------------------------------------------------------------------------------------
// Report_Object

EHRECT Report_Object::GetHiResRect(bool widen) const {
    // The virtual overload supplies the rectangle, so a subclass that overrides it is widened from
    // its own rectangle.
    EHRECT r = GetHiResRect();
    if (!widen || IsEmptyRect(r))
        return r;
    const GState& g = GetGState();
    // Scaling the edges by 100/zoom first makes the handle size count in pixels at 100 percent. At
    // zoom 200 an edge at 640 goes in as 320, and dividing by 0.5 at the end restores the scale.
    // The trip through whole pixels can shift an edge a little even when nothing had to grow.
    const WideningScale s = ScaleToHundred();
    double left = g.HiResToDeviceX(RoundAway(r.left * s.x)), right = g.HiResToDeviceX(RoundAway(r.right * s.x));
    double top = g.HiResToDeviceY(RoundAway(r.top * s.y)), bottom = g.HiResToDeviceY(RoundAway(r.bottom * s.y));
    WidenDeviceRect(left, top, right, bottom);
    auto back = [](int32_t hiRes, double scale) { return RoundAway(hiRes / scale); };
    return {back(g.DeviceToHiResX(static_cast<int32_t>(left)), s.x),
            back(g.DeviceToHiResY(static_cast<int32_t>(top)), s.y),
            back(g.DeviceToHiResX(static_cast<int32_t>(right)), s.x),
            back(g.DeviceToHiResY(static_cast<int32_t>(bottom)), s.y)};
}

EHRECT Report_Object::GetHiResRect() const {
    return FloatRectToHiRes(bounds);
}

EHRECT& Report_Object::GetHiResRectInto(EHRECT& out, bool widen) const {
    out = kEmptyHiResRect;
    return out = GetHiResRect(widen);
}

EHRECT& Report_Object::GetHiResRectInto(EHRECT& out) const {
    return out = GetHiResRect();
}

EFRECT Report_Object::GetBounds(bool widen) const {
    // Starts from the stored bounds and not from GetHiResRect, so an override of that method has
    // no effect here.
    if (!widen || IsEmptyRect(bounds))
        return bounds;
    const GState& g = GetGState();
    const WideningScale s = ScaleToHundred();
    double left = std::lround(g.MVPUToDeviceXf(static_cast<float>(bounds.left * s.x)));
    double right = std::lround(g.MVPUToDeviceXf(static_cast<float>(bounds.right * s.x)));
    double top = std::lround(g.MVPUToDeviceYf(static_cast<float>(bounds.top * s.y)));
    double bottom = std::lround(g.MVPUToDeviceYf(static_cast<float>(bounds.bottom * s.y)));
    WidenDeviceRect(left, top, right, bottom);
    auto back = [](float mvpu, double scale) { return static_cast<float>(mvpu / scale); };
    return {back(g.DeviceToMVPUXf(static_cast<float>(left)), s.x), back(g.DeviceToMVPUYf(static_cast<float>(top)), s.y),
            back(g.DeviceToMVPUXf(static_cast<float>(right)), s.x),
            back(g.DeviceToMVPUYf(static_cast<float>(bottom)), s.y)};
}

EFRECT& Report_Object::GetBoundsInto(EFRECT& out, bool widen) const {
    out = kEmptyFloatRect;
    return out = GetBounds(widen);
}

void Report_Object::Reset() {
    bounds = kEmptyFloatRect;
    reportId = 0;
}

bool Report_Object::ContainsPoint(const EPOINT& p) const {
    EHRECT r;
    GetHiResRectInto(r, true);
    if (IsEmptyRect(r))
        return false;
    return RectDistanceToPoint(RectToMVPU(r), p) == 0;
}

bool Report_Object::IsSameReportedItem(const Report_Object& other) const {
    EHRECT mine, theirs;
    GetHiResRectInto(mine);
    other.GetHiResRectInto(theirs);
    // Comparing hi-res values ignores float differences that round to the same 1/64 MVPU.
    return reportId == other.reportId && mine.left == theirs.left && mine.top == theirs.top &&
           mine.right == theirs.right && mine.bottom == theirs.bottom;
}

void Report_Object::DrawHighlight(int mode) {
    ReportDisplay* display = GetReportDisplay();
    if (!display)
        return;
    EHRECT r;
    GetHiResRectInto(r, true);
    // Id 0 stands for no recorded drawing to replay, so only the rectangle is highlighted, in the
    // mode as given.
    if (reportId == 0) {
        display->HighlightHiResRect(r, mode, nullptr);
        return;
    }
    GState& g = GetGState();
    // The widened rectangle is measured before this point, under the view's zoom. From here to
    // RestoreZoom the state is at 100 percent, so an early return in between would leave the view
    // at that zoom.
    const ZoomRecord kept = GStateSaver::SaveZoom();
    g.SetUniformScale(100, true, false);
    EHRECT clip = RectToMVPU(r);
    clip = {clip.left - kHighlightMargin, clip.top + kHighlightMargin, clip.right + kHighlightMargin,
            clip.bottom - kHighlightMargin};
    if (mode == HighlightMode::Unselected) {
        display->RedrawReportTableDisplay(clip);
    } else {
        // Colour display is forced on for Selected before the colour is fetched, and its former
        // state returns only after the item and its frame are drawn.
        const bool colourDisplay = GetColorDisplay();
        if (mode == HighlightMode::Selected)
            SetColorDisplay(true);
        const COLORREF colour = GetDisplayColor(kSelectionColorCategory, false, false, 0);
        display->PlayReportTableObject(reportId, mode == HighlightMode::Selected, colour, clip);
        display->HighlightHiResRect(r, HighlightMode::Frame, &colour);
        SetColorDisplay(colourDisplay);
    }
    GStateSaver::RestoreZoom(kept);
}
