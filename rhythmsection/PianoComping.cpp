/*
 * Writes the piano part by laying chord voicings over rhythm patterns, one group of measures at a
 * time. GeneratePiano finds each group's first measure in the chorus range and passes it to the
 * function for its kind, which picks voicing numbers, loads the voicings with their alternatives,
 * leads them from the preceding chord and plays them. The write position and the last voicing
 * carry over from group to group in pianoRun. Bass records must already be in their buffer to keep
 * the piano above them, and SetPlayRange must have set the range.
 */
#include "rhythmsection/PianoComping.h"

#include "rhythmsection/MidiFileWriter.h"
#include "rhythmsection/PartPatterns.h"
#include "rhythmsection/ProgressionAnalysis.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

namespace rhythm {

namespace {

constexpr char kNoVoicing[] = "xxxx";
// Split measures stay within this distance of their first half.
constexpr int kSplitSpread = 6;
// These two limits are distances in semitones between the tops of a group's voicings.
// PlaceVoicings first closes gaps of 12 or more, then gaps of 10 or more.
constexpr int kWideSpread = 12;
constexpr int kCloseSpread = 10;
// A semitone below the floor costs as much as four above the ceiling.
constexpr int kFloorWeight = 4;

// What one run of GeneratePiano carries along. The buffer belongs to the caller and is only
// pointed to.
struct PianoRun {
    EventBuffer* buffer = nullptr;
    size_t position = 0;
    // The last voicing played: the next chord moves from it.
    std::optional<PlacedVoicing> previous;
};

// Shared by the whole unit, so only one piano part can be generated at a time.
PianoRun pianoRun;

// The quality codes of the suffixes that begin with "7", "7d" aside: the dominant class.
bool InSeventhSet(char q) {
    return InDominant(q);
}

// The draw stays within one block of the library, whose numbers hold different voicings of the
// same chord.
int Draw(int from) {
    return from + RandomInt(kVoicingBlock);
}

std::string RhythmType(int digit) {
    const GeneratorState& g = Generator();
    // A tempo exactly on a limit takes the slower letter. The result is a type name such as
    // "prf2", so the digit must be a single one from 0 to 9.
    const char speed = g.StyleTempo > kFastLimit ? 'f' : g.StyleTempo > kPianoSlowLimit ? 'h' : 's';
    return std::string("pr") + speed + static_cast<char>('0' + digit);
}

int PianoRoot(int root) {
    // Only one octave is taken off: 14 becomes 2.
    return root >= 12 ? root - 12 : root;
}

size_t Lowest(const std::vector<int>& tops) {
    // On a tie the earliest voicing is returned, and the result is an index, not a pitch.
    return static_cast<size_t>(std::min_element(tops.begin(), tops.end()) - tops.begin());
}

std::vector<int> Tops(const std::vector<PlacedVoicing>& voicings) {
    std::vector<int> tops;
    for (const PlacedVoicing& v : voicings)
        tops.push_back(v.Top());
    return tops;
}

void Lower(PlacedVoicing& v) {
    v.root -= 12;
}

void Raise(PlacedVoicing& v) {
    v.root += 12;
}

// One call lowers a voicing by a single octave, so one more than an octave too high is still above
// the ceiling afterwards.
void LowerAboveCeiling(std::vector<PlacedVoicing>& voicings) {
    for (PlacedVoicing& v : voicings)
        if (v.Top() > kPianoTopCeiling)
            Lower(v);
}

// Returns false only when the buffer is full. A missing rhythm pattern leaves the group silent and
// lets the generation go on. At least one voicing is required, since the index below uses size() -
// 1.
bool Play(const std::vector<PlacedVoicing>& voicings, VoicingLayout layout, const std::string& rhythmType, int m) {
    const Pattern rhythm = PickPattern(rhythmType);
    if (!rhythm)
        return true;
    GeneratorState& g = Generator();
    for (size_t i = 0; i < RhythmHitCount(rhythm); ++i) {
        const RhythmHit hit = ReadRhythmHit(rhythm, i);
        // The index is held to the last voicing in case the layout asks for more voicings than the
        // group has.
        const PlacedVoicing& v = voicings[std::min(VoicingForHit(layout, hit.start), voicings.size() - 1)];
        uint8_t notes[kLongRecordPairs], on[kLongRecordPairs], off[kLongRecordPairs] = {};
        for (int k = 0; k < kLongRecordPairs; ++k) {
            notes[k] = MidiNote(v.root + v.intervals[static_cast<size_t>(k)]);
            on[k] = ScaleVelocity(hit.velocity, g.PianoVelocityScale);
        }
        // The note-off repeats the notes of its note-on with zero velocities and follows it
        // directly in the buffer. The records stay in time order as long as the pattern's hits do
        // not overlap.
        PutEventRecord(*pianoRun.buffer, pianoRun.position, PartTime(hit.start, m), kNoteOn, notes, on);
        PutEventRecord(*pianoRun.buffer, pianoRun.position, PartTime(hit.end, m), kNoteOff, notes, off);
        // The check comes after the hit is written, so it relies on the reserve kept beyond the
        // limit to hold the two records.
        if (!CheckCapacity(*pianoRun.buffer, pianoRun.position))
            return false;
    }
    return true;
}

bool LoadVoicing(const std::string& type, int number, int root, PlacedVoicing& v) {
    const Pattern p = LoadSizedPattern(type, number);
    // A resource that is too short counts as missing, because the copy below reads kVoicingBytes
    // bytes. On failure v is left unchanged.
    if (!p || p.size < kVoicingBytes)
        return false;
    std::copy(p.bytes, p.bytes + kVoicingBytes, v.intervals.begin());
    v.root = PianoRoot(root);
    return true;
}

// The voicings of a group, loaded and placed; false when the style library lacks one of them. Each voicing's
// siblings in its block of the library (the same chord voiced otherwise) go into its choices.
bool LoadVoicings(const std::vector<std::string>& types, const std::vector<int>& numbers, const std::vector<int>& roots,
                  std::vector<PlacedVoicing>& voicings, std::vector<std::vector<PlacedVoicing>>* choices = nullptr) {
    // The types, numbers and roots are parallel lists. The voicings and their choices are added in
    // step, so index i means the same chord in all of them.
    for (size_t i = 0; i < types.size(); ++i) {
        PlacedVoicing v;
        if (!LoadVoicing(types[i], numbers[i], roots[i], v))
            return false;
        voicings.push_back(v);
        if (!choices)
            continue;
        std::vector<PlacedVoicing> siblings;
        // Only numbers in the block-ordered range have siblings. The half-measure voicing lies
        // outside it and becomes its own single choice.
        if (numbers[i] >= kPatternBase && numbers[i] < kHalfMeasureVoicing) {
            // Rounds down to the start of the block: a number two blocks and one place past the
            // base gives the base plus two blocks.
            const int first = numbers[i] - (numbers[i] - kPatternBase) % kVoicingBlock;
            // A sibling the library lacks is passed over; only a missing chosen voicing makes the
            // whole load fail.
            for (int n = first; n < first + kVoicingBlock; ++n)
                if (PlacedVoicing sibling; LoadVoicing(types[i], n, roots[i], sibling))
                    siblings.push_back(sibling);
        }
        if (siblings.empty())
            siblings.push_back(v);
        choices->push_back(std::move(siblings));
    }
    return true;
}

// The highest note the bass strikes in measures [first, last]; 0 without one.
int HighestBassNote(int first, int last) {
    const EventBuffer& bass = Generator().BassEvents;
    // The end is exclusive: a note on the first beat after the group does not raise its floor.
    const int32_t from = PartTime(0, first), to = PartTime(0, last + 1);
    int highest = 0;
    // ReadEventRecord moves the position on by reference, which is why the loop has no step of its
    // own.
    for (size_t at = 0; at + kRecordPairsOffset < bass.bytes.size();) {
        TEventRecord record;
        ReadEventRecord(bass, at, record);
        if (record.Length() == 0 || record.Time() == kEndTime)
            break;
        // A note-on with velocity 0 means note-off in MIDI, so it does not count as struck.
        if (record.Status() == kNoteOn && record.Velocity(0) > 0 && record.Time() >= from && record.Time() < to)
            highest = std::max<int>(highest, record.Note(0));
    }
    return highest;
}

// Moves the placed voicings of a group (measures [first, last]) into the piano's register, never under the bass, and
// from chord to chord by the nearest voicing.
void Lead(std::vector<PlacedVoicing>& voicings, const std::vector<std::vector<PlacedVoicing>>& choices, int first,
          int last) {
    // With nothing played yet, the group's own first placed voicing is the starting point. This is
    // where the work of PlaceVoicings enters; the chords themselves are taken afresh from the
    // choices below.
    if (!pianoRun.previous && !voicings.empty())
        pianoRun.previous = voicings.front();
    // The fixed floor rises to the highest bass note of the group when the bass climbs above it.
    // One floor serves the whole group, so a single high bass note lifts all its chords.
    const int floor = std::max(kPianoVoicingFloor, HighestBassNote(first, last));
    for (size_t i = 0; i < voicings.size() && i < choices.size(); ++i) {
        voicings[i] = NearestVoicing(choices[i], *pianoRun.previous, floor);
        // Each chord becomes the starting point of the next, and the last one carries over into
        // the following group.
        pianoRun.previous = voicings[i];
    }
}

// Handles one measure with one or two chords, including a measure split into halves. True means
// the generation may go on, even if nothing was played.
bool OneBarGroup(int m) {
    const TMeasureInfo& info = Generator().Measures[static_cast<size_t>(m)];
    std::string v1 = info.PianoVoicing1, v2 = info.PianoVoicing2;
    std::array<int, 2> n = PickOneBarVoicings(m);
    const bool split = info.GroupKind == kSplitMeasure;
    if (split) {
        // A split measure keeps only the fourth character of the voicing name, so "abcd" becomes
        // "CH2d". The numbers drawn above are replaced as well.
        v1 = "CH2" + v1.substr(3, 1);
        v2 = "CH2" + v2.substr(3, 1);
        n = {kHalfMeasureVoicing, kHalfMeasureVoicing};
    }
    std::vector<std::string> types = {v1};
    std::vector<int> numbers = {n[0]}, roots = {info.Root1};
    // A second chord needs both a chord count other than 1 and a voicing name. Without it the
    // first voicing fills the measure.
    const bool two = info.ChordCount != 1 && v2 != kNoVoicing;
    if (two) {
        types.push_back(v2);
        numbers.push_back(n[1]);
        roots.push_back(info.Root2);
    }
    std::vector<PlacedVoicing> voicings;
    std::vector<std::vector<PlacedVoicing>> choices;
    // If a voicing is missing, the group is left out and reported as a success, so the remaining
    // measures are still generated.
    if (!LoadVoicings(types, numbers, roots, voicings, &choices))
        return true;
    PlaceVoicings(voicings, split);
    Lead(voicings, choices, m, m);
    return Play(voicings, two ? VoicingLayout::TwoInOneMeasure : VoicingLayout::Alone, RhythmType(1), m);
}

// Plays measures m and m + 1 with two or three chords: one or two from the first measure, but only
// the first chord of the second. Measure m + 1 must lie within the array.
bool TwoBarGroup(int m) {
    const GeneratorState& g = Generator();
    const TMeasureInfo& info = g.Measures[static_cast<size_t>(m)];
    const TMeasureInfo& next = g.Measures[static_cast<size_t>(m + 1)];
    const std::array<int, 3> n = PickTwoBarVoicings(m);
    std::vector<std::string> types = {info.PianoVoicing1};
    std::vector<int> numbers = {n[0]}, roots = {info.Root1};
    const bool three = info.ChordCount != 1 && info.PianoVoicing2 != kNoVoicing;
    if (three) {
        types.push_back(info.PianoVoicing2);
        numbers.push_back(n[1]);
        roots.push_back(info.Root2);
    }
    types.push_back(next.PianoVoicing1);
    // The third number belongs to the second measure even when only two voicings are loaded; n[1]
    // is then unused.
    numbers.push_back(n[2]);
    roots.push_back(next.Root1);
    std::vector<PlacedVoicing> voicings;
    std::vector<std::vector<PlacedVoicing>> choices;
    if (!LoadVoicings(types, numbers, roots, voicings, &choices))
        return true;
    PlaceVoicings(voicings, false);
    Lead(voicings, choices, m, m + 1);
    return Play(voicings, three ? VoicingLayout::Three : VoicingLayout::TwoMeasures, RhythmType(2), m);
}

bool FourBarGroup(int m) {
    const GeneratorState& g = Generator();
    // One number serves all four chords, so they come from the same block and the same place in
    // it. Only the first chord of each measure is used, and m + 3 must lie within the array.
    const int number = Draw(kPatternBase);
    std::vector<std::string> types;
    std::vector<int> numbers, roots;
    for (int k = 0; k < 4; ++k) {
        const TMeasureInfo& info = g.Measures[static_cast<size_t>(m + k)];
        types.push_back(info.PianoVoicing1);
        numbers.push_back(number);
        roots.push_back(info.Root1);
    }
    std::vector<PlacedVoicing> voicings;
    std::vector<std::vector<PlacedVoicing>> choices;
    if (!LoadVoicings(types, numbers, roots, voicings, &choices))
        return true;
    PlaceVoicings(voicings, false);
    Lead(voicings, choices, m, m + 3);
    return Play(voicings, VoicingLayout::Four, RhythmType(4), m);
}

} // namespace

// Chooses the library numbers for a measure's two chords from its bass set or, failing that, its
// chord qualities. In every branch the two numbers differ by a whole number of blocks, so both
// chords take the same place within their blocks.
std::array<int, 2> PickOneBarVoicings(int m) {
    const TMeasureInfo& info = Generator().Measures[static_cast<size_t>(m)];
    int n1 = Draw(kPatternBase);
    int n2 = n1;
    const std::string& set = info.BassSet1;
    if (set == "b129" || set == "b12A" || set == "b12C" || set == "b125") {
        n1 = Draw(kPatternBase);
        n2 = n1;
    } else if (set == "b124" || set == "b12B") {
        n1 = Draw(kPatternBase);
        // If n1 is the third voicing of its block, n2 is the third voicing of the next block.
        n2 = n1 + kVoicingBlock;
    } else if (set == "b121") {
        n1 = Draw(kDominantVoicings);
        // The second chord goes back two blocks, so kDominantVoicings must lie at least that far
        // above the first number.
        n2 = n1 - 2 * kVoicingBlock;
    } else if (set == "b122") {
        n1 = Draw(kPatternBase);
        n2 = n1 + 3 * kVoicingBlock;
    } else if (set == "b126") {
        n1 = Draw(kPatternBase);
        n2 = n1 + 4 * kVoicingBlock;
    } else {
        // Quality pairs, first chord then second, whose chords both use the first block. The order
        // matters: "NZ" and "ZN" are listed separately.
        static const char* const kPlainPairs[] = {"NZ", "DF", "NX", "XY", "DX", "FX", "VX", "XM", "ZN", "VM"};
        const std::string pair{info.Quality1, info.Quality2};
        if (std::find(std::begin(kPlainPairs), std::end(kPlainPairs), pair) != std::end(kPlainPairs)) {
            n1 = Draw(kPatternBase);
            n2 = n1;
        } else if (info.GroupKind == kOneBarGroup && InSeventhSet(info.Quality1)) {
            n1 = Draw(kDominantVoicings);
            n2 = n1;
        }
    }
    return {n1, n2};
}

// Chooses the numbers for the first measure's two chords and the second measure's first. Known
// bass sets tie some of them together so that their voicings correspond; otherwise each chord is
// drawn by its own quality. The middle number is set even when the first measure has one chord.
std::array<int, 3> PickTwoBarVoicings(int m) {
    const GeneratorState& g = Generator();
    const TMeasureInfo& info = g.Measures[static_cast<size_t>(m)];
    const TMeasureInfo& next = g.Measures[static_cast<size_t>(m + 1)];
    int n1 = Draw(kPatternBase), n2 = Draw(kPatternBase), n3 = Draw(kPatternBase);
    const std::string& set = info.BassSet1;
    auto among = [&set](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&set](const char* name) { return set == name; });
    };
    // The outer chords share a voicing number while the middle chord keeps its independent draw.
    if (among({"bs23", "bs26", "bs2H", "bs2O", "bs2P", "bs2Q"})) {
        n1 = Draw(kPatternBase);
        n3 = n1;
    } else if (among({"bs22", "bs2D", "bs2E", "bs25", "bs2F", "bs2G"})) {
        n1 = Draw(kPatternBase);
        n2 = n3 = n1;
    } else if (set == "bs21") {
        n1 = Draw(kPatternBase);
        // The second measure's chord takes the same place one block further on.
        n3 = n1 + kVoicingBlock;
    } else {
        if (InSeventhSet(info.Quality1))
            n1 = Draw(kDominantVoicings);
        if (InSeventhSet(info.Quality2))
            n2 = Draw(kDominantVoicings);
        if (InSeventhSet(next.Quality1))
            n3 = Draw(kDominantVoicings);
        // Tested after the dominant class, so for these two qualities the draw from the first
        // block is the one that counts.
        auto minorSeventh = [](char q) { return q == 'D' || q == 'F'; };
        if (minorSeventh(info.Quality1))
            n1 = Draw(kPatternBase);
        if (minorSeventh(info.Quality2))
            n2 = Draw(kPatternBase);
        if (minorSeventh(next.Quality1))
            n3 = Draw(kPatternBase);
    }
    return {n1, n2, n3};
}

