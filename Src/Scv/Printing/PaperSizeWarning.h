#pragma once
// The check before the score prints that its pages match the printer's paper: the warning dialog that asks whether
// to print anyway, and the program option that switches it on.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace PaperSizeWarningDialog {
inline constexpr WORD kTemplate = 1556;
} // namespace PaperSizeWarningDialog

// The program option that switches the paper-size warning on.
bool GetPaperSizeWarning();
void SetPaperSizeWarning(bool on);
// Whether a page matches the paper: equal, within the tolerance both ways, or (while the print setting scales pages
// to the paper) of the same orientation. When it does not and ask is set, the warning dialog asks whether to print
// anyway; its answer goes to answer (false when not asked).
bool PageMatchesPaperSize(int32_t height, int32_t width, int32_t paperHeight, int32_t paperWidth, int32_t tolerance,
                          bool ask, bool* answer);
// The current printer's paper in MVPU and the tolerance (a 32nd of an inch of its device pixels); false without a
// printer.
bool GetPrinterPaperSize(int32_t& width, int32_t& height, int32_t& tolerance);
// Before the score prints: true to go on (the warning off, every page of the score that prints matches the paper, or
// the user chose to print anyway).
bool CheckPagesMatchPaper();
