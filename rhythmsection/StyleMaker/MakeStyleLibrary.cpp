// scv_make_style_library FOLDER: writes the project's demonstration style library FOLDER/demo.srl (every bass set,
// bass rhythm, piano voicing, comping rhythm and drum pattern the generators ask for) and FOLDER/chordmap.txt (the
// chord vocabulary the generator reads).

#include "rhythmsection/ChordList.h"
#include "rhythmsection/RhythmConstants.h"
#include "rhythmsection/StyleLibrary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using rhythm::StyleResource;

namespace {

// The chord tones of a quality code above its root: third, fifth, seventh (or sixth) and a tension.
struct Tones {
    // In semitones. A seventh of 12 is the root an octave up, used where the chord has none, and
    // tensions are written above the octave, so 14 is the ninth.
    int third, fifth, seventh, tension;
};

Tones ToneOf(char q) {
    static const std::map<char, Tones> tones = {
        {'1', {4, 7, 12, 14}}, {'R', {4, 7, 9, 14}},  {'T', {4, 7, 11, 14}}, {'Y', {4, 7, 11, 18}},
        {'2', {3, 7, 12, 14}}, {'N', {3, 7, 9, 14}},  {'D', {3, 7, 10, 14}}, {'F', {3, 7, 10, 17}},
        {'S', {3, 6, 10, 17}}, {'Z', {3, 8, 10, 14}}, {'X', {3, 7, 11, 14}}, {'V', {3, 7, 10, 14}},
        {'M', {3, 7, 9, 14}},  {'B', {3, 7, 11, 14}}, {'G', {4, 7, 10, 14}}, {'A', {5, 7, 10, 14}},
        {'H', {4, 7, 10, 13}}, {'J', {4, 7, 10, 15}}, {'K', {4, 7, 10, 18}}, {'C', {4, 7, 10, 13}},
        {'L', {4, 7, 10, 15}}, {'Q', {4, 6, 10, 14}}, {'E', {4, 6, 10, 15}}, {'W', {4, 6, 10, 13}},
        {'I', {4, 8, 10, 14}}, {'O', {4, 8, 10, 13}}, {'P', {4, 8, 10, 15}}, {'U', {3, 6, 9, 14}},
    };
    const auto it = tones.find(q);
    // An unlisted code gets the same tones as '1', so a missing entry shows as a plain major chord
    // and not as an error.
    return it == tones.end() ? Tones{4, 7, 12, 14} : it->second;
}

// Bass set bytes: the pitch above the folded root, an octave above the written note.
constexpr int kBassBase = 48;

std::vector<StyleResource> resources;

// No check for duplicates: a type and number added twice are both written, and the reader keeps
// the first.
void Add(const std::string& type, int number, std::vector<uint8_t> bytes) {
    resources.push_back({type, static_cast<uint32_t>(number), std::move(bytes)});
}

// Four notes of a measure on a chord whose root lies shift semitones from the group's root, walking toward next.
std::vector<int> WalkMeasure(char q, int shift, int next, int variant) {
    const Tones t = ToneOf(q);
    // AddBassSet passes the variant number plus the measure's index, so consecutive measures take
    // different shapes.
    switch (variant % 4) {
    case 0:
        // Ends a semitone below the next root. For 'D' at 0 moving to 5 the notes are 0, 3, 7, 4.
        return {shift, shift + t.third, shift + t.fifth, next - 1};
    case 1:
        return {shift, shift + 2, shift + t.third, shift + t.fifth};
    case 2:
        return {shift, shift + t.fifth, shift + t.seventh, shift + t.fifth};
    default:
        // Descends from the octave: for 'D' at 0 it is 12, 10, 7, 3.
        return {shift + 12, shift + t.seventh, shift + t.fifth, shift + t.third};
    }
}

// The alternative feel's bass: roots and fifths.
std::vector<int> TwoFeelMeasure(char q, int shift, int, int variant) {
    const Tones t = ToneOf(q);
    // Odd variants rise to the octave, even ones drop to the fifth below: 0, 7, 12, 7 against 0,
    // 7, 0, -5. The next root is not used, but the parameter keeps the signature equal to
    // WalkMeasure's, so one pointer type serves both.
    return variant % 2 ? std::vector<int>{shift, shift + t.fifth, shift + 12, shift + t.fifth}
                       : std::vector<int>{shift, shift + t.fifth, shift, shift + t.fifth - 12};
}

using MeasureWriter = std::vector<int> (*)(char, int, int, int);

// One byte per note, without times; offsets may be negative, and -5 becomes 43. The sum must stay
// within 0 to 255.
std::vector<uint8_t> BassBytes(const std::vector<int>& offsets) {
    std::vector<uint8_t> bytes;
    for (int o : offsets)
        bytes.push_back(static_cast<uint8_t>(kBassBase + o));
    return bytes;
}

// A set type's variants in both feels: measures of (quality, shift from the group's root).
void AddBassSet(const std::string& type, const std::vector<std::pair<char, int>>& measures) {
    for (const bool alt : {false, true}) {
        const MeasureWriter writer = alt ? TwoFeelMeasure : WalkMeasure;
        const int base = alt ? rhythm::kAltPatternBase : rhythm::kPatternBase;
        // The alternative feel differs in name as well as in number: "bs41" becomes "Ls41".
        const std::string name = alt ? "L" + type.substr(1) : type;
        for (int v = 0; v < 4; ++v) {
            std::vector<int> offsets;
            for (size_t k = 0; k < measures.size(); ++k) {
                // The last measure leads back to the first one's root, so the set can be repeated.
                // A one-measure set leads to itself.
                const int next = k + 1 < measures.size() ? measures[k + 1].second : measures[0].second;
                // For "DGTT", variant 0 uses shapes 0 to 3 in turn: 0, 3, 7, 4, then 5, 7, 9, 12,
                // then -2, 5, 9, 5, then 10, 9, 5, 2. Variant 1 begins with shape 1 and wraps to
                // shape 0 in the fourth measure.
                const std::vector<int> m = writer(measures[k].first, measures[k].second, next, v + static_cast<int>(k));
                offsets.insert(offsets.end(), m.begin(), m.end());
            }
            Add(name, base + v, BassBytes(offsets));
        }
    }
}

// A half-measure set or a two-chord measure: the first two notes of each half.
void AddSplitSet(const std::string& type, char q1, char q2, int shift) {
    for (const bool alt : {false, true}) {
        const int base = alt ? rhythm::kAltPatternBase : rhythm::kPatternBase;
        const std::string name = alt ? "L" + type.substr(1) : type;
        const Tones a = ToneOf(q1), b = ToneOf(q2);
        Add(name, base, BassBytes({0, a.fifth, shift, shift + b.third}));
        Add(name, base + 1, BassBytes({0, a.third, shift, shift + b.fifth}));
    }
}

void AddBassSets() {
    // Four-measure cadences: ii (or half-diminished) - V - I - I, the roots a fifth down and the same.
    const char fourBar[][5] = {"DGTT", "SG22", "DQTT", "DITT", "SQ22", "SI22", "DGBB", "DQBB", "DIBB"};
    // The row number becomes the last character, "bs41" to "bs49". A tenth row would run past the
    // digits to ':', so the naming has to change before the table grows further.
    for (int row = 0; row < 9; ++row) {
        const char* q = fourBar[row];
        // Shifts count from the first chord's root: the second chord is a fourth up at 5, and the
        // chord it resolves to lies two semitones below the start, at -2.
        AddBassSet(std::string("bs4") + static_cast<char>('1' + row), {{q[0], 0}, {q[1], 5}, {q[2], -2}, {q[3], -2}});
    }
    // Two-measure pairs by letter: the qualities of the first measure (a second chord at +5 when it has two) and of
    // the second measure, with its shift.
    struct Pair {
        // A q2 of 0 marks a first measure with a single chord.
        char letter, q1, q2, n1;
        int shift;
    };
    // Letters must be unique, because the letter alone makes the type name and the first of two
    // equal resources would hide the other.
    const Pair pairs[] = {
        {'3', 'D', 0, 'G', 5},    {'P', 'D', 0, 'Q', 5},    {'Q', 'D', 0, 'I', 5},    {'6', 'S', 0, 'H', 5},
        {'H', 'S', 0, 'Q', 5},    {'O', 'S', 0, 'I', 5},    {'2', 'D', 'G', 'T', -2}, {'D', 'D', 'Q', 'T', -2},
        {'E', 'D', 'I', 'T', -2}, {'5', 'S', 'H', '2', -2}, {'F', 'S', 'Q', '2', -2}, {'G', 'S', 'I', '2', -2},
        {'T', 'D', 'G', 'B', -2}, {'Z', 'D', 'Q', 'B', -2}, {'J', 'D', 'I', 'B', -2}, {'1', 'G', 0, 'G', 5},
        {'9', 'G', 0, 'T', 5},    {'A', 'I', 0, 'T', 5},    {'B', 'Q', 0, 'T', 5},    {'V', 'G', 0, 'B', 5},
        {'W', 'I', 0, 'B', 5},    {'Y', 'Q', 0, 'B', 5},    {'C', 'G', 0, '2', 5},    {'R', 'Q', 0, '2', 5},
        {'S', 'I', 0, '2', 5},    {'7', 'F', 0, 'F', 0},    {'4', 'D', 0, 'D', 0},    {'8', 'T', 0, 'T', 0}};
    for (const Pair& p : pairs) {
        const std::string type = std::string("bs2") + p.letter;
        if (!p.q2) {
            AddBassSet(type, {{p.q1, 0}, {p.n1, p.shift}});
            continue;
        }
        // A first measure of two chords: two notes on each, the second chord a fourth up.
        for (const bool alt : {false, true}) {
            const int base = alt ? rhythm::kAltPatternBase : rhythm::kPatternBase;
            const std::string name = alt ? "L" + type.substr(1) : type;
            const Tones a = ToneOf(p.q1), b = ToneOf(p.q2), c = ToneOf(p.n1);
            // Two variants of eight notes. For letter '2' (D and G, then T at -2) the first is 0,
            // 3, 5, 12, -2, 2, 5, 4 and the second 0, 7, 5, 9, -2, 2, 5, 2. The 6 is a passing
            // note between third and fifth.
            for (int v = 0; v < 2; ++v)
                Add(name, base + v,
                    BassBytes({0, v ? a.fifth : a.third, 5, 5 + (v ? b.third : b.fifth), p.shift, p.shift + c.third,
                               p.shift + c.fifth, p.shift + (v ? c.third : 6)}));
        }
    }
    // One-measure groups of two chords, by the root movement down between them.
    struct TwoChords {
        char letter, q1, q2;
        // Semitones from the first root down to the second.
        int down;
    };
    const TwoChords twoChords[] = {{'7', '2', 'X', 0}, {'8', 'V', 'M', 0}, {'6', 'D', 'G', 1}, {'1', 'G', 'T', 1},
                                   {'F', 'G', 'B', 1}, {'3', 'G', 'U', 1}, {'2', 'G', 'G', 3}, {'5', 'G', 'D', 3},
                                   {'9', 'D', 'G', 7}, {'A', 'S', 'H', 7}, {'4', 'G', 'G', 7}, {'C', 'G', 'T', 7},
                                   {'B', 'D', 'D', 7}, {'D', 'I', 'T', 7}, {'E', 'Q', 'T', 7}, {'G', 'G', 'B', 7},
                                   {'H', 'I', 'B', 7}, {'J', 'Q', 'B', 7}};
    // A fall of 7 is written as a rise of 5, the same root an octave higher; smaller movements are
    // simply negated, so 3 becomes -3.
    for (const TwoChords& t : twoChords)
        AddSplitSet(std::string("b12") + t.letter, t.q1, t.q2, t.down == 7 ? 5 : -t.down);
    // One chord a measure, and half measures, by letter.
    const std::pair<char, char> oneBar[] = {{'D', 'T'}, {'6', 'D'}, {'8', 'F'}, {'E', 'B'}, {'B', 'Q'},
                                            {'9', 'I'}, {'5', 'M'}, {'2', 'N'}, {'7', 'S'}, {'C', 'U'},
                                            {'3', 'V'}, {'4', 'X'}, {'1', 'Z'}, {'A', 'G'}};
    // Each has one measure at shift 0, so the approach note of shape 0 is -1, just below its own
    // root.
    for (const auto& [letter, q] : oneBar)
        AddBassSet(std::string("b11") + letter, {{q, 0}});
    const std::pair<char, char> half[] = {{'8', 'T'}, {'6', 'D'}, {'D', 'B'}, {'B', 'Q'}, {'9', 'I'},
                                          {'4', 'M'}, {'5', 'N'}, {'7', 'S'}, {'C', 'U'}, {'3', 'V'},
                                          {'2', 'X'}, {'1', 'Z'}, {'A', 'G'}};
    // The same chord in both halves with no shift: 'T' gives 0, 7, 0, 4 and 0, 4, 0, 7.
    for (const auto& [letter, q] : half)
        AddSplitSet(std::string("bsH") + letter, q, q, 0);
}

// Times are in units of 1000 a beat, counted from the start of the pattern.
struct Hit {
    int start, length, velocity;
};

// Twelve bytes a hit: start time, 0 and velocity, then end time and two zeros. {1000, 900, 84}
// becomes 00 00 03 E8 00 54 00 00 07 6C 00 00. An end is written straight after its start, so
// times rise throughout only if a hit ends before the next begins, as the figures below do.
std::vector<uint8_t> RhythmBytes(std::vector<Hit> hits) {
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.start < b.start; });
    std::vector<uint8_t> bytes;
    // Big-endian, the order GetBigEndianTime reads, unlike the little-endian fields of the
    // library's index.
    auto big = [&bytes](int value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    };
    for (const Hit& h : hits) {
        big(h.start);
        bytes.push_back(0);
        bytes.push_back(static_cast<uint8_t>(h.velocity));
        big(h.start + h.length);
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

// Numbers are written out here instead of taken from the constants. CountPatterns starts at
// kPatternBase or kAltPatternBase and stops at a gap, so a new variant must take the next free
// number.
void AddBassRhythms() {
    Add("br14", 256, RhythmBytes({{0, 900, 100}, {1000, 900, 84}, {2000, 900, 92}, {3000, 900, 84}}));
    // The note at 3667 lies two thirds into the fourth beat, a swung eighth. The next two variants
    // move it to the third beat (2667) and the second (1667), and shorten the note before it to
    // 600 to make room.
    Add("br15", 256, RhythmBytes({{0, 900, 100}, {1000, 900, 84}, {2000, 900, 92}, {3000, 600, 84}, {3667, 300, 70}}));
    Add("br15", 257, RhythmBytes({{0, 900, 100}, {1000, 900, 84}, {2000, 600, 92}, {2667, 300, 70}, {3000, 900, 84}}));
    Add("br15", 258, RhythmBytes({{0, 900, 100}, {1000, 600, 84}, {1667, 300, 70}, {2000, 900, 92}, {3000, 900, 84}}));
    Add("bB14", 256, RhythmBytes({{0, 1400, 96}, {1500, 450, 76}, {2000, 1400, 88}, {3500, 450, 76}}));
    Add("bB15", 256, RhythmBytes({{0, 1400, 96}, {1500, 450, 76}, {2000, 900, 88}, {3000, 450, 76}, {3500, 450, 70}}));
    Add("bB15", 257, RhythmBytes({{0, 900, 96}, {1000, 900, 80}, {2000, 450, 88}, {2500, 450, 72}, {3000, 900, 80}}));
    Add("bB15", 258, RhythmBytes({{0, 900, 96}, {1000, 450, 80}, {1500, 450, 72}, {2000, 900, 88}, {3000, 900, 80}}));
    // The three types receive identical rhythms, so asking for any of them gives the same choice.
    for (const char* type : {"Lrh1", "Lrh2", "Lrh4"}) {
        Add(type, 1256, RhythmBytes({{0, 1400, 96}, {1500, 450, 80}, {2000, 1400, 90}, {3500, 450, 80}}));
        Add(type, 1257, RhythmBytes({{0, 900, 96}, {1500, 400, 80}, {2000, 900, 90}, {3000, 900, 84}}));
    }
}

// Six notes above the root: four chord tones stacked upward from the rotation's first, then the lowest two again an
// octave up.
std::vector<uint8_t> Voicing(char q, int block, int variant) {
    const Tones t = ToneOf(q);
    // A seventh of 12 is folded to 0 and the tension into one octave, leaving plain pitch classes.
    // For 'D' the list is 3, 10, 2, 7.
    std::vector<int> tones = {t.third, t.seventh % 12 == 0 ? 0 : t.seventh, t.tension % 12, t.fifth};
    // Block 1 replaces the tension with the root, and block 2 below replaces the fifth with the
    // note nine semitones above the root. Both go by list position, so they must come before the
    // rotation.
    if (block == 1)
        tones[2] = 0;
    if (block == 2)
        tones[3] = 9;
    // The variant picks which tone lies lowest: variant 1 turns 3, 10, 2, 7 into 10, 2, 7, 3.
    std::rotate(tones.begin(), tones.begin() + variant % 4, tones.end());
    // The lowest pitch allowed: 50, or 52 in block 3 and 48 in block 4, with 3 more from variant 4
    // on, so that later variants repeat the rotations in a higher position.
    const int base = 50 + (block >= 3 ? (block == 3 ? 2 : -2) : 0) + (variant >= 4 ? 3 : 0);
    std::vector<int> notes;
    int below = base;
    for (int tone : tones) {
        // Starts in the octave that holds the base and climbs until the tone clears the previous
        // note. Variant 1 of 'D' gives 58, 62, 67, 75. Since the limit moves one above each note,
        // a tone occurring twice is placed in two octaves instead of repeated.
        int n = base - base % 12 + tone % 12;
        while (n < below)
            n += 12;
        notes.push_back(n);
        below = n + 1;
    }
    // The lowest note is doubled at 70 in that example, which is not above 75, so it moves on to
    // 82.
    int fifth = notes[0] + 12;
    while (fifth <= notes[3])
        fifth += 12;
    // The second note doubled, raised above the fifth in the same way: 74 becomes 86. All six
    // notes therefore rise strictly, 58, 62, 67, 75, 82, 86.
    int sixth = notes[1] + 12;
    while (sixth <= fifth)
        sixth += 12;
    notes.push_back(fifth);
    notes.push_back(sixth);
    return std::vector<uint8_t>(notes.begin(), notes.end());
}

void AddVoicings() {
    for (const rhythm::ChordSuffix& s : rhythm::ChordSuffixTable) {
        const std::string type = std::string("chd") + s.code;
        // The five blocks follow one another without gaps: block 2, variant 1 has the number
        // kPatternBase + 2 * kVoicingBlock + 1.
        for (int block = 0; block < 5; ++block)
            for (int v = 0; v < rhythm::kVoicingBlock; ++v)
                Add(type, rhythm::kPatternBase + block * rhythm::kVoicingBlock + v, Voicing(s.code, block, v));
        // The half-measure voicing: a close one.
        Add(std::string("CH2") + s.code, rhythm::kHalfMeasureVoicing, Voicing(s.code, 0, 1));
    }
}

// A comping rhythm of several measures from a one-measure figure per measure.
std::vector<Hit> Repeat(const std::vector<std::vector<Hit>>& measures) {
    // Hits of a later measure are moved by whole measures, so figures are always written as if
    // they began at 0. An empty figure still takes up its measure.
    std::vector<Hit> hits;
    for (size_t m = 0; m < measures.size(); ++m)
        for (const Hit& h : measures[m])
            hits.push_back({h.start + static_cast<int>(m) * rhythm::kUnitsPerMeasure, h.length, h.velocity});
    return hits;
}

// Figures are one measure long and combined by name below. The last digit of a type is its number
// of measures, so every variant under it must list that many figures.
void AddPianoRhythms() {
    const std::vector<Hit> charleston = {{0, 400, 84}, {1500, 400, 76}};
    const std::vector<Hit> push = {{1500, 300, 80}, {3500, 400, 84}};
    const std::vector<Hit> halves = {{0, 900, 80}, {2000, 900, 76}};
    const std::vector<Hit> offbeats = {{500, 300, 76}, {2500, 300, 76}, {3000, 600, 82}};
    const std::vector<Hit> whole = {{0, 3800, 72}};
    const std::vector<Hit> ballad = {{0, 1900, 74}, {2000, 1900, 68}};
    const std::vector<Hit> stab = {{0, 300, 86}};
    const std::vector<Hit> stabs = {{0, 300, 86}, {2500, 300, 80}};
    const std::vector<Hit> bossa = {{0, 400, 80}, {1500, 400, 74}, {3000, 400, 78}};
    const std::vector<Hit> bossa2 = {{1000, 400, 76}, {2500, 400, 76}};
    const std::vector<Hit> none;
    // The outer list holds variants, the next one measures and the inner one hits. The variant's
    // place in the outer list is added to the base, so inserting one in the middle renumbers those
    // after it.
    auto add = [](const std::string& type, int base, const std::vector<std::vector<std::vector<Hit>>>& variants) {
        for (size_t v = 0; v < variants.size(); ++v)
            Add(type, base + static_cast<int>(v), RhythmBytes(Repeat(variants[v])));
    };
    add("prh1", 256, {{charleston}, {push}, {halves}, {offbeats}});
    add("prh2", 256, {{charleston, push}, {halves, charleston}, {offbeats, halves}});
    add("prh4", 256, {{charleston, push, charleston, halves}, {halves, charleston, offbeats, push}});
    add("prs1", 256, {{whole}, {ballad}});
    add("prs2", 256, {{whole, whole}, {ballad, ballad}});
    add("prs4", 256, {{ballad, whole, ballad, whole}});
    add("prf1", 256, {{stab}, {stabs}});
    add("prf2", 256, {{stab, stabs}, {stabs, stab}});
    add("prf4", 256, {{stab, stabs, stab, stabs}});
    // The same three types again under the second number range; the numbers alone keep them apart
    // from the swing figures above.
    add("prh1", 1256, {{bossa}, {bossa2}});
    add("prh2", 1256, {{bossa, bossa2}});
    add("prh4", 1256, {{bossa, bossa2, bossa, bossa2}});
    (void)none;
}

// Drum keys of the style library (mapped by the generator).
enum : uint8_t {
    kKick = 38,
    kSnare = 40,
    kPedalHat = 44,
    kTomHigh = 45,
    kTomMid = 48,
    kTomLow = 52,
    kCrash = 49,
    kRide = 54,
    kClave = 84
};

// A drum hit has a start but no length, so DrumBytes writes no end for it.
struct DrumHit {
    int start;
    uint8_t key, velocity;
};

// Six bytes a hit: time, key, velocity. Key 40 at 2667 with velocity 70 becomes 00 00 0A 6B 28 46.
std::vector<uint8_t> DrumBytes(std::vector<DrumHit> hits) {
    // Crash and fill are appended after the time keeping and have to be moved to their places. The
    // stable sort keeps hits of one moment in the order they were added, so the output is the same
    // on every run.
    std::stable_sort(hits.begin(), hits.end(), [](const DrumHit& a, const DrumHit& b) { return a.start < b.start; });
    std::vector<uint8_t> bytes;
    for (const DrumHit& h : hits) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(h.start) >> shift));
        bytes.push_back(h.key);
        bytes.push_back(h.velocity);
    }
    return bytes;
}

