#pragma once
// Copies into fixed-size buffers that refuse to overflow. A text (estrncpy, estrncat) that would not fit is cut
// to the buffer and reported with ReportBufferOverrun; the other copies (blocks, paths, where a cut would change
// what the bytes mean) copy nothing and report. Every copy that is made is terminated.

#include "Platform/Win32/WinTypes.h"

#include <cstddef>

// Copies at most count bytes of src (fewer at its NUL) into dst of size bytes, cut to size - 1 bytes.
void estrncpy(char* dst, size_t size, const char* src, size_t count);
// The same in UTF-16 units.
void estrncpy(WCHAR* dst, size_t size, const WCHAR* src, size_t count);
// Appends at most count bytes of src to the text in dst of size bytes.
void estrncat(char* dst, size_t size, const char* src, size_t count);
bool CheckedMemCopy(void* dst, size_t size, const void* src, size_t count);
bool CheckedStrCopy(char* dst, size_t size, const char* src);
bool SafeWideStrCopy(WCHAR* dst, size_t sizeInUnits, const WCHAR* src);

size_t WideLength(const WCHAR* text);
