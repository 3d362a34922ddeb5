#pragma once
// The driver's own message boxes: the program's user-interface service, or the driver module's box.

#include "Platform/Win32/WinTypes.h"

#include <string_view>

int ShowDriverBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type);

#ifdef SCV_MIDI_MODULE
// What the driver module adds: its message box (no owner, task-modal, topmost) and the hook its bounded text
// copies call when a text would not fit.
int ShowDriverMessage(std::u16string_view text, std::u16string_view caption, UINT type);
void OnCopyWouldNotFit();
#endif
