#include "Platform/Win32/CharCase.h"

#include <unicode/uchar.h>

namespace {
// A mapping that would leave the Basic Multilingual Plane cannot be held by one unit: keep the unit.
WCHAR KeepInUnit(WCHAR c, UChar32 mapped) {
    return mapped >= 0 && mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : c;
}
} // namespace

WCHAR CharUpperChar(WCHAR c) {
    return KeepInUnit(c, u_toupper(c));
}

WCHAR CharLowerChar(WCHAR c) {
    return KeepInUnit(c, u_tolower(c));
}
