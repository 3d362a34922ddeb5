#pragma once
// Alerts, the engine error reporter and the buffer-overrun report.

#include "Platform/Win32/WinTypes.h"

// Shows a formatted message box with the program's caption. The format is the text of string id, or, with
// id 0, the first variadic argument. A low nibble of 9 in type asks the continue-or-retry question instead.
int AlertBox(HWND owner, UINT type, UINT stringId, ...);

struct MENSORFILE;

// Shows the message of an engine error code. For file errors the file context supplies the path, the
// version and the stored system error; a few codes take a text or a number in its place.
void ReportMensorError(int code, const MENSORFILE* file);
void ReportMensorError(int code, const WCHAR* text);
void ReportMensorError(int code, intptr_t number);

// Raised wherever a bounded copy would not fit its destination. Only the first call of a run does anything:
// it shows string 7268 and closes the main window.
void ReportBufferOverrun(intptr_t value);

// Test hook: forgets that the overrun report was shown.
void ResetBufferOverrunLatch();
