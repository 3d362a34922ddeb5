#include "Mensor/Play/TranscriptionSpelling.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ChromaticSpelling.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Choices kept by the spelling memory.
constexpr int kRememberedRaised = 2;
constexpr int kRememberedLowered = 3;
constexpr int kHalfOctaveKeys = 6;
// The note flags a spelling starts from: its requests, its shown accidental and the notehead sides of a second.
constexpr uint32_t kClearedNoteFlags =
    kChromaticRequestBits | NoteFlag::AccidentalShown | NoteFlag::SecondFirst | NoteFlag::SecondSecond;

// A word spelled lowered; spelled raised it has the accidental alone.
constexpr uint32_t kLoweredBits = KeySpellingWord::Lowered | KeySpellingWord::Accidental;

bool IsTableKey(int key) {
    return key >= 0 && key < kSpellingTableKeys;
}

bool NotesHoldKey(const TENTRY& entry, int key) {
    const int count = std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
    for (int n = 0; n < count; ++n)
        if (entry.notes[n].tcd == key)
            return true;
    return false;
}

// A note entry holds the key among its notes; one that launches a second voice also through the second voice's
// note entry after it.
bool EntryHoldsKey(const TGRAF& frame, int index, int key) {
    const TENTRY* entry = frame.GetEntry(index);
    if (!entry || !entry->IsNote())
        return false;
    if (NotesHoldKey(*entry, key))
        return true;
    if (!entry->IsVoice2Launch())
        return false;
    const TENTRY* next = frame.GetEntry(index + 1);
    return next && next->IsValid() && next->IsNote() && next->IsVoice2() && NotesHoldKey(*next, key);
}

int KeyPitchStep(int key, const KeySigInfo& keySig) {
    return key - keySig.GetAttributes().middleCKey;
}

int ToneCodeAlteration(const NoteRec& note, const KeySigInfo& keySig) {
    NoteRec spelled = note;
    spelled.tcd = keySig.SpelledToneCode(note);
    int alteration = 0;
    spelled.DecodeToneCode(0, &alteration);
    return alteration;
}

bool ByContextLowered(const KeySpellingTable& table, const TGRAF& frame, int entry, int k, const KeySigInfo& key,
                      bool leadingTone, bool byDefault) {
    if (leadingTone)
        return false;
    const uint32_t word = table[static_cast<size_t>(k)];
    if (word & KeySpellingWord::MustLower)
        return true;
    if (word & KeySpellingWord::MustRaise)
        return false;
    if (NextEntryHasKey(entry, frame, k - 1))
        return true;
    if (NextEntryHasKey(entry, frame, k + 1))
        return false;
    uint8_t lowered = 0;
    if (CompareKeySpellings(k, lowered, key))
        return lowered != 0;
    if (EntryHoldsKey(frame, entry, k - 4))
        return false;
    if (EntryHoldsKey(frame, entry, k - 3))
        return true;
    if (EntryHoldsKey(frame, entry, k + 3))
        return false;
    if (ChromaticPitchClass(KeyPitchStep(k, key), key) == kHalfOctaveKeys)
        return false;
    return byDefault;
}

constexpr int kOctaveKeys = 12;

// The keys a sharp or a flat names on the keyboard (C-sharp, E-flat, F-sharp, A-flat, B-flat).
bool IsBlackKey(int k) {
    constexpr bool kBlack[kOctaveKeys] = {false, true,  false, true,  false, false,
                                          true,  false, true,  false, true,  false};
    return kBlack[((k % kOctaveKeys) + kOctaveKeys) % kOctaveKeys];
}

// The scale step a key of the scale is written on; false for a chromatic key.
bool ScaleStep(const KeySigInfo& key, int k, int& step) {
    int alteration = 0;
    step = key.StepOfKeyNumber(k, &alteration);
    return alteration == 0;
}

