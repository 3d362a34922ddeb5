#pragma once
// The edit of one multimeasure rest (dialog 50521): the width of its measure, from how many measures it shows its
// number, whether short rests are drawn as rest symbols and up to how many measures, the room between the symbols
// and the vertical place of the number. The measure tool opens it for the rest that starts the selection.

#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace MultimeasureRestItem {
inline constexpr WORD kTemplate = 50521;
inline constexpr int Width = 6, StartNumbering = 8, UseSymbols = 10, SymbolMeasures = 11, SpaceBetween = 14,
                     NumberAdjust = 16;
} // namespace MultimeasureRestItem

// Runs the dialog on the caller's copy of the rest; true when it ended with OK (the copy then holds what it showed).
bool RunMultimeasureRestDialog(MultimeasureRest& rest, HWND parent);
// The dialog for the rest starting at the measure, the rest saved in one undo step after OK and the layout brought
// up to date; false when no rest starts there, on Cancel, or when nothing changed.
bool EditMultimeasureRestAt(int16_t measure, HWND parent);
