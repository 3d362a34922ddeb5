/*
 * Turns each measure's chord text into root pitch classes and quality codes in the generator's
 * shared state. ParseChordList separates up to two words per measure and ParseMeasureChords splits
 * and looks up each one. A chord that fails either lookup raises the measure's error flag, which
 * HasChordErrors reads after parsing.
 */
#include "rhythmsection/ChordList.h"

#include "rhythmsection/GeneratorState.h"

namespace rhythm {

// Matching is exact and case-sensitive, so "m7" and "M7" are different chords, and the empty
// suffix is an entry of its own. An entry longer than kSuffixCompared could never match, because
// the text is cut to that length first.
const ChordSuffix ChordSuffixTable[28] = {
    {"7", 'G'},     {"7s", 'A'},    {"7b9", 'H'},   {"7#9", 'J'}, {"7#11", 'K'}, {"7b9b13", 'C'}, {"7#9b13", 'L'},
    {"7b5", 'Q'},   {"7b5#9", 'E'}, {"7b5b9", 'W'}, {"7+", 'I'},  {"7+b9", 'O'}, {"7+#9", 'P'},   {"", '1'},
    {"m", '2'},     {"m6", 'N'},    {"m7", 'D'},    {"m7s", 'F'}, {"m7b5", 'S'}, {"m7+", 'Z'},    {"m7/7", 'X'},
    {"m7/b7", 'V'}, {"m7/6", 'M'},  {"7d", 'U'},    {"mM7", 'B'}, {"6", 'R'},    {"M7", 'T'},     {"M7#11", 'Y'},
};

namespace {

struct Root {
    const char* name;
    int pitchClass;
};

// Both spellings of a pitch share a number, and B# and Cb wrap to 0 and 11, so results stay within
// 0 to 11.
constexpr Root kRoots[] = {{"C", 0},  {"B#", 0}, {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
                           {"E", 4},  {"Fb", 4}, {"E#", 5}, {"F", 5},   {"F#", 6},  {"Gb", 6}, {"G", 7},
                           {"G#", 8}, {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}, {"Cb", 11}};

// An empty chord reads as a text that neither table knows.
constexpr std::string_view kUnreadable = "xx";

void ReadChord(std::string_view chord, int16_t& root, char& quality, uint8_t& errorFlag) {
    std::string rootText, suffix;
    SplitChord(chord, rootText, suffix);
    root = static_cast<int16_t>(RootPitchClass(rootText));
    quality = ChordQualityCode(suffix);
    // The flag is only raised, so a good second chord cannot hide a bad first one.
    if (root == kRootError || quality == kQualityError)
        errorFlag = 1;
}

} // namespace

std::string TrimLeading(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string CutAtSpace(std::string_view text) {
    return std::string(text.substr(0, text.find(' ')));
}

std::string UpcaseFirst(std::string_view text) {
    std::string s(text);
    // Only the first letter changes: "bb" must become "Bb", as a capital second letter would match
    // no root.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

void SplitChord(std::string_view chord, std::string& root, std::string& suffix) {
    // Only the second character decides: "Bb7" gives "Bb" and "7", "C7b9" gives "C" and "7b9". An
    // empty chord gives two empty parts.
    const size_t rootLength = chord.size() >= 2 && (chord[1] == 'b' || chord[1] == '#') ? 2 : 1;
    root = std::string(chord.substr(0, rootLength));
    suffix = chord.size() > rootLength ? std::string(chord.substr(rootLength)) : std::string();
}

int RootPitchClass(std::string_view root) {
    const std::string name = UpcaseFirst(root);
    for (const Root& r : kRoots)
        if (name == r.name)
            return r.pitchClass;
    return kRootError;
}

char ChordQualityCode(std::string_view suffix) {
    const std::string_view compared = suffix.substr(0, kSuffixCompared);
    for (const ChordSuffix& s : ChordSuffixTable)
        if (compared == s.suffix)
            return s.code;
    return kQualityError;
}

void ParseMeasureChords(std::string_view first, std::string_view second, int measure) {
    GeneratorState& g = Generator();
    TMeasureInfo& info = g.Measures[static_cast<size_t>(measure)];
    // Analysis records count from the first chorus measure, flags from the start of the song:
    // after a 4-measure intro, measure 3 uses flag 7.
    uint8_t& flag = g.ErrorFlags[static_cast<size_t>(g.IntroMeasures + measure)];
    // With one chord, Root2 and Quality2 are not written, so they mean something only when
    // ChordCount is 2.
    info.ChordCount = second.empty() ? 1 : 2;
    ReadChord(first.empty() ? kUnreadable : first, info.Root1, info.Quality1, flag);
    if (!second.empty())
        ReadChord(second, info.Root2, info.Quality2, flag);
}

void ParseChordList() {
    GeneratorState& g = Generator();
    for (int m = 1; m <= g.MeasureCount && m <= kMaxMeasures; ++m) {
        const std::string t = TrimLeading(g.ChordText[static_cast<size_t>(m)]);
        std::string first = t, second;
        // "C7  F7 G7" yields C7 and F7, and the third word is dropped. A trailing space leaves the
        // second chord empty, so the measure counts one.
        if (const size_t p = t.find(' '); p != std::string::npos) {
            first = t.substr(0, p);
            second = CutAtSpace(TrimLeading(std::string_view(t).substr(p + 1)));
        }
        ParseMeasureChords(CutAtSpace(first), second, m);
    }
}

bool HasChordErrors() {
    const GeneratorState& g = Generator();
    const int last = g.IntroMeasures + g.MeasureCount + g.EndingMeasures;
    for (int m = 1; m <= last && m <= kMaxMeasures; ++m)
        if (g.ErrorFlags[static_cast<size_t>(m)])
            return true;
    return false;
}

} // namespace rhythm