// One measure of time keeping: ride (with the swung skip notes unless straight), pedal hi-hat on 2 and 4, a soft
// bass drum on the beats.
std::vector<DrumHit> Keep(int measure, bool skips, uint8_t rideVelocity) {
    const int at = measure * rhythm::kUnitsPerMeasure;
    std::vector<DrumHit> hits;
    for (int beat = 0; beat < 4; ++beat) {
        // Beats count from 0, so odd ones are 2 and 4 and sound 10 louder. A ride velocity of 72
        // gives 72 and 82, with skip notes of 62 at 1667 and 3667.
        hits.push_back({at + beat * 1000, kRide, static_cast<uint8_t>(beat % 2 ? rideVelocity + 10 : rideVelocity)});
        hits.push_back({at + beat * 1000, kKick, 40});
        if (beat % 2)
            hits.push_back({at + beat * 1000, kPedalHat, 70});
        if (skips && beat % 2)
            hits.push_back({at + beat * 1000 + 667, kRide, static_cast<uint8_t>(rideVelocity - 10)});
    }
    return hits;
}

// Fills the second half of the measure, two snare notes and then a triplet down the toms. It is
// laid over Keep's hits and does not replace them.
std::vector<DrumHit> Fill(int measure) {
    const int at = measure * rhythm::kUnitsPerMeasure;
    return {{at + 2000, kSnare, 80},
            {at + 2667, kSnare, 70},
            {at + 3000, kTomHigh, 86},
            {at + 3333, kTomMid, 86},
            {at + 3667, kTomLow, 90}};
}

