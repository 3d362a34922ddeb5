/*
 * Stores the horizontal offsets of a note's accidental and dots as entry details, after setting
 * the entry flag that goes with them.
 */
#include "Mensor/Edit/Entr/NoteOffsets.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/NoteAlterations.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/RecordTags.h"

namespace {

// Records of one incident per note end long before this; a damaged record stops here.
constexpr int16_t kMaxNoteIncidents = 32;

// Sets a flag on the stored entry; false when it is not stored.
bool SetStoredEntryFlag(int32_t entry, uint32_t flag) {
    ENTRYREC record;
    if (!LoadEntry(entry, record))
        return false;
    // Saves only when the flag is missing, so repeated calls do not rewrite the entry.
    if (!(record.flags & flag)) {
        record.flags |= flag;
        SaveEntry(record);
    }
    return true;
}

} // namespace

int16_t FindDotOffsetIndex(int32_t entry, int noteId) {
    DotOffset record;
    // The incidents are read from 0 without gaps: the first one that fails to load ends the
    // search.
    for (int16_t inci = 0; inci < kMaxNoteIncidents && LoadEntryDetailInci(DetailTag::DotOffset, entry, inci, &record);
         ++inci)
        if (record.noteId == noteId)
            return inci;
    return -1;
}

bool SetAccidentalOffset(int32_t entry, int16_t noteId, int16_t offset) {
    // Comes first, so that no detail is written for an entry that is not stored.
    if (!SetStoredEntryFlag(entry, EntryFlag::NoteDetails))
        return false;
    ACCIALTER record(entry, noteId);
    record.horizPos = offset;
    SaveAcciAlterOfNote(record, entry, noteId);
    return true;
}

bool SetDotOffset(int32_t entry, int16_t noteId, int16_t offset) {
    if (!SetStoredEntryFlag(entry, EntryFlag::DotsOrTies))
        return false;
    const int16_t inci = FindDotOffsetIndex(entry, noteId);
    DotOffset record;
    // An existing incident is loaded again so that only x changes, and its y and spacing survive.
    // A new one starts with y at 0.
    if (inci >= 0) {
        LoadEntryDetailInci(DetailTag::DotOffset, entry, inci, &record);
        record.x = offset;
        SaveEntryDetailInci(DetailTag::DotOffset, entry, inci, &record);
    } else {
        record.noteId = noteId;
        record.x = offset;
        record.spacing = GetDocOptions().dotSpacing;
        AppendEntryDetailInci(DetailTag::DotOffset, entry, &record);
    }
    return true;
}
