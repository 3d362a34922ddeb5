#include "Mensor/Edit/Entr/TGraf.h"

#include <cstring>
#include <new>

void TENTRY::Clear() {
    // Made anew in place: cheaper than copying a blank entry member by member.
    this->~TENTRY();
    ::new (static_cast<void*>(this)) TENTRY();
}

namespace {

// The note as the stored form keeps it: a note respelled for the key goes back in its stored spelling.
NoteRec StoredFormOf(const TENTRY& entry, int i) {
    NoteRec note = entry.notes[i];
    if (entry.respelled & (1u << i))
        note.tcd = entry.storedNotes[i].tcd;
    return note;
}

} // namespace

bool TENTRY::MatchesRespelled(const ENTRYNOTE* stored, int n) const {
    for (int i = 0; i < n; ++i) {
        NoteRec note = StoredFormOf(*this, i);
        if (std::memcmp(&stored[i], &note, sizeof note) != 0)
            return false;
    }
    return true;
}

void TENTRY::ToRecord(ENTRYREC& record, int32_t previous, int32_t next) const {
    std::memset(&record, 0, sizeof record);
    record.number = entnum;
    record.previous = previous;
    record.next = next;
    record.wordA = dura;
    record.wordB = orgposi;
    record.flags = ef;
    record.wordC = static_cast<int16_t>(xef);
    const int n = EntryStoredForm::StoredNoteCount(*this);
    record.count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        NoteRec note = StoredFormOf(*this, i);
        std::memcpy(&record.notes[i], &note, sizeof note);
    }
}