std::vector<DrumHit> Bossa(int measure) {
    const int at = measure * rhythm::kUnitsPerMeasure;
    std::vector<DrumHit> hits;
    for (int eighth = 0; eighth < 8; ++eighth)
        hits.push_back({at + eighth * 500, kPedalHat, static_cast<uint8_t>(eighth % 2 ? 56 : 72)});
    for (int start : {0, 1500, 2000, 3500})
        hits.push_back({at + start, kKick, 70});
    // The clave figure spans two measures: three strokes in even measures, two in odd ones. A
    // one-measure pattern holds only the three-stroke half.
    const bool first = measure % 2 == 0;
    for (int start : first ? std::vector<int>{0, 1500, 3000} : std::vector<int>{1000, 2500})
        hits.push_back({at + start, kClave, 80});
    return hits;
}

void AddDrums() {
    struct Speed {
        char letter;
        bool skips;
        uint8_t ride;
    };
    // The fast pattern leaves out the skip notes and plays the ride on the beats alone.
    for (const Speed s : {Speed{'s', true, 56}, Speed{'m', true, 72}, Speed{'f', false, 80}}) {
        for (int length : {1, 2, 4}) {
            const std::string type = std::string("dr") + s.letter + static_cast<char>('0' + length);
            // Variant 1 equals variant 0 with a crash added on the first beat.
            for (int v = 0; v < 2; ++v) {
                std::vector<DrumHit> hits;
                for (int m = 0; m < length; ++m) {
                    const std::vector<DrumHit> keep = Keep(m, s.skips, s.ride);
                    hits.insert(hits.end(), keep.begin(), keep.end());
                }
                if (v == 1)
                    hits.push_back({0, kCrash, 90});
                // Only the four-measure patterns end in a fill, in their last measure, index 3.
                if (length == 4) {
                    const std::vector<DrumHit> fill = Fill(3);
                    hits.insert(hits.end(), fill.begin(), fill.end());
                }
                Add(type, rhythm::kPatternBase + v, DrumBytes(hits));
            }
        }
    }
    for (int length : {1, 2, 4}) {
        std::vector<DrumHit> hits;
        for (int m = 0; m < length; ++m) {
            const std::vector<DrumHit> bossa = Bossa(m);
            hits.insert(hits.end(), bossa.begin(), bossa.end());
        }
        // The alternative feel has one variant per length and only the letter 'm'. It shares the
        // type with the medium patterns above and is told apart by its number base.
        Add(std::string("drm") + static_cast<char>('0' + length), rhythm::kAltPatternBase, DrumBytes(hits));
    }
}

} // namespace

// Exit code 2 is a wrong call, 1 a failed output stream, 0 success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scv_make_style_library FOLDER\n");
        return 2;
    }
    // The folder must exist already, since opening a stream creates no directories.
    const std::string folder = std::string(argv[1]) + "/";
    AddBassSets();
    AddBassRhythms();
    AddVoicings();
    AddPianoRhythms();
    AddDrums();
    // Comes after all the Add functions, because the number of resources fixes where the data
    // begins.
    const std::vector<uint8_t> bytes = rhythm::WriteStyleLibrary(resources);
    // Binary mode keeps bytes equal to a newline from being translated, which would shift every
    // later offset on some platforms.
    std::ofstream library(folder + "demo.srl", std::ios::binary);
    library.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream map(folder + "chordmap.txt");
    map << "# The chord suffixes the rhythm-section generator reads, and their quality codes.\n";
    // The suffix of a plain major chord is empty and would leave its line without a first word, so
    // "(major)" stands in for it.
    for (const rhythm::ChordSuffix& s : rhythm::ChordSuffixTable)
        map << (*s.suffix ? s.suffix : "(major)") << ' ' << s.code << '\n';
    return library && map ? 0 : 1;
}
