#pragma once
// The measure-number regions of the score edited as a list: each region's measures, first number, prefix and
// suffix, the numbers' fonts, alignments, enclosures and where they show, for the score or for the linked parts.
// OK writes the whole list back as one undoable edit.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <string>

namespace MeasNumbRegionsDialog {
inline constexpr WORD kTemplate = 6097;
inline constexpr UINT kAlignmentList = 1113;
namespace Item {
inline constexpr int Number = 6, StartMeasure = 8, LastMeasure = 10, StartNumber = 12, Prefix = 14, Suffix = 16;
inline constexpr int Style = 17, StartAlign = 18, MultipleAlign = 40, StartFont = 19, MultipleFont = 23;
inline constexpr int RestFont = 58, Views = 24, AtSystemStart = 25, EveryN = 26, NotFirstMeasure = 30;
inline constexpr int RestRanges = 38, OnRests = 39, MultipleEnclosed = 51, StartEnclosed = 53, ChosenStaves = 55;
inline constexpr int TopStaff = 61, BottomStaff = 62, BreaksRests = 31, LeftBracket = 27, RightBracket = 29;
inline constexpr int Interval = 44, StartWith = 46, PartsFollowScore = 47, List = 37, Settings = 54;
inline constexpr int Add = 63, Delete = 64;
} // namespace Item
// The last measure shown while no region exists.
inline constexpr int16_t kNoRegionLastMeasure = 999;
} // namespace MeasNumbRegionsDialog

// The region's line in the list: its number, measures and first and last numbers; false for a region that is not
// present.
bool FormatRegionLine(const MeasNumbRegion& region, int index, std::u16string& line);
// Where the region's numbers show, as the views choice gives it: 1 every view, 2 the page view only, 3 the scroll
// view only.
int GetRegionViews(const MeasNumbRegion& region);
void SetRegionViews(MeasNumbRegion& region, int choice);

// The dialog over the document's regions; true when OK wrote them back.
bool RunMeasureNumberRegionsDialog(HWND parent);