// Brings the tops of a group's voicings close together by whole octaves, so the chords keep their
// notes. A single voicing is only checked against the ceiling.
void PlaceVoicings(std::vector<PlacedVoicing>& voicings, bool splitMeasure) {
    if (voicings.empty())
        return;
    if (voicings.size() == 1) {
        LowerAboveCeiling(voicings);
        return;
    }
    // The tops are taken before anything is lowered, so the wide-gap test below judges the
    // voicings as they were loaded.
    const std::vector<int> first = Tops(voicings);
    LowerAboveCeiling(voicings);
    const size_t low = Lowest(first);
    for (size_t j = 0; j < first.size(); ++j)
        if (j != low && first[j] >= first[low] + kWideSpread) {
            // With both under the ceiling, tops of 60 and 73 are 13 apart, so the lower one rises
            // to 72. It is raised once, however many voicings lie far above it.
            Raise(voicings[low]);
            break;
        }
    // The raise may have lifted the voicing past the ceiling, so the limit is applied again before
    // the tops are measured anew.
    LowerAboveCeiling(voicings);
    const std::vector<int> tops = Tops(voicings);
    const size_t x = Lowest(tops);
    const bool spread = std::any_of(tops.begin(), tops.end(), [&](int t) { return t >= tops[x] + kCloseSpread; });
    if (spread) {
        // Raising the lowest is preferred when there is room: tops of 60 and 71 become 72 and 71.
        // Otherwise the higher voicings come down.
        if (tops[x] + 12 <= kPianoTopCeiling) {
            Raise(voicings[x]);
        } else if (voicings.size() != 3) {
            for (size_t j = 0; j < voicings.size(); ++j)
                if (j != x && tops[j] >= tops[x] + kCloseSpread)
                    Lower(voicings[j]);
        } else {
            // The variables y and z are the two indices other than x, in ascending order: for x =
            // 1 they are 0 and 2.
            const size_t y = x == 0 ? 1 : 0;
            const size_t z = x == 2 ? 1 : 2;
            int yTop = tops[y], zTop = tops[z];
            const int xTop = tops[x];
            // Lowering one voicing can open a new gap to the other, so each move is followed by a
            // second test. Were the ceiling 71, tops of 60, 71 and 69 would become 60, 59 and 57:
            // the last is only 9 above x but 10 above the lowered y.
            if (yTop - xTop >= kCloseSpread) {
                Lower(voicings[y]);
                yTop = voicings[y].Top();
                if (zTop - yTop >= kCloseSpread) {
                    Lower(voicings[z]);
                    zTop = voicings[z].Top();
                }
            }
            if (zTop - xTop >= kCloseSpread) {
                Lower(voicings[z]);
                zTop = voicings[z].Top();
                if (yTop - zTop >= kCloseSpread)
                    Lower(voicings[y]);
            }
        }
    }
    // The second half moves toward the first by one octave: a top 7 semitones higher ends up 5
    // lower, while a difference of exactly 6 is left alone.
    if (splitMeasure && voicings.size() == 2) {
        const int difference = voicings[1].Top() - voicings[0].Top();
        if (difference > kSplitSpread)
            Lower(voicings[1]);
        else if (difference < -kSplitSpread)
            Raise(voicings[1]);
    }
}

