#pragma once
// Two document options that are fixed tables of symbols, each entry naming a character of a font: where stems
// attach to notehead characters, and the five accidentals that text inserts inline. Each is one multi-incident
// Others record at the option cmper; older layouts held 8-bit characters and are widened on conversion.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

#pragma pack(push, 2)
struct StemConnectEntry {
    int16_t font = 0;
    uint32_t character = 0; // 0: a free entry
    int16_t values[4] = {};
};
struct StemConnectEntry12 {
    int16_t font = 0;
    uint8_t character = 0;
    uint8_t unused = 0;
    int16_t values[4] = {};
};
struct InsertSymbolEntry {
    int16_t values[5] = {};
    MENSORFONT font;
    uint32_t character = 0;
};
struct InsertSymbolEntry18 {
    int16_t values[5] = {};
    MENSORFONT font;
    uint8_t character = 0;
    uint8_t unused = 0;
};
#pragma pack(pop)
static_assert(sizeof(StemConnectEntry) == 14, "a stem connection is 14 bytes");
static_assert(sizeof(StemConnectEntry12) == 12, "an older stem connection is one 12-byte incident");
static_assert(sizeof(InsertSymbolEntry) == 20, "an insert symbol is 20 bytes");
static_assert(sizeof(InsertSymbolEntry18) == 18, "an older insert symbol is 18 bytes");

inline constexpr int kStemConnectEntries = 128;
inline constexpr int kStemConnectBytes = kStemConnectEntries * static_cast<int>(sizeof(StemConnectEntry));
static_assert(kStemConnectBytes == 1792);
// Sharp, flat, natural, double sharp, double flat: the order in which text inserts index the table.
inline constexpr int kInsertSymbolEntries = 5;
inline constexpr int kInsertSymbolBytes = kInsertSymbolEntries * static_cast<int>(sizeof(InsertSymbolEntry));

// An entry of the current document's table of stem connections as drawing reads it (1/64 MVPU at full size).
struct StemConnection {
    int16_t font = 0;        // 0: the document's default music font
    int32_t glyph = 0;       // 0: an empty entry
    int16_t offsets[4] = {}; // up vertical, down vertical, up horizontal, down horizontal
};

class StemConnectList {
public:
    // Entry i of the current document's table (the document options' copy, kStemConnectEntries entries); false
    // past the table.
    static bool GetItem(int i, StemConnection& out);
    static bool SetItem(int i, const StemConnection& in);
    // The offsets of a glyph in a font, searched from entry 0 up to the first empty entry; false (offsets zero)
    // when no entry matches. Font 0 and the default music font's number match each other.
    static bool Find(int32_t glyph, int16_t font, int16_t out[4]);

    void SetDefaults();
    // The entries in use, which come first.
    int Count() const;
    // No bound check: callers pass 0 .. 127.
    const StemConnectEntry& GetEntry(int i) const { return entries[i]; }
    bool SetEntry(int i, const StemConnectEntry& entry);
    // Closes the gap: the entries after i move down and the last is cleared.
    bool RemoveEntry(int i);
    bool SwapEntries(int i, int j);
    bool CopyEntry(int from, int to);

    StemConnectEntry entries[kStemConnectEntries];
};
static_assert(sizeof(StemConnectList) == kStemConnectBytes);

struct InsertSymbolInfoList {
    void SetDefaults();
    InsertSymbolEntry entries[kInsertSymbolEntries];
};

// Stored tables. Loads answer the bytes read, 0 with the table untouched when the record is missing.
int LoadStemConnectList(StemConnectList& table);
void SaveStemConnectList(const StemConnectList& table);
void DeleteStemConnectList();
bool StemConnectListExists();
// Incidents 0 .. count - 1 one by one into 12-byte slots (the older entries).
void LoadStemConnectIncis(StemConnectEntry12* buffer, int count);
int LoadInsertSymbolInfoList(InsertSymbolEntry* table, int count);
void SaveInsertSymbolInfoList(const InsertSymbolEntry* table, int count);
void DeleteInsertSymbolInfoList();
bool InsertSymbolInfoListExists();
int LoadInsertSymbolInfoList18(InsertSymbolEntry18* table, int count);
void SaveInsertSymbolInfoList18(const InsertSymbolEntry18* table, int count);

// Document conversion of layouts that held 8-bit characters. A document without the record keeps it absent, so
// that the options keep their defaults.
void ConvertStemConnectList12();
void ConvertInsertSymbolInfoList18();
// Characters stored as 8-bit codes of their fonts become code points.
void ConvertStemConnectChars();
void ConvertInsertSymbolChars();
