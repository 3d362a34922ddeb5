// Notes held in chromatic form (key numbers with spelling requests) turned back into tone codes of a key.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/KeySigInfo.h"

#include <algorithm>

namespace {

int StepOf(const NoteRec& note) {
    return note.tcd >> ToneCodeBits::kDisplacementShift;
}

// Bits 26 and 27 on runs of notes each on the same step as the one before or one above it.
void MarkAdjacentStepNotes(TENTRY& entry) {
    int count = std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
    constexpr uint32_t kMarks = NoteFlag::SecondFirst | NoteFlag::SecondSecond;
    for (int i = 0; i < count; ++i)
        entry.notes[i].flags &= ~kMarks;
    int start = 0;
    while (start < count - 1) {
        int current = StepOf(entry.notes[start]);
        int end = start + 1;
        while (end < count) {
            int step = StepOf(entry.notes[end]);
            if (step != current && step != current + 1)
                break;
            current = step;
            ++end;
        }
        int length = end - start;
        for (int k = 0; length > 1 && k < length; ++k) {
            NoteRec& note = entry.notes[start + k];
            if (length % 2 == 0)
                note.flags |= (k % 2 == 0) ? NoteFlag::SecondFirst : NoteFlag::SecondSecond;
            else if (k % 2 == 1)
                note.flags |= kMarks;
        }
        start = end;
    }
}

// Note ids 1-12, each once, in a note entry; a rest's slots take the slot id.
void MakeNoteIdsUnique(TENTRY& entry) {
    int count = std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
    if (entry.IsNote()) {
        uint32_t seen = 0;
        for (int i = 0; i < count; ++i) {
            int id = entry.notes[i].GetNoteID();
            if (id > kMaxEntryNotes || (id != kNoNoteId && (seen & (1u << id))))
                entry.notes[i].SetNoteID(kNoNoteId);
            else
                seen |= 1u << id;
        }
    }
    entry.AssignNoteIds(false);
}

} // namespace

void TGRAF::SpellChromaticNotes(const KeySigInfo& key) {
    int n = std::max(entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = entries[i];
        if (!entry.IsValid())
            break;
        for (int k = 0; k < entry.numNotes && k < kMaxEntryNotes; ++k)
            entry.notes[k].SpellChromatic(key, &entry.notes[k]);
    }
    FinishRespelledEntries(key);
}

void TGRAF::FinishRespelledEntries(const KeySigInfo&) {
    // Within one key the displacement order is the pitch order, so the notes sort by their tone codes.
    int n = std::max(entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = entries[i];
        entry.SortNotes();
        MakeNoteIdsUnique(entry);
        MarkAdjacentStepNotes(entry);
    }
}
