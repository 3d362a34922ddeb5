/*
 * Moves the notes of entries by a diatonic or chromatic interval and carries chord symbols over a
 * key change. The public transposing calls, for one entry or for a time range of a frame, all end
 * in one shared walk that can keep copies, record which notes were respelled and later restore
 * such a spelling. That record lives in the entry itself, so a recording pass has to come before a
 * restoring one. Chord symbols are unpacked into notes, moved or spelled anew from their pitch,
 * and packed again as degrees of the new key.
 */
#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Entries/GrafLayout.h"
#include "Mensor/Graf/Drvr/Layout/Percussion/PercussionMapMode.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/NotePitchSteps.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"

#include <climits>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kChordIncis = ChordAssign::kIncis;
constexpr int kChordWords = ChordAssign::kWords;
constexpr uint16_t kChordStepMask = ChordAssign::kStepMask;
constexpr uint16_t kChordAlterationMask = ChordAssign::kAlterationMask;
constexpr int kChordAlterationShift = ChordAssign::kAlterationShift;

// Bit of the entry's xef: it selects how the restoring pass asks for a respelling, and its state
// at recording time is kept in plainAtMemory.
constexpr int kRespellPlain = 0x2000;

// Spelling requests of a note in chromatic form: from the step below (raised) or from the step above (lowered).
constexpr uint32_t kSpellRaised = ChromaticNoteFlag::SpellToNeighbour;
constexpr uint32_t kSpellLowered = ChromaticNoteFlag::SpellToNeighbour | ChromaticNoteFlag::NeighbourAbove;
constexpr int kNaturalPitches[kBuiltInSteps] = {0, 2, 4, 5, 7, 9, 11};

// The accidental that the letter of the step needs for the key number (twelve divisions and seven steps only).
int LetterAccidental(const KeySigInfo& key, int step, int keyNumber) {
    // Any other key system gives 0, so its spellings all tie and the first one that reaches the
    // pitch is taken.
    if (key.GetChromaticDivisions() != kBuiltInDivisions || key.GetScaleSteps() != kBuiltInSteps)
        return 0;
    const int absolute = step + key.GetAttributes().harmRefer + key.GetTonalCentre();
    const int octave = FloorDiv(absolute, kBuiltInSteps);
    // With middle C at 60, no offsets and key number 66, step 3 has the natural 65 and needs 1,
    // while step 4 has 67 and needs -1. Step -1 floors to octave -1 and letter 6, natural 59.
    const int natural = key.GetAttributes().middleCKey + kBuiltInDivisions * octave +
                        kNaturalPitches[absolute - kBuiltInSteps * octave];
    return keyNumber - natural;
}

// What one transposition moves a note by.
struct Interval {
    int steps = 0;
    int alteration = 0;
    // False moves by whole steps and ignores the alteration.
    bool chromatic = false;
};

// Compares the decoded step and alteration in a plain context instead of the raw tone codes.
bool StepAndAlterationMatch(const NoteRec& a, const NoteRec& b) {
    const NotePitchContext plain;
    int alterationA = 0, alterationB = 0;
    const int stepA = GetToneCodeStep(a, plain, &alterationA);
    const int stepB = GetToneCodeStep(b, plain, &alterationB);
    return stepA == stepB && alterationA == alterationB;
}

void MoveNote(NoteRec& note, const Interval& by, const KeySigInfo& key, const NotePitchContext& context) {
    if (by.chromatic)
        TransposeNote(note, by.steps, by.alteration, key, context);
    else
        MoveNoteBySteps(note, by.steps, context);
}

