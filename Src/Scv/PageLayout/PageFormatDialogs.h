#pragma once
// The page formats of the score and of the linked parts (the defaults new pages and staff systems are made from),
// each edited in its dialog as one undo step.

#include "Mensor/Graf/Drvr/Layout/Pages/PageFormat.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace PageFormatDialog {
inline constexpr WORD kScoreTemplate = 57158;
inline constexpr WORD kPartsTemplate = 57159;
} // namespace PageFormatDialog

// The dialog over the score's record (forParts false) or the parts' record; OK stores it in the document options as
// one undo step. False on Cancel.
bool RunPageFormatDialog(HWND parent, bool forParts);

// The effective staff size the dialog shows, in hundredths of a per cent: the staff height (1/16 MVPU) against the
// standard staff times the system scaling.
int32_t EffectiveStaffSize(int16_t staffHeight, int16_t scaling);
