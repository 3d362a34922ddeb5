#pragma once
// The fonts the current document's texts and shapes use, as a bit vector over font numbers, and those among them that
// have no font format an export can embed; the export of pages warns about them before it writes.

#include "Mensor/Util/BitVector.h"

#include <cstdint>
#include <memory>

class DocumentFontsUsed {
public:
    // Collects the fonts; a text that cannot be decoded ends the collection with CharEncodeException.
    DocumentFontsUsed();
    ~DocumentFontsUsed();
    DocumentFontsUsed(const DocumentFontsUsed&) = delete;
    DocumentFontsUsed& operator=(const DocumentFontsUsed&) = delete;

    const BitVector& Used() const { return *used; }
    int16_t Highest() const { return highest; }
    // The used fonts whose file is of no known format (Type 1, TrueType or OpenType).
    BitVector& GetFontsWithoutKnownFormat(BitVector& out) const;

    // Runs mark for every text of the tag.
    void ScanTextFonts(BitVector& vector, uint16_t tag, void (*mark)(uint16_t, uint16_t, BitVector&));
    // The text's kind's default font and every font its commands switch to.
    static void MarkTextFonts(uint16_t tag, uint16_t number, BitVector& vector);
    // Every font that a font instruction of a stored shape sets.
    static void MarkShapeFonts(BitVector& vector);

private:
    int16_t highest = -1;
    std::unique_ptr<BitVector> used;
};