// The shared walk of both forms; true when a stored respelling was taken off.
bool TransposeEntry(TENTRY& entry, const Interval& by, const KeySigInfo& key, int recordMode, bool keepCopies,
                    bool restore) {
    // Set before the zero-interval return, so a diatonic call on one entry with no steps still
    // updates the recording state.
    entry.memoryMode = recordMode == kTransposeRecordRespellings;
    if (entry.memoryMode)
        entry.plainAtMemory = (entry.xef & kRespellPlain) != 0;
    if (by.steps == 0 && by.alteration == 0)
        return false;
    bool result = false;
    // Taken before copies are appended, so the loop moves only the original notes and never a
    // copy.
    const int n = entry.NoteCount();
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    // The opposite interval, used to test whether this move would land on a stored note.
    const Interval back{-by.steps, -by.alteration, by.chromatic};
    for (int i = 0; i < n; ++i) {
        // The copy must be made before the move to hold the untransposed pitch; it goes to the
        // end, so index i still means the same note.
        if (keepCopies)
            entry.DuplicateNote(entry.NoteCount(), i);
        NoteRec& shown = entry.notes[i];
        bool restored = false;
        // Only notes whose bit was set by an earlier recording pass qualify, and never during
        // recording itself.
        if (!entry.memoryMode && restore && ((entry.respellMemory >> i) & 1)) {
            const NoteRec loaded = entry.storedNotes[i];
            NoteRec copy = entry.plainAtMemory ? RespellNoteEnharmonically(loaded, key) : loaded;
            MoveNote(copy, back, key, NotePitchContext());
            // The stored note moved back must equal the note as it stands now. If the stored note
            // is on step 4 and the move is +2, a note now on step 2 with the matching alteration
            // is about to land on it, so it takes the stored spelling instead of a computed one.
            if (StepAndAlterationMatch(copy, shown)) {
                int alteration = 0;
                const int step = GetToneCodeStep(loaded, NotePitchContext(), &alteration);
                shown.SetToneCode(step, alteration, PacksThroughPercussionMap(shown), nullptr);
                entry.SetRespelled(i, true);
                restored = true;
            }
        }
        if (!restored)
            MoveNote(shown, by, key, context);
        bool had = false;
        // Without restore, a respelling is removed in all parts and reported to the caller; with
        // restore the result stays false.
        if (!restore) {
            had = entry.IsNoteRespelled(i, true);
            if (had) {
                entry.ClearRespellAllParts(i);
                result = true;
            }
        } else if (!restored) {
            // Must be read before the next line clears the mark, because the record below needs
            // the old state.
            had = (entry.xef & kRespellPlain) ? entry.IsNoteRespelled(i, false) : entry.IsNoteRespelled(i, true);
            entry.SetRespelled(i, false);
        }
        if (entry.memoryMode) {
            const auto bit = static_cast<uint16_t>(1u << i);
            // The bit is cleared as well as set, so a new recording replaces what an earlier one
            // left for this note.
            entry.respellMemory = static_cast<uint16_t>(had ? entry.respellMemory | bit : entry.respellMemory & ~bit);
        }
    }
    if (keepCopies) {
        // Unisons go before sorting: the moved notes still stand ahead of the copies, so the moved
        // one survives. Steps 0 and 2 moved by 2 give 2, 4 and the copies 0, 2; the second 2 is
        // dropped and sorting leaves 0, 2, 4.
        EntryTransposition::RemoveUnisons(entry, key);
        EntryLayout::SortNotesAndMarkSteps(entry, &key, true);
    }
    return result;
}

void SetChordWord(uint16_t& word, int step, int alteration) {
    // Bits outside the two fields survive. Step 4 with alteration -1 stores 4 in the low bits and
    // 15 in the alteration field, or 0xF04 if the other bits are zero.
    word = static_cast<uint16_t>((word & ~(kChordStepMask | kChordAlterationMask)) | (step & kChordStepMask) |
                                 ((alteration << kChordAlterationShift) & kChordAlterationMask));
}

void ChordWordToNote(uint16_t word, NoteRec& note) {
    const int step = word & kChordStepMask;
    // Bits 8-11 hold a signed four-bit value.
    int alteration = (word & kChordAlterationMask) >> kChordAlterationShift;
    // So 15 reads as -1 and 8 as -8, while 7 stays 7.
    if (alteration >= 8)
        alteration -= 16;
    note = NoteRec();
    note.SetToneCode(step, alteration, GetPercussionMapMode(), nullptr);
    // Cleared after the tone code is set, so no flag from the packing stays on this temporary
    // note.
    note.flags = 0;
}

bool IsStandardKeyWord(uint16_t keyWord) {
    return keyWord < kKeyWordWithoutCount;
}

// The key number of the note in the key, wrapped into the octave from the key's middle C.
int WrappedPitch(const NoteRec& note, const KeySigInfo& key) {
    int alteration = 0;
    const int step = GetToneCodeStep(note, NotePitchContext(), &alteration);
    // The note's step counts from the tonic, so the key's offsets are added to reach the step that
    // the key map knows.
    const int pitch = key.KeyNumberOfStep(step + key.GetAttributes().harmRefer + key.GetTonalCentre()) + alteration;
    return WrapIntoRange(pitch, {key.GetAttributes().middleCKey, key.GetChromaticDivisions()});
}

} // namespace

bool EntryTransposition::TransposeDiatonic(TENTRY& entry, int steps, const KeySigInfo& key, int recordMode,
                                           bool keepCopies, bool restore) {
    return TransposeEntry(entry, {steps, 0, false}, key, recordMode, keepCopies, restore);
}

