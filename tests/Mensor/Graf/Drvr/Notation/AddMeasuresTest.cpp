// Measures appended and inserted: the template measure's time signatures, widths and positioning, the staves' own
// signatures carried over, the layout brought up to date.
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"

#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/Graf/Drvr/Layout/PageLayoutDocument.h"

#include <gtest/gtest.h>

namespace {

class AddMeasuresTest : public ScoreTest {
protected:
    // The base set-up runs first, and the page layout document is then set up on top of it.
    void SetUp() override {
        ScoreTest::SetUp();
        SetUpPageLayoutDocument();
    }
};

// Only measure 4 has three beats, so three beats in the new measures prove that the last one was
// the template.
TEST_F(AddMeasuresTest, AppendedMeasuresTakeTheLastMeasuresTimeSignatureAndWidth) {
    ScoreBuilder().Measures(3).Measures(1, 3, QUARTER).Staff(1);
    SetMeasureWidths(1, 4, kNarrowMeasure);
    MSPEC last(4);
    last.measpace = 412;
    // The mode's bits are cleared before 2 is put in, so that no older mode bit mixes with it.
    last.auxflag = static_cast<uint16_t>((last.auxflag & ~MeasureAuxFlag::PositioningMode) | 2);
    ASSERT_TRUE(last.Save());
    ASSERT_TRUE(ReflowLayout());

    // Position 0 appends. The result is the number of the first new measure, here 5 after the four
    // existing ones.
    EXPECT_EQ(AddMeasures(2, true, 0), 5);
    ASSERT_EQ(MSPEC::CountMeasures(), 6);
    for (int m : {5, 6}) {
        const MSPEC added(m);
        EXPECT_EQ(added.GetTimeSig().beats, 3) << m;
        EXPECT_EQ(added.GetMeasureDuration(false), 3 * QUARTER) << m;
        EXPECT_EQ(added.measpace, 412) << m;
        EXPECT_EQ(added.auxflag & MeasureAuxFlag::PositioningMode, 2) << m;
    }
    // The layout holds the new measures.
    EXPECT_EQ(SystemRanges().back().second, 7);
}

TEST_F(AddMeasuresTest, AMeasureInsertedBeforeTheFirstTakesItsValues) {
    ScoreBuilder().Measures(1, 2, HALF).Measures(1).Staff(1);
    SetMeasureWidths(1, 1, 333);
    SetMeasureWidths(2, 2, 444);
    // Inserting before measure 1 has no earlier measure to copy, so the old first one serves. The
    // widths 333, 444 become 333, 333, 444.
    EXPECT_EQ(AddMeasures(1, false, 1), 1);
    ASSERT_EQ(MSPEC::CountMeasures(), 3);
    EXPECT_EQ(MSPEC(1).measpace, 333);
    EXPECT_EQ(MSPEC(1).GetTimeSig().beatDuration, HALF);
    EXPECT_EQ(MSPEC(2).measpace, 333);
    EXPECT_EQ(MSPEC(3).measpace, 444);

    // Between measures 2 and 3: the template is measure 2.
    EXPECT_EQ(AddMeasures(2, false, 3), 3);
    EXPECT_EQ(MSPEC(4).measpace, 333);
    EXPECT_EQ(MSPEC(5).measpace, 444);
}

TEST_F(AddMeasuresTest, ADocumentWithoutMeasuresGetsDefaultOnes) {
    ScoreBuilder().Staff(1);
    EXPECT_EQ(AddMeasures(3, false, 0), 1);
    ASSERT_EQ(MSPEC::CountMeasures(), 3);
    // The expected length is read from a record reset to defaults, so the test holds no number of
    // its own.
    MSPEC plain;
    plain.ResetToDefaults();
    for (int m = 1; m <= 3; ++m)
        EXPECT_EQ(MSPEC(m).GetMeasureDuration(false), plain.GetMeasureDuration(false)) << m;
}

TEST_F(AddMeasuresTest, AStaffKeepsItsOwnKeyInAppendedMeasures) {
    ScoreBuilder().Measures(4).Staff(1).Staff(2);
    StaffSpec own(2);
    own.instflag |= IndependentFlag::Key;
    ASSERT_TRUE(own.Save(2));
    FLOATS key;
    key.key = 3;
    key.flag = FloatsFlag::OwnKey;
    // The key stands in measure 4, the one the new measures follow. Staff 1 has no record there
    // and must not gain one in measures 5 and 6.
    ASSERT_TRUE(key.Save(2, 4));
    EXPECT_EQ(AddMeasures(2, false, 0), 5);
    for (int16_t m : {5, 6}) {
        FLOATS carried;
        ASSERT_TRUE(carried.Load(2, m)) << m;
        EXPECT_EQ(carried.key, 3) << m;
        EXPECT_FALSE(FLOATS::Exists(1, m)) << m;
    }
}

} // namespace
