#pragma once
// Items kept as pairs of incidents in Details records (item n = incidents 2n and 2n + 1, 20 bytes), such as
// the entry-attached items of tags 1106-1108, and the rule by which a linked part that writes an item takes
// words of it for its own.

#include "Mensor/File/DetailRecMgr.h"

// One item found for an entry: its tag, its index in that tag's record and its 20 bytes.
struct ENTRYITEM {
    int16_t tag;
    int16_t index;
    unsigned char item[20];
};
static_assert(sizeof(ENTRYITEM) == 24);

// Item n of the record (tag, cmper1 = cmpers >> 16, cmper2 = low half) for the current part; true only when both
// incidents exist. The count out is in items.
bool LoadDetailPair(void* buffer, int16_t tag, uint32_t cmpers, int16_t n, int16_t* count);
// Writes item `index` (bit 15 set: appends) for the current part; the index, the new index of an appended item,
// or a negative engine error. In a linked part, unless the mask is kept, the words that differ from what the
// part reads become the part's own.
int16_t SaveDetailPair(const void* buffer, int16_t tag, uint32_t cmpers, int16_t index, bool keepMask);

// Whether the entry has incident 0 in tag 1108, 1106 or 1107.
bool EntryHasDetailsIn1106To1108(int32_t entry);
// Whether any entry of the current part has an item in tag 1108, 1106 or 1107.
bool AnyDetailInTags1106To1108();
// Item n of the entry counted over the tags 1106, 1107, 1108 (only `tag` when not 0); with a kind, the first
// item from there whose first 32-bit word has that kind in its low 12 bits. False with the record cleared when
// there is none.
bool FindEntryItem(ENTRYITEM& out, int32_t entry, int n, int kind, int16_t tag);
