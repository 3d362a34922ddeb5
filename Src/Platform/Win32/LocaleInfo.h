#pragma once
// Values of the user's locale as the system's code asks for them, taken from the process locale through ICU.

#include "Platform/Win32/WinTypes.h"

using LCID = DWORD;
using LCTYPE = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCTYPE LOCALE_ICOUNTRY = 0x0005; // the international telephone country code, in decimal
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x000E; // the decimal separator

// The value as ANSI text into buffer (size bytes, terminator included); the length written with its terminator,
// or with a zero size the size needed; 0 for an unknown type or a buffer too small.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR buffer, int size);

// Makes a locale (an ICU locale name such as "de_DE") the user's locale of this process.
void SetUserLocaleName(const char* name);
