#pragma once
// Small text and number helpers of the user-interface code: decimal formatting of measurements, packed two-byte
// character codes, sorting only when needed, bounded formatting and appending.

#include "Platform/Win32/WinTypes.h"

#include <cstdarg>
#include <cstddef>

// The value with at most `decimals` digits after the point, trailing zeros and a last point dropped ("1.5",
// "2", "0.05", "-0.25"). A text that does not fit size bytes is reported (ReportBufferOverrun) and cut.
char* FormatFixed(char* buffer, size_t size, double value, int decimals);

// A code whose low byte is 0 gives no bytes; below 256 or above 0xFEFF one byte; else low byte, high byte.
// The bytes are followed by a NUL; returns the byte count.
int PackCharCode(int16_t code, unsigned char out[3]);

// Sorts the array with qsort only when a neighbouring pair is out of order; true when it sorted.
bool SortIfUnsorted(void* items, size_t count, size_t elementSize, int (*compare)(const void*, const void*));

// Bounded formatting: never writes past size; a text that does not fit is cut and -1 is returned.
int VSPrintf(char* buffer, size_t size, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
int VSWPrintf(WCHAR* buffer, size_t size, const WCHAR* format, va_list args);

// Appends when the whole text fits (length + text + 1 <= size); otherwise reports the overrun and leaves the
// buffer as it was.
void SafeWcscat(WCHAR* buffer, size_t size, const WCHAR* text);

// The exclamation beep.
void AlertBeep();
