/*
 * Brings the tie flags of a frame into line with its neighbours when it is written back.
 * UpdateTieEnds drives the work: it first settles the leading notes against the previous measure's
 * last entry, then follows each tie start to its partner, inside the frame or in the next
 * measure's first entry. Frame entries are changed in memory only, while entries of other measures
 * are loaded from the store, changed and saved at once. Partners across a barline are found by
 * pitch, in a way that depends on whether the key changes there.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/TieContinuation.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The walk over a measure's leading entries looks at no more than the first entry and one voice-2 entry beside it.
constexpr int kLeadingEntries = 2;
// A tie reaches the notes that start from two units before the end of its note to two units after it.
constexpr int32_t kTieWindowLead = 2;
constexpr int32_t kTieWindow = 4;

// A measure closed by a backward repeat that plays on: no tie carries over its barline.
bool TiesStopAfter(int16_t measure) {
    // Both bits must be set; a backward repeat without Flag2 does not stop ties.
    constexpr uint16_t kBoth = MeasureFlag::Flag2 | MeasureFlag::BackwardRepeat;
    return (MSPEC(measure).meflag & kBoth) == kBoth;
}

// Returns a copy, so a changed flag reaches the record only through SetStoredNoteFlags, and the
// store only through a SaveEntry after that.
NoteRec StoredNote(const ENTRYREC& record, int i) {
    NoteRec note;
    std::memcpy(static_cast<void*>(&note), &record.notes[i], sizeof note);
    return note;
}

void SetStoredNoteFlags(ENTRYREC& record, int i, uint32_t flags) {
    NoteRec note = StoredNote(record, i);
    note.flags = flags;
    std::memcpy(static_cast<void*>(&record.notes[i]), &note, sizeof note);
}

// The stored entry's present note of the note's pitch; -1 when there is none or the entry is a rest.
int FindPartnerNote(const ENTRYREC& other, const KeySigInfo& otherKey, const NoteRec& note, const TENTRY& entry,
                    bool keyChanged, const KeySigInfo& key) {
    if (!(other.flags & EntryFlag::Note))
        return -1;
    const NotePitchContext own(&key, entry.ef, entry.entnum);
    const NotePitchContext theirs(&otherKey, other);
    // The count comes from the stored record and is clamped so that the loop stays inside the note
    // array.
    const int count = std::clamp<int>(other.count, 0, kMaxEntryNotes);
    // Only the value that the loop compares is worked out. Under the same key the effective tone
    // codes can be compared directly; after a key change the same code may sound differently, so
    // both notes are turned into key numbers, each in its own measure's key.
    const int sounding = keyChanged ? key.NoteToMidi(note, own, 0, entry.entnum) : 0;
    const int16_t tone = keyChanged ? 0 : GetEffectiveToneCode(note, own);
    for (int i = 0; i < count; ++i) {
        const NoteRec candidate = StoredNote(other, i);
        if (!candidate.IsPresent())
            continue;
        if (keyChanged ? otherKey.NoteToMidi(candidate, theirs, 0, other.number) == sounding
                       : GetEffectiveToneCode(candidate, theirs) == tone)
            return i;
    }
    return -1;
}

// Calls fn on each of the measure's leading entries: the first, and the next while it is a voice-2 entry at the start.
template <class Fn> void ForLeadingEntries(TGRAF& frame, Fn fn) {
    for (int i = 0; i < std::min<int>(frame.GetEntryCount(), kLeadingEntries); ++i) {
        TENTRY& entry = frame.entries[i];
        // The first entry is taken whatever its voice or position; only the second has to be a
        // voice-2 entry at position 0. An invalid first entry ends the walk with nothing done.
        if (!entry.IsValid() || (i > 0 && (!entry.IsVoice2() || entry.elldur != 0)))
            break;
        fn(entry);
    }
}

void SetNoteFlag(NoteRec& note, uint32_t flag, bool on) {
    note.flags = on ? note.flags | flag : note.flags & ~flag;
}

// Flattens the flags by entry, then note. Two such lists can be compared because UpdateTieEnds
// neither adds nor removes notes between them.
std::vector<uint32_t> NoteFlagsOf(const TGRAF& frame) {
    std::vector<uint32_t> flags;
    for (int i = 0; i < frame.GetEntryCount(); ++i)
        for (int n = 0; n < frame.entries[i].NoteCount(); ++n)
            flags.push_back(uint32_t{frame.entries[i].notes[n].flags});
    return flags;
}

} // namespace

int MatchTiePartner(int32_t otherEntry, const KeySigInfo& otherKey, const NoteRec& note, const TENTRY& entry,
                    bool keyChanged, const KeySigInfo& key) {
    ENTRYREC other;
    // Undecided is kept for an entry that cannot be looked at, and the caller then leaves the flag
    // alone. An entry that loads but lacks the pitch gives NotTied, which clears the flag.
    if (otherEntry == 0 || !LoadEntry(otherEntry, other))
        return TiePartner::Undecided;
    const int found = FindPartnerNote(other, otherKey, note, entry, keyChanged, key);
    if (found < 0)
        return TiePartner::NotTied;
    return (StoredNote(other, found).flags & NoteFlag::TiedNext) ? TiePartner::Tied : TiePartner::NotTied;
}

bool MarkTieEndInNextEntry(int32_t nextEntry, const KeySigInfo& nextKey, const NoteRec& note, const TENTRY& entry,
                           bool keyChanged, const KeySigInfo& key) {
    ENTRYREC next;
    if (nextEntry == 0 || !LoadEntry(nextEntry, next))
        return false;
    const int found = FindPartnerNote(next, nextKey, note, entry, keyChanged, key);
    if (found < 0)
        return false;
    const uint32_t flags = StoredNote(next, found).flags;
    // Saves only when the flag is new, but the answer is true either way: a partner already
    // flagged still counts as found and keeps the caller from removing the tie start.
    if (!(flags & NoteFlag::TiedPrevious)) {
        SetStoredNoteFlags(next, found, flags | NoteFlag::TiedPrevious);
        SaveEntry(next);
    }
    return true;
}

bool MarkTieEndInEntry(TENTRY& entry, int16_t toneCode) {
    if (!entry.IsValid() || !entry.IsNote())
        return false;
    for (int n = 0; n < entry.NoteCount(); ++n)
        if (entry.notes[n].IsPresent() && entry.notes[n].tcd == toneCode) {
            entry.notes[n].flags |= NoteFlag::TiedPrevious;
            return true;
        }
    return false;
}

bool FindTieTargetInFrame(TGRAF& frame, int16_t toneCode, int32_t earliest, int32_t latest, int firstIndex) {
    for (int i = std::max(firstIndex, 0); i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = frame.entries[i];
        // An entry inside the window that lacks the pitch does not end the search; a later one in
        // the window may still hold it.
        if (entry.IsValid() && entry.LiesIn(earliest, latest) && MarkTieEndInEntry(entry, toneCode))
            return true;
    }
    return false;
}

bool ClearTieEnds(int32_t entryNumber) {
    ENTRYREC record;
    if (entryNumber == 0 || !LoadEntry(entryNumber, record))
        return false;
    bool changed = false;
    for (int i = 0; i < std::clamp<int>(record.count, 0, kMaxEntryNotes); ++i) {
        const uint32_t flags = StoredNote(record, i).flags;
        if (flags & NoteFlag::TiedPrevious) {
            SetStoredNoteFlags(record, i, flags & ~NoteFlag::TiedPrevious);
            changed = true;
        }
    }
    return changed && SaveEntry(record);
}

bool UpdateTieEnds(TGRAF& frame, int32_t previousEntry, int32_t nextEntry, int16_t staff, int16_t measure,
                   int32_t measureDuration, int options) {
    // Taken before any flag changes, for the comparison at the end.
    const std::vector<uint32_t> before = NoteFlagsOf(frame);
    KeySigInfo key;
    key.LoadForMeasure(staff, measure);

    if (measure <= 1) {
        previousEntry = 0;
        ForLeadingEntries(frame, [](TENTRY& entry) {
            for (int n = 0; n < entry.NoteCount(); ++n)
                SetNoteFlag(entry.notes[n], NoteFlag::TiedPrevious, false);
        });
    } else if (TiesStopAfter(static_cast<int16_t>(measure - 1))) {
        previousEntry = 0;
    }
    const bool intoNext = (options & TieEndOption::NextMeasure) && nextEntry != 0;
    // Has to come before the loop over tie starts below, which sets the flag again on the notes
    // that a tie of this frame reaches. The other way round, the fresh tie ends would be wiped
    // from the stored entry.
    if (intoNext && !TiesStopAfter(measure))
        ClearTieEnds(nextEntry);

    if (previousEntry != 0) {
        KeySigInfo previousKey;
        previousKey.LoadForMeasure(staff, static_cast<int16_t>(measure - 1));
        const bool keyChanged = previousKey.Differs(key);
        ForLeadingEntries(frame, [&](TENTRY& entry) {
            if (!entry.IsNote())
                return;
            for (int n = 0; n < entry.NoteCount(); ++n) {
                const int match = MatchTiePartner(previousEntry, previousKey, entry.notes[n], entry, keyChanged, key);
                if (match != TiePartner::Undecided)
                    SetNoteFlag(entry.notes[n], NoteFlag::TiedPrevious, match == TiePartner::Tied);
            }
        });
    }

    KeySigInfo nextKey;
    bool nextKeyChanged = false;
    // The bound keeps measure + 1 within int16_t.
    if (intoNext && measure < INT16_MAX) {
        nextKey.LoadForMeasure(staff, static_cast<int16_t>(measure + 1));
        nextKeyChanged = nextKey.Differs(key);
    }
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = frame.entries[i];
        if (!entry.IsValid() || !entry.IsNote())
            continue;
        const int32_t end = entry.elldur + entry.actdur;
        // A note from 0 lasting 1024 looks for partners that start from 1022 to 1026. An end of 0
        // gives the window 0 to 4 instead of a negative start.
        const int32_t earliest = end != 0 ? end - kTieWindowLead : 0;
        const int32_t latest = earliest + kTieWindow;
        for (int n = 0; n < entry.NoteCount(); ++n) {
            NoteRec& note = entry.notes[n];
            if (!note.IsPresent() || !(note.flags & NoteFlag::TiedNext))
                continue;
            bool found = false;
            // With a measure of 4096, a note ending at 3072 has the window 3070 to 3074 and is
            // matched in the frame; one ending at 4096 reaches 4098 and goes to the next measure's
            // entry. Without that entry the tie start is skipped, so RemoveUnmatched cannot take
            // off a tie that was never checked.
            if (latest < measureDuration)
                found = FindTieTargetInFrame(frame, note.tcd, earliest, latest, i + 1);
            else if (intoNext)
                found = MarkTieEndInNextEntry(nextEntry, nextKey, note, entry, nextKeyChanged, key);
            else
                continue;
            if (!found && (options & TieEndOption::RemoveUnmatched))
                SetNoteFlag(note, NoteFlag::TiedNext, false);
        }
    }
    return NoteFlagsOf(frame) != before;
}
