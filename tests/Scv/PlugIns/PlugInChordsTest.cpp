// The chord services of plug-ins: a region's notes analysed as a chord, and the chord symbols of a region read as
// a chart of half measures.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

PlugInRegion ChordRegion(int16_t first, int16_t last, int32_t endPos = 0x7FFFFFFF) {
    // The start position stays 0 from the initialisation, so a region begins at the first beat
    // unless the caller changes it. Both ends lie on slot 1, which keeps the region to one staff.
    PlugInRegion region{};
    region.start.iuSlot = 1;
    region.start.meas = first;
    region.end.iuSlot = 1;
    region.end.meas = last;
    region.end.duraPos = endPos;
    return region;
}

class PlugInChordsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        CreateDefaultChordLibrary();
    }
    static void AddChord(int16_t measure, int32_t position, int16_t rootStep) {
        ChordAssign chord;
        // Only the step bits are replaced; the other bits keep their defaults. The step counts up
        // from the key's tonic, so in C major 1 gives D and 4 gives G.
        chord.showPlay = static_cast<uint16_t>((chord.showPlay & ~ChordAssign::kStepMask) | rootStep);
        chord.horzEdu = position;
        // A fatal failure leaves only this helper; the test that called it runs on.
        ASSERT_GE(chord.Insert(1, measure), 0);
    }
    static std::vector<std::string> Chart(int16_t first, int16_t last, int16_t* result, int measures) {
        // The filler is not zero, so a slot the service leaves unwritten cannot pass for an empty
        // text.
        std::vector<uint8_t> chart(kRytmexChartBytes, 0xEE);
        const SCVREGION region = ToFullRegion(ChordRegion(first, last));
        *result = SXP_GetRytmexChordList(&region, chart.data(), kPlugInHostVersion);
        std::vector<std::string> slots;
        // After a 2-byte measure count come slots of 32 bytes, two for each measure. The second
        // half of measure 2 is slot 3, at byte 2 + 96 = 98. The caller's count may go past the
        // region, to look at the slots behind it.
        for (int i = 0; i < 2 * measures; ++i)
            slots.emplace_back(reinterpret_cast<const char*>(chart.data() + 2 + 32 * i));
        return slots;
    }
};

TEST_F(PlugInChordsTest, TheNotesOfARegionAreNamedAsAChord) {
    ScoreBuilder b;
    b.Measures(2).Staff(1);
    // Tone codes: the step above middle C times 16.
    // The notes sounding at the region's start make the chord: C E G, then A C E.
    b.Layer(1, 1, 0, {Note(HALF, {0, 32, 64}), Note(HALF, {80, 112, 144})});
    // -32 is two steps below middle C, the A. Steps of the root are counted within the octave, so
    // this A is expected as 5.
    b.Layer(1, 2, 0, {Note(WHOLE, {-32, 0, 32})});
    PlugInChordSymbol symbol{};
    int16_t result = -1;
    const PlugInRegion first = ChordRegion(1, 1);
    ASSERT_EQ(SX_AnalyzeChord(&first, &symbol, &result, kPlugInHostVersion), 1);
    EXPECT_EQ(symbol.flags & ChordAssign::kStepMask, 0) << "C E G: the root is C";
    EXPECT_EQ(int64_t{symbol.bass}, 0);
    EXPECT_EQ(result, 1);
    const PlugInRegion second = ChordRegion(2, 2);
    ASSERT_EQ(SX_AnalyzeChord(&second, &symbol, &result, kPlugInHostVersion), 1);
    EXPECT_EQ(symbol.flags & ChordAssign::kStepMask, 5) << "A C E: the root is A";
    PlugInRegion secondHalf = ChordRegion(1, 1);
    // The region now starts on the second half note, while its end stays at the end of the
    // measure.
    secondHalf.start.duraPos = HALF;
    ASSERT_EQ(SX_AnalyzeChord(&secondHalf, &symbol, &result, kPlugInHostVersion), 1);
    EXPECT_EQ(symbol.flags & ChordAssign::kStepMask, 5) << "from the second half: A C E, the C E G before it left out";
    const PlugInRegion twoMeasures = ChordRegion(1, 2);
    ASSERT_EQ(SX_AnalyzeChord(&twoMeasures, &symbol, &result, kPlugInHostVersion), 1);
    EXPECT_EQ(symbol.flags & ChordAssign::kStepMask, 0) << "the later measure does not count";

    EXPECT_EQ(SX_AnalyzeChord(&first, &symbol, &result, 0x0A000000), 0) << "older plug-ins are refused";
    EXPECT_EQ(SX_AnalyzeChord(&first, nullptr, &result, kPlugInHostVersion), 0);
    // The score has two measures, so measure 3 holds nothing to analyse.
    const PlugInRegion none = ChordRegion(3, 3);
    EXPECT_EQ(SX_AnalyzeChord(&none, &symbol, &result, kPlugInHostVersion), 0) << "no notes, no chord";
}

