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
    bool braced = length == 38 && text[0] == '{' && text[37] == '}';
    if (!braced && length != 36)
        return false;
    const char* p = text + (braced ? 1 : 0);
    UuidBytes bytes{};
    int b = 0;
    for (int i = 0; i < 36; ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (p[i] != '-')
                return false;
            continue;
        }
        int high = HexValue(p[i]), low = HexValue(p[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[b++] = static_cast<uint8_t>(high * 16 + low);
        ++i;
    }
    out = bytes;
    return true;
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
