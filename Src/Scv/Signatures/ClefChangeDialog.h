#pragma once
// The Change Clef dialog: which clef (the clef selector), over which measures (a range, one measure until the next
// change, or from a measure to the end), and how the change is shown (normal, hidden or always, at a size, with
// the clef flag). The caller applies the result.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ClefChangeDialogId {
inline constexpr WORD kDialog = 433;
inline constexpr int kPalette = 5;
inline constexpr int kShowNormal = 25, kShowHidden = 26, kShowAlways = 27;
inline constexpr int kPercent = 28, kPercentUnit = 29, kPercentLabel = 30;
inline constexpr int kThrough = 31, kToEnd = 32, kThroughFirst = 33, kThroughLabel = 34, kThroughLast = 35;
inline constexpr int kToEndFirst = 36, kToEndLabel = 37, kRangeLabel = 38, kClefFlag = 39;
inline constexpr int kOneMeasure = 40, kOneMeasureFirst = 41, kOneMeasureLabel = 42;
} // namespace ClefChangeDialogId

// The range modes of the dialog (the clef change modes they ask for).
namespace ClefRangeMode {
inline constexpr int32_t Through = 0;
inline constexpr int32_t OneMeasure = 1;
inline constexpr int32_t ToEnd = 2;
} // namespace ClefRangeMode

// Runs the dialog on the values; on OK all of them take the dialog's (in range modes 1 and 2 the last measure is
// the first). A clef below 0 shows as 0, above 7 as 7. With lock the range and its fields cannot be changed. The
// number is the clef's size percent, the flag the clef flag. Whether OK was chosen.
bool RunClefChangeDialog(HWND parent, int16_t& clef, uint8_t& lock, int16_t& first, int16_t& last, int32_t& rangeMode,
                         int32_t& displayMode, int16_t& number, uint8_t& flag);
