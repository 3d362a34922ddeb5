#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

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

bool HasNoteCodes(int32_t entry) {
    return EntryDetailInciExists(DetailTag::NoteCode, entry, 0);
}

bool NoteHasCode(int32_t entry, int16_t note) {
    return EntryDetailValueExists(DetailTag::NoteCode, entry, note);
}

void DeleteNoteCodes(int32_t entry) {
    DeleteAllEntryDetails(DetailTag::NoteCode, entry);
}

bool DeleteNoteCodeOfNote(int32_t entry, int16_t note) {
    return DeleteEntryDetailByValue(DetailTag::NoteCode, entry, note);
}

bool NextNoteCodeIndex(int32_t entry, int& index) {
    if (++index < CountEntryDetailIncis(DetailTag::NoteCode, entry))
        return true;
    index = -1;
    return false;
}
