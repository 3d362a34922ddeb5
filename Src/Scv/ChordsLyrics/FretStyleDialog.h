#pragma once
// The fretboard styles of the document: the dialog that edits and manages them (gaps, line widths and offsets in
// a unit of the user's choice, the default number of frets, the fret-number text) with a preview of a sample
// diagram, and the dialog of a style's fonts and mark shapes.

#include "Platform/Mfc/WinUser.h"

#include <cstdint>

// Edits the styles, starting on style (the default one when it does not exist). Every switch, new style,
// deletion and default change is stored as it is made (each an undoable step); OK stores the last edits and gives
// the style the dialog ended on. True on OK.
bool RunFretStyleDialog(HWND parent, int16_t& style);

// The popup item of the dialog filled with every stored style's name (its id the entry's value), sorted by name,
// the style selected (else the first); the number of styles.
int FillFretStylePopup(HWND dialog, int item, int16_t style);
