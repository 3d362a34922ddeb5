// Progressions cut into groups, and the style resource types each group asks for.

#include "RhythmTestSupport.h"

#include "rhythmsection/ChordList.h"
#include "rhythmsection/ProgressionAnalysis.h"

using namespace rhythm;

namespace {

class ProgressionAnalysisTest : public RhythmTest {
protected:
    // Runs the analysis on one progression and returns its measure records as text. It's called
    // repeatedly on the same generator, so records and error flags are cleared first. The count
    // must be set before SetPlayRange, which derives the chorus from it, and the chords must be
    // parsed before they are grouped.
    std::string Analyse(const std::vector<std::string>& measures) {
        GeneratorState& g = Generator();
        ResetMeasureInfo();
        g.ErrorFlags.fill(0);
        g.MeasureCount = static_cast<uint16_t>(measures.size());
        // Measures count from 1 in the generator, so the first text goes to entry 1.
        for (size_t i = 0; i < measures.size(); ++i)
            g.ChordText[i + 1] = measures[i];
        SetPlayRange();
        ParseChordList();
        // EXPECT rather than ASSERT, because Google Test's ASSERT macros return without a value
        // and can't be used in a function that returns a string.
        EXPECT_FALSE(HasChordErrors());
        AnalyseProgression();
        return DumpMeasures(static_cast<int>(measures.size()));
    }
};

// In the expected text, a group's first measure has start 1 and carries the bass type. The
// measures it also covers show kind 4, start 0 and a bass of xxxx, but keep their own piano type.
// Kind 3 opens four measures, kind 2 a pair, kind 1 stands alone, and kind 0 is a measure split
// into two halves with a bass type each. "Dm7 G7" in one measure shows that two piano types can
// share one bass type.
TEST_F(ProgressionAnalysisTest, ProgressionsFormTheirGroups) {
    struct Case {
        std::vector<std::string> chords;
        const char* expected;
    };
    const Case cases[] = {
        {{"Dm7", "G7", "CM7", "CM7"},
         "1: kind 3 start 1 bass bs41 xxxx piano chdD xxxx\n2: kind 4 start 0 bass xxxx xxxx piano chdG xxxx\n"
         "3: kind 4 start 0 bass xxxx xxxx piano chdT xxxx\n4: kind 4 start 0 bass xxxx xxxx piano chdT xxxx\n"},
        // The four-measure test rewrites nothing: the G stays G.
        {{"Dm7b5", "G7", "Cm", "Cm"},
         "1: kind 3 start 1 bass bs42 xxxx piano chdS xxxx\n2: kind 4 start 0 bass xxxx xxxx piano chdG xxxx\n"
         "3: kind 4 start 0 bass xxxx xxxx piano chd2 xxxx\n4: kind 4 start 0 bass xxxx xxxx piano chd2 xxxx\n"},
        // The last root differs: a pair whose seventh after the half-diminished chord takes the flat nine.
        {{"Dm7b5", "G7", "Cm", "E7"},
         "1: kind 2 start 1 bass bs26 xxxx piano chdS xxxx\n2: kind 4 start 0 bass xxxx xxxx piano chdH xxxx\n"
         "3: kind 1 start 1 bass b116 xxxx piano chd2 xxxx\n4: kind 1 start 1 bass b11A xxxx piano chdG xxxx\n"},
        // The stronger pair wins: F7 stands alone.
        {{"F7", "Bbm7", "Eb7"},
         "1: kind 1 start 1 bass b11A xxxx piano chdG xxxx\n2: kind 2 start 1 bass bs23 xxxx piano chdD xxxx\n"
         "3: kind 4 start 0 bass xxxx xxxx piano chdG xxxx\n"},
        {{"C7 C7"}, "1: kind 0 start 1 bass bsHA bsHA piano chdG chdG\n"},
        {{"Dm7 G7", "CM7"},
         "1: kind 2 start 1 bass bs22 xxxx piano chdD chdG\n2: kind 4 start 0 bass xxxx xxxx piano chdT xxxx\n"},
        {{"Dm7 G7"}, "1: kind 1 start 1 bass b129 xxxx piano chdD chdG\n"},
        {{"Bm7b5 E7"}, "1: kind 1 start 1 bass b12A xxxx piano chdS chdH\n"},
        {{"C", "C6"},
         "1: kind 2 start 1 bass bs28 xxxx piano chd1 xxxx\n2: kind 4 start 0 bass xxxx xxxx piano chdR xxxx\n"},
        {{"C", "Am", "F", "G7", "C"},
         "1: kind 1 start 1 bass b11D xxxx piano chd1 xxxx\n2: kind 1 start 1 bass b116 xxxx piano chd2 xxxx\n"
         "3: kind 1 start 1 bass b11D xxxx piano chd1 xxxx\n4: kind 2 start 1 bass bs29 xxxx piano chdG xxxx\n"
         "5: kind 4 start 0 bass xxxx xxxx piano chd1 xxxx\n"},
        // The last measure never starts a pair.
        {{"Em7", "A7"},
         "1: kind 2 start 1 bass bs23 xxxx piano chdD xxxx\n2: kind 4 start 0 bass xxxx xxxx piano chdG xxxx\n"},
        {{"A7", "Em7"},
         "1: kind 1 start 1 bass b11A xxxx piano chdG xxxx\n2: kind 1 start 1 bass b116 xxxx piano chdD xxxx\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Analyse(c.chords), c.expected) << c.chords[0] << " ...";
}

// The result is the first root minus the second, wrapped into 0 to 11. From 2 to 7 is -5, which
// wraps to 7, and 7 to 0 gives 7 as well: both are falling fifths. From 0 to 11 is one semitone
// down, not eleven up.
TEST_F(ProgressionAnalysisTest, RootMovementCountsDownward) {
    EXPECT_EQ(IntervalDown(2, 7), 7);
    EXPECT_EQ(IntervalDown(7, 0), 7);
    EXPECT_EQ(IntervalDown(5, 5), 0);
    EXPECT_EQ(IntervalDown(0, 11), 1);
}

} // namespace
