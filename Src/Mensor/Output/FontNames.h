#pragma once
// The face name of a document's font number. The font-name records belong to the document (the string and list
// layer); until it registers its lookup here, the built-in names of a new document answer: 0 the music font,
// 1 the serif, 2 the sans-serif and 3 the fixed-pitch text font (kBuiltInFontFaces).

#include "Mensor/Util/DefaultFonts.h"

#include <cstdint>

struct DocumentFontFace {
    char name[33] = {};
    int16_t charset = AnsiCharset;
    int16_t pitchFamily = 0;
};

// Answers the record of a font number; false when the document has no such font.
using FontNameLookup = bool (*)(int16_t font, DocumentFontFace* out);
// Installs the lookup (null: the built-in names); returns the one installed before.
FontNameLookup SetFontNameLookup(FontNameLookup lookup);
bool LookupFontName(int16_t font, DocumentFontFace* out);
// The built-in name of a font number.
bool BuiltInFontName(int16_t font, DocumentFontFace* out);
// The font number of a face name (case-insensitive); -1 when none.
int16_t LookupFontNumber(const char* name);
