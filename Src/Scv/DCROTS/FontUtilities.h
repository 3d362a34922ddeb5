#pragma once
// The font numbering of a document as a whole: which font numbers are in use (the records, the option fonts, the
// stem connections and the texts), records created for numbers that are used but unnamed, and font-name records
// that name the same face merged while those nobody uses go.

#include "Mensor/Util/BitVector.h"

#include <cstdint>

// Sets the bit of every font number in use, growing the set.
void MarkFontsInUse(BitVector& fonts);
// The default fonts of the font kinds.
void MarkOptionFonts(BitVector& fonts);
// The fonts the texts of the document name.
void MarkTextFonts(BitVector& fonts);

// A font-name record for every number in use that has none, each its own undoable edit; how many were made.
int CreateMissingFontRecords();

struct FontMergeCounts {
    int32_t examined = 0;
    int32_t removed = 0;
};
// Records that name the same face with the same character set are merged into the first of them; records of
// fonts nobody uses go. Font 0 stays.
void MergeFontRecords(FontMergeCounts* counts);
