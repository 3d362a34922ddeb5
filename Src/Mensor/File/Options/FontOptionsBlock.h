#pragma once
// The document's default fonts and the music-font options that go with them, copied as a whole: into a block,
// back into the option variables, compared. The document-fonts dialog edits such a block; a new default music
// font sets, by its family, the characters and offsets the family needs.

#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

struct FontOptionsBlock {
    static constexpr int kOptionWordsA = 18;
    static constexpr int kCharacters = 8;
    static constexpr int kOptionWordsB = 12;

    MENSORFONT fonts[kFontKindCount] = {};
    ClefDef records[kClefCount] = {};
    int16_t optionsA[kOptionWordsA] = {};
    int32_t characters[kCharacters] = {}; // code points of the symbol-font range, 0 for none
    int16_t optionsB[kOptionWordsB] = {};

    // Fills the block from the option variables.
    void FromGlobals();
    // Copies every part into the option variables.
    void ToGlobals() const;
    // The same, as the font options pages name them.
    void ReadFromDocument() { FromGlobals(); }
    void ApplyToDocument() const { ToGlobals(); }
    // The option words and characters field by field; the fonts and records are not compared.
    static bool Equal(const FontOptionsBlock& a, const FontOptionsBlock& b);
};

// The document's music-font settings as the option pages edit them.
using MusicFontSettings = FontOptionsBlock;

// The music-font families whose characters and offsets the block knows, by the program's string table.
enum class MusicFontFamily { Other, Sonata, Vellano, BurinetFontSet, Cadenzo, Bopface, Brodisto };
// The family of a face name: a whole name without regard to case; Other for any other name.
MusicFontFamily MusicFontFamilyOf(const char* face);

// The face of font becomes the document's music font (font-name record 0); the block's music font kinds take it,
// its companion kinds the faces paired with it, and its option words and characters those of its family.
void SetDefaultMusicFont(FontOptionsBlock& block, const MENSORFONT& font);
// The clef baselines (unless the document keeps its own), option words and characters of the face's music-font family.
void ApplyMusicFontDefaults(FontOptionsBlock& block, const char* face);
