#pragma once
// A TrueType font file cut down to the glyphs a document shows, for embedding: every glyph keeps its number (so a
// text drawn by glyph numbers needs no new mapping), the glyphs not shown are left empty, and the glyphs past the
// last one kept are dropped. Only the tables the glyphs are drawn with go in (no character map or names).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads one table of the face by its tag (big-endian, as in the file's directory); false when there is none.
using FontTableLookup = std::function<bool(uint32_t tag, std::vector<uint8_t>& out)>;

// The font file of the glyphs marked in keep (indexed by glyph number; glyph 0 is always kept, and so is every
// glyph a kept composite is built from). Empty when a table the glyphs need is missing, short or damaged.
std::string SubsetTrueTypeFont(const FontTableLookup& read, const std::vector<bool>& keep);

// The four-character tag of a table as the file's directory holds it.
constexpr uint32_t FontTableTag(const char (&name)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}
