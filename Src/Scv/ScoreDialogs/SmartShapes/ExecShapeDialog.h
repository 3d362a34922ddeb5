#pragma once
// The executable-shape dialog: one executable shape's shape, its two byte pairs, its two values, its switches and
// its value list; and the value-list dialog it opens.

#include "Mensor/File/Records/ExecShapes.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ExecShapeDialog {
inline constexpr unsigned kTemplate = 138;
inline constexpr int kShapeButton = 10, kShape = 11, kTimeHigh = 21, kTimeLow = 22, kLevelHigh = 31, kLevelLow = 32,
                     kSampleRate = 41, kValueList = 42, kRepeatCount = 50, kFirstSwitch = 60, kSecondSwitch = 61;
} // namespace ExecShapeDialog

namespace ValueListDialog {
inline constexpr unsigned kTemplate = 365;
// Four values are shown at a time: their fields and their position labels.
inline constexpr int kShown = 4;
inline constexpr int kFirstValue = 4, kFirstLabel = 12, kPrevious = 8, kNext = 9, kClearAll = 3;
} // namespace ValueListDialog

// Edits a copy of the record of executable shape number; true on OK, the copy then written back. The value list
// is stored when its own dialog closes with OK.
bool EditExecShapeRecord(HWND owner, uint16_t number, EXECSHAPEREC& record);
// Edits a copy of count values in the dialog of templateId, whose title is a format of titleValue; the values
// after the first 0 start as 0. True on OK, the values then written back.
bool RunValueListDialog(HWND owner, int16_t* values, int count, unsigned templateId, int32_t titleValue);
// The shape designer on shape, in an edit of its own; false, and nothing run, when shape names no stored shape.
bool EditExecShape(HWND owner, uint16_t& shape, int32_t context);
