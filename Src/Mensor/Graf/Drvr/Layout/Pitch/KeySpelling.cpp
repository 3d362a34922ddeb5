// Notes held in chromatic form (key numbers with spelling requests) turned back into tone codes of a key.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/AccidentalFlags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <algorithm>
#include <cstdlib>

namespace {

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

// The key of the note nearest to key in the entry, when it lies within a whole step of it; -1 otherwise.
int NearestKey(const TENTRY& entry, int key) {
    constexpr int kWholeStep = 2;
    int nearest = -1;
    for (int n = 0; entry.IsNote() && n < entry.numNotes && n < kMaxEntryNotes; ++n) {
        const int k = entry.notes[n].tcd;
        if (k != key && std::abs(k - key) <= kWholeStep && (nearest < 0 || std::abs(k - key) < std::abs(nearest - key)))
            nearest = k;
    }
    return nearest;
}

// The note entry before or after entry i in the same voice, or null.
const TENTRY* LineNeighbour(const TGRAF& graph, int i, int direction) {
    const TENTRY& own = *graph.GetEntry(i);
    for (int j = i + direction; j >= 0 && j < graph.GetEntryCount(); j += direction) {
        const TENTRY& e = *graph.GetEntry(j);
        if (!e.IsValid())
            break;
        if (e.IsGrace() || e.IsVoice2() != own.IsVoice2())
            continue;
        return e.IsNote() ? &e : nullptr;
    }
    return nullptr;
}

// A key outside the scale is spelled from a neighbouring scale step. A white key keeps its letter: a step the
// signature lowers is raised back (B in F major), a step it raises is lowered back (C in D major). A black key is
// spelled as the line it stands in reads: a note that moves on a semitone up (D C-sharp D) is the step below
// raised, one that moves on a semitone down the step above lowered, and without a following semitone the note it
// came from a semitone away decides the same way; otherwise the leading note of a minor key is raised, and flat
// keys write flats and the others sharps.
void RequestSpellings(TGRAF& graph, const KeySigInfo& key) {
    const int divisions = key.GetChromaticDivisions();
    if (divisions <= 0)
        return;
    constexpr bool kAltered[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    constexpr int kFifth = 7, kOctave = 12, kRelativeMinor = 9, kLeadingNote = 11;
    int count = 0;
    const bool minor = SplitKeyWordChecked(key.GetKeyWord(), &count) == kMinorKeyFormat;
    const int majorTonic = ((count * kFifth) % kOctave + kOctave) % kOctave;
    const int leadingNote = minor ? (majorTonic + kRelativeMinor + kLeadingNote) % kOctave : -1;
    const uint32_t below = ChromaticNoteFlag::SpellToNeighbour;
    const uint32_t above = ChromaticNoteFlag::SpellToNeighbour | ChromaticNoteFlag::NeighbourAbove;
    for (int i = 0; i < graph.GetEntryCount(); ++i) {
        TENTRY& entry = *graph.GetEntry(i);
        const TENTRY* before = LineNeighbour(graph, i, -1);
        const TENTRY* after = LineNeighbour(graph, i, 1);
        for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
            const int tcd = entry.notes[n].tcd;
            const int offset = tcd - key.GetAttributes().middleCKey;
            const int d = (offset % divisions + divisions) % divisions;
            if (key.IsScaleStep(d))
                continue;
            uint32_t request = count < 0 ? above : below;
            if (divisions == kOctave) {
                const int pc = (tcd % kOctave + kOctave) % kOctave;
                const int next = after ? NearestKey(*after, tcd) : -1;
                const int previous = before ? NearestKey(*before, tcd) : -1;
                if (!kAltered[pc])
                    request = kAltered[(pc + 11) % 12] ? below : above;
                else if (next == tcd + 1 || (next != tcd - 1 && previous == tcd - 1))
                    request = below;
                else if (next == tcd - 1 || previous == tcd + 1)
                    request = above;
                else if (pc == leadingNote)
                    request = below;
            }
            entry.notes[n].flags |= request;
        }
    }
}

// The last (direction -1: first) voice-1 entry of the graph that is not a grace note; -1 for none.
int LineEnd(const TGRAF& graph, int direction) {
    const int count = graph.GetEntryCount();
    int found = -1;
    for (int i = 0; i < count && graph.GetEntry(i)->IsValid(); ++i) {
        const TENTRY& e = *graph.GetEntry(i);
        if (e.IsGrace() || e.IsVoice2())
            continue;
        found = i;
        if (direction < 0)
            break;
    }
    return found;
}

// A copy of the entry in the transcription's chromatic form: each note holds the key it plays, in voice 1.
TENTRY AsMidiKeys(const TENTRY& entry, const KeySigInfo& key) {
    TENTRY copy = entry;
    copy.ef &= ~(EntryFlag::Voice2 | EntryFlag::Voice2Launch);
    if (!entry.IsNote())
        return copy;
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    for (int n = 0; n < entry.numNotes && n < kMaxEntryNotes; ++n) {
        copy.notes[n].tcd = static_cast<int16_t>(key.NoteToMidi(entry.notes[n], context, 0, entry.entnum));
        copy.notes[n].flags &= ~kChromaticRequestBits;
    }
    return copy;
}

// The entry spelled as the line through the neighbours reads (either may be null).
TENTRY SpelledInLine(const TENTRY& entry, const TENTRY* before, const TENTRY* after, const KeySigInfo& key,
                     const KeySigInfo* beforeKey, const KeySigInfo* afterKey) {
    TGRAF line;
    if (before)
        line.AppendEntryCopy(AsMidiKeys(*before, *beforeKey));
    const int at = line.AppendEntryCopy(AsMidiKeys(entry, key));
    if (after)
        line.AppendEntryCopy(AsMidiKeys(*after, *afterKey));
    if (at < 0)
        return entry;
    const bool mode = SetPercussionMapMode(false);
    RequestSpellings(line, key);
    TENTRY spelled = *line.GetEntry(at);
    for (int n = 0; n < spelled.numNotes && n < kMaxEntryNotes; ++n)
        SpellChromatic(spelled.notes[n], key, &spelled.notes[n]);
    SetPercussionMapMode(mode);
    return spelled;
}

bool EntryHasMidiKey(const TENTRY& entry, int key) {
    for (int n = 0; entry.IsNote() && n < entry.numNotes && n < kMaxEntryNotes; ++n)
        if (entry.notes[n].tcd == key)
            return true;
    return false;
}

// The entry at index, a neighbour of the barline, is spelled again as its line reads across the barline where a
// note of it moves a semitone to the note across the barline (after it when acrossAfter, else before it); the
// measure's own spelling stands elsewhere. The spelled notes are written back by note id; true when a note changed.
bool RespellInLine(TGRAF& graph, int index, const TENTRY* before, const TENTRY* after, bool acrossAfter,
                   const KeySigInfo& key, const KeySigInfo* beforeKey, const KeySigInfo* afterKey) {
    TENTRY& entry = *graph.GetEntry(index);
    const TENTRY* across = acrossAfter ? after : before;
    if (!entry.IsNote() || !across)
        return false;
    const TENTRY keys = AsMidiKeys(entry, key);
    const TENTRY acrossKeys = AsMidiKeys(*across, acrossAfter ? *afterKey : *beforeKey);
    const TENTRY spelled = SpelledInLine(entry, before, after, key, beforeKey, afterKey);
    bool changed = false;
    for (int n = 0; n < spelled.numNotes && n < keys.numNotes && n < kMaxEntryNotes; ++n) {
        const int k = keys.notes[n].tcd;
        if (!EntryHasMidiKey(acrossKeys, k - 1) && !EntryHasMidiKey(acrossKeys, k + 1))
            continue;
        for (int j = 0; j < entry.numNotes && j < kMaxEntryNotes; ++j)
            if (entry.notes[j].GetNoteID() == spelled.notes[n].GetNoteID() &&
                entry.notes[j].tcd != spelled.notes[n].tcd) {
                entry.notes[j].tcd = spelled.notes[n].tcd;
                changed = true;
            }
    }
    return changed;
}

} // namespace