// The scale step that the key p is written on in the entry before: its own when it is a key of the scale, the one
// its spelling took when it is chromatic; false when the entry before does not hold it.
bool WrittenStepBefore(const TGRAF& frame, int entry, int p, const KeySigInfo& key, int& step) {
    const TENTRY* before = entry > 0 ? frame.GetEntry(entry - 1) : nullptr;
    if (!before || !before->IsValid() || !before->IsNote())
        return false;
    const int count = std::clamp<int>(before->numNotes, 0, kMaxEntryNotes);
    for (int n = 0; n < count; ++n) {
        if (before->notes[n].tcd != p)
            continue;
        if (ScaleStep(key, p, step))
            return true;
        const uint32_t flags = before->notes[n].flags;
        if ((flags & SpelledNoteFlag::Lowered) == SpelledNoteFlag::Lowered)
            return ScaleStep(key, p + 1, step);
        if ((flags & SpelledNoteFlag::Raised) == SpelledNoteFlag::Raised)
            return ScaleStep(key, p - 1, step);
        return false;
    }
    return false;
}

// The line decides before the table: a neighbour note (the notes before and after it on one key a semitone away) is
// spelled from that key, and in a major key the note rising to the tonic of the relative minor is its leading tone.
bool LineLeadsThrough(const TGRAF& frame, int entry, int k, const KeySigInfo& key, bool& lowered) {
    for (const int step : {-1, 1})
        if (entry > 0 && EntryHoldsKey(frame, entry - 1, k + step) && NextEntryHasKey(entry, frame, k + step)) {
            lowered = step < 0;
            return true;
        }
    constexpr int kRelativeLeadingTone = 8;
    constexpr int kMajorRow = 0;
    if (ChromaticSpellingRow(key) == kMajorRow &&
        ChromaticPitchClass(KeyPitchStep(k, key), key) == kRelativeLeadingTone &&
        NextEntryHasKey(entry, frame, k + 1)) {
        lowered = false;
        return true;
    }
    return false;
}

// A transcribed performance's line and chords decide before the table too.
bool PerformanceLeadsThrough(const TGRAF& frame, int entry, int k, const KeySigInfo& key, bool& lowered) {
    // A chromatic note that moves on by a semitone to a note of the scale leads to it: raised when it rises (the
    // leading note of the dominant, F-sharp to G in F major), lowered when it falls.
    for (const int step : {1, -1}) {
        int alteration = 0;
        key.StepOfKeyNumber(k + step, &alteration);
        if (alteration == 0 && NextEntryHasKey(entry, frame, k + step) && !EntryHoldsKey(frame, entry, k + step)) {
            lowered = step < 0;
            return true;
        }
    }
    // A whole tone from the note before is written as a second, on the next step: G A B C-sharp, E F-sharp
    // G-sharp, D-flat E-flat.
    for (const int from : {-2, 2}) {
        int before = 0, raisedStep = 0, loweredStep = 0;
        if (!WrittenStepBefore(frame, entry, k + from, key, before))
            continue;
        const int wanted = before + (from < 0 ? 1 : -1);
        const bool raisedFits = ScaleStep(key, k - 1, raisedStep) && raisedStep == wanted;
        const bool loweredFits = ScaleStep(key, k + 1, loweredStep) && loweredStep == wanted;
        if (raisedFits != loweredFits) {
            lowered = loweredFits;
            return true;
        }
    }
    // The chord it sounds in, or the notes beside it, say which: the third of a major chord over a note of the
    // scale is raised (G-sharp with E or B in C major, the relative minor's leading note), the third of a minor
    // chord or the root of a major one lowered (A-flat with F or C, in the chord of F minor).
    auto near = [&](int interval) {
        for (int octave = -24; octave <= 24; octave += 12)
            for (int e = entry - 1; e <= entry + 1; ++e)
                if (e >= 0 && EntryHoldsKey(frame, e, k + interval + octave))
                    return true;
        return false;
    };
    const bool raisedThird = near(-4) || near(3);
    const bool loweredThird = near(-3) || near(4);
    if (raisedThird != loweredThird) {
        lowered = loweredThird;
        return true;
    }
    return false;
}

} // namespace

