#pragma once
// The default font of each font kind: a built-in table and the current table, which the document stores (its
// records: Mensor/File/FontNames.h), and the font numbers that start-up finds for the program's own faces.

#include "Mensor/Util/MensorFont.h"

inline constexpr int kFontKindCount = 45;
// The font kinds whose entries older documents lack, and those the upgrade reads.
namespace FontKind {
inline constexpr int Music = 0;
inline constexpr int MusicCompanion = 2; // takes the music size when it has none
inline constexpr int Kind3 = 3;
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
