/*
 * Keeps two symbol tables: where stems meet noteheads, and the accidentals inserted into text. The
 * load, save and delete functions work on a whole table and its record. The conversions build on
 * them: load the older form, change it, save under the same tag. StemConnectList has two sides
 * that are not joined here: its ordinary methods edit the entries of the object, while GetItem,
 * SetItem and Find work on the bytes in the current document's options. On both sides a character
 * of 0 ends the used entries.
 */
#include "Mensor/File/Options/SymbolOptionTables.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeSteps2012.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

constexpr int16_t kStemConnectTag = OtherTag::OptionBlock40;
constexpr int16_t kInsertSymbolTag = OtherTag::OptionBlock78;

// One stored table: read only when its first incident exists, written whole, the rest of the record deleted.
int LoadTable(int16_t tag, void* table, int bytes) {
    if (!OtherInciExists(tag, kOptionBlockCmper, 0))
        return 0;
    return LoadOtherMultiInci(tag, kOptionBlockCmper, 0, table, bytes);
}

void SaveTable(int16_t tag, const void* table, int bytes) {
    SaveOtherMultiInci(tag, kOptionBlockCmper, 0, table, bytes);
}

void DeleteTable(int16_t tag) {
    DeleteOtherRecords(tag, kOptionBlockCmper);
}

bool InRange(int i) {
    return i >= 0 && i < kStemConnectEntries;
}

// Bounds count to the five symbols: a count of 7 with 20-byte entries gives 100 bytes, and -1
// gives 0.
int TableBytes(int count, size_t entry) {
    return std::clamp(count, 0, kInsertSymbolEntries) * static_cast<int>(entry);
}

// At 1/64 MVPU the vertical offsets 768 and -768 are 12 and -12 MVPU.
constexpr StemConnectEntry kDefaultStemConnect = {0, 0xC0, {768, -768, 0, 0}};

struct InsertSymbolDefault {
    int16_t values[5];
    uint32_t character;
};
constexpr InsertSymbolDefault kInsertSymbolDefaults[kInsertSymbolEntries] = {
    {{0, 35, 0, 0, 34}, 35},  // sharp
    {{0, 50, 0, 0, 19}, 98},  // flat
    {{0, 0, 0, 0, 34}, 110},  // natural
    {{0, 40, 0, 0, 34}, 220}, // double sharp
    {{0, 60, 0, 0, 19}, 186}, // double flat
};
constexpr int16_t kInsertSymbolSize = 100;

} // namespace

// Afterwards entry 0 is the one in use and Count gives 1; the zeroed rest are free.
void StemConnectList::SetDefaults() {
    std::fill(std::begin(entries), std::end(entries), StemConnectEntry());
    entries[0] = kDefaultStemConnect;
}

// Stops at the first free entry, so a used entry behind a gap isn't counted.
int StemConnectList::Count() const {
    int n = 0;
    while (n < kStemConnectEntries && entries[n].character != 0)
        ++n;
    return n;
}

bool StemConnectList::SetEntry(int i, const StemConnectEntry& entry) {
    if (!InRange(i))
        return false;
    entries[i] = entry;
    return true;
}

bool StemConnectList::RemoveEntry(int i) {
    if (!InRange(i))
        return false;
    // The ranges overlap, which std::move allows because the target starts before the source. For
    // i = 127 the source is empty and just the clearing below takes effect.
    std::move(entries + i + 1, entries + kStemConnectEntries, entries + i);
    entries[kStemConnectEntries - 1] = StemConnectEntry();
    return true;
}

bool StemConnectList::SwapEntries(int i, int j) {
    if (!InRange(i) || !InRange(j))
        return false;
    std::swap(entries[i], entries[j]);
    return true;
}

bool StemConnectList::CopyEntry(int from, int to) {
    if (!InRange(from) || !InRange(to))
        return false;
    entries[to] = entries[from];
    return true;
}

void InsertSymbolInfoList::SetDefaults() {
    for (int i = 0; i < kInsertSymbolEntries; ++i) {
        InsertSymbolEntry& e = entries[i];
        std::copy(std::begin(kInsertSymbolDefaults[i].values), std::end(kInsertSymbolDefaults[i].values), e.values);
        // The font is rebuilt from its default constructor before the size is set, so earlier font
        // settings of the entry are lost.
        e.font = MENSORFONT();
        e.font.size = kInsertSymbolSize;
        e.character = kInsertSymbolDefaults[i].character;
    }
}

int LoadStemConnectList(StemConnectList& table) {
    return LoadTable(kStemConnectTag, table.entries, kStemConnectBytes);
}

void SaveStemConnectList(const StemConnectList& table) {
    SaveTable(kStemConnectTag, table.entries, kStemConnectBytes);
}

void DeleteStemConnectList() {
    DeleteTable(kStemConnectTag);
}

bool StemConnectListExists() {
    return OtherInciExists(kStemConnectTag, kOptionBlockCmper, 0);
}

// Each older entry is an incident of its own, so they are fetched singly. count isn't bounded
// here: the buffer must have that many entries.
void LoadStemConnectIncis(StemConnectEntry12* buffer, int count) {
    for (int i = 0; i < count; ++i)
        LoadOtherInci(kStemConnectTag, kOptionBlockCmper, static_cast<int16_t>(i), &buffer[i]);
}

int LoadInsertSymbolInfoList(InsertSymbolEntry* table, int count) {
    return LoadTable(kInsertSymbolTag, table, TableBytes(count, sizeof(InsertSymbolEntry)));
}

void SaveInsertSymbolInfoList(const InsertSymbolEntry* table, int count) {
    SaveTable(kInsertSymbolTag, table, TableBytes(count, sizeof(InsertSymbolEntry)));
}

