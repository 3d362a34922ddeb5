/*
 * Translates font numbers to face names and back through the installed lookup, or the built-in
 * names while there is none.
 */
#include "FontNames.h"

#include "Platform/Win32/CharCase.h"

#include <cstring>

namespace {
FontNameLookup lookup = nullptr;
} // namespace

bool BuiltInFontName(int16_t font, DocumentFontFace* out) {
    const BuiltInFontFace* face = BuiltInFontFaceOf(font);
    if (!face)
        return false;
    *out = DocumentFontFace();
    // The record was zeroed just before, so copying at most 32 characters always leaves a final
    // null.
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

// Stops at the first number without a font, so numbers must run from 0 without gaps.
int16_t LookupFontNumber(const char* name) {
    DocumentFontFace record;
    for (int16_t font = 0; font < INT16_MAX && LookupFontName(font, &record); ++font)
        if (EqualsNoCaseAscii(record.name, name))
            return font;
    return -1;
}
