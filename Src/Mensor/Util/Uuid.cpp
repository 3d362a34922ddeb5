/*
 * Turns UUID text into sixteen raw bytes and back, and supplies two fixed identifiers. Parsing
 * settles the braces and the length first, then reads digit pairs into a local array that reaches
 * the caller only on success. The fixed identifiers go through the same parser once, on first use,
 * and the references to them stay valid afterwards.
 */
#include "Mensor/Util/Uuid.h"

#include <cstring>

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseUuid(const char* text, UuidBytes& out) {
    if (!text)
        return false;
    size_t length = std::strlen(text);
    // Braces are taken off only as a pair; a single one stays in the text and fails the length or
    // digit test.
    const bool braced = length >= 2 && text[0] == '{' && text[length - 1] == '}';
    const char* p = text + (braced ? 1 : 0);
    if (braced)
        length -= 2;
    const bool dashed = length == 36;
    if (!dashed && length != 32)
        return false;
    UuidBytes bytes{};
    size_t b = 0;
    for (size_t i = 0; i < length; ++i) {
        if (dashed && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (p[i] != '-')
                return false;
            continue;
        }
        // Each group between dashes has an even number of digits, so a pair does not straddle a
        // dash. The 32 digits fill exactly 16 bytes.
        const int high = HexValue(p[i]), low = i + 1 < length ? HexValue(p[i + 1]) : -1;
        if (high < 0 || low < 0)
            return false;
        bytes[b++] = static_cast<uint8_t>(high * 16 + low);
        ++i;
    }
    out = bytes;
    return true;
}

std::string UuidToText(const UuidBytes& uuid) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < uuid.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[uuid[i] >> 4];
        text += digits[uuid[i] & 15];
    }
    return text;
}

const UuidBytes& DefaultInstrumentUuid() {
    static const UuidBytes uuid = [] {
        UuidBytes bytes{};
        ParseUuid("{54422b22-4627-4100-abbf-064eedc15fe3}", bytes);
        return bytes;
    }();
    return uuid;
}

const UuidBytes& PlaceholderInstrumentUuid() {
    static const UuidBytes uuid = [] {
        UuidBytes bytes{};
        ParseUuid("{A925648A-ABC9-4DC7-A619-A6CE355AD33C}", bytes);
        return bytes;
    }();
    return uuid;
}
