#pragma once
// The commands of the Mass Edit menu: each works on the selected region of the current document as one undoable
// edit and redraws the views.

#include "Platform/Mfc/WinUser.h"

namespace MassEditCommand {
inline constexpr UINT kDistributeChords = 36201;
inline constexpr UINT kRebar = 36202;
inline constexpr UINT kRebeam = 36203;
inline constexpr UINT kClearMusic = 36204;
inline constexpr UINT kDeleteMusic = 36205;
inline constexpr UINT kUnmirror = 36206;
inline constexpr UINT kClearStaffStyles = 36207;
inline constexpr UINT kCopyStaffStylesToParts = 36208;
inline constexpr UINT kRetranscribe = 36209;
inline constexpr UINT kFirst = kDistributeChords;
inline constexpr UINT kLast = kRetranscribe;
} // namespace MassEditCommand

// Whether the command can run now: a region is selected, and the distribution in the score only.
bool IsMassEditCommandEnabled(UINT command);
// Runs the command; false when it did not run or was stopped.
bool RunMassEditCommand(UINT command, HWND owner);
