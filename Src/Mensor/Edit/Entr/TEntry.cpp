#include "Mensor/Edit/Entr/TGraf.h"

#include <cstring>

void TENTRY::Clear() {
    // Copied from one blank entry: cheaper than building a new one for every entry loaded.
    static const TENTRY blank;
    *this = blank;
}

void TENTRY::FillFromRecord(const ENTRYREC& record) {
    entnum = record.number;
    dura = record.wordA;
    orgposi = record.wordB;
    ef = record.flags;
    xef = static_cast<uint16_t>(record.wordC);
    int n = 0;
    for (; n < kMaxEntryNotes; ++n) {
        NoteRec note;
        std::memcpy(static_cast<void*>(&note), &record.notes[n], sizeof note);
        if (!note.IsPresent())
            break;
        storedNotes[n] = note;
        notes[n] = note;
    }
    numNotes = static_cast<int16_t>(n);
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
    int n = numNotes < 0 ? 0 : numNotes > kMaxEntryNotes ? kMaxEntryNotes : numNotes;
    record.count = static_cast<int16_t>(n);
    for (int i = 0; i < n; ++i) {
        NoteRec note = notes[i];
        // Notes respelled for the key go back in their stored spelling.
        if (respelled & (1u << i))
            note.tcd = storedNotes[i].tcd;
        std::memcpy(&record.notes[i], &note, sizeof note);
    }
}
