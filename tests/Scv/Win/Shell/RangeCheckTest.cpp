// The range check: a section moved by the octaves that put it lowest within the instrument's range, or up by the
// fewest; a section that cannot fit whole fitted measure by measure and a measure wider than the range beat by
// beat; every shift recorded and taken back again.

#include "ProgramFixture.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"
#include "Scv/Wizards/RangeCheck.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace range_check_test {

// Tone codes in C major: diatonic steps from middle C (MIDI 60) in the high bits.
constexpr int16_t Step(int steps) {
    return static_cast<int16_t>(steps * 16);
}

std::vector<int16_t> Values(const SCVLIST<int16_t>& list) {
    std::vector<int16_t> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(list[i]);
    return out;
}

// The tone codes of layer 1 of staff 1, measure by measure.
std::string Tones(int measures) {
    std::string out;
    for (int16_t m = 1; m <= measures; ++m) {
        const TGRAF graph = LoadedLayer(1, m, 0);
        for (int i = 0; i < graph.GetEntryCount(); ++i)
            out += std::to_string(graph.GetEntry(i)->notes[0].tcd / 16) + " ";
        out += "| ";
    }
    return out;
}

class RangeCheckTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
    }
};

TEST_F(RangeCheckTest, ClassifiesAgainstBothLimits) {
    EXPECT_EQ(SVRangeCheck::Classify(55, 88, 60, 80), SVRangeCheck::kFits);
    EXPECT_EQ(SVRangeCheck::Classify(55, 88, 60, 89), SVRangeCheck::kTooHigh);
    EXPECT_EQ(SVRangeCheck::Classify(55, 88, 54, 80), SVRangeCheck::kTooLow);
    EXPECT_EQ(SVRangeCheck::Classify(55, 88, 54, 89), SVRangeCheck::kBoth);
    EXPECT_EQ(SVRangeCheck::Classify(55, 88, SVRangeCheck::Extent{}), SVRangeCheck::kFits) << "no notes fit";
}

TEST_F(RangeCheckTest, SectionsMeasuresAndBeatsAreMovedByOctavesIntoTheRange) {
    // Four measures of four quarters; the section ends with the final barline of measure 4.
    const struct {
        const char* what;
        int low, high;
        std::vector<std::vector<int>> steps; // per measure
        std::vector<int16_t> sections, runStarts, runShifts;
        size_t groups;
    } cases[] = {
        {"fits, and one octave lower but not two", 55, 84, {{7, 8, 9, 11}}, {-7}, {}, {}, 0},
        {"fits two octaves lower", 40, 84, {{7, 8, 9, 11}}, {-14}, {}, {}, 0},
        {"too low by an octave: up one and no further", 60, 100, {{-7, -6, -5, -3}}, {7}, {}, {}, 0},
        {"too high by two octaves: the lowest placement that fits", 50, 80, {{14, 15, 16, 17}}, {-14}, {}, {}, 0},
        {"too high, too low an octave down: by measures",
         60,
         72,
         {{1, 2, 3, 4}, {9, 10, 11, 11}, {1, 2, 3, 4}, {1, 2, 3, 4}},
         {0},
         // Measure 2 down with 3 (mirrored across the middle), 3 back up with 4, then 4 down again.
         {2, 3, 4},
         {-7, 7, -7},
         0},
        {"each measure wider than the range: its first two beats moved apart",
         60,
         72,
         {{-7, 10, 2, 3}},
         {0},
         {},
         {},
         8},
    };
    for (const auto& c : cases) {
        ASSERT_GT(NewEmptyDocument(true, true), 0);
        SetUpPageLayoutDocument();
        ScoreBuilder b;
        b.Measures(4).Staff(1);
        for (int16_t m = 1; m <= 4; ++m) {
            const std::vector<int>& steps = c.steps[std::min<size_t>(m - 1, c.steps.size() - 1)];
            std::vector<EntrySpec> entries;
            for (int s : steps)
                entries.push_back(Note(QUARTER, {Step(s)}));
            b.Layer(1, m, 0, entries);
        }
        MSPEC last(4);
        last.newflag = static_cast<uint16_t>((last.newflag & ~BarlineStyle::Mask) | BarlineStyle::Final);
        ASSERT_TRUE(last.Save(4));
        ASSERT_EQ(SVRangeCheck::FindSectionEnd(1), 4);
        ASSERT_EQ(SVRangeCheck::FindSectionEnd(4), 4);
        const std::string before = Tones(4);

        SVRangeCheck check;
        check.FitStaffToRange(c.low, c.high, 1, true);
        EXPECT_TRUE(check.changed);
        EXPECT_EQ(Values(check.sectionShifts), c.sections) << c.what;
        EXPECT_EQ(Values(check.sectionEnds), std::vector<int16_t>{4}) << c.what;
        EXPECT_EQ(Values(check.runStarts), c.runStarts) << c.what;
        EXPECT_EQ(Values(check.runShifts), c.runShifts) << c.what;
        EXPECT_EQ(static_cast<size_t>(check.groupShifts.GetSize()), c.groups) << c.what;
        for (int16_t m = 1; m <= 4; ++m)
            EXPECT_EQ(SVRangeCheck::Classify(c.low, c.high, SVRangeCheck::MeasureLayer(1, m, 0)), SVRangeCheck::kFits)
                << c.what << ", measure " << m << ": " << Tones(4);

        check.RevertAll(1);
        EXPECT_EQ(Tones(4), before) << c.what;
        EXPECT_EQ(check.sectionShifts.GetSize() + check.runStarts.GetSize() + check.groupRegions.GetSize(), 0);
    }
}

TEST_F(RangeCheckTest, WithoutAFinalBarlineEachMeasureIsASectionAndTheLastIsLeft) {
    ASSERT_GT(NewEmptyDocument(true, true), 0);
    SetUpPageLayoutDocument();
    ScoreBuilder b;
    b.Measures(3).Staff(1);
    for (int16_t m = 1; m <= 3; ++m)
        b.Layer(1, m, 0, std::vector<EntrySpec>(4, Note(QUARTER, {Step(14)})));
    EXPECT_EQ(SVRangeCheck::FindSectionEnd(2), 2);
    SVRangeCheck check;
    check.FitStaffToRange(55, 80, 1, true);
    EXPECT_EQ(Values(check.sectionEnds), (std::vector<int16_t>{1, 2}));
    // C6 is too high for the range; C5 and C4 fit: the lower is kept.
    EXPECT_EQ(Values(check.sectionShifts), (std::vector<int16_t>{-14, -14}));
    EXPECT_EQ(Tones(3), "0 0 0 0 | 0 0 0 0 | 14 14 14 14 | ");
}

} // namespace range_check_test
