/*
 * Shapes how the notes of a chord sound together: harmonics, loudness balance, syncopation marks,
 * rolls and doubled unisons. ShapeChords is the main walk and handles a chord at a time, balancing
 * it, marking it and passing it to RollChord, which picks the string or the keyboard way of
 * rolling. ApplyHarmonics and MuteUnisonDuplicates are walks of their own; the first adds the
 * harmonic code that ShapeChords looks for. Everything is written back as shifts and flags on the
 * notes, and the kRolled flag keeps a chord that was rolled together with another staff from being
 * rolled twice.
 */
#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"

#include "Scv/PlugIns/Support/PdkApi.h"
#include "Scv/PlugIns/VivenzaPlayback/VivenzaPlayback.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/GeneratedEntries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteQueries.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vzp {
namespace {

constexpr uint32_t kNoteheadTag = 0x4502636E;
constexpr int32_t kNoteheadBytes = 20;
constexpr int kNoteheadCharWord = 3;
constexpr uint8_t kHarmonicHeads[] = {79, 180, 225, 226};
constexpr int16_t kCircle = 76, kSmallCircle = 111;
constexpr int16_t kHarmonicSoftening = 8;
// The sounding interval of an artificial harmonic by the interval of its stopped and touched notes.
constexpr struct {
    // Both are in semitones and the shift counts from the stopped note: touching 5 above it sounds
    // 24 above it.
    int16_t interval, shift;
} kArtificialHarmonics[] = {{3, 31}, {4, 28}, {5, 24}, {7, 19}, {9, 28}, {12, 12}, {16, 28}};
constexpr int16_t kOctave = 12;
// Chord balance.
constexpr int16_t kLonelyTop = 6, kLonelyLower = -8, kMovingLower = 3, kHeldLower = -8, kTopOverMoving = -2,
                  kTopOverHeld = 2;
constexpr uint32_t kSyncopated = 0x80000000;
// Has the same value as kSyncopated but lives in passFlags, while kSyncopated is set in noteFlags;
// the two must not be swapped.
constexpr uint32_t kRepeatedPitch = 0x80000000;
constexpr int32_t kHalf = 2 * kQuarter;
// Rolls, in hundredths of a second.
constexpr int32_t kDownwardRoll = 52, kUpwardRoll = 39, kShortNoteHundredths = 76, kRollScale = 75;
constexpr int32_t kFewNotesStep = 13, kManyNotesStep = 6;
// Hundredths of a second in a minute, which converts between score units and time at a tempo in
// beats per minute.
constexpr int32_t kRollHundredths = 6000;
constexpr int32_t kGuitarShortest = 768;
constexpr size_t kMostRolled = 97;
constexpr int kMoodRoll = 80;
constexpr uint32_t kFermataNote = 0x800;
constexpr uint32_t kHarpsichordCode = 'R';

int16_t ChordLength(const PerfNote& n) {
    // Counts a note with a chord size of 0 as one, so that loops stepping by this length move on
    // and divisions by it are defined.
    return std::max<int16_t>(n.chordSize, 1);
}

bool IsGuitar(uint32_t family) {
    return (family & Family::kPlucked) && (family & Family::kIndex) != Family::kHarp;
}

bool IsHarpsichord(uint32_t family) {
    return (family & Family::kHarpsichord) || (family & Family::kIndex) == kHarpsichordCode;
}

// The first note of the chord of a neighbouring entry that is a note.
int32_t PreviousChord(const PerformanceScore& score, int32_t first) {
    // Rests between the two chords are skipped, but a change of slot or layer ends the search with
    // 0. Subtracting the chord index leads from the note found, the last of its chord, to the
    // first one.
    const PerfNote& n = score.GetNote(first);
    for (int32_t k = first - 1; k > 0; --k) {
        const PerfNote& p = score.GetNote(k);
        if (p.slot != n.slot || p.layer != n.layer)
            return 0;
        if (IsNoteEntry(p) && p.entryNumber != n.entryNumber)
            return k - p.chordIndex;
    }
    return 0;
}

int32_t NextChordOf(const PerformanceScore& score, int32_t first) {
    const PerfNote& n = score.GetNote(first);
    // Starts behind the whole chord, so `first` must be the chord's first note.
    for (int32_t k = first + ChordLength(n); k < score.NoteCount(); ++k) {
        const PerfNote& p = score.GetNote(k);
        if (p.slot != n.slot || p.layer != n.layer)
            return 0;
        if (IsNoteEntry(p))
            return k;
    }
    return 0;
}

bool LowerNotesHold(const PerformanceScore& score, int32_t chord, int16_t key) {
    // The top note is left out of the search: a key that has moved up to the top no longer counts
    // as held.
    const int16_t n = ChordLength(score.GetNote(chord));
    for (int32_t k = chord; k < chord + n - 1; ++k)
        if (score.GetNote(k).midiKey == key)
            return true;
    return false;
}

void AddVelocity(PerfNote& note, int32_t amount) {
    note.velocityShift = static_cast<int16_t>(note.velocityShift + amount);
}

// The nearest earlier note of the key on the slot still sounding at the point; 0 when none.
int32_t PrecedingSamePitch(const PerformanceScore& score, int32_t i) {
    const PerfNote& n = score.GetNote(i);
    // Looks through all layers of the slot, starting before the note's own chord so that a chord
    // member is never taken for an earlier note.
    for (int32_t k = i - n.chordIndex - 1; k > 0; --k) {
        const PerfNote& p = score.GetNote(k);
        if (p.slot != n.slot)
            break;
        if (IsNoteEntry(p) && p.midiKey == n.midiKey &&
            score.Distance(p.measure, p.position, n.measure, n.position) < p.duration)
            return k;
    }
    return 0;
}

// Every note `order` steps into the roll starts later by step x order + s0; a note sounding the key before gives
// way.
void SpreadNote(PerformanceScore& score, int32_t k, int32_t shift) {
    score.NoteAt(k).startShift = static_cast<int16_t>(score.NoteAt(k).startShift + shift);
    score.NoteAt(k).passFlags |= RollFlag::kRolled;
    // A note moved ahead of its written start could meet the same key still sounding. With a shift
    // of -20 the earlier note stops 21 sooner, one unit before the new attack.
    if (shift < 0)
        if (const int32_t before = PrecedingSamePitch(score, k); before > 0)
            score.NoteAt(before).stopShift = static_cast<int16_t>(score.NoteAt(before).stopShift + shift - 1);
}

bool FermataHeld(const PerformanceScore& score, const std::vector<int32_t>& notes) {
    if (!(score.settings.interpretFlags & Interpret::kFermatas))
        return false;
    return std::any_of(notes.begin(), notes.end(),
                       [&](int32_t k) { return (score.GetNote(k).noteFlags & kFermataNote) != 0; });
}

int32_t StringRoll(PerformanceScore& score, int32_t first, int32_t tempo) {
    // A copy, because SpreadNote changes the notes in the score while these values are still
    // needed.
    const PerfNote n = score.GetNote(first);
    const int16_t count = ChordLength(n);
    std::vector<int32_t> notes;
    for (int32_t k = first; k < first + count; ++k)
        notes.push_back(k);
    const bool fermata = FermataHeld(score, notes);
    const bool downward = (n.passFlags & RollFlag::kDownward) != 0;
    const int32_t base = downward ? kDownwardRoll : kUpwardRoll;
    // The chord's length in hundredths of a second. A chord of one kTempoUnit at tempo 120 lasts
    // 6000 / 120 = 50, which is under 76, so an upward roll shrinks to 39 * 50 / 75 = 26. Under a
    // fermata the same formula stretches the roll of a long chord.
    const int32_t length = n.duration * kRollHundredths / (tempo * kTempoUnit);
    const int32_t d = length < kShortNoteHundredths || fermata ? base * length / kRollScale : base;
    int32_t roll = tempo * d * kTempoUnit / kRollHundredths;
    const bool strum = (score.settings.optionFlags & Option::kStrumPluckedChords) != 0;
    // A chord that rolls only because of the strum option, without any roll flag of its own, goes
    // twice as fast, like one flagged as short.
    if ((n.passFlags & RollFlag::kShort) ||
        (!(n.passFlags & (RollFlag::kShort | RollFlag::kUpward | RollFlag::kDownward)) && strum))
        roll /= 2;
    // Leaves the last note of the roll at least a quarter of the written length.
    roll = std::min(roll, n.duration * 3 / 4);
    const bool atStart = n.measure == score.region.startMeasure && n.position < roll / 5;
    // Normally a third of the roll comes before the beat. It starts on the beat instead at the
    // very start of the region, where there is no room ahead, and also under a fermata, on a
    // repeated pitch and when rolling downward.
    const int32_t s0 = atStart || fermata || (n.passFlags & kRepeatedPitch) || downward ? 0 : -roll / 3;
    const int32_t step = roll / count;
    for (int32_t k = 0; k < count; ++k) {
        // With a roll of 300 over three notes the step is 100 and s0 is -100, so the notes move by
        // -100, 0 and 100. Downward, s0 is 0 and they move by 200, 100 and 0.
        const int32_t order = downward ? count - 1 - k : k;
        SpreadNote(score, first + k, step * order + s0);
    }
    return count;
}

// The notes at the note's point on the staff and on its keyboard partner, lowest key first.
std::vector<int32_t> NotesToRoll(const PerformanceScore& score, int32_t first) {
    const PerfNote& n = score.GetNote(first);
    std::vector<int16_t> slots = {n.slot};
    const uint32_t roles = score.SlotInstrument(n.slot).staffFlags;
    // A keyboard's two staves roll as one chord, so the partner is the slot below for the first
    // staff and above for the last. A partner outside the region is left out.
    if ((roles & StaffRole::kKeyboardFirst) && n.slot < score.region.endSlot)
        slots.push_back(static_cast<int16_t>(n.slot + 1));
    else if ((roles & StaffRole::kKeyboardLast) && n.slot > score.region.startSlot)
        slots.push_back(static_cast<int16_t>(n.slot - 1));
    const bool explicitUp = (n.passFlags & RollFlag::kUpward) != 0;
    std::vector<int32_t> notes;
    for (const int16_t slot : slots) {
        const MeasureCell& cell = score.GetCell(slot, n.measure);
        for (const LayerRange& range : cell.layers) {
            if (range.firstNote <= 0 || (range.layerFlags & kPlaceholderLayer))
                continue;
            for (int32_t k = range.firstNote; k <= range.lastNote && notes.size() < kMostRolled; ++k) {
                const PerfNote& p = score.GetNote(k);
                // An upward roll mark names the layers that take part: those whose notes carry it.
                if (IsNoteEntry(p) && p.position == n.position &&
                    (!explicitUp || (p.passFlags & RollFlag::kUpward) || slot == n.slot))
                    notes.push_back(k);
            }
        }
    }
    // The roll order follows the keys and not the staves, so hands that cross still roll from the
    // lowest key up.
    std::stable_sort(notes.begin(), notes.end(),
                     [&](int32_t a, int32_t b) { return score.GetNote(a).midiKey < score.GetNote(b).midiKey; });
    return notes;
}

int32_t KeyboardRoll(PerformanceScore& score, int32_t first, int32_t tempo) {
    const PerfNote n = score.GetNote(first);
    const std::vector<int32_t> notes = NotesToRoll(score, first);
    const bool explicitRoll = (n.passFlags & (RollFlag::kUpward | RollFlag::kDownward)) != 0;
    const auto count = static_cast<int32_t>(notes.size());
    // Three notes or fewer lie under the hands and are rolled only when marked. The test for an
    // empty list also protects the division by `count` below.
    if (count == 0 || (count <= 3 && !explicitRoll))
        return 0;
    // The shortest note taking part limits the roll, so that none of them is over before its turn
    // comes.
    int32_t shortest = n.duration;
    for (const int32_t k : notes)
        shortest = std::min(shortest, score.GetNote(k).duration);
    const bool fermata = FermataHeld(score, notes);
    const int32_t each = count < 3 || fermata ? kFewNotesStep : kManyNotesStep;
    // Five notes at 6 hundredths each take 30, unless three quarters of the shortest note is less.
    // Under a fermata, or with fewer than three notes, each one takes 13.
    int32_t roll = std::min(count * each * tempo * kTempoUnit / kRollHundredths, shortest * 3 / 4);
    roll += score.Random(-(score.settings.mood * roll) / kMoodRoll);
    const int32_t step = roll / count;
    const bool atStart = n.measure == score.region.startMeasure && n.position < roll / 5;
    const bool baroque = (score.settings.optionFlags & Option::kBaroqueOrnaments) != 0;
    // Baroque style keeps more of the roll on the beat: a roll of 300 starts 60 early instead of
    // 100. Unlike in StringRoll, a downward roll starts early as well.
    const int32_t s0 = atStart || fermata ? 0 : baroque ? -roll / 5 : -roll / 3;
    const bool downward = (n.passFlags & RollFlag::kDownward) != 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t order = downward ? count - 1 - k : k;
        // This also flags the notes on the partner staff as rolled, so ShapeChords passes over
        // their chord when it gets there.
        SpreadNote(score, notes[static_cast<size_t>(k)], step * order + s0);
    }
    return count;
}

} // namespace

