#pragma once
// The chord suffixes' fonts changed all at once: a font, size and style found in the elements of every suffix and
// replaced, the elements spaced again and aligned when asked, in one undoable step.

#include "Platform/Mfc/WinUser.h"

// True when OK changed an element.
bool RunChangeSuffixFontsDialog(HWND parent);
