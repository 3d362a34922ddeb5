// Chord texts read into roots and quality codes.

#include "RhythmTestSupport.h"

#include "rhythmsection/ChordList.h"

#include <iterator>
#include <set>

using namespace rhythm;

namespace {

using ChordListTest = RhythmTest;

TEST_F(ChordListTest, EachMeasureTextGivesItsChordsRootsAndQualities) {
    struct Case {
        const char* text;
        int count, root1;
        char quality1;
        int root2;
        char quality2;
        bool error;
    };
    // Roots count semitones above C, so Bb is 10, and they wrap: Cb is 11 and B# is 0. A letter
    // that is no note gives 12 and an unknown suffix 'x', and either one marks the measure as an
    // error. The two are read separately: Xm keeps the quality '2' and Fmaj7 the root 5. A third
    // chord in a measure is ignored. C7b9b13x passes because the six characters compared, 7b9b13,
    // already match.
    const Case cases[] = {
        {"Bb7", 1, 10, 'G', kNoRoot, 'x', false},     {"bb7", 1, 10, 'G', kNoRoot, 'x', false},
        {"B7", 1, 11, 'G', kNoRoot, 'x', false},      {"Cm7 F7", 2, 0, 'D', 5, 'G', false},
        {"  Dm7", 1, 2, 'D', kNoRoot, 'x', false},    {"Dm7   G7  F", 2, 2, 'D', 7, 'G', false},
        {"F", 1, 5, '1', kNoRoot, 'x', false},        {"Fm", 1, 5, '2', kNoRoot, 'x', false},
        {"FM7", 1, 5, 'T', kNoRoot, 'x', false},      {"Fmaj7", 1, 5, 'x', kNoRoot, 'x', true},
        {"C7b9b13x", 1, 0, 'C', kNoRoot, 'x', false}, {"H7", 1, 12, 'G', kNoRoot, 'x', true},
        {"", 1, 12, 'x', kNoRoot, 'x', true},         {"F#m7b5 B7b9", 2, 6, 'S', 11, 'H', false},
        {"Cb B#", 2, 11, '1', 0, '1', false},         {"E7 Xm", 2, 4, 'G', 12, '2', true},
    };
    GeneratorState& g = Generator();
    g.MeasureCount = static_cast<uint16_t>(std::size(cases));
    // Measures are numbered from 1, so case i belongs to entry i + 1 of each array.
    for (size_t i = 0; i < std::size(cases); ++i)
        g.ChordText[i + 1] = cases[i].text;
    ParseChordList();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TMeasureInfo& m = g.Measures[i + 1];
        EXPECT_EQ(m.ChordCount, c.count) << c.text;
        EXPECT_EQ(m.Root1, c.root1) << c.text;
        EXPECT_EQ(m.Quality1, c.quality1) << c.text;
        EXPECT_EQ(m.Root2, c.root2) << c.text;
        EXPECT_EQ(m.Quality2, c.quality2) << c.text;
        EXPECT_EQ(g.ErrorFlags[i + 1] != 0, c.error) << c.text;
    }
    EXPECT_TRUE(HasChordErrors());
}

TEST_F(ChordListTest, OnlyTheMeasuresOfTheSongAreSearchedForErrors) {
    GeneratorState& g = Generator();
    g.MeasureCount = 2;
    g.ChordText[1] = "C";
    g.ChordText[2] = "G7";
    g.ChordText[3] = "Q";
    ParseChordList();
    EXPECT_FALSE(HasChordErrors());
    // The flag is set by hand, so HasChordErrors itself must stop at MeasureCount, whatever the
    // parser left in the entries beyond it. Raising the count to 3 then makes the same flag count
    // without another parse.
    g.ErrorFlags[3] = 1;
    EXPECT_FALSE(HasChordErrors());
    g.MeasureCount = 3;
    EXPECT_TRUE(HasChordErrors());
}

TEST_F(ChordListTest, EverySuffixOfTheVocabularyHasItsOwnCode) {
    std::set<char> codes;
    for (const ChordSuffix& s : ChordSuffixTable) {
        EXPECT_EQ(ChordQualityCode(s.suffix), s.code) << s.suffix;
        codes.insert(s.code);
    }
    // The set drops duplicates, so the sizes agree only if no two suffixes share a code.
    EXPECT_EQ(codes.size(), std::size(ChordSuffixTable));
    // Six characters are compared: "m7b5xy" is no suffix of the vocabulary.
    EXPECT_EQ(ChordQualityCode("m7b5xyz"), 'x');
    // A lone M is unknown, although FM7 and a bare F both have a quality.
    EXPECT_EQ(ChordQualityCode("M"), 'x');
}

} // namespace
