#pragma once
// Alerts, the engine error reporter and the buffer-overrun report. Alerts carry the program's name (string
// 2132) as their caption; while one is up, the main and instrument-list windows are disabled.

#include "Mensor/Util/MensorErrors.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdarg>
#include <string>

// The low nibble of an alert type that asks the continue-or-retry question instead of a message box.
inline constexpr UINT kContinueRetryAlert = 9;

// Shows a formatted message box with the program's caption. The format is the text of string id, or, with
// id 0, the first variadic argument (wide; 0 is answered when it is null). A low nibble of 9 in type asks the
// continue-or-retry question instead. Returns the box's button, 4 or 11 for the question, or 0.
int AlertBox(HWND owner, UINT type, UINT stringId, ...);
// The 8-bit twin: 8-bit format and arguments.
int AlertBoxA(HWND owner, UINT type, UINT stringId, ...);

// The continue-or-retry question with the text of string id: 4 (IDRETRY) for retry, 11 (IDCONTINUE) else.
int ShowContinueRetryBox(UINT stringId);

// A moveable, zero-filled global block; on failure tells the user "Out of global memory" and returns null.
HGLOBAL AllocGlobalOrWarn(SIZE_T bytes);

// The system's text for an error number, or empty when it has none.
std::u16string SystemErrorText(DWORD error);

struct MENSORFILE;

// The longest text of an engine error code, in characters.
inline constexpr int kEngineErrorTextLength = 200;
// The text of an engine error code from the resource library's message table (at most kEngineErrorTextLength
// characters), or "Mensor error <code>" when the library, the table or the code is missing.
void MensorErrorText(int code, WCHAR* buffer, int size);

// The line of the engine error table for a code; null for a code the table lacks.
const MensorError::Row* FindMensorError(int code);

// Shows the message of an engine error code as its argument kind in the table says. For file errors the file
// context supplies the path, the version and the stored system error; the codes of kind Text, LibraryName and
// Number take a text or a number in its place. A code of kind Fatal ends the program.
void ReportMensorError(int code, const MENSORFILE* file);
void ReportMensorError(int code, const WCHAR* text);
void ReportMensorError(int code, intptr_t number);

// Raised wherever a bounded copy would not fit its destination. Only the first call of a run does anything:
// it shows string 7268. It never closes the program.
void ReportBufferOverrun(intptr_t value);

// Test hook: forgets that the overrun report was shown.
void ResetBufferOverrunLatch();
