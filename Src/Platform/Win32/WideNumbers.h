#pragma once
// The runtime library's wide number parsing and its case-insensitive wide comparison, in its default locale.

#include "Platform/Win32/WinTypes.h"

// Decimal integers: leading white space (tab, LF, VT, FF, CR, space) and one sign are skipped, reading stops at
// the first non-digit, no digit gives 0; values beyond the type's range give its limit.
int _wtoi(const WCHAR* text);
long _wtol(const WCHAR* text);
// A decimal (or "inf"/"nan") number with '.' as the decimal point whatever the locale; no number gives 0.
double _wtof(const WCHAR* text);

// Compares with only the letters A-Z and a-z folded (to lower case); the sign of the result orders the texts.
int _wcsicmp(const WCHAR* a, const WCHAR* b);
