#pragma once
// The pitch settings dialog (template 21501): the microphone note entry's channel, input, volume, level meter,
// play-through, switch, key range and latency. It is the set-up of the driver's pitch-input slot (MIDI >
// Microphone Setup).

#include "Platform/Mfc/WinUser.h"

inline constexpr WORD kPitchInputDialog = 21501;

void RunPitchInputDialog(HWND parent);