TEST_F(PlugInChordsTest, ChordsFillTheHalfMeasuresOfTheChart) {
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    for (int16_t m = 1; m <= 3; ++m)
        b.Layer(1, m, 0, {Note(QUARTER), Note(QUARTER), Note(QUARTER), Note(QUARTER)});
    // A single chord at the very start carries on through all six halves until another one
    // replaces it.
    AddChord(1, 0, 0);
    int16_t result = -1;
    EXPECT_EQ(Chart(1, 3, &result, 3), (std::vector<std::string>(6, "C")));
    EXPECT_EQ(result, 0);

    // A chord past the half moves to the next measure's start; one up to it takes the second half.
    AddChord(2, 1024, 1);
    // With 4096 to the measure the half lies at 2048. The D at 1024 goes to the second half of
    // measure 2, whose first half still has C. The G at 3072 is past the half and goes to the
    // start of measure 3.
    AddChord(2, 3072, 4);
    EXPECT_EQ(Chart(1, 3, &result, 3), (std::vector<std::string>{"C", "C", "C", "D", "G", "G"}));
    // A position exactly on the half counts as up to it, so F takes the second half of measure 3.
    // It then fills both halves of a fourth measure that the score does not have.
    AddChord(3, 2048, 3);
    EXPECT_EQ(Chart(1, 3, &result, 4), (std::vector<std::string>{"C", "C", "C", "D", "G", "F", "F", "F"}))
        << "the chart runs on past the region";
}

TEST_F(PlugInChordsTest, AChartRefusesLongRegionsAndOtherMeasureLengths) {
    ScoreBuilder b;
    b.Measures(97).Staff(1);
    std::vector<uint8_t> chart(kRytmexChartBytes, 0xEE);
    SCVREGION region = ToFullRegion(ChordRegion(1, 97));
    EXPECT_EQ(SXP_GetRytmexChordList(&region, chart.data(), kPlugInHostVersion), 1);
    // Even a refused region has its measure count written, low byte first, and its first slot is
    // set to an empty text.
    EXPECT_EQ(chart[0] | chart[1] << 8, 97);
    EXPECT_EQ(chart[2], 0);

    // One measure of another length within the region is enough for the refusal. The region is cut
    // to three measures below so that its length is no longer the reason.
    MSPEC three(2);
    TimeSig waltz;
    waltz.Set(3, QUARTER, false, false);
    three.SetTimeSig(waltz);
    ASSERT_TRUE(three.Save(2));
    region = ToFullRegion(ChordRegion(1, 3));
    EXPECT_EQ(SXP_GetRytmexChordList(&region, chart.data(), kPlugInHostVersion), 2);
    // A zeroed region names no measure and has a result of its own, 3.
    SCVREGION empty{};
    EXPECT_EQ(SXP_GetRytmexChordList(&empty, chart.data(), kPlugInHostVersion), 3);
}

} // namespace
