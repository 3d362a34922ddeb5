#pragma once
// The MIDI Setup dialog (template 21500): binds the system's MIDI input and output devices to the driver's ports,
// with their channel blocks, sync and note-off choices; OK writes them to the driver's settings file.

#include "Platform/Mfc/WinUser.h"

inline constexpr WORD kMidiSetupDialog = 21500;

// Runs the dialog over the parent; the driver's ports slot calls it as its set-up.
void RunMidiSetupDialog(HWND parent);
