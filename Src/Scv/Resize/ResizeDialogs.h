#pragma once
// The dialogs of the resize tool: a percentage (10-999) and a range of staff systems or pages, either from one item
// to another or from one item to the last; the system dialog also takes the staff height (shown in a unit of the
// user's choice, with the resulting staff size as a percentage of the standard height), the system's two flag bits
// and whether the document's defaults change too; the page dialog the page flag and the defaults choice. A range
// that does not fit the document beeps and keeps the dialog open with the focus on the field at fault.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace ResizeDialogId {
inline constexpr WORD kPageDialog = 255, kStaffDialog = 256, kSystemDialog = 257;
// One percentage alone, in either of two templates.
inline constexpr WORD kPercentDialog = 254, kOtherPercentDialog = 253;
inline constexpr int kPercent = 6;
// The staff dialog's range.
inline constexpr int kStaffFromTo = 8, kStaffFrom = 9, kStaffTo = 11, kStaffToEnd = 12, kStaffEndFrom = 13;
// The page dialog's range, the page flag (the page keeps its own size) and the defaults choice.
inline constexpr int kPageFromTo = 9, kPageFrom = 10, kPageTo = 12, kPageToEnd = 13, kPageEndFrom = 14;
inline constexpr int kPageKeepsSize = 15, kPageUpdatesDefaults = 24;
// The system dialog's staff height, its unit, the result, the two flags, the range and the defaults choice.
inline constexpr int kSystemHeight = 9, kSystemUnit = 10, kSystemResult = 12, kSystemOption1 = 14, kSystemOption2 = 15;
inline constexpr int kSystemFromTo = 17, kSystemToEnd = 18, kSystemFrom = 19, kSystemTo = 21, kSystemEndFrom = 22;
inline constexpr int kSystemUpdatesDefaults = 24;
// The string list of the measurement units.
inline constexpr UINT kUnitList = 1004;
} // namespace ResizeDialogId

inline constexpr int16_t kSmallestResizePercent = 10, kLargestResizePercent = 999;
// The standard staff height in 1/64 MVPU (96 MVPU).
inline constexpr int32_t kStandardStaffHeight64 = 6144;

// A typed percentage brought into 10-999.
int16_t ClampResizePercent(int32_t typed);
// The staff size that a height (1/64 MVPU) at a percentage gives, as a whole percentage of the standard height.
int32_t ResizeResultPercent(int32_t height64, int32_t percent);

// The items of one dialog's range.
struct ResizeRangeItems {
    int fromToRadio = 0, toEndRadio = 0, from = 0, to = 0, endFrom = 0;
};
// What the range fields give against the last item of the document: the range, or the field to correct.
struct ResizeRangeCheck {
    bool valid = false;
    int32_t from = 0, to = 0;
    int focusItem = 0;
};
// From–to: a to of 0 or beyond the last item is the last item; a from of 0, or a to before the from, is at fault.
// To the end: a from of 0 or beyond the last item is at fault. Typed values are read unsigned, at most 65535.
ResizeRangeCheck CheckResizeRange(const ResizeRangeItems& items, bool fromTo, uint32_t from, uint32_t to,
                                  uint32_t endFrom, int32_t last);

// Each answers false on Cancel and leaves its outputs as they were; on OK they take the dialog's values.
bool RunResizePercentDialog(HWND parent, int16_t& percent, WORD templateId = ResizeDialogId::kPercentDialog);
bool RunResizeStaffDialog(HWND parent, int16_t& percent, int16_t& from, int16_t& to);
// rangeRadio is 1 when the from–to choice was the last one clicked, 0 otherwise; throughEnd is the to-the-end choice.
bool RunResizePageDialog(HWND parent, int16_t& percent, int16_t& from, int16_t& to, int& rangeRadio, bool& throughEnd,
                         bool& keepsSize, bool& updatesDefaults);
// height in 1/64 MVPU.
bool RunResizeSystemDialog(HWND parent, int16_t& percent, int32_t& height, int16_t& from, int16_t& to, bool& option1,
                           bool& option2, bool& applyToNew, bool& throughEnd);
