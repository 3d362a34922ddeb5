#include "Mensor/Edit/Entr/TGraf.h"

#include <algorithm>
#include <cstring>
#include <new>

void TENTRY::Clear() {
    // Made anew in place: cheaper than copying a blank entry member by member.
    this->~TENTRY();
    ::new (static_cast<void*>(this)) TENTRY();
}

namespace {

// The fields an entry takes from its stored form, a record or the stored entry itself; the notes up to the first
// that is not in use, at most slots of them.
template <class Stored>
void FillFromStoredFields(TENTRY& entry, int32_t number, const Stored& stored, const ENTRYNOTE* notes, int slots) {
    entry.entnum = number;
    entry.dura = stored.wordA;
    entry.orgposi = stored.wordB;
    entry.ef = stored.flags;
    entry.xef = static_cast<uint16_t>(stored.wordC);
    int n = 0;
    for (; n < std::min(slots, kMaxEntryNotes); ++n) {
        NoteRec note;
        std::memcpy(static_cast<void*>(&note), &notes[n], sizeof note);
        if (!note.IsPresent())
            break;
        entry.storedNotes[n] = note;
        entry.notes[n] = note;
    }
    entry.numNotes = static_cast<int16_t>(n);
}

// The note as the stored form keeps it: a note respelled for the key goes back in its stored spelling.
NoteRec StoredFormOf(const TENTRY& entry, int i) {
    NoteRec note = entry.notes[i];
    if (entry.respelled & (1u << i))
        note.tcd = entry.storedNotes[i].tcd;
    return note;
}

int StoredNoteCount(const TENTRY& entry) {
    return std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
}

} // namespace

void TENTRY::FillFromRecord(const ENTRYREC& record) {
    FillFromStoredFields(*this, record.number, record, record.notes, kMaxEntryNotes);
}

void TENTRY::FillFromStored(int32_t number, const ScvEntry& stored) {
    FillFromStoredFields(*this, number, stored, stored.notes.get(), stored.count);
}

bool TENTRY::Matches(const ScvEntry& stored) const {
    const int n = StoredNoteCount(*this);
    if (stored.wordA != dura || stored.wordB != orgposi || stored.flags != ef ||
        stored.wordC != static_cast<int16_t>(xef) || stored.count != n)
        return false;
    const ENTRYNOTE* storedNotes = stored.notes.get();
    // Notes not respelled are stored as they are, the same 6 bytes each.
    if (respelled == 0)
        return std::memcmp(storedNotes, notes, static_cast<size_t>(n) * sizeof notes[0]) == 0;
    for (int i = 0; i < n; ++i) {
        NoteRec note = StoredFormOf(*this, i);
        if (std::memcmp(&storedNotes[i], &note, sizeof note) != 0)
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
    const int n = StoredNoteCount(*this);
    record.count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        NoteRec note = StoredFormOf(*this, i);
        std::memcpy(&record.notes[i], &note, sizeof note);
    }
}
