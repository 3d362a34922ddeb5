/*
 * Builds a note from a displacement and alteration, then either turns a rest into a one-note entry
 * or adds the note to the existing chord. A refused note leaves the entry as it was, because both
 * refusals come before any slot is reserved.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/EntryAddNote.h"

#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

namespace {

// The lowest note id (1-12) no note of the entry carries; 0 when all are taken.
int FreeNoteIdOf(const TENTRY& entry) {
    // Bit n stands for id n: with ids 1, 2 and 4 taken the mask is 0x16, and 3 is returned.
    uint32_t used = 0;
    for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n)
        used |= 1u << entry.notes[n].GetNoteID();
    for (int id = 1; id <= kMaxEntryNotes; ++id)
        if (!(used & (1u << id)))
            return id;
    return kNoNoteId;
}

int16_t IndexOfNoteId(const TENTRY& entry, int id) {
    for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n)
        if (entry.notes[n].GetNoteID() == id)
            return static_cast<int16_t>(n);
    return 0;
}

} // namespace

bool AddNote(TENTRY& entry, int displacement, int alteration, const NotePitchContext& context, uint16_t* cachedType,
             int16_t* noteIndex) {
    NoteRec note;
    note.flags = NoteFlag::Present;
    const bool percussion = GetPercussionMapMode();
    note.SetToneCode(displacement, alteration, percussion, cachedType);
    if (alteration != 0)
        note.flags |= NoteFlag::AccidentalShown;
    if (!entry.IsNote()) {
        entry.ef = (entry.ef | EntryFlag::Note) & ~EntryFlag::FloatingRest;
        entry.ReserveNotes(1);
        entry.notes[0] = note;
        if (noteIndex)
            *noteIndex = 0;
        return true;
    }
    const int count = entry.NoteCount();
    for (int n = 0; n < count; ++n) {
        // Tone codes are compared when a percussion note type is known, so different types on one
        // step can share the entry. Otherwise only the step counts: a note at displacement 0
        // blocks another there even with a different alteration.
        const bool same = percussion && cachedType && *cachedType != 0
                              ? entry.notes[n].tcd == note.tcd
                              : GetToneCodeStep(entry.notes[n], context, nullptr) == displacement;
        if (same)
            return false;
    }
    if (count >= kMaxEntryNotes)
        return false;
    entry.ReserveNotes(count + 1);
    // The new slot is the last: nothing moves, and the note takes an id no other note has.
    const int id = FreeNoteIdOf(entry);
    note.SetNoteID(id);
    entry.notes[count] = note;
    entry.SortNotes();
    // Sorting may have moved the note from the last slot, so its id, unique within the entry,
    // finds it again.
    if (noteIndex)
        *noteIndex = IndexOfNoteId(entry, id);
    return true;
}
