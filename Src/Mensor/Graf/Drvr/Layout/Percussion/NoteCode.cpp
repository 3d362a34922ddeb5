/*
 * Reads, writes, walks and deletes the note codes stored under an entry, and gives access to the
 * older percussion details. A code is reached in two ways: by the note id it carries or by its
 * incident, its place among the entry's codes. Almost everything is passed to the detail store
 * under a fixed tag, so the record itself is the only state held here. The document walk also
 * converts between an entry number and the two 16-bit halves that key its details.
 */
#include "Mensor/Graf/Drvr/Layout/Percussion/NoteCode.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"

int NoteCodeRec::LoadForNote(int32_t entry, int16_t note) {
    int found = FindEntryDetailInci(DetailTag::NoteCode, entry, note, this);
    if (found < 0)
        *this = NoteCodeRec{};
    // Set after the reset, so that a record whose lookup failed can be filled in and passed to
    // Save under the right note.
    noteId = note;
    return found;
}

int NoteCodeRec::Save(int32_t entry) const {
    return SaveEntryDetailByValue(DetailTag::NoteCode, entry, noteId, this);
}

bool NoteCodeRec::LoadAt(int32_t entry, int16_t incident) {
    *this = NoteCodeRec{};
    if (LoadEntryDetailInci(DetailTag::NoteCode, entry, incident, this))
        return true;
    *this = NoteCodeRec{};
    return false;
}

// The incident alone picks the place; noteId is not looked up as in Save. With three codes stored,
// 0 to 2 overwrite, 3 appends and 4 gives -1.
int NoteCodeRec::SaveAt(int32_t entry, int16_t incident) const {
    if (incident < 0)
        return AppendEntryDetailInci(DetailTag::NoteCode, entry, this);
    // An incident past the end would pad the entry with codes of note 0.
    if (incident > CountEntryDetailIncis(DetailTag::NoteCode, entry))
        return -1;
    return SaveEntryDetailInci(DetailTag::NoteCode, entry, incident, this) ? incident : -1;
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

bool DeleteNoteCodeAt(int32_t entry, int16_t incident) {
    NoteCodeRec record;
    return record.LoadAt(entry, incident) && DeleteEntryDetailInci(DetailTag::NoteCode, entry, incident);
}

// Start with -1 to get index 0 first. The count is read again at each step, so codes added or
// removed during a walk change where it ends.
bool NextNoteCodeIndex(int32_t entry, int& index) {
    if (++index < CountEntryDetailIncis(DetailTag::NoteCode, entry))
        return true;
    index = -1;
    return false;
}

bool NextNoteCode(NoteCodeKey& key) {
    eDetailKey at;
    if (key.entry != 0) {
        at.tag = DetailTag::NoteCode;
        at.cmper1 = static_cast<int16_t>(EntryHigh(key.entry));
        at.cmper2 = static_cast<int16_t>(EntryLow(key.entry));
        at.inci = key.incident;
    }
    if (!NextEntryDetailInci(at, DetailTag::NoteCode))
        return false;
    // Each half goes through uint16_t before widening: a low half of 0x9000 is negative as
    // int16_t, and its sign extension would overwrite the high half with ones.
    key.entry = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(at.cmper1)) << 16) |
                                     static_cast<uint16_t>(at.cmper2));
    key.incident = at.inci;
    return true;
}

bool CopyNoteCodesAppend(int32_t from, int32_t to) {
    return CopyEntryDetailAppend(DetailTag::NoteCode, from, to);
}

bool CopyNoteCodesReplace(int32_t from, int32_t to) {
    return CopyEntryDetailReplace(DetailTag::NoteCode, from, to);
}

bool MoveNoteCodesAppend(int32_t from, int32_t to) {
    return MoveEntryDetailAppend(DetailTag::NoteCode, from, to);
}

bool MoveNoteCodesReplace(int32_t from, int32_t to) {
    return MoveEntryDetailReplace(DetailTag::NoteCode, from, to);
}

bool LoadLegacyPercDetail(uint16_t cmper1, uint16_t cmper2, void* buffer, int16_t* count) {
    return LoadDetailInci(DetailTag::OldPercussionLayoutKeys, cmper1, cmper2, 0, buffer, count);
}

bool NextLegacyPercDetail(eDetailKey& key) {
    return NextDetailInci(key, DetailTag::OldPercussionLayoutKeys);
}

bool PreviousLegacyPercDetail(eDetailKey& key) {
    return PreviousDetailInci(key, DetailTag::OldPercussionLayoutKeys);
}

void DeleteAllLegacyPercDetails1038() {
    DeleteAllDetailsOfTag(DetailTag::OldPercussionLayoutKeys);
}

void DeleteAllLegacyPercDetails1039() {
    DeleteAllDetailsOfTag(DetailTag::TagDN);
}

bool ListKeysInKeySet(const uint16_t (&words)[8], std::vector<uint8_t>& keys) {
    constexpr int kKeys = 128, kBitsPerWord = 16;
    bool any = false;
    for (int key = 0; key < kKeys; ++key)
        if (words[key / kBitsPerWord] & (1u << (key % kBitsPerWord))) {
            keys.push_back(static_cast<uint8_t>(key));
            any = true;
        }
    return any;
}
