#pragma once
// The enclosure dialog: edits the enclosure record (an EnclosureSpec incident) of a text that carries one, named by
// its Others tag and item number, with fields for its shape, margins, line width, shift and options. Every change
// is written to the record at once; Cancel writes back the record as it was when the dialog opened.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// False when cancelled; closedBy17 (when given) tells whether the dialog was closed with its second closing button.
bool RunEnclosureDialog(HWND owner, int16_t tag, uint16_t item, bool* closedBy17);
