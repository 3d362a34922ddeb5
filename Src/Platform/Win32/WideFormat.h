#pragma once
// The wide (UTF-16) printf family with the Windows wide-format rules: in a wide format %s, %ls and %ws take a
// wide text and %c a wide character; %hs and %S take an 8-bit text, %hc and %C an 8-bit character. 8-bit
// texts are widened byte for byte, as the runtime does in its default locale. Flags, width, precision and the
// length modifiers h, hh, l, ll, L, j, z, t, w, I, I32 and I64 follow the C runtime; %n is refused.
// A format error makes every function answer -1.

#include "Platform/Win32/WinTypes.h"

#include <cstdarg>
#include <cstddef>

// The count that asks for as much as fits instead of refusing a text that is too long.
inline constexpr size_t _TRUNCATE = static_cast<size_t>(-1);

// Formats into buffer (sizeInUnits units, terminator included) and returns the text length. Never writes past
// the buffer: a text longer than sizeInUnits - 1 units is refused (buffer emptied, -1), unless count is
// _TRUNCATE or below sizeInUnits - 1, in which case it is cut to that many units and -1 is answered.
int _vsnwprintf_s(WCHAR* buffer, size_t sizeInUnits, size_t count, const WCHAR* format, va_list args);
int _snwprintf_s(WCHAR* buffer, size_t sizeInUnits, size_t count, const WCHAR* format, ...);

// The number of units the format would produce, without writing anything (printing to the null device).
int _vscwprintf(const WCHAR* format, va_list args);
int _scwprintf(const WCHAR* format, ...);
