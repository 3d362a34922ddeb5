#pragma once
// The default font of each font kind: a built-in table and the current table, which the document stores (its
// records: Mensor/File/FontNames.h), and the font numbers that start-up finds for the program's own faces.

#include "Mensor/Util/MensorFont.h"
#include "Platform/Win32/CodePages.h"

inline constexpr int kFontKindCount = 45;

inline constexpr const char* DefaultMusicFontName = "Cadenzo";
// Windows character sets of font faces, in the width of the font records.
inline constexpr int16_t AnsiCharset = ANSI_CHARSET;
inline constexpr int16_t DefaultCharset = DEFAULT_CHARSET;
inline constexpr int16_t SymbolCharset = SYMBOL_CHARSET;

// The faces a document's font numbers stand for while it has no font-name record for them: 0 the music font,
// 1 the serif, 2 the sans-serif and 3 the fixed-pitch text font.
struct BuiltInFontFace {
    const char* name;
    int16_t charset;
};
inline constexpr BuiltInFontFace kBuiltInFontFaces[] = {{DefaultMusicFontName, SymbolCharset},
                                                        {"Times New Roman", AnsiCharset},
                                                        {"Arial", AnsiCharset},
                                                        {"Courier New", AnsiCharset}};
inline constexpr int16_t kBuiltInFontFaceCount = sizeof kBuiltInFontFaces / sizeof kBuiltInFontFaces[0];
// The built-in face of a font number; null for numbers without one.
inline const BuiltInFontFace* BuiltInFontFaceOf(int16_t font) {
    return font >= 0 && font < kBuiltInFontFaceCount ? &kBuiltInFontFaces[font] : nullptr;
}
// The font kinds whose entries older documents lack, and those the upgrade reads.
namespace FontKind {
inline constexpr int Music = 0;
inline constexpr int MusicCompanion = 2; // takes the music size when it has none
inline constexpr int Kind3 = 3;
inline constexpr int Tablature = 13; // the tablature staves' numbers and letters
inline constexpr int Fretboard = 17;
inline constexpr int Noteheads = 24;
inline constexpr int Kind26 = 26;
inline constexpr int Kind40 = 40;
inline constexpr int Kind41 = 41;
inline constexpr int Kind42 = 42;
inline constexpr int Kind43 = 43;
inline constexpr int Kind44 = 44;
} // namespace FontKind

// The entry of a font kind in the current table; a kind outside the table leaves font untouched (false).
bool GetDefaultFont(int kind, MENSORFONT& font);
bool GetDefaultFont(int kind, int16_t& font, int16_t& size, uint16_t& efx);
bool SetDefaultFont(int kind, int16_t font, int16_t size, uint16_t efx);
bool StoreDefaultFont(int kind, const MENSORFONT& font);
// The current table, kFontKindCount entries.
MENSORFONT* CurrentDefaultFonts();
const MENSORFONT* BuiltInDefaultFonts();

// The current table takes the built-in one, and kind 2 the music size when it has none.
void ResetDefaultFonts();
// What a table read from an older document lacks: a missing kind-2 size takes kind 0's; tables without kinds
// 40-42 get their defaults; tables without kinds 43-44 copy kinds 3 and 26.
void UpgradeDefaultFontTable(MENSORFONT* table, int count);

// Font numbers of the program's faces, -1 until start-up sets them; sizes 0.
struct FontGlobals {
    int16_t SystemFontNumber = -1;
    int16_t SerifFontNumber = -1;
    int16_t SansSerifFontNumber = -1;
    int16_t FretboardFontNumber = -1;
    int16_t FretboardFontSize = 0;
    int16_t UiFontNumber = -1;
    int16_t MessageFontNumber = -1;
    int16_t MessageFontSize = 0;
    int16_t MusicFontTwinNumber = -1;
};
FontGlobals& ProgramFonts();