bool HasHarmonicNotehead(const PerfNote& note) {
    // Goes through the entry's notehead records until one fails to load. A record counts only if
    // its first word is the id of this note, as the notes of a chord share the entry number.
    for (int16_t incident = 0;; ++incident) {
        int16_t key[kKeyWords] = {};
        std::memcpy(key, &note.entryNumber, sizeof note.entryNumber);
        key[2] = incident;
        int16_t words[kNoteheadBytes / 2] = {};
        int32_t size = sizeof words;
        if (!pdk::SX_LoadEData(kNoteheadTag, key, words, &size, kVersion))
            return false;
        const auto head = static_cast<uint8_t>(words[kNoteheadCharWord] & 0xFF);
        if (words[0] == note.noteId &&
            std::find(std::begin(kHarmonicHeads), std::end(kHarmonicHeads), head) != std::end(kHarmonicHeads))
            return true;
    }
}

void ApplyHarmonics(PerformanceScore& score) {
    const bool harmonics = (score.settings.optionFlags & Option::kStringHarmonics) != 0;
    for (int32_t i = 1; i < score.NoteCount(); i += ChordLength(score.GetNote(i))) {
        PerfNote& note = score.NoteAt(i);
        if (!IsNoteEntry(note) || note.chordIndex != 0)
            continue;
        // Cleared even when the option is off, so a shift from an earlier run neither lingers nor
        // adds up.
        note.pitchShift = 0;
        if (!harmonics)
            continue;
        const uint32_t family = score.SlotInstrument(note.slot).familyWord;
        const bool circle = HasMarkCode(note, kCircle) || HasMarkCode(note, kSmallCircle);
        if (family & Family::kBowedStrings) {
            // A single note with a circle is a natural harmonic on strings: it is softened and
            // marked but keeps its written pitch.
            if (note.chordSize == 1 && circle) {
                AddMarkCode(note, kHarmonicNoteCode);
                AddVelocity(note, -kHarmonicSoftening);
            } else if (note.chordSize == 2) {
                const PerfNote& upper = score.GetNote(i + 1);
                // The entry flag is tested first, which spares loading notehead records for notes
                // without any. An artificial harmonic needs the harmonic head on the upper note
                // alone.
                if (!(upper.entryFlags & EntryBit::kNoteDetail) || HasHarmonicNotehead(note) ||
                    !HasHarmonicNotehead(upper))
                    continue;
                const int16_t interval = static_cast<int16_t>(upper.midiKey - note.midiKey);
                // The lower note carries the sounding pitch and the upper one, which is only
                // touched, is muted below. An interval that is not in the table leaves the shift
                // at 0.
                for (const auto& h : kArtificialHarmonics)
                    if (h.interval == interval)
                        note.pitchShift = h.shift;
                MuteScoreNote(score, i + 1, true);
                AddVelocity(note, -kHarmonicSoftening);
                AddMarkCode(note, kHarmonicNoteCode);
            }
        } else if (UniversalInstrumentProperty::IsHarp(family) && circle) {
            // A harp harmonic sounds an octave above the written note, hence the shift of 12.
            AddVelocity(note, -kHarmonicSoftening);
            note.pitchShift = static_cast<int16_t>(note.pitchShift + kOctave);
            AddMarkCode(note, kHarmonicNoteCode);
        }
    }
}