int PlacedVoicing::Lowest() const {
    // Searches all the intervals, so the result does not depend on the order in which the library
    // stores them.
    return root + *std::min_element(intervals.begin(), intervals.end());
}

int PlacedVoicing::Highest() const {
    return root + *std::max_element(intervals.begin(), intervals.end());
}

// Tries every choice in seven octaves and keeps the one least outside the register, using voice
// motion only to break ties. On a full tie the first one tried stays, meaning the earlier choice
// and then the lower octave. Without choices the previous voicing is returned.
PlacedVoicing NearestVoicing(const std::vector<PlacedVoicing>& choices, const PlacedVoicing& previous, int floor) {
    // Notes are compared in order of pitch, lowest with lowest, so a different storage order does
    // not count as motion.
    auto sorted = [](const PlacedVoicing& v) {
        std::array<int, kVoicingBytes> notes{};
        for (size_t k = 0; k < kVoicingBytes; ++k)
            notes[k] = v.root + v.intervals[k];
        std::sort(notes.begin(), notes.end());
        return notes;
    };
    const auto from = sorted(previous);
    PlacedVoicing best = choices.empty() ? previous : choices.front();
    int bestOutside = 0, bestMotion = 0;
    bool found = false;
    for (const PlacedVoicing& choice : choices)
        for (int octave = -3; octave <= 3; ++octave) {
            PlacedVoicing v = choice;
            // The root is reduced to 0 to 11 before the octave is added, so the octave a choice
            // was loaded in has no effect. The double remainder also handles negative roots: -1
            // becomes 11.
            v.root = (choice.root % 12 + 12) % 12 + 12 * octave;
            // Semitones outside the register (under the floor weighs most: it muddies the bass), then the motion of
            // the voices.
            const int outside =
                kFloorWeight * std::max(0, floor - v.Lowest()) + std::max(0, v.Highest() - kPianoTopCeiling);
            // Going from 60, 64, 67 to 60, 65, 69 costs 0 + 1 + 2 = 3.
            const auto to = sorted(v);
            int motion = 0;
            for (size_t k = 0; k < kVoicingBytes; ++k)
                motion += std::abs(to[k] - from[k]);
            // Two semitones under the floor cost 8 and five above the ceiling cost 5, so the
            // latter wins whatever its motion.
            if (!found || outside < bestOutside || (outside == bestOutside && motion < bestMotion)) {
                best = v;
                bestOutside = outside;
                bestMotion = motion;
                found = true;
            }
        }
    return best;
}

