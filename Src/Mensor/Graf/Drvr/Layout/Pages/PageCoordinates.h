#pragma once
// Page units (MVPU, page y up) against device units (y down) through the graphics state, the visibility tests
// against the visible rectangle, the drawing-feature flag word and the scale helpers of the page drawing.

#include "Mensor/Output/GState.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace DrawFlag {
inline constexpr uint16_t Default = 0xA617;
inline constexpr uint16_t ScrollChords = 0x0001;
inline constexpr uint16_t ScrollExpressions = 0x0004;
// Drawing fills the report table with the staff-measures and entries it draws.
inline constexpr uint16_t HitReports = 0x0200;
inline constexpr uint16_t DevicePaper = 0x8000;
} // namespace DrawFlag

namespace Outside {
inline constexpr int32_t Visible = 0;
inline constexpr int32_t Above = 1;
inline constexpr int32_t Below = 2;
inline constexpr int32_t Left = 3;
inline constexpr int32_t Right = 4;
} // namespace Outside

// The screen or a pass that only builds the screen's reports.
bool IsScreenOutput();

uint16_t GetDrawFlags();
// The previous word, so that callers can restore it.
uint16_t SetDrawFlags(uint16_t flags);

int32_t ScaleByPercent(int32_t value, int32_t percent);
// value × 100 / percent rounded half away from zero: a page place at a size of percent; value for percent 0.
int32_t DivideByPercent(int32_t value, int32_t percent);
void MultiplyUniformScale(float percent);
// The zoom of a staff drawn at its own size: the uniform scale multiplied by the percentage.
void ScaleZoomByPercent(float percent);
void MultiplyFontScale(float percent);

int32_t IsOutsideVertically(int32_t y1, int32_t y2);
int32_t IsOutsideHorizontally(int32_t x1, int32_t x2);
int32_t IsOutsideVerticallyHiRes(int32_t y1, int32_t y2);
int32_t IsOutsideHorizontallyHiRes(int32_t x1, int32_t x2);

void DeviceToPagePoint(const GState& state, const POINT& device, POINT& page);
void PageToDevicePoint(const GState& state, const POINT& page, POINT& device);
void PageToDeviceRect(const GState& state, const RECT& page, RECT& device);
void DeviceToPageRect(const GState& state, const RECT& device, RECT& page);

// A hi-res side from a page value: the sentinels stay.
int32_t HiResTopFromPage(int32_t top);
int32_t HiResBottomFromPage(int32_t bottom);

// Captures the zooms and font scaling; applies a zoom; puts everything back at the end.
class ZoomScope {
public:
    ZoomScope();
    explicit ZoomScope(float zoom);
    ~ZoomScope();
    ZoomScope(const ZoomScope&) = delete;
    ZoomScope& operator=(const ZoomScope&) = delete;
    bool Apply(float zoom, bool force);

private:
    ZoomRecord saved;
};
