#pragma once
// The chord distribution dialog (template 50450): the staff count, the fill direction, where extra notes go, one
// note a staff, the extra-note and clef tables as digits, and, in its full form, the destination (new staves or an
// existing staff chosen from the view's staves); and the distribution command of the edit-select tools.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace DistributeDialog {
inline constexpr WORD kTemplate = 50450;
inline constexpr int kStaffCount = 6, kFromTop = 9, kFromBottom = 10, kFirstMode = 12, kLastMode = 15, kExtraTable = 16,
                     kOnePerStaff = 17, kSetClefs = 18, kClefTable = 19, kNewStaves = 21, kExistingStaff = 22,
                     kStaffPopup = 23, kStaffSpin = 24;
} // namespace DistributeDialog

// What the full form hands back on OK.
struct DistributeDestination {
    int32_t kind = 1;
    int16_t staff = 1;
    int16_t staffCount = 2;
};

// The dialog without the destination group; true on OK (the settings then hold the choices).
bool RunDistributeDialog(HWND owner);
// With the destination group; on OK the destination kind, staff and staff count are also copied into out.
bool RunDistributeDialogWithDestination(HWND owner, DistributeDestination& out);
int DistributeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// In the score only: the dialog, then every measure and layer in use of the selected region spread from the
// region's first staff over the staves below it, as one undoable edit with a progress report. Whether it ran.
bool DistributeChordsCommand(HWND owner);
