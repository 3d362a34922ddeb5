#pragma once
// The class library's messages and file questions: message boxes that come to the front, the assertion box, open
// and save questions answered with a file object, and the machine's physical memory.

#include "Platform/Win32/WinTypes.h"
#include "Tutorio/CharString.h"
#include "Tutorio/kvFile.h"

#include <cstdint>

namespace kvLib {

// The box with the style plus top-most, foreground and task-modal; the button chosen. A null owner is the
// foreground window.
int ShowMessage(HWND owner, const CharString& text, const CharString& caption, UINT style);
void ShowMessage(const CharString& text, const CharString& caption, UINT style);
// When the condition fails: the message, captioned "Assertion Error", with the warning icon.
void AssertBox(bool condition, const CharString& message);
// The save question (overwriting asked about, starting in the location's folder with the name); true with out set to
// the chosen file, false when the user cancels.
bool AskSaveFile(kvFile& out, const CharString& title, const CharString& name, const kvFile* location);
bool AskOpenFile(kvFile& out, const CharString& title, const kvFile* location);
// The window moved so that its centre is the primary screen's (integer halves), its size kept; not moved when it is
// there already. Whether it is centred now.
bool CenterWindow(HWND window);
// 0 total, 1 available physical memory in bytes, capped at 32 bits as the system's memory status gives it; any other
// kind 0.
uint32_t PhysicalMemory(int32_t which);

} // namespace kvLib
