/*
 * Writes the bass part as note-on and note-off records, walking the chorus measures and playing a
 * whole group whenever one starts. A group's pitch set is placed on its folded root, then each of
 * its measures picks a rhythm whose hits take the pitches in order. Buffer, write position and
 * pending approach live in the shared bassRun, which Generate sets up, so the note writers work
 * only within a run. In the playing functions false means that the buffer ran out; a missing or
 * short pattern leaves silence and returns true.
 */
#include "rhythmsection/BassLine.h"

#include "rhythmsection/MidiFileWriter.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"

#include <algorithm>

namespace rhythm {

namespace {

// The written note lies an octave below the pitch of the set.
constexpr int kBassOctaveDown = 12;
constexpr int kFiveHits = 5;
constexpr int kFourHits = 4;

// Generate arms approach and the first note written clears it, so only a group's first note alters
// the note before it.
struct BassRun {
    EventBuffer* buffer = nullptr;
    size_t position = 0;
    bool approach = false;
};

BassRun bassRun;

// The set type as the feel names it: the alternative feel's sets begin with "L".
std::string SetType(const std::string& type) {
    // The first letter is replaced, so the length stays: "ab12" would become "Lb12". Empty text
    // returns early because substr(1) on it would throw.
    if (!Generator().AltFeel || type.empty())
        return type;
    return "L" + type.substr(1);
}

// The four pitches of measure k of a group from one set (bytes 4k to 4k + 3 on the root); false when the set is
// too short.
bool GroupPitches(const Pattern& set, int k, int root, std::array<int, 4>& pitches) {
    // For k = 1 the set must hold 8 bytes, of which 4 to 7 are read. On false the pitches keep
    // their old values.
    if (!set || set.size < static_cast<size_t>(4 * k + 4))
        return false;
    for (int i = 0; i < 4; ++i)
        pitches[static_cast<size_t>(i)] = set.bytes[4 * k + i] + root;
    return true;
}

bool WriteNote(int pitch, const RhythmHit& hit, int measure) {
    const GeneratorState& g = Generator();
    EventBuffer& buffer = *bassRun.buffer;
    const uint8_t note = MidiNote(pitch - kBassOctaveDown);
    const uint8_t velocity = ScaleVelocity(hit.velocity, g.BassVelocityScale);
    const uint8_t silent = 0;
    // The start of this note-on is kept because the write moves the position on. The approach
    // reads its target pitch from that record, so it must run after the note-on is written.
    const size_t at = bassRun.position;
    PutEventRecord(buffer, bassRun.position, PartTime(hit.start, measure), kNoteOn, &note, &velocity);
    if (bassRun.approach) {
        ApplyApproachNote(buffer, at);
        bassRun.approach = false;
    }
    PutEventRecord(buffer, bassRun.position, PartTime(hit.end, measure), kNoteOff, &note, &silent);
    return CheckCapacity(buffer, bassRun.position);
}

// The standard rhythm of one measure: its pattern and how many of its hits are played.
Pattern ChooseRhythm(int& hits, int& number) {
    // Above kFastLimit the choice is fixed: "br14" with four hits. Otherwise a draw of 12, 13 or
    // more takes the five-hit type at pattern offset 0, 1 or 2, and slow tempos turn "br" into
    // "bB". The number goes back to the caller, which derives the repeated pitch from it.
    const GeneratorState& g = Generator();
    std::string type = "br14";
    number = kPatternBase;
    hits = kFourHits;
    if (g.StyleTempo <= kFastLimit) {
        const int r = RandomInt(16);
        if (r >= 12) {
            type = "br15";
            number = kPatternBase + (r == 12 ? 0 : r == 13 ? 1 : 2);
            hits = kFiveHits;
        }
        if (g.StyleTempo <= kBassSlowLimit)
            type[1] = 'B';
    }
    return LoadSizedPattern(type, number);
}

bool PlayMeasure(const std::array<int, 4>& pitches, int measure, uint8_t kind) {
    if (Generator().AltFeel) {
        const char* type = kind == kTwoBarGroup ? "Lrh2" : kind == kFourBarGroup ? "Lrh4" : "Lrh1";
        return WriteAltBassNotes(pitches, PickPattern(type), measure);
    }
    int hits = 0, number = 0;
    const Pattern rhythm = ChooseRhythm(hits, number);
    if (hits == kFourHits)
        return WriteBassNotes(pitches, rhythm, hits, measure);
    // Five hits repeat one of the chord's four pitches, by the pattern's number.
    const std::array<int, 4>& p = pitches;
    // With pitches 48, 52, 55, 58, offset 1 repeats the third and plays 48, 52, 55, 55, 58; offset
    // 0 repeats the fourth and offset 2 the second.
    const int k = number - kPatternBase;
    const std::array<int, 5> five = k == 0   ? std::array<int, 5>{p[0], p[1], p[2], p[3], p[3]}
                                    : k == 1 ? std::array<int, 5>{p[0], p[1], p[2], p[2], p[3]}
                                             : std::array<int, 5>{p[0], p[1], p[1], p[2], p[3]};
    if (RhythmHitCount(rhythm) < static_cast<size_t>(kFiveHits))
        return true;
    for (size_t i = 0; i < five.size(); ++i)
        if (!WriteNote(five[i], ReadRhythmHit(rhythm, i), measure))
            return false;
    return true;
}

bool PlayGroup(int m) {
    const TMeasureInfo& info = Generator().Measures[static_cast<size_t>(m)];
    const int r1 = BassRoot(info.Root1);
    std::array<int, 4> pitches{};
    switch (info.GroupKind) {
    case kSplitMeasure: {
        const Pattern first = PickPattern(SetType(info.BassSet1));
        const Pattern second = PickPattern(SetType(info.BassSet2));
        if (!first || !second || first.size < 2 || second.size < 2)
            return true;
        const int r2 = BassRoot(info.Root2);
        // Each chord gives two notes on its own root. If both sets begin 48, 52 and the roots are
        // 0 and 5, the second root folds to -7 and the measure plays 48, 52, 41, 45.
        pitches = {first.bytes[0] + r1, first.bytes[1] + r1, second.bytes[0] + r2, second.bytes[1] + r2};
        return PlayMeasure(pitches, m, info.GroupKind);
    }
    case kOneBarGroup:
    case kTwoBarGroup:
    case kFourBarGroup: {
        const int length = info.GroupKind == kOneBarGroup ? 1 : info.GroupKind == kTwoBarGroup ? 2 : 4;
        const Pattern set = PickPattern(SetType(info.BassSet1));
        // A set that ends early silences only the remaining measures of the group; those already
        // written stay.
        for (int k = 0; k < length; ++k) {
            // Every measure of the group plays from the group's first root: the set holds the movement.
            if (!GroupPitches(set, k, r1, pitches))
                return true;
            if (!PlayMeasure(pitches, m + k, info.GroupKind))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

bool Generate(EventBuffer& buffer, int measures) {
    RandomizeSeed();
    SelectStyleModule(0);
    LockBuffer(buffer);
    bassRun = BassRun{&buffer};
    const GeneratorState& g = Generator();
    const int last = std::min<int>(g.ChorusLast, measures);
    for (int m = g.ChorusFirst; m <= last; ++m) {
        // Measures inside a group are played by the call at its start, so arming again here does
        // not affect them.
        bassRun.approach = true;
        if (g.Measures[static_cast<size_t>(m)].GroupStart && !PlayGroup(m))
            return false;
        SpinCursor();
    }
    EndPart(buffer, bassRun.position);
    UnlockBuffer(buffer);
    return !Generator().GenerationFailed;
}

} // namespace

int BassRoot(int root) {
    // Two folds in this order: 19 becomes 7 and then -5, while 14 becomes 2 and stays.
    if (root >= 12)
        root -= 12;
    if (root >= 5 && root <= 11)
        root -= 12;
    return root;
}

// Hits beyond the fourth start over at the first pitch. The length check comes before any note, so
// a short rhythm leaves the measure empty rather than half played.
bool WriteBassNotes(const std::array<int, 4>& pitches, const Pattern& rhythm, int hits, int measure) {
    if (RhythmHitCount(rhythm) < static_cast<size_t>(hits))
        return true;
    for (int i = 0; i < hits; ++i)
        if (!WriteNote(pitches[static_cast<size_t>(i % 4)], ReadRhythmHit(rhythm, static_cast<size_t>(i)), measure))
            return false;
    return true;
}

bool WriteAltBassNotes(const std::array<int, 4>& pitches, const Pattern& rhythm, int measure) {
    return WriteBassNotes(pitches, rhythm, kFourHits, measure);
}

void ApplyApproachNote(EventBuffer& buffer, size_t position) {
    // The previous note's note-off and note-on lie one and two records before.
    if (position < 2 * kShortRecord || position + kRecordPairsOffset >= buffer.bytes.size())
        return;
    const size_t offNote = position - kShortRecord + kRecordPairsOffset;
    const size_t onNote = position - 2 * kShortRecord + kRecordPairsOffset;
    const int t = buffer.bytes[position + kRecordPairsOffset];
    const int p = buffer.bytes[offNote];
    const int q = buffer.bytes[onNote];
    int x;
    // An equal note moves a semitone off the target, up from an odd pitch and down from an even
    // one: 41 before 41 becomes 42, 40 before 40 becomes 39. A neighbouring semitone stays.
    // Otherwise the approach comes from the side the note was on: before 40, 35 becomes 39 and 45
    // becomes 41.
    if (p == t)
        x = p % 2 ? t + 1 : t - 1;
    else if (p == t - 1 || p == t + 1)
        x = p;
    else if (p < t && t - 1 != q)
        x = t - 1;
    else
        x = t + 1 != q ? t + 1 : t - 1;
    // Both records change together, since a note-off with another key would leave the note
    // sounding.
    buffer.bytes[offNote] = MidiNote(x);
    buffer.bytes[onNote] = MidiNote(x);
}

// Both entry points run the same code; the generator's AltFeel, not the function called, selects
// the alternative sets and rhythms.
bool GenerateBass(EventBuffer& buffer, int measures) {
    return Generate(buffer, measures);
}

bool GenerateAltBass(EventBuffer& buffer, int measures) {
    return Generate(buffer, measures);
}

} // namespace rhythm
