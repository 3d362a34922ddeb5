#pragma once
// The dialogs of the region commands that look at the score or change it: the layer mapping, which checks the
// current region for a conflict before it closes, and the multiple paste, which pastes the clip on OK. The multiple
// paste remembers its record for the process.

#include "Platform/Win32/WinTypes.h"
#include "Scv/EditDialogs/RegionCommandDialogs.h"

#include <cstdint>

namespace LayerMappingDialog {
inline constexpr WORD kTemplate = 216;
// Layer j: check box kFirstCheck + 2j and combo kFirstCheck + 2j + 1.
inline constexpr int kFirstCheck = 6, kMapMode = 14, kOtherMode = 15;
inline constexpr UINT kLayerList = 1034;
} // namespace LayerMappingDialog

namespace MultiplePasteDialog {
inline constexpr WORD kTemplate = 1572;
inline constexpr int kOnceA = 1574, kChoiceA = 1575, kCountA = 1576, kOnceB = 50339, kChoiceB = 50340, kCountB = 50341;
} // namespace MultiplePasteDialog

// Dialog 216 over the current region: targets (0-based) and the four selection flags out, the mode in and out.
// OK needs at least one layer chosen, and a conflict the user accepts.
bool RunLayerMappingDialog(int16_t targets[4], uint8_t selections[4], uint8_t* mode);

// The process-wide record of dialog 1572, set to {0, 0, 1, 1} on first use.
MultiplePasteRecord& GetMultiplePasteRecord();
// Dialog 1572; on OK the clip is pasted into the current region with the edit filter in use.
bool RunMultiplePasteDialog(HWND parent, bool drag);
