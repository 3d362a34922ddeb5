/*
 * Converts points and rectangles between page units and device units with the factors and origins
 * of a GState, and tests page spans against its visible area. The conversions use the state passed
 * to them, while the visibility tests and scale helpers take the current one from GetGState. The
 * drawing flags are one word shared by all callers, which swap it and put it back. ZoomScope
 * surrounds a temporary zoom: construction saves the zooms, Apply changes them and destruction
 * restores them.
 */
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"

#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

uint16_t drawFlags = DrawFlag::Default;

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3 (ceil of -3.0); mirrored coordinates
// thus stay mirrored after rounding.
int32_t RoundCoord(long double v) {
    return RoundToInt(v < 0 ? std::ceil(v - 0.5L) : std::floor(v + 0.5L));
}

int32_t AtUniformScale(int32_t v) {
    return RoundCoord(static_cast<long double>(v) * GetGState().uniformZoom / 100);
}

int32_t HiResToPage(int32_t v) {
    return RoundCoord(static_cast<long double>(v) / HiResPerMvpu);
}

} // namespace

uint16_t GetDrawFlags() {
    return drawFlags;
}

uint16_t SetDrawFlags(uint16_t flags) {
    uint16_t old = drawFlags;
    drawFlags = flags;
    return old;
}

int32_t ScaleByPercent(int32_t value, int32_t percent) {
    return RoundCoord(static_cast<long double>(value) * percent / 100);
}

int32_t DivideByPercent(int32_t value, int32_t percent) {
    return percent == 0 ? value : RoundCoord(static_cast<long double>(value) * 100 / percent);
}

void ScaleZoomByPercent(float percent) {
    MultiplyUniformScale(percent);
}

void MultiplyUniformScale(float percent) {
    GState& g = GetGState();
    float s = g.uniformZoom * percent / 100;
    // A product near zero is dropped, as no size could be recovered from it by later
    // multiplication; an unchanged one needs no SetScale.
    if (std::fabs(s) < FloatEpsilon || s == g.uniformZoom)
        return;
    g.uniformZoom = s;
    g.SetScale(s, s, true, false);
}

void MultiplyFontScale(float percent) {
    GState& g = GetGState();
    g.SetFontScale(g.fontScaling * percent / 100, false);
}

int32_t IsOutsideVertically(int32_t y1, int32_t y2) {
    return GetGState().ClassifyVertical(y1, y2);
}

// The x values may come in either order. They are scaled before the comparison: at zoom 50, 200 to
// 400 is tested as 100 to 200. A span that just touches an edge counts as visible.
int32_t IsOutsideHorizontally(int32_t x1, int32_t x2) {
    const GState& g = GetGState();
    int32_t lo = AtUniformScale(std::min(x1, x2)), hi = AtUniformScale(std::max(x1, x2));
    if (lo > g.visibleRight)
        return Outside::Right;
    if (hi < g.visibleLeft)
        return Outside::Left;
    return Outside::Visible;
}

int32_t IsOutsideVerticallyHiRes(int32_t y1, int32_t y2) {
    return IsOutsideVertically(HiResToPage(y1), HiResToPage(y2));
}

int32_t IsOutsideHorizontallyHiRes(int32_t x1, int32_t x2) {
    return IsOutsideHorizontally(HiResToPage(x1), HiResToPage(x2));
}

void DeviceToPagePoint(const GState& g, const POINT& device, POINT& page) {
    page.x = RoundCoord(static_cast<long double>(device.x - g.originX) * g.deviceToMvpuX);
    // The sum originY + pageHeight is the page's lower edge on the device, where page y is 0. With
    // 10 and 500, device y 510 gives 0 and smaller device values give rising page values.
    page.y = RoundCoord(static_cast<long double>(g.originY + g.pageHeight - device.y) * g.deviceToMvpuY);
}

void PageToDevicePoint(const GState& g, const POINT& page, POINT& device) {
    device.x = RoundCoord(static_cast<long double>(page.x) * g.mvpuToDeviceX) + g.originX;
    device.y = g.originY + g.pageHeight - RoundCoord(static_cast<long double>(page.y) * g.mvpuToDeviceY);
}

void PageToDeviceRect(const GState& g, const RECT& page, RECT& device) {
    POINT a, b;
    PageToDevicePoint(g, POINT{page.left, page.top}, a);
    PageToDevicePoint(g, POINT{page.right, page.bottom}, b);
    device = RECT{a.x, a.y, b.x, b.y};
}

void DeviceToPageRect(const GState& g, const RECT& device, RECT& page) {
    POINT a, b;
    DeviceToPagePoint(g, POINT{device.left, device.top}, a);
    DeviceToPagePoint(g, POINT{device.right, device.bottom}, b);
    page = RECT{a.x, a.y, b.x, b.y};
}

int32_t HiResTopFromPage(int32_t top) {
    return top == INT_MIN ? INT_MIN : top * HiResPerMvpu;
}

int32_t HiResBottomFromPage(int32_t bottom) {
    return bottom == INT_MAX ? INT_MAX : bottom * HiResPerMvpu;
}

ZoomScope::ZoomScope() : saved(GStateSaver::SaveZoom()) {}

ZoomScope::ZoomScope(float zoom) : ZoomScope() {
    Apply(zoom, false);
}

ZoomScope::~ZoomScope() {
    GStateSaver::RestoreZoom(saved);
}

bool ZoomScope::Apply(float zoom, bool force) {
    if (std::fabs(zoom) < FloatEpsilon)
        return false;
    GState& g = GetGState();
    g.SetUniformScale(zoom, force, !force);
    g.SetFontScale(zoom, false);
    // Taken from the saved record, so the fixed font scaling stays as it was at construction
    // whatever the two calls above do to it.
    g.fixedFontScaling = saved.fixedFontScaling;
    return true;
}

bool IsScreenOutput() {
    const int16_t type = GetGState().outputType;
    return type == OutputType::Screen || type == OutputType::ReportPass;
}
