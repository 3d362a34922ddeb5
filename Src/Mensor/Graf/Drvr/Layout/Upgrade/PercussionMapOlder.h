#pragma once
// Percussion-map entries of documents of older data versions: one 12-byte incident per entry with 8-bit
// characters of the music font, converted to the current two-incident entry with Unicode noteheads while the
// document is upgraded.

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMaps.h"

#include <cstdint>

// The last data version that keeps the older entries.
inline constexpr uint32_t kLastOldPercussionEntryVersion = 0x11000248;

#pragma pack(push, 2)
struct OldPercussionEntry {
    uint16_t noteType = 0;
    int16_t staffPosition = 0;
    uint16_t noteheads[4] = {};
};
#pragma pack(pop)
static_assert(sizeof(OldPercussionEntry) == 12, "an older percussion entry is one incident");

// The noteheads are characters of the default font of the kind: the percussion notehead font (28) in documents, the
// music font (0) for the older packets of library files.
inline constexpr int kPercussionNoteheadFontKind = 28;
inline constexpr int kOlderLibraryNoteheadFontKind = 0;
PercussionNoteInfo ConvertOldPercussionEntry(const OldPercussionEntry& old, int fontKind = kPercussionNoteheadFontKind);
// Its counterpart: each notehead as the 8-bit character of the font kind (0 stays 0).
OldPercussionEntry ConvertToOldPercussionEntry(const PercussionNoteInfo& entry,
                                               int fontKind = kPercussionNoteheadFontKind);
// While a document of an older data version is upgraded: every entry is rewritten in the current layout, all read
// before any is written.
void ConvertOldPercNoteInfo();
