/*
 * Derives two kinds of note flags from the steps of notes: the marks of notes on adjacent steps
 * within an entry, and whether a note shows its accidental. The first needs notes in step order,
 * so SortNotesAndMarkSteps sorts before it marks. The second walks a layer's entries in order and
 * remembers altered steps in slots, so that an accidental is not repeated until the step's
 * alteration changes.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/AccidentalFlags.h"

#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <algorithm>

namespace {

// A step that is altered at this point of the walk; alteration is not 0 while inUse holds. shown
// is false when the note's flags kept its accidental hidden.
struct StepSlot {
    int16_t step = 0;
    int16_t alteration = 0;
    bool inUse = false;
    bool shown = false;
};

// May do nothing, so callers that track the result ask IsShown afterwards.
void Show(NoteRec& note) {
    if (!(note.flags & (NoteFlag::AccidentalFrozen | kNoteAccidentalSuppressed)))
        note.flags |= NoteFlag::AccidentalShown;
}

bool IsShown(const NoteRec& note) {
    return (note.flags & NoteFlag::AccidentalShown) != 0;
}

} // namespace

void MarkAdjacentStepNotes(NoteRec* notes, int count, const NotePitchContext& context) {
    constexpr uint32_t kMarks = NoteFlag::SecondFirst | NoteFlag::SecondSecond;
    for (int i = 0; i < count; ++i)
        notes[i].flags &= ~kMarks;
    int start = 0;
    while (start < count - 1) {
        int current = GetToneCodeStep(notes[start], context, nullptr);
        int end = start + 1;
        while (end < count) {
            int step = GetToneCodeStep(notes[end], context, nullptr);
            if (step != current && step != current + 1)
                break;
            current = step;
            ++end;
        }
        int length = end - start;
        // An even run alternates the two marks; in an odd one every second note gets both and the
        // others none. Steps 0, 1, 3, 4, 5 make two runs: 0 gets SecondFirst and 1 SecondSecond,
        // then only 4 is marked, with both.
        for (int k = 0; length > 1 && k < length; ++k) {
            NoteRec& note = notes[start + k];
            if (length % 2 == 0)
                note.flags |= (k % 2 == 0) ? NoteFlag::SecondFirst : NoteFlag::SecondSecond;
            else if (k % 2 == 1)
                note.flags |= kMarks;
        }
        start = end;
    }
}

void EntryLayout::SortNotesAndMarkSteps(TENTRY& entry, const KeySigInfo* key, bool useEntryContext) {
    // Without useEntryContext the context stays at its defaults and key has no part.
    NotePitchContext context;
    if (useEntryContext)
        context.InitFromEntry(key ? key : &GetCMajorKeySigInfo(), entry);
    entry.SortNotes();
    entry.AssignNoteIds(false);
    MarkAdjacentStepNotes(entry.notes, std::clamp<int>(entry.NoteCount(), 0, kMaxEntryNotes), context);
}

void GrafLayout::SortNotesAndMarkSteps(TGRAF& graph, const KeySigInfo* key) {
    for (int i = 0; i + 1 < graph.entries.GetSize(); ++i)
        EntryLayout::SortNotesAndMarkSteps(graph.entries[i], key, true);
}

void GrafLayout::UpdateAccidentalFlags(TGRAF& graph, int16_t staff, int16_t measure, bool keepShown,
                                       const KeySigInfo* key, bool useEntryContext) {
    KeySigInfo local(0);
    if (!key) {
        local.LoadForMeasure(staff, measure);
        key = &local;
    }
    StepSlot slots[kAccidentalStepSlots];
    int used = 0;
    for (int i = 0; i < graph.entries.GetSize(); ++i) {
        TENTRY& entry = graph.entries[i];
        if (!entry.IsValid())
            break;
        if (!entry.IsNote())
            continue;
        NotePitchContext context;
        if (useEntryContext)
            context.InitFromEntry(key, entry);
        for (int n = 0; n < std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes); ++n) {
            NoteRec& note = entry.notes[n];
            // Read before the flag is cleared, as keepShown needs the old state below.
            bool wasShown = IsShown(note);
            if (!(note.flags & NoteFlag::AccidentalFrozen))
                note.flags &= ~NoteFlag::AccidentalShown;
            int a = 0;
            int step = GetToneCodeStep(note, context, &a);
            int firstFree = -1, lastInUse = -1, found = -1;
            // There is no early exit on a match, as lastInUse needs the whole scan.
            for (int s = 0; s < used; ++s) {
                if (!slots[s].inUse) {
                    if (firstFree < 0)
                        firstFree = s;
                    continue;
                }
                lastInUse = s;
                if (found < 0 && slots[s].step == step)
                    found = s;
            }
            if (found >= 0) {
                StepSlot& slot = slots[found];
                // For unflagged notes with alterations 1, 1, 0, 0, 1 on one step, the first shows
                // and takes a slot, the second does not, the third shows and frees the slot, the
                // fourth does not, and the fifth shows again.
                if (slot.alteration != a) {
                    Show(note);
                    if (a != 0)
                        slot = {static_cast<int16_t>(step), static_cast<int16_t>(a), true, IsShown(note)};
                    else
                        slot.inUse = false;
                } else if (a != 0 && !slot.shown) {
                    // The note that set this alteration could not show it, so the first later one
                    // that can does.
                    Show(note);
                    slot.shown = IsShown(note);
                }
            } else {
                int oldUsed = used;
                // Drops free slots at the end; oldUsed still gives the next place when no slot
                // within is free. With all slots taken, take is -1 and the note is not tracked.
                used = lastInUse + 1;
                if (a != 0) {
                    int take = firstFree >= 0 ? firstFree : oldUsed < kAccidentalStepSlots ? oldUsed : -1;
                    if (take >= 0) {
                        used = std::max(used, take + 1);
                        Show(note);
                        slots[take] = {static_cast<int16_t>(step), static_cast<int16_t>(a), true, IsShown(note)};
                    }
                } else if (keepShown && wasShown) {
                    note.flags |= NoteFlag::AccidentalShown;
                }
            }
            if ((note.flags & NoteFlag::AccidentalAlways) &&
                !(note.flags & (NoteFlag::AccidentalFrozen | kNoteAccidentalSuppressed)))
                note.flags |= NoteFlag::AccidentalShown;
        }
    }
}
