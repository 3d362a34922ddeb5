/*
 * Loads and saves one note's entry detail; a failed load clears the record but still sets the note
 * id that Save uses.
 */
#include "Mensor/Graf/Drvr/Layout/NoteCode.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordTags.h"

int NoteCodeRec::LoadForNote(int32_t entry, int16_t note) {
    int found = FindEntryDetailByValue(DetailTag::NoteCode, entry, note, this);
    if (found < 0)
        *this = NoteCodeRec{};
    noteId = note;
    return found;
}

int NoteCodeRec::Save(int32_t entry) const {
    return SaveEntryDetailByValue(DetailTag::NoteCode, entry, noteId, this);
}
