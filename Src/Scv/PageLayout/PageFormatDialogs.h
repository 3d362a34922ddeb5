#pragma once
// The page formats of the score and of the linked parts (the defaults new pages and staff systems are made from),
// each edited in its dialog as one undo step, and the check before printing that the score's pages match the
// printer's paper.

#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace PageFormatDialog {
inline constexpr WORD kScoreTemplate = 57158;
inline constexpr WORD kPartsTemplate = 57159;
inline constexpr WORD kPaperWarning = 1556;
} // namespace PageFormatDialog

// The dialog over the score's record (forParts false) or the parts' record; OK stores it in the document options as
// one undo step. False on Cancel.
bool RunPageFormatDialog(HWND parent, bool forParts);

// The effective staff size the dialog shows, in hundredths of a per cent: the staff height (1/16 MVPU) against the
// standard staff times the system scaling.
int32_t EffectiveStaffSize(int16_t staffHeight, int16_t scaling);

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
