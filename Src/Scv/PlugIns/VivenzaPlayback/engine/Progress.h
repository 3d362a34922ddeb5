#pragma once
// The progress window of an apply run: the running pass's name, the percentage of the run, and Escape to stop.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace vzp {

// Opens the modeless window over the owner (the handle is kept); closes it.
void OpenProgressWindow(HWND owner);
void CloseProgressWindow();
void ForgetProgressWindow();
// Adds `weight` tenths of a percent (0 starts the total again); false once Escape was pressed.
bool StepProgress(float weight);
// An Escape pressed before a run (closing a dialog) does not stop it.
void ForgetEscapePress();
void ShowPassText(int16_t item);
// The tempo records and MIDI expressions of the region that the run writes again deleted: those of earlier runs,
// and the user's own where the run takes them in.
void CleanCurrentMidiData();

} // namespace vzp
