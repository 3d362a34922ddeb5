#pragma once
// Opening help pages, documents and addresses through the shell's "open" verb, and the application's help commands.

#include "Platform/Win32/WinTypes.h"

// Whether the shell took the path or address; when it did not and report is set, alert 8408.
bool OpenWithShell(const char* pathOrAddress, bool report);
// The same with the text of a string resource (at most 255 characters).
bool OpenStringWithShell(UINT stringId, bool report);