int GrafLayout::RespellAcrossBarline(TGRAF& earlier, const KeySigInfo& earlierKey, TGRAF& later,
                                     const KeySigInfo& laterKey) {
    const int last = LineEnd(earlier, 1), first = LineEnd(later, -1);
    if (last < 0 || first < 0 || !earlier.GetEntry(last)->IsNote() || !later.GetEntry(first)->IsNote())
        return 0;
    // Both ends are read as they were spelled in their own measures before either changes.
    const TENTRY lastCopy = *earlier.GetEntry(last), firstCopy = *later.GetEntry(first);
    int changed = 0;
    if (RespellInLine(earlier, last, LineNeighbour(earlier, last, -1), &firstCopy, true, earlierKey, &earlierKey,
                      &laterKey))
        changed |= kEarlierRespelled;
    if (RespellInLine(later, first, &lastCopy, LineNeighbour(later, first, 1), false, laterKey, &earlierKey, &laterKey))
        changed |= kLaterRespelled;
    if (changed & kEarlierRespelled)
        FinishRespelledEntries(earlier, earlierKey);
    if (changed & kLaterRespelled)
        FinishRespelledEntries(later, laterKey);
    return changed;
}

void GrafLayout::AssignPitchesFromMidiKeys(TGRAF& graph, const KeySigInfo& key) {
    RequestSpellings(graph, key);
    SpellChromaticNotes(graph, key);
}

void GrafLayout::SpellChromaticNotes(TGRAF& graph, const KeySigInfo& key) {
    int n = std::max(graph.entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = graph.entries[i];
        if (!entry.IsValid())
            break;
        for (int k = 0; k < entry.numNotes && k < kMaxEntryNotes; ++k)
            SpellChromatic(entry.notes[k], key, &entry.notes[k]);
    }
    FinishRespelledEntries(graph, key);
}

void GrafLayout::FinishRespelledEntries(TGRAF& graph, const KeySigInfo&) {
    // Within one key the displacement order is the pitch order, so the notes sort by their tone codes.
    int n = std::max(graph.entries.GetSize() - 1, 0);
    for (int i = 0; i < n; ++i) {
        TENTRY& entry = graph.entries[i];
        entry.SortNotes();
        MakeNoteIdsUnique(entry);
        MarkAdjacentStepNotes(entry.notes, std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes), NotePitchContext());
    }
}
