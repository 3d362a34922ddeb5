#pragma once
// Warnings that the user may silence: a dialog with a "do not show again" box whose setting says whether the
// warning is shown at all.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Win/Prefs/Settings.h"

inline constexpr int kDontShowAgainBox = 4;

// Runs the warning; OK stores the setting as the box's inverse and returns true, Cancel returns false.
bool RunSilenceableWarning(WORD templateId, SettingID shown, HWND owner, int box = kDontShowAgainBox);
