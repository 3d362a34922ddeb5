/*
 * Walks the measures in order and cuts them into groups, judging each by the root movement between
 * chords and the class of their quality codes. AnalyseProgression tries a four-measure cadence
 * first, then a pair, then a single measure, and falls back to a split measure; the Mark functions
 * write the group fields and resource names into the shared measures of Generator(). The tests are
 * not purely reads: TwoBarStrength and IsOneBarGroup may rewrite a quality, and IsOneBarGroup also
 * stores a bass name that MarkOneBarGroup relies on, so each test must run before its marking.
 */
#include "rhythmsection/ProgressionAnalysis.h"

#include "rhythmsection/GeneratorState.h"
#include "rhythmsection/RuntimeUtils.h"

#include <cstring>

namespace rhythm {

namespace {

// The null character needs its own check, because strchr finds the terminator of codes and would
// report a match for an empty quality.
bool In(char q, const char* codes) {
    return q != '\0' && std::strchr(codes, q) != nullptr;
}

using ClassTest = bool (*)(char);

// The class of one quality code.
template <char code> bool Is(char q) {
    // A template rather than a parameter, so that a single code has a plain function address and
    // fits the tables beside the In... tests.
    return q == code;
}

constexpr ClassTest IsHalfDiminished = Is<'S'>;

// Returns a reference into the shared state, so changes last beyond the call. Nothing is checked
// here: callers compare a with MeasureCount first, and measures count from 1.
TMeasureInfo& M(int a) {
    return Generator().Measures[static_cast<size_t>(a)];
}

struct FourBarRow {
    ClassTest first, second, third, fourth;
    char letter;
};

const FourBarRow kFourBarRows[] = {
    {InMinorSeventh, InPlainDominant, InMajor, InMajor, '1'},
    {IsHalfDiminished, InPlainDominant, InMinorTonic, InMinorTonic, '2'},
    {InMinorSeventh, InFlatFiveDominant, InMajor, InMajor, '3'},
    {InMinorSeventh, InAugmentedDominant, InMajor, InMajor, '4'},
    {IsHalfDiminished, InFlatFiveDominant, InMinorTonic, InMinorTonic, '5'},
    {IsHalfDiminished, InAugmentedDominant, InMinorTonic, InMinorTonic, '6'},
    {InMinorSeventh, InPlainDominant, InMinorMajor, InMinorMajor, '7'},
    {InMinorSeventh, InFlatFiveDominant, InMinorMajor, InMinorMajor, '8'},
    {InMinorSeventh, InAugmentedDominant, InMinorMajor, InMinorMajor, '9'},
};

// Reads measures a to a + 3, so the caller must know they exist. The third and fourth chords are
// tested separately: they need the same class, not the same code, so '1' followed by 'R' still
// counts as major twice.
const FourBarRow* FourBarMatch(int a) {
    for (const FourBarRow& row : kFourBarRows)
        if (row.first(M(a).Quality1) && row.second(M(a + 1).Quality1) && row.third(M(a + 2).Quality1) &&
            row.fourth(M(a + 3).Quality1))
            return &row;
    return nullptr;
}

bool Any(char) {
    return true;
}

// A row of the two-measure letters: Q1, Q2 (Any when not looked at) and N1.
struct PairRow {
    ClassTest q1, q2, n1;
    char letter;
};

// The first matching row gives the letter. Rows with Any in the middle serve pairs whose first
// measure has one chord; the others also look at its second chord. Root movement is not checked
// here, since TwoBarStrength has done so already.
const PairRow kTwoBarRows[] = {
    {InMinorSeventh, Any, InPlainDominant, '3'},
    {InMinorSeventh, Any, InFlatFiveDominant, 'P'},
    {InMinorSeventh, Any, InAugmentedDominant, 'Q'},
    {IsHalfDiminished, Any, InPlainDominant, '6'},
    {IsHalfDiminished, Any, InFlatFiveDominant, 'H'},
    {IsHalfDiminished, Any, InAugmentedDominant, 'O'},
    {InMinorSeventh, InPlainDominant, InMajor, '2'},
    {InMinorSeventh, InFlatFiveDominant, InMajor, 'D'},
    {InMinorSeventh, InAugmentedDominant, InMajor, 'E'},
    {IsHalfDiminished, InPlainDominant, InMinor, '5'},
    {IsHalfDiminished, InFlatFiveDominant, InMinor, 'F'},
    {IsHalfDiminished, InAugmentedDominant, InMinor, 'G'},
    {InMinorSeventh, InPlainDominant, InMinorMajor, 'T'},
    {InMinorSeventh, InFlatFiveDominant, InMinorMajor, 'Z'},
    {InMinorSeventh, InAugmentedDominant, InMinorMajor, 'J'},
    {InDominant, Any, InDominant, '1'},
    {InPlainDominant, Any, InMajor, '9'},
    {InAugmentedDominant, Any, InMajor, 'A'},
    {InFlatFiveDominant, Any, InMajor, 'B'},
    {InPlainDominant, Any, InMinorMajor, 'V'},
    {InAugmentedDominant, Any, InMinorMajor, 'W'},
    {InFlatFiveDominant, Any, InMinorMajor, 'Y'},
    {InPlainDominant, Any, InMinor, 'C'},
    {InFlatFiveDominant, Any, InMinor, 'R'},
    {InAugmentedDominant, Any, InMinor, 'S'},
    {Is<'F'>, Any, Is<'F'>, '7'},
    {Is<'D'>, Any, Is<'D'>, '4'},
    {InMajor, Any, InMajor, '8'},
};

// The one-chord pairs a fifth apart: the strong ones (3), then the weaker ones (2).
struct Pair {
    ClassTest q1, n1;
};

const Pair kStrongFifths[] = {
    {InMinorSeventh, InPlainDominant},      {InMinorSeventh, InFlatFiveDominant},
    {InMinorSeventh, InAugmentedDominant},  {IsHalfDiminished, InPlainDominant},
    {IsHalfDiminished, InFlatFiveDominant}, {IsHalfDiminished, InAugmentedDominant},
};

// These rows start from a dominant, while the strong ones start from 'D', 'F' or 'S', so no pair
// can match both tables.
const Pair kWeakFifths[] = {
    {InDominant, InDominant},           {InPlainDominant, InMajor},      {InAugmentedDominant, InMajor},
    {InFlatFiveDominant, InMajor},      {InPlainDominant, InMinorMajor}, {InAugmentedDominant, InMinorMajor},
    {InFlatFiveDominant, InMinorMajor}, {InPlainDominant, InMinor},      {InFlatFiveDominant, InMinor},
    {InAugmentedDominant, InMinor},
};

struct TripleRow {
    ClassTest q1, q2, n1;
};

const TripleRow kTwoChordPairs[] = {
    {InMinorSeventh, InPlainDominant, InMajor},          {InMinorSeventh, InFlatFiveDominant, InMajor},
    {InMinorSeventh, InAugmentedDominant, InMajor},      {IsHalfDiminished, InPlainDominant, InMinor},
    {IsHalfDiminished, InFlatFiveDominant, InMinor},     {IsHalfDiminished, InAugmentedDominant, InMinor},
    {InMinorSeventh, InPlainDominant, InMinorMajor},     {InMinorSeventh, InFlatFiveDominant, InMinorMajor},
    {InMinorSeventh, InAugmentedDominant, InMinorMajor},
};

bool DominantOrMajor(char q) {
    return InDominant(q) || InMajor(q);
}

// The two-chord measures of one-measure groups, by the root movement g between their chords.
struct OneBarRow {
    int g;
    ClassTest q1, q2;
    char letter;
    bool flatNine; // a plain seventh after a half-diminished chord becomes a seventh with flat nine
};

// The number is IntervalDown of the two roots: 1 is a semitone down, 3 a minor third down, 7 a
// fifth down. Roots 2 then 7 with qualities 'D' and 'G' give 7 and the letter '9'.
const OneBarRow kOneBarRows[] = {
    {0, InMinor, Is<'X'>, '7', false},
    {0, Is<'V'>, Is<'M'>, '8', false},
    {1, InMinor, InDominant, '6', false},
    {1, InDominant, InMajor, '1', false},
    {1, InDominant, InMinorMajor, 'F', false},
    {1, DominantOrMajor, Is<'U'>, '3', false},
    {3, DominantOrMajor, InDominant, '2', false},
    {3, InDominant, InMinor, '5', false},
    {7, InMinorSeventh, InDominant, '9', false},
    {7, IsHalfDiminished, InPlainDominant, 'A', true},
    {7, InDominant, InDominant, '4', false},
    {7, InPlainDominant, InMajor, 'C', false},
    {7, InMinor, InMinor, 'B', false},
    {7, InAugmentedDominant, InMajor, 'D', false},
    {7, InFlatFiveDominant, InMajor, 'E', false},
    {7, InPlainDominant, InMinorMajor, 'G', false},
    {7, InAugmentedDominant, InMinorMajor, 'H', false},
    {7, InFlatFiveDominant, InMinorMajor, 'J', false},
};

// The bass letters of one-chord measures ("b11") and of half measures ("bsH").
struct SingleLetters {
    const char* codes;
    char oneBar, half;
};

const SingleLetters kSingleLetters[] = {
    {"1RTY", 'D', '8'}, {"2D", '6', '6'}, {"F", '8', '6'}, {"B", 'E', 'D'},       {"EQW", 'B', 'B'},
    {"IOP", '9', '9'},  {"M", '5', '4'},  {"N", '2', '5'}, {"S", '7', '7'},       {"U", 'C', 'C'},
    {"V", '3', '3'},    {"X", '4', '2'},  {"Z", '1', '1'}, {"ACGHJKL", 'A', 'A'},
};

// The code lists do not overlap, so row order does not matter. A code found in none of them yields
// kQualityError, which then ends the resource name.
char SingleLetter(char q, bool half) {
    for (const SingleLetters& s : kSingleLetters)
        if (In(q, s.codes))
            return half ? s.half : s.oneBar;
    return kQualityError;
}

// The std::string is needed: adding a char to a bare literal would move the pointer instead of
// appending. 'D' gives "chdD".
std::string Voicing(char q) {
    return std::string("chd") + q;
}

} // namespace

bool InMinorSeventh(char q) {
    return In(q, "DF");
}
// This list is the union of the plain, flat-five and augmented dominants below; a code added to
// one of them must be added here too.
bool InDominant(char q) {
    return In(q, "ACEGHIJKLOPQW");
}
bool InPlainDominant(char q) {
    return In(q, "ACGHJKL");
}
bool InFlatFiveDominant(char q) {
    return In(q, "EQW");
}
bool InAugmentedDominant(char q) {
    return In(q, "IOP");
}
bool InMajor(char q) {
    return In(q, "1RTY");
}
bool InMinor(char q) {
    return In(q, "2DFN");
}
bool InMinorMajor(char q) {
    return In(q, "B");
}
// The minor codes plus 'B', so a four-measure cadence from a half-diminished chord may end on
// either kind of minor.
bool InMinorTonic(char q) {
    return In(q, "2BDFN");
}

// One correction by 12 is enough only for roots from 0 to 11. From 2 to 7 the difference is -5,
// which becomes 7.
int IntervalDown(int x, int y) {
    return x >= y ? x - y : x - y + 12;
}

bool IsFourBarCadence(int a) {
    const GeneratorState& g = Generator();
    // The range test comes first so that no measure past the end is read: with 8 measures, 5 is
    // the last possible start.
    if (a + 3 > g.MeasureCount || M(a).Grouped)
        return false;
    for (int k = 0; k < 4; ++k)
        if (M(a + k).ChordCount != 1)
            return false;
    // Two falls of a fifth and then a held root, for example roots 2, 7, 0, 0.
    return IntervalDown(M(a).Root1, M(a + 1).Root1) == 7 && IntervalDown(M(a + 1).Root1, M(a + 2).Root1) == 7 &&
           IntervalDown(M(a + 2).Root1, M(a + 3).Root1) == 0 && FourBarMatch(a) != nullptr;
}

std::optional<int> TwoBarStrength(int a) {
    const GeneratorState& g = Generator();
    // Only the second measure must hold a single chord; the first may hold two. The range test
    // also lets AnalyseProgression ask about a + 1 at the very end and get none.
    if (a + 1 > g.MeasureCount || M(a).Grouped || M(a + 1).ChordCount != 1)
        return std::nullopt;
    TMeasureInfo& m = M(a);
    TMeasureInfo& next = M(a + 1);
    const char q1 = m.Quality1, q2 = m.Quality2;
    if (m.ChordCount == 1) {
        const int movement = IntervalDown(m.Root1, next.Root1);
        // On an unchanged root only 'F' to 'F', 'D' to 'D' or major to major make a pair, and the
        // weakest one, so a stronger pair starting one measure later wins.
        if (movement == 0) {
            const char n1 = next.Quality1;
            if ((q1 == 'F' && n1 == 'F') || (q1 == 'D' && n1 == 'D') || (InMajor(q1) && InMajor(n1)))
                return 1;
            return std::nullopt;
        }
        if (movement != 7)
            return std::nullopt;
        for (const Pair& p : kStrongFifths)
            if (p.q1(q1) && p.n1(next.Quality1)) {
                // After a half-diminished chord a 'G' becomes 'H'. Both are plain dominants, so
                // the bass letter stays the same, but the voicing name built later changes to
                // "chdH".
                if (q1 == 'S' && InPlainDominant(next.Quality1) && next.Quality1 == 'G')
                    next.Quality1 = 'H';
                return 3;
            }
        for (const Pair& p : kWeakFifths)
            if (p.q1(q1) && p.n1(next.Quality1))
                return 2;
        return std::nullopt;
    }
    // With two chords the movement is measured from the second one, the chord that leads into the
    // next measure.
    if (IntervalDown(m.Root2, next.Root1) != 7)
        return std::nullopt;
    for (const TripleRow& row : kTwoChordPairs)
        if (row.q1(q1) && row.q2(q2) && row.n1(next.Quality1))
            return 3;
    return std::nullopt;
}

bool IsOneBarGroup(int a) {
    TMeasureInfo& m = M(a);
    if (m.Grouped)
        return false;
    if (m.ChordCount == 1)
        return true;
    const int g = IntervalDown(m.Root1, m.Root2);
    for (const OneBarRow& row : kOneBarRows)
        if (row.g == g && row.q1(m.Quality1) && row.q2(m.Quality2)) {
            if (row.flatNine && m.Quality2 == 'G')
                m.Quality2 = 'H';
            // Stored here because the matching row is known only here; MarkOneBarGroup leaves
            // BassSet1 alone for two chords.
            m.BassSet1 = std::string("b12") + row.letter;
            return true;
        }
    return false;
}

// Expects IsFourBarCadence(a) to have held. The kind and the bass name go only on the first
// measure, while each of the four gets its own voicing.
void MarkFourBarCadence(int a) {
    const FourBarRow* row = FourBarMatch(a);
    M(a).GroupStart = 1;
    M(a).GroupKind = kFourBarGroup;
    for (int k = 0; k < 4; ++k) {
        TMeasureInfo& m = M(a + k);
        if (k > 0)
            m.GroupStart = 0;
        m.Grouped = 1;
        m.PianoVoicing1 = Voicing(m.Quality1);
    }
    if (row)
        M(a).BassSet1 = std::string("bs4") + row->letter;
    PassValue(a);
}

void MarkTwoBarGroup(int a) {
    TMeasureInfo& m = M(a);
    TMeasureInfo& next = M(a + 1);
    m.GroupStart = 1;
    m.GroupKind = kTwoBarGroup;
    m.Grouped = 1;
    next.GroupStart = 0;
    // Marking the second measure as grouped keeps the main loop from starting another group on it.
    next.Grouped = 1;
    for (const PairRow& row : kTwoBarRows)
        if (row.q1(m.Quality1) && row.q2(m.Quality2) && row.n1(next.Quality1)) {
            m.BassSet1 = std::string("bs2") + row.letter;
            break;
        }
    m.PianoVoicing1 = Voicing(m.Quality1);
    if (m.ChordCount == 2)
        m.PianoVoicing2 = Voicing(m.Quality2);
    next.PianoVoicing1 = Voicing(next.Quality1);
    PassValue(a);
}

void MarkOneBarGroup(int a) {
    TMeasureInfo& m = M(a);
    m.GroupStart = 1;
    m.Grouped = 1;
    m.GroupKind = kOneBarGroup;
    m.PianoVoicing1 = Voicing(m.Quality1);
    // One chord takes its bass name from its quality; two chords keep the "b12" name set by
    // IsOneBarGroup.
    if (m.ChordCount == 1)
        m.BassSet1 = std::string("b11") + SingleLetter(m.Quality1, false);
    else
        m.PianoVoicing2 = Voicing(m.Quality2);
    PassValue(a);
}

void MarkSplitMeasure(int a) {
    TMeasureInfo& m = M(a);
    // Measures already inside a group also end up here, because the earlier tests refuse them;
    // returning keeps their group intact.
    if (m.Grouped)
        return;
    m.GroupStart = 1;
    m.Grouped = 1;
    m.GroupKind = kSplitMeasure;
    // Each half gets its own bass name, since no table row joins the two chords.
    m.BassSet1 = std::string("bsH") + SingleLetter(m.Quality1, true);
    m.BassSet2 = std::string("bsH") + SingleLetter(m.Quality2, true);
    m.PianoVoicing1 = Voicing(m.Quality1);
    m.PianoVoicing2 = Voicing(m.Quality2);
    PassValue(a);
}

void AnalyseProgression() {
    const GeneratorState& g = Generator();
    for (int a = 1; a <= g.MeasureCount; ++a) {
        if (IsFourBarCadence(a)) {
            MarkFourBarCadence(a);
        } else if (const std::optional<int> s1 = TwoBarStrength(a)) {
            // Looks one measure ahead before settling. With roots 9, 2, 7 and qualities 'G', 'D',
            // 'G', the first pair scores 2 and the second 3, so the first measure stands alone and
            // the next two form the pair. A tie keeps the earlier pair.
            const std::optional<int> s2 = TwoBarStrength(a + 1);
            if (s2 && *s1 < *s2) {
                MarkTwoBarGroup(a + 1);
                // Measure a has one chord here: a two-chord pair scores 3, which nothing exceeds.
                // MarkOneBarGroup can therefore name its bass without IsOneBarGroup having run.
                MarkOneBarGroup(a);
            } else {
                MarkTwoBarGroup(a);
            }
        } else if (IsOneBarGroup(a)) {
            MarkOneBarGroup(a);
        } else {
            MarkSplitMeasure(a);
        }
    }
}

} // namespace rhythm
