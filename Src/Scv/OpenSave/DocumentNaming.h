#pragma once
// The names of new documents: the base name of string 7270, numbered for each new document by a counter of the
// run ("Untitled1", "Untitled2", ...); and the characters that count as punctuation in file names.

#include "Platform/Win32/WinTypes.h"

#include <cstddef>
#include <cstdint>

// The base name, followed by the counter advanced by one when numbered. A name that does not fit the buffer (size
// in UTF-16 units, the terminator included) is reported as a buffer overrun and leaves the buffer unchanged. The
// counter's value is the answer.
int16_t MakeUntitledName(WCHAR* out, size_t size, bool numbered);
void ResetUntitledNameCounter();
// '!' to ')' and '+' to '>': punctuation, digits and ':' ';' '<' '=' '>'; not '*'.
bool IsFileNamePunctuation(WCHAR c);
