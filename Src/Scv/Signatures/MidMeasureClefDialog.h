#pragma once
// The dialog of one mid-measure clef: its clef (the clef selector), its position in the measure (in beats or in
// MDUR), its offsets, size, display mode and clef flag; a button asks for the Change Clef dialog instead.

#include "Mensor/Edit/Entr/FrameHolder.h"

#include <cstdint>

namespace MidMeasureClefDialogId {
inline constexpr WORD kDialog = 434;
inline constexpr int kPalette = 5;
inline constexpr int kPercent = 23, kVerticalInUse = 25, kShowNormal = 26, kShowHidden = 27, kShowAlways = 28;
inline constexpr int kPosition = 31, kPositionUnit = 32, kHorizontal = 34, kVertical = 36, kClefFlag = 37;
inline constexpr int kChangeClef = 39;
// The string list of the position's units: beats (1), MDUR (2).
inline constexpr UINT kUnitList = 1012;
} // namespace MidMeasureClefDialogId

// The percent a size of 0 or less is stored as.
inline constexpr int16_t kMidClefFallbackPercent = 75;

// Runs the dialog on the entry of the staff-measure; on OK the entry takes the dialog's values and request tells
// whether the Change Clef dialog was asked for. Whether OK (or the request) ended it.
bool RunMidMeasureClefDialog(CLEFENUM& entry, bool& request, int16_t staff, int16_t measure);

// A position of the staff-measure as a 1-based beat number, and back.
double ClefPositionToBeat(int16_t staff, int16_t measure, int32_t position);
int32_t ClefBeatToPosition(int16_t staff, int16_t measure, double beat);
