#pragma once
// Warnings that the user may silence: a dialog with a "do not show again" box (item 4) whose setting says whether
// the warning is shown at all.

#include "Platform/Win32/WinTypes.h"
#include "Scv/Win/Prefs/Settings.h"

// Runs the warning; OK stores the setting as the box's inverse and returns true, Cancel returns false.
bool RunSilenceableWarning(WORD templateId, SettingID shown, HWND owner);
// Before a score is printed: true when the score is shown transposed or the concert-pitch warning is off, else the
// answer of the warning (dialog 1662).
bool ConfirmConcertPitchPrinting();