void EntryTransposition::TransposeChromatic(TENTRY& entry, int steps, int alteration, bool keepCopies,
                                            const KeySigInfo& key, int recordMode, bool restore) {
    // Returns before the shared walk, so a zero interval leaves the entry's recording state
    // untouched.
    if (steps == 0 && alteration == 0)
        return;
    TransposeEntry(entry, {steps, alteration, true}, key, recordMode, keepCopies, restore);
}

bool EntryTransposition::TransposeDiatonic(TGRAF& graph, int32_t start, int32_t end, int steps, const KeySigInfo& key,
                                           int recordMode, bool restore) {
    if (steps == 0)
        return false;
    bool any = false;
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        TENTRY& entry = graph.entries[i];
        // The transposition is called for each entry in range, whatever any already holds, so no
        // entry is skipped once one has reported a removal.
        if (entry.LiesIn(start, end) && TransposeDiatonic(entry, steps, key, recordMode, false, restore))
            any = true;
    }
    return any;
}

void EntryTransposition::TransposeChromatic(TGRAF& graph, int32_t start, int32_t end, int steps, int alteration,
                                            bool keepCopies, const KeySigInfo& key, int recordMode, bool restore) {
    if (steps == 0 && alteration == 0)
        return;
    for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
        TENTRY& entry = graph.entries[i];
        if (entry.LiesIn(start, end))
            TransposeChromatic(entry, steps, alteration, keepCopies, key, recordMode, restore);
    }
}

void EntryTransposition::RemoveUnisons(TENTRY& entry, const KeySigInfo& key) {
    NotePitchContext context;
    context.InitFromEntry(&key, entry);
    for (int j = 0; j < entry.NoteCount(); ++j) {
        const int16_t tone = GetEffectiveToneCode(entry.notes[j], context);
        // k advances only when nothing was deleted, since the next note then moves into the freed
        // index. Tone codes are compared in the entry's context, so notes equal there count as
        // unisons.
        for (int k = j + 1; k < entry.NoteCount();)
            if (GetEffectiveToneCode(entry.notes[k], context) == tone)
                entry.DeleteNote(k, true, true);
            else
                ++k;
    }
}

NoteRec EntryTransposition::SpellMidiKey(const KeySigInfo& key, int keyNumber) {
    // A pitch off the key's steps is spelled from the step below (raised) or above (lowered): the spelling with
    // the smaller accidental on its letter wins, a tie goes the way of the key signature.
    int count = 0;
    SplitKeyWord(key.GetKeyWord(), &count);
    // The plain request comes first, then the direction that suits the sign of the accidental
    // count. A count of 0 tries raised before lowered.
    const uint32_t requests[] = {0, count < 0 ? kSpellLowered : kSpellRaised, count < 0 ? kSpellRaised : kSpellLowered};
    NoteRec best;
    int bestAccidental = INT_MAX;
    bool first = true;
    for (uint32_t request : requests) {
        NoteRec chromatic;
        // In chromatic form the tone code field carries the key number itself, which
        // SpellChromatic turns into a step and alteration.
        chromatic.tcd = static_cast<int16_t>(keyNumber);
        chromatic.flags = NoteFlag::Present | request;
        NoteRec spelled;
        SpellChromatic(chromatic, key, &spelled);
        spelled.flags |= NoteFlag::Present;
        if (first)
            best = spelled; // kept when no spelling reaches the pitch
        first = false;
        int alteration = 0;
        const int step = spelled.DecodeToneCode(0, &alteration);
        // A spelling that does not sound the requested key number is passed over.
        if (key.KeyNumberOf(step, alteration) != keyNumber)
            continue;
        const int accidental = std::abs(LetterAccidental(key, step, keyNumber));
        // Strictly smaller, so the earlier request wins a tie: key number 66 in C major needs 1 on
        // F and 1 on G, and F sharp stays.
        if (accidental < bestAccidental) {
            best = spelled;
            bestAccidental = accidental;
        }
        // Reached only if the plain spelling hit the pitch; no neighbour needs to be tried then.
        if (request == 0)
            break;
    }
    return best;
}

void ChordRootBass::RootBassToNotes(NoteRec& rootNote, NoteRec& bassNote) const {
    ChordWordToNote(root, rootNote);
    ChordWordToNote(bass, bassNote);
}

