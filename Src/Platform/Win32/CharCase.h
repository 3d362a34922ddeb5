#pragma once
// Single-character case mapping of UTF-16 units, as the Windows calls given a character value instead of a
// pointer: simple (one-to-one) Unicode mapping; a unit without a mapping, a surrogate included, is returned
// unchanged. And comparison without letter case, in two strengths, written once:
// - Ascii: only the letters A-Z and a-z fold (the runtime library's _stricmp and _wcsicmp in its default locale),
//   for names the system spells in ASCII: INI and profile sections and keys, file extensions, window classes,
//   face names, command words.
// - NoCase: every unit folds through CharLowerChar, an 8-bit byte as the unit of the same value, for texts a user
//   typed or sees: list entries, caret-command font names, command lines kept in the registry.
// Comparisons order by the folded (lower-case) units as unsigned numbers and return -1, 0 or 1.

#include "Platform/Win32/WinTypes.h"

#include <string_view>

WCHAR CharUpperChar(WCHAR c);
WCHAR CharLowerChar(WCHAR c);

int CompareNoCaseAscii(std::string_view a, std::string_view b);
int CompareNoCaseAscii(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

inline bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCaseAscii(a, b) == 0;
}
inline bool EqualsNoCaseAscii(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareNoCaseAscii(a, b) == 0;
}
inline bool StartsWithNoCaseAscii(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && EqualsNoCaseAscii(text.substr(0, start.size()), start);
}
inline bool EndsWithNoCaseAscii(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && EqualsNoCaseAscii(text.substr(text.size() - end.size()), end);
}
inline bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
inline bool StartsWithNoCase(std::u16string_view text, std::u16string_view start) {
    return text.size() >= start.size() && EqualsNoCase(text.substr(0, start.size()), start);
}
