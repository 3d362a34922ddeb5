#pragma once
// The repeat options of the current document: where repeat brackets and ending texts stand by default and how they
// are drawn. The options are written to the document's option records when the dialog ends with OK.

#include "Platform/Win32/WinTypes.h"

// Runs the dialog on the current document's options; true when they changed (one undoable edit).
bool RunRepeatOptionsDialog(HWND owner);
