#pragma once
// Texts by string id. Ids below 4000 come from the program's own table, ids from 4000 on from the resource
// library (empty while it is not loaded). A loaded text that is exactly "<0>" stands for the empty text, and
// marked texts get their program-name macros expanded. Sizes are in characters, terminator included; the
// loads keep at most size - 2 characters.

#include "Platform/Win32/WinTypes.h"

#include <string>

#include <unicode/unistr.h>

class ScvString;
class ScvUString;

inline constexpr UINT kFirstLibraryStringId = 4000;
// The length of the buffers through which the string classes load.
inline constexpr int kStringResourceBufferLength = 350;

LPSTR LoadStringResourceA(UINT id, LPSTR buffer, int size);
// Loads into the object itself and returns a copy of it.
icu::UnicodeString LoadStringResourceToUnicodeString(UINT id, icu::UnicodeString& text, int size);
// Copies at most size - 1 characters of the loaded text, terminated.
LPWSTR LoadStringResource(UINT id, LPWSTR buffer, int size);
// The text LoadStringResource gives through a buffer of kStringResourceBufferLength.
std::u16string LoadStringResourceText(UINT id);
// The text LoadStringResource gives through a buffer of kStringResourceBufferLength, loaded once and kept while
// the string tables and the resource library stay the same; valid until the next call.
const std::u16string& CachedStringResource(UINT id);
int32_t LoadStringResourceLength(UINT id, icu::UnicodeString& text);
int32_t LoadStringResourceToScvString(UINT id, ScvString& text);
int32_t LoadStringResourceToScvUString(UINT id, ScvUString& text);

// From the given module as it is: no id rule, no "<0>" rule, no macros.
LPSTR LoadStringFromModuleA(HINSTANCE module, UINT id, LPSTR buffer, int size);
LPWSTR LoadStringFromModuleW(HINSTANCE module, UINT id, LPWSTR buffer, int size);

// The RCDATA resource of that id in the resource library; null when it or the library is missing.
HGLOBAL LoadResourceData(UINT id);
