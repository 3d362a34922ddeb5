#include "Platform/Win32/CharCase.h"

#include <unicode/uchar.h>

namespace {
// A mapping that would leave the Basic Multilingual Plane cannot be held by one unit: keep the unit.
WCHAR KeepInUnit(WCHAR c, UChar32 mapped) {
    return mapped >= 0 && mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : c;
}
} // namespace

// ASCII is mapped here: names and command words are compared a character at a time.
constexpr WCHAR kFirstNonAscii = 0x80;

WCHAR CharUpperChar(WCHAR c) {
    if (c < kFirstNonAscii)
        return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c;
    return KeepInUnit(c, u_toupper(c));
}

WCHAR CharLowerChar(WCHAR c) {
    if (c < kFirstNonAscii)
        return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c;
    return KeepInUnit(c, u_tolower(c));
}
