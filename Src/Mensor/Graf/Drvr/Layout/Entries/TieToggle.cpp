/*
 * Switches ties on and off for a note or a whole chord, and converts between staff positions and
 * steps for placing and removing notes. ToggleTie changes the entry and its neighbour in the
 * frame, in memory; when the tie leaves the frame at its first or last entry,
 * ToggleTieAcrossBarline copies the new state into the stored entry of the adjacent measure and
 * saves it. The toggle must come first, since the barline step copies flags and does not flip
 * them. Notes are matched by step, counted from the key's tonic, or by sounding key where the keys
 * differ.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/TieToggle.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Entries/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>

namespace {

// Middle C's place on a percussion staff, whatever the clef: half spaces above the top line.
constexpr int kPercussionMiddleC = -10;

void SetFlag(NoteRec& note, uint32_t flag, bool on) {
    note.flags = on ? note.flags | flag : note.flags & ~flag;
}

// A rest counts as having no notes, even if its note slots are filled, so the loops and searches
// built on this pass over it.
int NoteCountOf(const TENTRY& entry) {
    return entry.IsNote() ? entry.NoteCount() : 0;
}

int StepOf(const TENTRY& entry, int index, const KeySigInfo& key) {
    return GetToneCodeStep(entry.notes[index], NotePitchContext(&key, entry.ef, entry.entnum), nullptr);
}

int FindNoteAtStep(const TENTRY& entry, int step, const KeySigInfo& key) {
    for (int n = 0; n < NoteCountOf(entry); ++n)
        if (StepOf(entry, n, key) == step)
            return n;
    return -1;
}

int ToggleNote(TENTRY& entry, int index, TENTRY* neighbour, const KeySigInfo& key, int direction) {
    const int other = neighbour ? FindNoteAtStep(*neighbour, StepOf(entry, index, key), key) : -1;
    NoteRec& note = entry.notes[index];
    if (other >= 0) {
        // ToggleTiePair takes the later note first. Forward, the neighbour is the later one;
        // backward, it is the entry's own note.
        if (direction == kTieForward)
            ToggleTiePair(neighbour->notes[other], note);
        else
            ToggleTiePair(note, neighbour->notes[other]);
        return TieToggleResult::Pair;
    }
    if (direction == kTieForward) {
        ToggleTieStart(note);
        return TieToggleResult::StartAlone;
    }
    ToggleTieEnd(note);
    return TieToggleResult::EndAlone;
}

// The stored entry with its notes changed by fn(notes of the loaded entry); saved when fn answers true.
template <class Fn> bool ChangeStoredEntry(int32_t number, Fn fn) {
    ENTRYREC record;
    if (!LoadEntry(number, record))
        return false;
    TENTRY entry(record);
    // The save is reached only when fn answers true. False can therefore mean a failed load, a
    // refusal by fn or a failed save.
    return fn(entry, record) && SaveChangedEntry(entry, record);
}

// The entry that starts the voice-2 run the stored entry continues (following the previous links while the entries
// continue one); the entry itself when that start cannot be loaded.
int32_t StartOfContinuation(const ENTRYREC& last) {
    ENTRYREC record = last;
    // The guard limits the walk to the number of entries, so previous links that form a loop
    // cannot hold it forever.
    for (int guard = 0; (record.flags & EntryFlag::Voice2) && guard < CountEntries(); ++guard) {
        ENTRYREC previous;
        // A broken link gives back the number of the entry the walk started from, not the furthest
        // one reached.
        if (record.previous == 0 || !LoadEntry(record.previous, previous))
            return last.number;
        record = previous;
    }
    return record.number;
}

} // namespace

// The links and the note count are taken from the record as loaded, so this suits changes to
// existing notes, not adding or deleting them.
bool SaveChangedEntry(const TENTRY& entry, const ENTRYREC& record) {
    ENTRYREC changed;
    entry.ToRecord(changed, record.previous, record.next);
    changed.count = record.count;
    return SaveEntry(changed);
}

void ToggleTieStart(NoteRec& note) {
    note.flags ^= NoteFlag::TiedNext;
}

void ToggleTieEnd(NoteRec& note) {
    note.flags ^= NoteFlag::TiedPrevious;
}

void ToggleTiePair(NoteRec& later, NoteRec& earlier) {
    // The earlier note's flag decides for both, so a pair that disagreed agrees afterwards: with
    // only the earlier one set, both end up off; with only the later one set, both end up on.
    const bool tie = !(earlier.flags & NoteFlag::TiedNext);
    SetFlag(earlier, NoteFlag::TiedNext, tie);
    SetFlag(later, NoteFlag::TiedPrevious, tie);
}

void CopyTieStartToEnd(NoteRec& target, const NoteRec& source) {
    SetFlag(target, NoteFlag::TiedPrevious, (source.flags & NoteFlag::TiedNext) != 0);
}

void CopyTieEndToStart(NoteRec& target, const NoteRec& source) {
    SetFlag(target, NoteFlag::TiedNext, (source.flags & NoteFlag::TiedPrevious) != 0);
}

int ToggleEntryTies(TENTRY& entry, TENTRY* neighbour, int step, const KeySigInfo& key, int direction) {
    if (!entry.IsValid())
        return TieToggleResult::None;
    if (neighbour && !neighbour->IsValid())
        neighbour = nullptr;
    const int index = FindNoteAtStep(entry, step, key);
    if (index >= 0)
        return ToggleNote(entry, index, neighbour, key, direction);
    // No note lies on the step, so every note of the entry is toggled. The result is that of the
    // last note; without a neighbour all notes give the same one. A rest leaves it at None.
    int result = TieToggleResult::None;
    for (int n = 0; n < NoteCountOf(entry); ++n)
        result = ToggleNote(entry, n, neighbour, key, direction);
    return result;
}

bool ToggleTieAcrossBarline(int16_t measure, const TENTRY& entry, int16_t staff, int step, int direction, int layer) {
    // Worked out as int, so that neither the step past the largest int16_t nor the one from
    // measure 1 down to 0 wraps before it is tested.
    const int target = measure + (direction == kTieForward ? 1 : -1);
    if (target < 1 || !MSPEC::MeasureExists(target))
        return false;
    const auto other = static_cast<int16_t>(target);
    GFHOLD holder;
    TGRAF frame;
    if (!holder.Load(staff, other) || !frame.LoadLayer(staff, other, layer) || frame.GetEntryCount() == 0)
        return false;
    KeySigInfo sourceKey, targetKey;
    sourceKey.LoadForMeasure(staff, measure);
    targetKey.LoadForMeasure(staff, other);
    // Steps count from the tonic, so the same step under another key is another pitch; carry then
    // compares sounding key numbers instead.
    const bool sameKey = sourceKey.Equals(targetKey);

    int32_t first = 0;
    if (direction == kTieForward) {
        first = frame.entries[0].entnum;
    } else {
        const TENTRY* last = frame.GetLastEntry();
        ENTRYREC record;
        if (!last || !LoadEntry(last->entnum, record))
            return false;
        // Backward, the tie start goes to the entry that begins the voice-2 run, not to the last
        // entry of that run.
        first = StartOfContinuation(record);
    }
    // The source notes to carry: the one on the step, else every note.
    int notes[kMaxEntryNotes];
    int count = 0;
    // The same choice as in ToggleEntryTies, so the notes carried over the barline are those that
    // were just toggled.
    if (const int index = FindNoteAtStep(entry, step, sourceKey); index >= 0)
        notes[count++] = index;
    else
        for (int n = 0; n < NoteCountOf(entry); ++n)
            notes[count++] = n;

    bool saved = false;
    for (int k = 0; k < count; ++k) {
        const NoteRec& source = entry.notes[notes[k]];
        const NotePitchContext context(&sourceKey, entry.ef, entry.entnum);
        const int sourceStep = GetToneCodeStep(source, context, nullptr);
        const int sourceKeyNumber = sourceKey.NoteToMidi(source, context, 0, entry.entnum);
        auto carry = [&](TENTRY& target, const ENTRYREC& record) {
            const int match = sameKey ? FindNoteByStep(record, sourceStep, targetKey, 0, false, nullptr)
                                      : FindNoteByMidiKey(record, sourceKeyNumber, targetKey, 0, false, nullptr);
            // The index was found in the record but is used on the working entry, so it is checked
            // against that entry's own count, which is 0 for a rest.
            if (match < 0 || match >= NoteCountOf(target))
                return false;
            if (direction == kTieForward)
                CopyTieStartToEnd(target.notes[match], source);
            else
                CopyTieEndToStart(target.notes[match], source);
            return true;
        };
        // The stored entry is loaded afresh for each note, so every save builds on the one before.
        // One saved note is enough for the answer true.
        if (ChangeStoredEntry(first, carry)) {
            saved = true;
            continue;
        }
        // Forward, a note the first entry lacks may be in the voice-2 entry that continues it.
        ENTRYREC record;
        if (direction == kTieForward && LoadEntry(first, record) && (record.flags & EntryFlag::Voice2Launch) &&
            record.next != 0 && ChangeStoredEntry(record.next, carry))
            saved = true;
    }
    return saved;
}

bool ToggleTie(TGRAF& frame, int index, int direction, int step, const KeySigInfo& key, int16_t staff, int16_t measure,
               int layer) {
    TENTRY* entry = frame.GetEntry(index);
    if (!entry)
        return false;
    const int count = frame.GetEntryCount();
    const int neighbourIndex = index + (direction == kTieForward ? 1 : -1);
    TENTRY* neighbour = frame.GetEntry(neighbourIndex);
    const int result = ToggleEntryTies(*entry, neighbour, step, key, direction);
    // The index is tested against the count before the entry is read. An invalid entry after this
    // one counts as the end of the frame.
    const bool lastEntry =
        direction == kTieForward && (neighbourIndex >= count || !frame.entries[neighbourIndex].IsValid());
    // Only a one-sided result at the frame's edge leaves the measure. An entry in the middle whose
    // neighbour lacks the pitch keeps its flag without a partner.
    const bool acrossBarline = (direction == kTieForward && result == TieToggleResult::StartAlone && lastEntry) ||
                               (direction == kTieBackward && result == TieToggleResult::EndAlone && index == 0);
    if (acrossBarline)
        ToggleTieAcrossBarline(measure, *entry, staff, step, direction, layer);
    // Tells whether the frame changed; a barline step that found no partner does not turn it
    // false.
    return result != TieToggleResult::None;
}

namespace {

// Half spaces from the staff's top line up to the key's tonic next to middle C.
int TonicPosition(int16_t clef, const KeySigInfo& key, const StaffSpec& spec) {
    // A percussion staff ignores the clef. With middle C at -10 and a tonic offset of 4 in all,
    // the tonic lies at -6, so position -8 is step -2, and StepToStaffPosition turns -2 back into
    // -8.
    const int middleC = spec.IsPercussion() ? kPercussionMiddleC : GetClefDef(clef).adjust;
    return key.GetAttributes().harmRefer + key.GetTonalCentre() + middleC;
}

} // namespace

int StaffPositionToStep(int16_t clef, const KeySigInfo& key, const StaffSpec& spec, int verticalPosition) {
    return verticalPosition - TonicPosition(clef, key, spec);
}

int StepToStaffPosition(int16_t clef, const KeySigInfo& key, const StaffSpec& spec, int step) {
    return step + TonicPosition(clef, key, spec);
}

void SetFirstNoteFromStaffPosition(TENTRY& entry, int16_t clef, int16_t staff, int16_t measure, const KeySigInfo& key,
                                   const StaffSpec* staffSpec, int verticalPosition, bool keep) {
    // The staff is looked up at the entry's own start in the measure, and only when the caller
    // passes no spec.
    const StaffSpec loaded = staffSpec ? StaffSpec() : StaffSpec(staff, MeasPoint{measure, entry.elldur});
    const StaffSpec& at = staffSpec ? *staffSpec : loaded;
    // Makes sure of at least one slot before notes[0] is written; slots already there are kept in
    // the count.
    entry.ReserveNotes(std::max<int>(entry.numNotes, 1));
    NoteRec& note = entry.notes[0];
    note.tcd = NoteRec::PackToneCode(StaffPositionToStep(clef, key, at, verticalPosition), 0);
    note.SetNoteID(kSlotWithoutId);
    entry.ef &= ~EntryFlag::FloatingRest;
    if (!keep)
        entry.xef |= ExtraFlag::PitchFromPosition;
}

bool RemoveNoteAtStep(TENTRY& entry, int step, const KeySigInfo& key) {
    const int count = NoteCountOf(entry);
    if (count == 0)
        return false;
    // A continuation needs its note.
    if (count == 1 && (entry.ef & (EntryFlag::Voice2 | EntryFlag::Voice2Launch)))
        return false;
    // Looked up before anything is deleted; -1 makes the loop below remove every note.
    const int at = FindNoteAtStep(entry, step, key);
    // Runs from the last note down, so a deletion does not shift the notes still to be visited.
    for (int n = count - 1; n >= 0; --n)
        if (at < 0 || n == at)
            entry.DeleteNote(n, true, true);
    // An entry that lost its last note stays in place as a floating rest.
    if (entry.NoteCount() == 0) {
        entry.ReserveNotes(0);
        entry.ef = (entry.ef & ~EntryFlag::Note) | EntryFlag::FloatingRest;
    }
    return true;
}
