#pragma once
// The program's open and save dialogs for a file context. The full dialogs (filters by dialog kind, remembered
// folders, kind detection) come with the file-dialog code; this asks the user-interface service for a path.

#include "Platform/Win32/WinTypes.h"

struct MENSORFILE;

// True when the user chose a file, whose path is then in the file context. A chosen path longer than 259
// characters is refused as a buffer overrun (false).
bool ChooseFileToOpen(HWND owner, MENSORFILE& file, int dialogKind, int flag);
// flag set: the dialog starts from the file context's current name.
bool ChooseFileToSave(HWND owner, MENSORFILE& file, int dialogKind, int flag);
