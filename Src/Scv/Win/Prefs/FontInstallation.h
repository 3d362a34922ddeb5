#pragma once
// Whether a font face can be realised on this system: asked by the caret commands for a face named without an
// encoding, by start-up for the default music font and by the font dialogs. Screen and printer draw with the
// same installed faces here, so one test answers for both.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// True when the face exists with the character set of the font encoding word (0x2nnn carries the character set
// nnn itself); a face found only with ANSI_CHARSET answers for SYMBOL_CHARSET and the other way round.
bool IsFontInstalled(const WCHAR* face, uint16_t encoding);
// The 8-bit face name of the caret commands, in the ANSI code page.
bool IsFontInstalled(const char* face, uint16_t encoding);
// True when the current document's font of that number is realised with its own face and character set.
bool IsDocumentFontAvailable(int16_t font);