// `a` must be the first note of its chord, and the last one is taken as the top. The neighbours
// tell whether the top note moves, in which case it is brought out as the tune, or repeats, in
// which case moving lower notes come forward.
void BalanceChord(PerformanceScore& score, int32_t a) {
    const int16_t n = ChordLength(score.GetNote(a));
    const int32_t top = a + n - 1;
    const PerfNote& first = score.GetNote(a);
    const int32_t p = PreviousChord(score, a), nx = NextChordOf(score, a);
    // A neighbour counts only if it has at least two notes and is at most one measure away.
    const bool pCounts = p > 0 && score.GetNote(p).chordSize >= 2 && first.measure - score.GetNote(p).measure <= 1;
    const bool nCounts = nx > 0 && score.GetNote(nx).chordSize >= 2 && score.GetNote(nx).measure - first.measure <= 1;
    const int16_t topKey = score.GetNote(top).midiKey;
    const auto topOf = [&](int32_t chord) {
        return score.GetNote(chord + ChordLength(score.GetNote(chord)) - 1).midiKey;
    };
    if ((!pCounts && !nCounts) || (pCounts && topOf(p) != topKey) || (nCounts && topOf(nx) != topKey)) {
        AddVelocity(score.NoteAt(top), kLonelyTop);
        for (int32_t k = a; k < top; ++k)
            AddVelocity(score.NoteAt(k), kLonelyLower);
        return;
    }
    bool moving = false;
    for (int32_t k = a; k < top; ++k) {
        const int16_t key = score.GetNote(k).midiKey;
        // A lower key stands out when a counted neighbour lacks it among its own lower notes. For
        // 60-64-67 followed by 60-65-67, with no chord before, 64 gets +3, 60 gets -8 and the top
        // -2.
        const bool lifts = (pCounts && !LowerNotesHold(score, p, key)) || (nCounts && !LowerNotesHold(score, nx, key));
        AddVelocity(score.NoteAt(k), lifts ? kMovingLower : kHeldLower);
        moving = moving || lifts;
    }
    AddVelocity(score.NoteAt(top), moving ? kTopOverMoving : kTopOverHeld);
}

