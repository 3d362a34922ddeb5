#pragma once
// Single-character case mapping of UTF-16 units, as the Windows calls given a character value instead of a
// pointer: simple (one-to-one) Unicode mapping; a unit without a mapping, a surrogate included, is returned
// unchanged.

#include "Platform/Win32/WinTypes.h"

WCHAR CharUpperChar(WCHAR c);
WCHAR CharLowerChar(WCHAR c);