void DeleteInsertSymbolInfoList() {
    DeleteTable(kInsertSymbolTag);
}

bool InsertSymbolInfoListExists() {
    return OtherInciExists(kInsertSymbolTag, kOptionBlockCmper, 0);
}

int LoadInsertSymbolInfoList18(InsertSymbolEntry18* table, int count) {
    return LoadTable(kInsertSymbolTag, table, TableBytes(count, sizeof(InsertSymbolEntry18)));
}

void SaveInsertSymbolInfoList18(const InsertSymbolEntry18* table, int count) {
    SaveTable(kInsertSymbolTag, table, TableBytes(count, sizeof(InsertSymbolEntry18)));
}

// Rewrites the record from 12-byte to 14-byte entries under the same tag. The layout isn't tested,
// so this must run once, on a document known to hold the older form; a second run would read new
// entries as old ones.
void ConvertStemConnectList12() {
    if (!StemConnectListExists())
        return;
    StemConnectEntry12 older[kStemConnectEntries];
    LoadStemConnectIncis(older, kStemConnectEntries);
    StemConnectList table;
    for (int i = 0; i < kStemConnectEntries; ++i) {
        // Copied by field, because the wider character moves the values from byte 4 to byte 6.
        table.entries[i].font = older[i].font;
        table.entries[i].character = older[i].character;
        std::copy(std::begin(older[i].values), std::end(older[i].values), table.entries[i].values);
    }
    SaveStemConnectList(table);
}

// The record grows from 5 * 18 = 90 to 5 * 20 = 100 bytes. Here too the caller must know that the
// older form is stored.
void ConvertInsertSymbolInfoList18() {
    InsertSymbolEntry18 older[kInsertSymbolEntries];
    if (LoadInsertSymbolInfoList18(older, kInsertSymbolEntries) == 0)
        return;
    InsertSymbolEntry table[kInsertSymbolEntries];
    for (int i = 0; i < kInsertSymbolEntries; ++i) {
        std::copy(std::begin(older[i].values), std::end(older[i].values), table[i].values);
        table[i].font = older[i].font;
        table[i].character = older[i].character;
    }
    SaveInsertSymbolInfoList(table, kInsertSymbolEntries);
}

// Expects 14-byte entries, so a record in the 12-byte form must go through
// ConvertStemConnectList12 first. Free entries are passed through the conversion as well.
void ConvertStemConnectChars() {
    StemConnectList table;
    if (LoadStemConnectList(table) == 0)
        return;
    for (StemConnectEntry& e : table.entries)
        e.character = static_cast<uint32_t>(FontCodeToCodePoint(static_cast<int32_t>(e.character), e.font));
    SaveStemConnectList(table);
}

// Expects 20-byte entries, so ConvertInsertSymbolInfoList18 must come first for an older record.
void ConvertInsertSymbolChars() {
    InsertSymbolEntry table[kInsertSymbolEntries];
    if (LoadInsertSymbolInfoList(table, kInsertSymbolEntries) == 0)
        return;
    for (InsertSymbolEntry& e : table)
        e.character = static_cast<uint32_t>(FontCodeToCodePoint(static_cast<int32_t>(e.character), e.font.font));
    SaveInsertSymbolInfoList(table, kInsertSymbolEntries);
}

static_assert(sizeof(DOCOPTIONBLOCK::stemConnections) == kStemConnectBytes,
              "the stem-connection block holds 128 entries");

namespace {

// Byte offsets of an entry's fields.
constexpr int kFontAt = offsetof(StemConnectEntry, font), kGlyphAt = offsetof(StemConnectEntry, character),
              kOffsetsAt = offsetof(StemConnectEntry, values);

// Font 0 stands for the default music font, so both numbers are mapped before they are compared:
// if that font is 7, 0 matches 7 but not 3.
bool SameFont(int16_t a, int16_t b) {
    const int16_t music = MENSORFONT::OfKind(0).font;
    auto norm = [music](int16_t f) { return f == 0 ? music : f; };
    return a == b || norm(a) == norm(b);
}

} // namespace

bool StemConnectList::GetItem(int i, StemConnection& out) {
    if (i < 0 || i >= kStemConnectEntries)
        return false;
    // The option block holds plain bytes, so the fields are copied from their offsets 0, 2 and 6.
    // Entry 2 starts at byte 28.
    const uint8_t* p = GetDocOptions().stemConnections + i * sizeof(StemConnectEntry);
    std::memcpy(&out.font, p + kFontAt, sizeof out.font);
    std::memcpy(&out.glyph, p + kGlyphAt, sizeof out.glyph);
    std::memcpy(out.offsets, p + kOffsetsAt, sizeof out.offsets);
    return true;
}

bool StemConnectList::SetItem(int i, const StemConnection& in) {
    if (i < 0 || i >= kStemConnectEntries)
        return false;
    uint8_t* p = GetDocOptions().stemConnections + i * sizeof(StemConnectEntry);
    std::memcpy(p + kFontAt, &in.font, sizeof in.font);
    std::memcpy(p + kGlyphAt, &in.glyph, sizeof in.glyph);
    std::memcpy(p + kOffsetsAt, in.offsets, sizeof in.offsets);
    return true;
}

bool StemConnectList::Find(int32_t glyph, int16_t font, int16_t out[4]) {
    std::memset(out, 0, 4 * sizeof(int16_t));
    StemConnection item;
    // Ends at the first empty entry, or when GetItem refuses index 128. The first match wins, so a
    // later duplicate has no effect.
    for (int i = 0; GetItem(i, item) && item.glyph != 0; ++i)
        if (item.glyph == glyph && SameFont(item.font, font)) {
            std::memcpy(out, item.offsets, sizeof item.offsets);
            return true;
        }
    return false;
}
