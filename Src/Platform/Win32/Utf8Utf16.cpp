#include "Platform/Win32/Utf8Utf16.h"

#include <cstring>

namespace {

// The code point of the sequence at bytes[index], index stepping past the bytes that belong to it; well is false
// when they do not make a well-formed character (the result is then U+FFFD). The first continuation byte's
// range excludes overlong forms, surrogates and values above U+10FFFF, as the Unicode standard's table of
// well-formed sequences gives it.
char32_t DecodeUtf8(std::string_view bytes, size_t& index, bool& well) {
    const auto lead = static_cast<uint8_t>(bytes[index++]);
    well = true;
    if (lead < 0x80)
        return lead;
    int trail = 0;
    char32_t codePoint = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        codePoint = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        codePoint = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        well = false;
        return kReplacementCharacter;
    }
    for (int k = 0; k < trail; ++k, low = 0x80, high = 0xBF) {
        const uint8_t next = index < bytes.size() ? static_cast<uint8_t>(bytes[index]) : 0; // 0 continues nothing
        if (next < low || next > high) {
            well = false;
            return kReplacementCharacter;
        }
        codePoint = codePoint << 6 | (next & 0x3F);
        ++index;
    }
    return codePoint;
}

// Converts a whole text one code point at a time: read steps through the input, put writes one code point.
template <typename In, typename Out, typename Read, typename Put>
size_t Convert(In text, Out* out, size_t room, Read read, Put put) {
    size_t length = 0;
    bool full = false;
    for (size_t index = 0; index < text.size();) {
        Out piece[kMaxUtf8Bytes];
        const size_t n = put(read(text, index), piece);
        if (!full && length + n <= room)
            std::memcpy(out + length, piece, n * sizeof(Out));
        else
            full = true;
        length += n;
    }
    return length;
}

} // namespace

char32_t NextUtf8CodePoint(std::string_view bytes, size_t& index) {
    bool well;
    return DecodeUtf8(bytes, index, well);
}

size_t Utf16ToUtf8(std::u16string_view units, char* out, size_t room) {
    return Convert(units, out, room, NextUtf16CodePoint, PutUtf8);
}

size_t Utf8ToUtf16(std::string_view bytes, char16_t* out, size_t room) {
    return Convert(bytes, out, room, NextUtf8CodePoint, PutUtf16);
}

std::string Utf16ToUtf8(std::u16string_view units) {
    // A unit takes at most three bytes (a pair takes four).
    std::string bytes(3 * units.size(), '\0');
    bytes.resize(Utf16ToUtf8(units, bytes.data(), bytes.size()));
    return bytes;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string units(bytes.size(), u'\0');
    units.resize(Utf8ToUtf16(bytes, units.data(), units.size()));
    return units;
}

bool IsWellFormedUtf16(std::u16string_view units) {
    for (size_t index = 0; index < units.size();)
        if (NextUtf16CodePoint(units, index) == kReplacementCharacter && units[index - 1] != kReplacementCharacter)
            return false;
    return true;
}

bool IsWellFormedUtf8(std::string_view bytes) {
    bool well = true;
    for (size_t index = 0; well && index < bytes.size();)
        DecodeUtf8(bytes, index, well);
    return well;
}
