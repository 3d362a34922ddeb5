#pragma once
// Items kept as pairs of incidents in Details records (item n = incidents 2n and 2n + 1), such as the
// entry-attached lyric assignments (DetailTag::ChorusLyricAssign, SectionLyricAssign and VerseLyricAssign), and
// the rule by which a linked part that writes an item takes words of it for its own.

#include "Mensor/File/Stores/DetailRecMgr.h"

// The bytes of one item: two incidents.
constexpr int kDetailPairSize = 2 * kDetailInciSize;

// One item found for an entry: its tag, its index in that tag's record and its bytes.
struct ENTRYITEM {
    int16_t tag;
    int16_t index;
    unsigned char item[kDetailPairSize];
};
static_assert(sizeof(ENTRYITEM) == 24);

// Item n of the record (tag, cmper1 = cmpers >> 16, cmper2 = low half) for the current part; true only when both
// incidents exist. The count out is in items.
bool LoadDetailPair(void* buffer, int16_t tag, uint32_t cmpers, int16_t n, int16_t* count);
// Writes item `index` (bit 15 set: appends) for the current part; the index, the new index of an appended item,
// or a negative engine error. In a linked part, unless the mask is kept, the words that differ from what the
// part reads become the part's own.
int16_t SaveDetailPair(const void* buffer, int16_t tag, uint32_t cmpers, int16_t index, bool keepMask);

// Whether the entry has incident 0 in the verse, chorus or section lyric assignments (asked in that order).
bool EntryHasDetailsIn1106To1108(int32_t entry);
// Whether any entry of the current part has an item in the verse, chorus or section lyric assignments.
bool AnyDetailInTags1106To1108();
// Item n of the entry counted over the chorus, section and verse lyric assignments (only `tag` when not 0); with a
// kind, the first item from there whose first 32-bit word has that kind in its low 12 bits. False with the record
// cleared when there is none.
bool FindEntryItem(ENTRYITEM& out, int32_t entry, int n, int kind, int16_t tag);
