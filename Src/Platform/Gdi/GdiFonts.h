#pragma once
// Font faces for drawing and measuring: found through fontconfig with the program's own configuration (never the
// user's font folders), read with FreeType. A face is used at its design size: every metric is in font design
// units, which the callers scale linearly to any size.

#include "Platform/Win32/CodePages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The code page of the symbol character set: its codes 32-255 live at U+F020-U+F0FF of the font.
inline constexpr int SymbolCodePage = CP_SYMBOL;
inline constexpr uint32_t SymbolFontBase = 0xF000;

struct GdiKerningPair {
    uint16_t first;
    uint16_t second;
    int32_t amount; // design units
};

class GdiFace {
public:
    // The face for a family name (the Windows faces the documents name resolve to their metric-compatible stand-ins
    // through one table); null when fontconfig finds no face of that family or its file cannot be read.
    static std::shared_ptr<GdiFace> Find(const std::string& family, bool bold, bool italic);
    // The family the documents know the stand-in of a family name by ("Times New Roman" for "Liberation Serif"...).
    static std::string StandInFamily(const std::string& family);
    // The families of the program's font configuration (the music font and the stand-in faces), sorted, each once.
    static std::vector<std::string> Families();

    ~GdiFace();
    GdiFace(const GdiFace&) = delete;
    GdiFace& operator=(const GdiFace&) = delete;

    const std::string& FamilyName() const { return family; }
    const std::string& FilePath() const { return path; }
    std::string PostScriptName() const;
    int UnitsPerEm() const;
    int Ascent() const;  // above the baseline, positive
    int Descent() const; // below the baseline, positive
    int LineGap() const;
    bool IsSymbol() const { return symbol; }
    int CodePage() const { return symbol ? SymbolCodePage : 1252; }
    // The glyph of a code point; for a symbol face the codes 32-255 are looked up at U+F020-U+F0FF. 0: none.
    uint32_t GlyphIndex(uint32_t codePoint) const;
    bool GlyphExists(uint32_t codePoint) const { return GlyphIndex(codePoint) != 0; }
    // The advance of a code point in design units (that of the missing glyph when there is none).
    int Advance(uint32_t codePoint) const;
    // The box of a code point's glyph in design units {xMin, yMin, xMax, yMax}, y up; all 0 for an empty glyph.
    void GlyphBox(uint32_t codePoint, int box[4]) const;
    // The kerning pairs among the codes 32-255 (the face's kerning table), sorted by first and second code.
    std::vector<GdiKerningPair> KerningPairs() const;
    // The bytes of one table of the font file (a four-character tag, big-endian as in the file's directory); false
    // when the face has no such table.
    bool TableData(uint32_t tag, std::vector<uint8_t>& out) const;
    // The glyph count of the face.
    int GlyphCount() const;
    // Every code point the face's character map gives a glyph, ascending (a symbol face's U+F020-U+F0FF as 32-255).
    std::vector<uint32_t> CodePoints() const;

    // For the device layer.
    void* CairoFace() const;

private:
    GdiFace() = default;
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string family;
    std::string path;
    bool symbol = false;
};

// The fontconfig file the platform reads (the one beside the program, or $SCV_FONTCONFIG_FILE).
std::string GdiFontConfigFile();
