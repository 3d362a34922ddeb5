#pragma once
// The dialogs that edit how a measure-number region spells its numbers (dialog 382: the number of symbols, the
// first symbol and three numbering bits) and how it writes an elapsed time (dialog 50262). Both work on the
// caller's copy of the region; the caller saves it after OK.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace MeasNumbStyleItem {
inline constexpr WORD kTemplate = 382;
inline constexpr int Base = 6, ChooseSymbol = 7, FirstSymbol = 8, CountsFromOne = 9, Letters = 10, Repeated = 11;
} // namespace MeasNumbStyleItem

namespace MeasNumbTimeItem {
inline constexpr WORD kTemplate = 50262;
inline constexpr int Form = 50263, Hours = 50264;
inline constexpr UINT kFormList = 50265;
} // namespace MeasNumbTimeItem

// The time form a region shows (0-2 seconds to a precision, 3 thousandths, 4 a time code) and its hours flag.
int GetRegionTimeDisplay(const MeasNumbRegion& region, bool& hours);
// Sets both; form 4 keeps the precision bits, any other form clears the time code.
void SetRegionTimeDisplay(MeasNumbRegion& region, int form, bool hours);
// The number font of the region's settings for the current part.
MENSORFONT GetRegionNumberFont(const MeasNumbRegion& region);

bool RunMeasNumbStyleDialog(MeasNumbRegion& region, HWND parent);
bool RunMeasNumbTimeDialog(MeasNumbRegion& region, HWND parent);

// The dialog for the region that numbers the first selected measure (measure 1 without a selection), the region
// saved in one undo step after OK; whether it was saved.
bool EditMeasureNumberRegionOfSelection(HWND parent, bool timeForm);
