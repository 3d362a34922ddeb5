#pragma once
// The dialogs of fretboard diagrams: the document's fretboard size.

#include "Platform/Mfc/WinUser.h"

// The fretboard size dialog: the size in percent with two decimals; OK stores it (an undoable step of its own).
// True on OK.
bool RunFretboardScaleDialog(HWND parent);
