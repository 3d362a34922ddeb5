#pragma once
// The virtual-instrument plug-ins dialog: the usable and the ignored plug-ins of the plug-in manager, the host's
// plug-in folders, and the commands that move, remove, check again and rescan them.
#include "Platform/Win32/WinTypes.h"

namespace VirtInstPluginListDialogId {
inline constexpr int kTemplate = 60011;
inline constexpr int kIgnore = 60012;
inline constexpr int kCheckAgain = 60013;
inline constexpr int kNoAction = 60014;
inline constexpr int kRescan = 60015;
inline constexpr int kUsableList = 60016;
inline constexpr int kIgnoredList = 60017;
inline constexpr int kFolderList = 60018;
inline constexpr int kNoInstrumentText = 60019;
inline constexpr int kRemove = 50326;
inline constexpr int kRemoveFolder = 1006;
} // namespace VirtInstPluginListDialogId

// MIDI > Virtual Instrument Plug-ins: makes the host on first use, scans, and runs the dialog.
bool RunVirtInstPluginListDialog(HWND owner);
