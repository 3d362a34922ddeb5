#pragma once
// The symbol selection: the characters of one font in a grid, from which the user picks one. Until the select-item
// dialogs exist, the selection is cancelled at once and the character stays as it was.

#include "Mensor/Util/MensorFont.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// True for OK, and then the chosen character is in character.
bool RunSymbolSelectDialog(HWND owner, int32_t& character, const MENSORFONT& font);
