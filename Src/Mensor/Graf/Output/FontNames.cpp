/*
 * Translates between font numbers, face names and code pages. An installed lookup takes precedence
 * over the built-in faces, and the reverse search by name goes through the same path, so both
 * directions agree.
 */
#include "FontNames.h"

#include <cctype>
#include <cstring>

namespace {
FontNameLookup lookup = nullptr;
} // namespace

bool BuiltInFontName(int16_t font, DocumentFontFace* out) {
    const BuiltInFontFace* face = BuiltInFontFaceOf(font);
    if (!face)
        return false;
    *out = DocumentFontFace();
    // The record was just zeroed and its last byte is never copied to, so a cut name is still
    // terminated.
    std::strncpy(out->name, face->name, sizeof out->name - 1);
    out->charset = face->charset;
    return true;
}

FontNameLookup SetFontNameLookup(FontNameLookup l) {
    FontNameLookup previous = lookup;
    lookup = l;
    return previous;
}

bool LookupFontName(int16_t font, DocumentFontFace* out) {
    return lookup ? lookup(font, out) : BuiltInFontName(font, out);
}

// Numbers are tried upward from 0 and the search ends at the first one without a name, so a face
// beyond a gap is not found.
int16_t LookupFontNumber(const char* name) {
    DocumentFontFace record;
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
    // Equal only when both names ended together: "Ari" and "Arial" differ here.
    return *a == *b;
}
