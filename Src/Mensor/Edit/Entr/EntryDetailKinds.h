#pragma once
// The kinds of details attached to an entry or its notes, each marked on the entry by a presence bit of its flag
// word (ef) or second flag word (xef), with the detail tags of the kind.

#include <cstdint>

constexpr int kEntryDetailKindTags = 10;
constexpr int kEntryDetailKindRows = 14;

#pragma pack(push, 1)
struct EntryDetailKind {
    uint32_t entryMask;
    uint16_t extraMask;
    int16_t tags[kEntryDetailKindTags];
};
#pragma pack(pop)
static_assert(sizeof(EntryDetailKind) == 26);

// The rows by name, in table order.
enum EntryDetailRow : int {
    kKindNoteDetails = 0,
    kKindArticulations = 1,
    kKindLyrics = 2,
    kKindBeamExtensions = 3,
    kKindSecondaryBreaks = 4,
    kKindStemAndBeam = 5,
    kKindCrossStaff = 6,
    kKindCrossStaffMark = 7,
    kKindPerformance = 8,
    kKindDotOffsets = 9,
    kKindTuplets = 10,
    kKindExpressions = 11,
    kKindSmartShapes = 12,
    kKindTieAlterations = 13,
};

// Fourteen rows and an all-zero end row: which details an entry's flags say it carries, in the order a clip
// holds them after the entry.
extern const EntryDetailKind EntryDetailTable[kEntryDetailKindRows + 1];
// The table under the name its older callers use.
inline constexpr const EntryDetailKind (&EntryDetailKinds)[kEntryDetailKindRows + 1] = EntryDetailTable;

// The entry has incident 0 of some tag of the row.
bool EntryHasDetailOfKind(int row, int32_t entry);
// The caller's byte for the first row (end row included) that lists the tag; true when no row lists it.
bool IsDetailTagSelected(const uint8_t* selected, int16_t tag);