void MarkSyncopation(PerformanceScore& score, int32_t s) {
    const PerfNote& n = score.GetNote(s);
    // The measure's beat groups, kept in the region's first slot: a single group of quarter or half beats.
    const int16_t* groups = score.GetCell(score.region.startSlot, n.measure).beatGroups;
    const bool plainBeats = groups[0] > 0 && (groups[1] == kQuarter || groups[1] == kHalf) && groups[2] == 0;
    // Needs a measure with a single beat group of quarters or halves; a note on a quarter beat is
    // never marked.
    if (!plainBeats || n.position % kQuarter == 0)
        return;
    const int32_t next = NextEntry(score, s);
    const bool nextIsNote =
        next > 0 && next < score.NoteCount() && IsNoteEntry(score.GetNote(next)) && score.GetNote(next).slot == n.slot;
    // Off the eighth grid, a note followed by another note is marked only if its chord is tied
    // forward and not itself tied back. On an off-beat eighth it is marked in any case.
    if ((!ChordTiedForward(score, s) || ChordTiedBack(score, s)) && nextIsNote && n.position % kEighthNote != 0)
        return;
    for (int32_t k = s; k < s + ChordLength(n); ++k)
        score.NoteAt(k).noteFlags |= kSyncopated;
}

int32_t RollChord(PerformanceScore& score, int32_t i) {
    const PerfNote& n = score.GetNote(i);
    const uint32_t family = score.SlotInstrument(n.slot).familyWord;
    const bool bowed = (family & Family::kBowedStrings) != 0;
    const bool explicitRoll = (n.passFlags & (RollFlag::kUpward | RollFlag::kDownward)) != 0;
    const bool strum = (score.settings.optionFlags & Option::kStrumPluckedChords) != 0;
    // Two notes on a bowed string instrument can be played at once, so they are not rolled even
    // when marked.
    if (bowed && n.chordSize < 3)
        return 0;
    // Without a roll mark the strum option decides, and a guitar chord must also have three notes
    // and last long enough.
    if (!explicitRoll && (!strum || (IsGuitar(family) && (n.duration < kGuitarShortest || n.chordSize < 3))))
        return 0;
    // At least 1, because StringRoll divides by the tempo.
    const int32_t tempo = std::max<int32_t>(TempoAtNote(score, n), 1);
    if (IsGuitar(family) || bowed)
        return StringRoll(score, i - n.chordIndex, tempo);
    return KeyboardRoll(score, i - n.chordIndex, tempo);
}

