#pragma once
// Constant tables that the program reads throughout a run: which entry flag bit stands for which entry-detail
// tags, and the accidental order of the standard key signatures.

#include <cstdint>

// One row of the entry-detail flag table: the bit of the entry's main flag word (or, when that is 0, of its
// second word) that is set while the entry has a detail of any of the row's tags.
#pragma pack(push, 2)
struct EntryDetailFlagRow {
    uint32_t flags;
    uint16_t flags2;
    int16_t tags[10]; // ended by 0 or by the tenth slot
};
#pragma pack(pop)
static_assert(sizeof(EntryDetailFlagRow) == 26, "a row of the entry-detail flag table is 26 bytes");

inline constexpr int kEntryDetailFlagRows = 15; // the last one is the all-zero terminator
inline constexpr int kEntryDetailFlagTags = 10;
extern const EntryDetailFlagRow EntryDetailFlagTable[kEntryDetailFlagRows];

// The row that holds a tag (the first one), or -1.
int FindEntryDetailFlagRow(int16_t tag);
// Whether a row ends the table (both flag words 0).
inline bool IsEntryDetailFlagTerminator(const EntryDetailFlagRow& row) {
    return row.flags == 0 && row.flags2 == 0;
}

// One accidental of a standard key signature: its symbol's octave displacement for each clef slot, its
// diatonic step (0 = C ... 6 = B) and its alteration (1 sharp, -1 flat).
inline constexpr int kKeySigClefSlots = 18;
struct KeySigOrderEntry {
    int16_t displacement[kKeySigClefSlots];
    int16_t step;
    int16_t alteration;
};
static_assert(sizeof(KeySigOrderEntry) == 40, "an accidental of the key-signature order is 40 bytes");

// Entry 0 stands before the seven accidentals; entry k is the k-th accidental.
inline constexpr int kKeySigOrderEntries = 8;
extern const KeySigOrderEntry KeySigSharpOrder[kKeySigOrderEntries];
extern const KeySigOrderEntry KeySigFlatOrder[kKeySigOrderEntries];