int ChordRootBass::RootBassFromNotes(const KeySigInfo& key, const NoteRec& rootNote, const NoteRec& bassNote) {
    const NotePitchContext plain;
    // The words hold a degree of the key: a step moved below the tonic or past the octave is taken back into it.
    const PitchRange degrees{0, static_cast<int16_t>(key.GetScaleSteps() > 0 ? key.GetScaleSteps() : 7)};
    int alteration = 0;
    // In a seven-step key, step -1 becomes degree 6 and step 8 becomes degree 1, while the
    // alteration is stored unchanged.
    int step = WrapIntoRange(GetToneCodeStep(rootNote, plain, &alteration), degrees);
    SetChordWord(root, step, alteration);
    step = WrapIntoRange(GetToneCodeStep(bassNote, plain, &alteration), degrees);
    SetChordWord(bass, step, alteration);
    return step;
}

void ChordRootBass::HoldPitchesForKeyChange(int mode, uint16_t newKey, uint16_t oldKey) {
    constexpr int kKeepPitch = 2, kRespell = 5;
    NoteRec rootNote, bassNote;
    RootBassToNotes(rootNote, bassNote);
    const KeySigInfo from(oldKey), to(newKey);
    if (mode == kKeepPitch || mode == kRespell) {
        // Both pitches are measured in the old key before anything moves; they are the target for
        // the spelling below.
        const int rootPitch = WrappedPitch(rootNote, from);
        const int bassPitch = WrappedPitch(bassNote, from);
        // A fresh spelling is also needed when either key word is not standard or the high bytes
        // differ, because moving by the tonic distance applies only within one kind of key.
        if (mode == kRespell || !IsStandardKeyWord(oldKey) || !IsStandardKeyWord(newKey) ||
            GetKeyWordHighByte(oldKey) != GetKeyWordHighByte(newKey)) {
            rootNote = EntryTransposition::SpellMidiKey(to, rootPitch);
            bassNote = EntryTransposition::SpellMidiKey(to, bassPitch);
        } else {
            // Keeps the written letter. From centre 0 to centre 1 the shift is -1: a root on C
            // moves from step 0 to step -1, which sounds C sharp in D major, and the alteration -1
            // added below brings back C.
            const int steps = from.GetTonalCentre() - to.GetTonalCentre();
            const int divisions = to.GetChromaticDivisions() > 0 ? to.GetChromaticDivisions() : 12;
            for (auto [note, pitch] : {std::pair<NoteRec*, int>{&rootNote, rootPitch}, {&bassNote, bassPitch}}) {
                MoveNoteBySteps(*note, steps, NotePitchContext());
                int alteration = 0;
                const int step = GetToneCodeStep(*note, NotePitchContext(), &alteration);
                alteration += pitch - WrappedPitch(*note, to);
                // Both pitches were wrapped into one octave, so their difference can be a whole
                // octave off: 11 becomes -1. With 12 divisions the result lies from -5 to 6.
                while (alteration > divisions / 2)
                    alteration -= divisions;
                while (alteration <= -divisions / 2)
                    alteration += divisions;
                note->SetToneCode(step, alteration, GetPercussionMapMode(), nullptr);
            }
        }
    }
    // Runs in the other modes too, where the words are packed again with their steps taken into
    // the new key's degrees.
    RootBassFromNotes(to, rootNote, bassNote);
}

void HoldChordPitchesForKeyChange(int16_t staff, int16_t measure, int mode, uint16_t newKey, uint16_t oldKey) {
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(measure);
    const int count = CountDetailIncis(DetailTag::ChordAssign, c1, c2) / kChordIncis;
    for (int n = 0; n < count; ++n) {
        int16_t words[kChordWords] = {};
        const auto inci = static_cast<int16_t>(n * kChordIncis);
        // A short read ends the walk, so no partly filled record is changed or saved.
        if (LoadDetailIncis(DetailTag::ChordAssign, c1, c2, inci, kChordIncis, words) != kChordIncis)
            break;
        ChordRootBass chord{static_cast<uint16_t>(words[0]), static_cast<uint16_t>(words[1])};
        chord.HoldPitchesForKeyChange(mode, newKey, oldKey);
        // Unchanged symbols are not written back. For the others only the first two words differ,
        // and the rest are saved as they were read.
        if (chord.root == static_cast<uint16_t>(words[0]) && chord.bass == static_cast<uint16_t>(words[1]))
            continue;
        words[0] = static_cast<int16_t>(chord.root);
        words[1] = static_cast<int16_t>(chord.bass);
        SaveDetailIncis(DetailTag::ChordAssign, c1, c2, inci, kChordIncis, words);
    }
}