void ShapeChords(PerformanceScore& score) {
    const uint16_t options = score.settings.optionFlags;
    for (int32_t i = 1; i < score.NoteCount();) {
        PerfNote& note = score.NoteAt(i);
        // Percussion and entries that are not notes are passed one at a time, since the chord step
        // below is meant for notes.
        if (!IsNoteEntry(note) || score.SlotInstrument(note.slot).IsAnyPercussion()) {
            ++i;
            continue;
        }
        const uint32_t family = score.SlotInstrument(note.slot).familyWord;
        const bool plucked = UniversalInstrumentProperty::IsHarp(family) || IsHarpsichord(family) || IsGuitar(family);
        // A note with the harmonic code takes this branch and therefore skips the chord balance.
        if ((options & Option::kStringHarmonics) &&
            ((family & Family::kBowedStrings) || UniversalInstrumentProperty::IsHarp(family)) &&
            HasMarkCode(note, kHarmonicNoteCode))
            AddVelocity(note, -kHarmonicSoftening);
        else if ((options & Option::kChordBalance) && note.chordSize > 1 && note.chordIndex == 0)
            BalanceChord(score, i);
        if ((options & Option::kShortSyncopations) && note.chordIndex == 0)
            MarkSyncopation(score, i);
        const PerfNote& now = score.GetNote(i);
        if (((now.chordSize > 1 && plucked) || (now.passFlags & (RollFlag::kUpward | RollFlag::kDownward))) &&
            !(now.passFlags & RollFlag::kRolled))
            RollChord(score, i);
        // Cleared only after the roll, because StringRoll reads the flag to decide whether to
        // start on the beat.
        score.NoteAt(i).passFlags &= ~kRepeatedPitch;
        // Moves to the next chord even from inside one: at index 1 of three notes it steps 2.
        i += ChordLength(score.GetNote(i)) - score.GetNote(i).chordIndex;
    }
}

