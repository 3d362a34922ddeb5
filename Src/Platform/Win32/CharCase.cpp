#include "Platform/Win32/CharCase.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unicode/uchar.h>

namespace {
// A mapping that would leave the Basic Multilingual Plane cannot be held by one unit: keep the unit.
WCHAR KeepInUnit(WCHAR c, UChar32 mapped) {
    return mapped >= 0 && mapped <= 0xFFFF ? static_cast<WCHAR>(mapped) : c;
}

// ASCII is mapped here: names and command words are compared a character at a time.
constexpr WCHAR kFirstNonAscii = 0x80;

constexpr uint32_t AsciiLower(uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

uint32_t UnicodeLower(uint32_t c) {
    return CharLowerChar(static_cast<WCHAR>(c));
}

// The units as unsigned numbers: a byte above 0x7F orders after ASCII.
template <class Char> uint32_t Unsigned(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c);
}

template <class Char, class Fold>
int CompareFolded(std::basic_string_view<Char> a, std::basic_string_view<Char> b, Fold fold) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t x = fold(Unsigned(a[i])), y = fold(Unsigned(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
} // namespace

WCHAR CharUpperChar(WCHAR c) {
    if (c < kFirstNonAscii)
        return c >= u'a' && c <= u'z' ? static_cast<WCHAR>(c - u'a' + u'A') : c;
    return KeepInUnit(c, u_toupper(c));
}

WCHAR CharLowerChar(WCHAR c) {
    if (c < kFirstNonAscii)
        return static_cast<WCHAR>(AsciiLower(c));
    return KeepInUnit(c, u_tolower(c));
}

int CompareNoCaseAscii(std::string_view a, std::string_view b) {
    return CompareFolded(a, b, AsciiLower);
}

int CompareNoCaseAscii(std::u16string_view a, std::u16string_view b) {
    return CompareFolded(a, b, AsciiLower);
}

int CompareNoCase(std::string_view a, std::string_view b) {
    return CompareFolded(a, b, UnicodeLower);
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    return CompareFolded(a, b, UnicodeLower);
}
