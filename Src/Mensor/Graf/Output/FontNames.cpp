#include "FontNames.h"

#include <cctype>
#include <cstring>

namespace {
struct BuiltInFont {
    const char* name;
    int16_t charset;
};
constexpr BuiltInFont builtIn[] = {{DefaultMusicFontName, SymbolCharset},
                                   {"Times New Roman", AnsiCharset},
                                   {"Arial", AnsiCharset},
                                   {"Courier New", AnsiCharset}};
constexpr int16_t builtInCount = sizeof builtIn / sizeof builtIn[0];

bool BuiltInLookup(int16_t font, FontNameRecord* out) {
    if (font < 0 || font >= builtInCount)
        return false;
    *out = FontNameRecord();
    std::strncpy(out->name, builtIn[font].name, sizeof out->name - 1);
    out->charset = builtIn[font].charset;
    return true;
}

FontNameLookup lookup = nullptr;
} // namespace

FontNameLookup SetFontNameLookup(FontNameLookup l) {
    FontNameLookup previous = lookup;
    lookup = l;
    return previous;
}

bool LookupFontName(int16_t font, FontNameRecord* out) {
    return lookup ? lookup(font, out) : BuiltInLookup(font, out);
}

int16_t LookupFontNumber(const char* name) {
    FontNameRecord record;
    for (int16_t font = 0; font < INT16_MAX && LookupFontName(font, &record); ++font)
        if (SameFaceName(record.name, name))
            return font;
    return -1;
}

int32_t CodePageOfCharset(int16_t charset) {
    switch (charset) {
    case SymbolCharset:
        return 42;
    case 77: // Macintosh
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 1252;
    }
}

bool SameFaceName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}