// Returns the shorter of two notes with the same pitch and start in different layers, or 0 when
// nothing is to be muted. Only higher layers are searched, so a pair is met once, from its lower
// layer.
int32_t FindUnisonDuplicate(const PerformanceScore& score, int32_t x) {
    if (x <= 0 || x >= score.NoteCount())
        return 0;
    const PerfNote& n = score.GetNote(x);
    if (!IsNoteEntry(n) || (n.noteFlags & NoteFlag::kTiedBack))
        return 0;
    const MeasureCell& cell = score.GetCell(n.slot, n.measure);
    for (int layer = n.layer + 1; layer < kLayers; ++layer) {
        const LayerRange& range = cell.layers[layer];
        if (range.firstNote <= 0 || (range.layerFlags & kPlaceholderLayer))
            continue;
        for (int32_t k = range.firstNote; k <= range.lastNote; ++k) {
            const PerfNote& y = score.GetNote(k);
            // Relies on the notes of a layer being in order of position.
            if (y.position > n.position)
                break;
            // Two notes of equal length are not treated as a duplicate, and both keep sounding.
            if (y.position != n.position || !IsNoteEntry(y) || y.notePitch0 != n.notePitch0 ||
                y.notePitch1 != n.notePitch1 || y.duration == n.duration)
                continue;
            // If the note in the lower layer lasts 1024 and the other 512, the other one is
            // returned; the longer note sounds on.
            return y.duration < n.duration ? k : x;
        }
    }
    return 0;
}

void MuteUnisonDuplicates(PerformanceScore& score) {
    const RunRegion& region = score.region;
    for (int16_t slot = region.startSlot; slot <= region.endSlot; ++slot)
        for (int16_t m = region.startMeasure; m <= region.endMeasure; ++m) {
            const MeasureCell& cell = score.GetCell(slot, m);
            int filled = 0;
            for (const LayerRange& range : cell.layers)
                filled += !(range.layerFlags & kPlaceholderLayer) && range.firstNote > 0;
            // A unison between layers needs two that hold notes, so most of the work is skipped
            // for single-layer measures.
            if (filled < 2)
                continue;
            // The last layer has none above it to compare with, so the loop stops before it.
            for (int layer = 0; layer < kLayers - 1; ++layer) {
                const LayerRange range = cell.layers[layer];
                if (range.firstNote <= 0 || (range.layerFlags & kPlaceholderLayer))
                    continue;
                for (int32_t k = range.firstNote; k <= range.lastNote; ++k)
                    if (const int32_t d = FindUnisonDuplicate(score, k); d > 0)
                        MuteScoreNote(score, d, false);
            }
        }
}

} // namespace vzp