void FillSpellingTable(KeySpellingTable& table, const KeySigInfo& key) {
    table.fill(0);
    const int divisions = key.GetChromaticDivisions();
    const int32_t* map = key.GetStepMap();
    if (divisions <= 0 || !map)
        return;
    constexpr uint32_t kTaken = KeySpellingWord::Diatonic | KeySpellingWord::MustLower | KeySpellingWord::MustRaise;
    for (int k = 0; k < kSpellingTableKeys; ++k) {
        const int d = (KeyPitchStep(k, key) % divisions + divisions) % divisions;
        table[static_cast<size_t>(k)] = static_cast<uint32_t>(map[d]) & kTaken;
    }
}

void MarkSpellingUp(KeySpellingTable& table, int key) {
    if (!IsTableKey(key))
        return;
    table[static_cast<size_t>(key)] |= KeySpellingWord::Lowered | KeySpellingWord::Accidental;
    for (int k = key + 1; k < kSpellingTableKeys; ++k)
        if (table[static_cast<size_t>(k)] & KeySpellingWord::Diatonic) {
            table[static_cast<size_t>(k)] |= KeySpellingWord::ThroughNeighbour;
            break;
        }
}

void MarkSpellingDown(KeySpellingTable& table, int key) {
    if (!IsTableKey(key))
        return;
    uint32_t& word = table[static_cast<size_t>(key)];
    word = (word | KeySpellingWord::Accidental) & ~KeySpellingWord::Lowered;
    for (int k = key - 1; k >= 0; --k)
        if (table[static_cast<size_t>(k)] & KeySpellingWord::Diatonic) {
            table[static_cast<size_t>(k)] |= KeySpellingWord::ThroughNeighbour;
            break;
        }
}

bool NextEntryHasKey(int entry, const TGRAF& frame, int key) {
    const TENTRY* next = frame.GetEntry(entry + 1);
    return next && next->IsValid() && EntryHoldsKey(frame, entry + 1, key);
}

bool CompareKeySpellings(int key, uint8_t& lowered, const KeySigInfo& keySig) {
    int plain = 0;
    keySig.StepOfKeyNumber(key, &plain);
    plain = std::abs(plain);
    NoteRec note;
    note.tcd = static_cast<int16_t>(key);
    note.flags = ChromaticNoteFlag::SpellToNeighbour;
    const int raised = ToneCodeAlteration(note, keySig);
    if (plain == raised)
        return false;
    lowered = raised >= plain ? 1 : 0;
    return true;
}

namespace {

// The spelling of the note by the strategy; a transcribed performance's line and chords take part, and a double
// accidental only stands where the other spelling needs one too.
NoteRec& ChooseSpelling(KeySpellingTable& table, const TGRAF& frame, int entry, NoteRec& note, const KeySigInfo& key,
                        int strategy, bool transcribed) {
    const int k = note.tcd;
    if (!IsTableKey(k))
        return note;
    const int word = static_cast<int16_t>(key.GetKeyWord());
    int count = 0;
    const bool standard = IsStandardKeyWord(word);
    const uint16_t format = SplitKeyWord(static_cast<uint16_t>(word), &count);
    const bool byDefault = !(standard && count > 0);
    const int step = KeyPitchStep(k, key);
    const int divisions = key.GetChromaticDivisions();
    const bool leadingTone =
        standard && format == kMinorKeyFormat && divisions > 0 && ChromaticPitchClass(step, key) == divisions - 1;

    bool lowered = byDefault;
    if (EntryHoldsKey(frame, entry, k - 1))
        lowered = true;
    else if (EntryHoldsKey(frame, entry, k + 1))
        lowered = false;
    else if (GetSpellingOverride(step, key) != 0)
        lowered = byDefault;
    else if (strategy == KeySpellingStrategy::Raised)
        lowered = false;
    else if (strategy == KeySpellingStrategy::Lowered)
        lowered = true;
    else if (bool byLine = false; strategy == KeySpellingStrategy::ByTable)
        lowered = LineLeadsThrough(frame, entry, k, key, byLine) ||
                          (transcribed && PerformanceLeadsThrough(frame, entry, k, key, byLine))
                      ? byLine
                      : SpellChromaticPitch(step, key) == ChromaticSpellingChoice::kFromStepAbove;
    else if (strategy == KeySpellingStrategy::ByContext)
        lowered = ByContextLowered(table, frame, entry, k, key, leadingTone, byDefault);

    // A double sharp or double flat only where the other spelling would need one too: G natural in E major is G,
    // not F double sharp.
    if (transcribed && standard && divisions == kOctaveKeys && IsTableKey(k - 1) && IsTableKey(k + 1)) {
        auto doubled = [&](bool down) {
            const int neighbour = down ? k + 1 : k - 1;
            int neighbourStep = 0;
            return ScaleStep(key, neighbour, neighbourStep) && IsBlackKey(neighbour) && (down ? count < 0 : count > 0);
        };
        if (doubled(lowered) && !doubled(!lowered))
            lowered = !lowered;
    }
    SetSpellingOverride(lowered ? kRememberedLowered : kRememberedRaised, step, key);
    if (lowered) {
        MarkSpellingUp(table, k);
        note.flags |= SpelledNoteFlag::Lowered;
    } else {
        MarkSpellingDown(table, k);
        note.flags = (note.flags | SpelledNoteFlag::Raised) & ~ChromaticNoteFlag::NeighbourAbove;
    }
    return note;
}

} // namespace