// Tells which of the group's voicings a hit plays, from its time since the start of the pattern.
// The point where the chord changes depends on the feel.
size_t VoicingForHit(VoicingLayout layout, int32_t s) {
    const int32_t p = Generator().AltFeel ? kAltLeadTime : kLeadTime;
    switch (layout) {
    case VoicingLayout::Alone:
        return 0;
    case VoicingLayout::TwoInOneMeasure:
        return s < kHalfMeasure ? 0 : 1;
    case VoicingLayout::TwoMeasures:
        // A hit exactly at p still belongs to the first chord here, whereas in the two layouts
        // below it already takes the later one.
        return s <= p ? 0 : 1;
    case VoicingLayout::Three:
        // The middle chord gets only the hits in the last 2000 units before p, both ends excluded.
        return s <= p - 2000 ? 0 : s < p ? 1 : 2;
    case VoicingLayout::Four:
        // The changes repeat at p in each measure, so they stay one measure apart.
        return s < p ? 0 : s < p + kUnitsPerMeasure ? 1 : s < p + 2 * kUnitsPerMeasure ? 2 : 3;
    }
    return 0;
}

bool GeneratePiano(EventBuffer& buffer, int measures) {
    RandomizeSeed();
    SelectStyleModule(0);
    LockBuffer(buffer);
    // A fresh run also forgets the last voicing, so the first chord does not follow on from an
    // earlier generation.
    pianoRun = PianoRun{&buffer, 0, std::nullopt};
    const GeneratorState& g = Generator();
    // The range ends at the last chorus measure or the requested count, whichever comes first; if
    // it is empty, only the end of the part is written.
    const int last = std::min<int>(g.ChorusLast, measures);
    for (int m = g.ChorusFirst; m <= last; ++m) {
        const TMeasureInfo& info = g.Measures[static_cast<size_t>(m)];
        // The other measures of a group were already written together with its first one.
        if (!info.GroupStart)
            continue;
        bool ok = true;
        if (info.GroupKind == kSplitMeasure || info.GroupKind == kOneBarGroup)
            ok = OneBarGroup(m);
        else if (info.GroupKind == kTwoBarGroup)
            ok = TwoBarGroup(m);
        else if (info.GroupKind == kFourBarGroup)
            ok = FourBarGroup(m);
        // Only a full buffer leads here; the message has been shown and the failure flag set by
        // then.
        if (!ok)
            return false;
        SpinCursor();
    }
    EndPart(buffer, pianoRun.position);
    UnlockBuffer(buffer);
    // The flag is read after EndPart, which can itself fail for lack of room.
    return !g.GenerationFailed;
}

} // namespace rhythm
