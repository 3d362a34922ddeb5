#pragma once
// Upgrades of the 2012 layouts: the names kept in records turn from the system code page into UTF-16 (expression
// definitions, marking categories, percussion maps); the symbol tables of the options widen to 32-bit characters,
// and the symbols of records and tables that named 8-bit characters of their fonts become code points.

#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

// The code point of an 8-bit character of the font (the low byte of the value); a character of 0 stays 0.
int32_t FontCodeToCodePoint(int32_t character, int16_t font);

void ConvertTextExprDefNames();
void ConvertShapeExprDefNames();
void ConvertRecords302Names();
void ConvertRecords131Names();
// Articulation definitions from their four-incident layout (8-bit characters and byte-sized font triples) to the
// five-incident one; the characters stay 8-bit codes until the symbols are converted.
void WidenRecords121();
// The insert symbols' table (18-byte entries), then the stem connections' table (12-byte entries).
void WidenSymbolOptionTables();
// The smart-line styles (Others 222) from their 68-byte layout to the current one.
void WidenRecords222();
// Option record 92, the insert symbols' table, from its 18-byte entries.
void ConvertOptionRecord92();
// Option record 54, the stem connections' table, from its 12-byte entries.
void ConvertOptionRecord54();
// Option record 109, the clef table, from its eighteen-byte layout.
void ConvertOptionRecord109();
// The articulation definitions, the note shape tables, the insert symbols, the stem connections, the accidental and
// notehead alterations and the music-character table. The clef table is converted by a step of its own.
void ConvertSymbolCharactersToUnicode();
// A fret group item's incidents before and after its name became UTF-16.
inline constexpr int kOldFretItemIncis = 5;
inline constexpr int kOldFretItemBytes = kOldFretItemIncis * kOtherInciSize;
inline constexpr int kFretItemIncis = 17;
inline constexpr int kFretItemBytes = kFretItemIncis * kOtherInciSize;
// One item of the five-incident layout in the seventeen-incident one: the instrument and reserved words kept, the
// 8-bit name as UTF-16, cut to 47 characters.
void WidenOlderFretItem(const void* old, void* item);
// Fret group items from five incidents each (an 8-bit name of 48 bytes) to seventeen (a UTF-16 name, cut to 47
// characters), all read before any is written.
void ConvertFretGroups();