NoteRec& ChooseKeySpelling(KeySpellingTable& table, const TGRAF& frame, int entry, NoteRec& note,
                           const KeySigInfo& key) {
    return ChooseSpelling(table, frame, entry, note, key, GetChromaticSpellingMethod(), false);
}

NoteRec& ChooseKeySpelling(KeySpellingTable& table, const TGRAF& frame, int entry, NoteRec& note, const KeySigInfo& key,
                           int strategy) {
    return ChooseSpelling(table, frame, entry, note, key, strategy, false);
}

namespace {

// A scale step after a chromatic key spelled through it shows its accidental again, and the spellings through it
// are forgotten; a chromatic key spelled before keeps its spelling; any other is chosen.
void SpellNote(KeySpellingTable& table, const TGRAF& frame, int entry, NoteRec& note, const KeySigInfo& key) {
    note.flags &= ~kClearedNoteFlags;
    const int k = note.tcd;
    if (!IsTableKey(k))
        return;
    const uint32_t word = table[static_cast<size_t>(k)];
    if (word & KeySpellingWord::Diatonic) {
        if (!(word & KeySpellingWord::ThroughNeighbour))
            return;
        table[static_cast<size_t>(k)] &= ~KeySpellingWord::ThroughNeighbour;
        for (int j = k - 1; j >= 0 && !(table[static_cast<size_t>(j)] & KeySpellingWord::Diatonic); --j)
            if ((table[static_cast<size_t>(j)] & kLoweredBits) == kLoweredBits)
                table[static_cast<size_t>(j)] &= ~KeySpellingWord::SpelledBits;
        for (int j = k + 1; j < kSpellingTableKeys && !(table[static_cast<size_t>(j)] & KeySpellingWord::Diatonic); ++j)
            if ((table[static_cast<size_t>(j)] & kLoweredBits) == KeySpellingWord::Accidental)
                table[static_cast<size_t>(j)] &= ~KeySpellingWord::SpelledBits;
        note.flags |= ChromaticNoteFlag::ShowAccidental;
        return;
    }
    const uint32_t spelled = word & KeySpellingWord::SpelledBits;
    if (spelled == 0) {
        ChooseSpelling(table, frame, entry, note, key, GetChromaticSpellingMethod(), true);
        return;
    }
    if (spelled == KeySpellingWord::Accidental || spelled == kLoweredBits)
        note.flags |= spelled;
    note.flags |= spelled & (KeySpellingWord::Shown | KeySpellingWord::ThroughNeighbour);
}

} // namespace

void SpellTranscribedNotes(TGRAF& frame, const KeySigInfo& key) {
    KeySpellingTable table;
    FillSpellingTable(table, key);
    for (int i = 0; i < frame.GetEntryCount(); ++i) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!entry.IsValid())
            break;
        const int count = std::clamp<int>(entry.numNotes, 0, kMaxEntryNotes);
        for (int n = 0; n < count; ++n)
            SpellNote(table, frame, i, entry.notes[n], key);
    }
}
