#pragma once
// The one converter between UTF-16 and UTF-8, and its readers and writers of single code points. Ill-formed input
// has one rule everywhere: a lone surrogate becomes U+FFFD and the unit after it is read as it stands; a byte
// that cannot begin a UTF-8 sequence, or a sequence cut short, becomes one U+FFFD for the bytes read so far, and
// the byte that broke it begins the next character. Callers that must refuse ill-formed text ask first whether it
// is well formed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
// The most units or bytes one code point takes.
inline constexpr size_t kMaxUtf16Units = 2;
inline constexpr size_t kMaxUtf8Bytes = 4;

constexpr bool IsHighSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(uint32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool IsSurrogate(uint32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// The code point at units[index], index stepping past it (never past the end).
inline char32_t NextUtf16CodePoint(std::u16string_view units, size_t& index) {
    const char32_t unit = units[index++];
    if (!IsSurrogate(unit))
        return unit;
    if (IsHighSurrogate(unit) && index < units.size() && IsLowSurrogate(units[index]))
        return 0x10000 + ((unit - 0xD800) << 10) + (units[index++] - 0xDC00u);
    return kReplacementCharacter;
}
char32_t NextUtf8CodePoint(std::string_view bytes, size_t& index);

// A surrogate or a value above U+10FFFF is written as U+FFFD.
constexpr char32_t WritableCodePoint(char32_t codePoint) {
    return codePoint > 0x10FFFF || IsSurrogate(codePoint) ? kReplacementCharacter : codePoint;
}
// Writes the code point's one or two units; returns how many.
inline size_t PutUtf16(char32_t codePoint, char16_t* out) {
    codePoint = WritableCodePoint(codePoint);
    if (codePoint < 0x10000) {
        out[0] = static_cast<char16_t>(codePoint);
        return 1;
    }
    codePoint -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    return 2;
}
// Writes the code point's one to four bytes; returns how many.
inline size_t PutUtf8(char32_t codePoint, char* out) {
    codePoint = WritableCodePoint(codePoint);
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | codePoint >> 6);
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | codePoint >> 12);
        out[1] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | codePoint >> 18);
    out[1] = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

// Converts the whole text; writes only whole characters while they fit in room (out may be null when room is 0)
// and returns the length of the whole result.
size_t Utf16ToUtf8(std::u16string_view units, char* out, size_t room);
size_t Utf8ToUtf16(std::string_view bytes, char16_t* out, size_t room);
std::string Utf16ToUtf8(std::u16string_view units);
std::u16string Utf8ToUtf16(std::string_view bytes);

// No lone surrogate.
bool IsWellFormedUtf16(std::u16string_view units);
// Nothing that the conversion would replace: no overlong form, no surrogate, nothing above U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes);
