#pragma once
// The raw playback record of an expression definition, edited by hand from the playback page: its count as an
// unsigned number and its first three data bytes in hexadecimal; the rest of the record is carried unchanged.

#include "Mensor/Graf/Dyna/TextExpression.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ExprRawDataItem {
inline constexpr WORD kTemplate = 5001;
inline constexpr int Count = 10, FirstByte = 11, SecondByte = 12, ThirdByte = 13;
} // namespace ExprRawDataItem

// Runs the dialog on a copy of the record; OK copies it back and answers true, Cancel leaves it alone.
bool RunExpressionRawDataDialog(HWND parent, int16_t record[kExprPlaybackWords]);
