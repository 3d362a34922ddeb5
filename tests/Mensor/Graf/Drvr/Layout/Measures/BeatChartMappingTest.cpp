// Positions mapped to offsets through a measure's beat chart.
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Stores a beat chart for one measure and checks the mapping from a position to a horizontal
// offset and back. The measure's width is set to its margins plus the chart's natural width, so
// chart offsets appear unscaled after the front margin. The measure must be saved in beat chart
// mode and the chart stored before the mapping is called.
constexpr int16_t kChartMeasure = 1;

// Position is in MDUR; start and end are offsets at the natural width and minStart the one at the
// minimum width.
struct Column {
    int32_t position;
    int16_t start, end, minStart;
};

// A width-based chart of a 4/4 measure: natural width 400, minimum width 200.
void StoreChart(const std::vector<Column>& columns) {
    // An earlier chart goes first, so a shorter one can't keep its leftover columns.
    DeleteBeatChart(kChartMeasure);
    ASSERT_TRUE(SaveBeatChartHeader(kChartMeasure, BEATCHART{WHOLE, 400, 200, 0, BeatChartFlag::WidthBased}));
    // Columns are numbered from 1, apart from the header, which is saved by its own call.
    int16_t n = 0;
    for (const Column& c : columns)
        ASSERT_TRUE(SaveBeatChartColumn(kChartMeasure, ++n, BEATCHART{c.position, c.start, c.end, c.minStart, 0}));
}

} // namespace

class BeatChartTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
    }
};

TEST_F(BeatChartTest, MeasureOffsetsUseTheMeasureWidthAndItsMargins) {
    MSPEC spec(kChartMeasure);
    const int32_t front = GetMeasureFrontSpace(spec), back = GetMeasureBackSpace(spec);
    spec.measpace = static_cast<int16_t>(front + back + 400);
    spec.auxflag =
        static_cast<uint16_t>((spec.auxflag & ~MeasureAuxFlag::PositioningMode) | PositioningMode::BeatChart);
    ASSERT_TRUE(spec.Save());
    // The beats are uneven on purpose, 50, 50, 200 and 100 wide, so chart and proportional results
    // differ. An eighth past beat 2 is halfway from 50 to 100, hence 75; proportionally it is
    // 1536/4096 of 400, hence 150. A minimum duration of two wholes puts a whole at half the
    // width, 200.
    StoreChart({{0, 0, 50, 0}, {QUARTER, 50, 100, 0}, {HALF, 100, 300, 0}, {3 * QUARTER, 300, 400, 0}});
    struct Case {
        int32_t position, flags, minDuration, expected;
    } cases[] = {
        {QUARTER + EIGHTH, MapFlag::AllowNegative, 0, front + 75},
        {QUARTER + EIGHTH, MapFlag::AllowNegative | MapFlag::NoMargins, 0, 75},
        {QUARTER + EIGHTH, MapFlag::AllowNegative | MapFlag::Proportional, 0, front + 150},
        {-10, MapFlag::AllowNegative, 0, front - 10},
        {-10, 0, 0, 0},
        {WHOLE, MapFlag::AllowNegative | MapFlag::Proportional, DWHOLE, front + 200}, // a longer minimum duration
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureMDURToX(1, kChartMeasure, c.position, 0, c.flags, c.minDuration), c.expected)
            << c.position << " flags " << c.flags;
    // The way back: offset 75 past the margin returns the same position.
    EXPECT_EQ(MeasureXToMDUR(spec.measpace, front + 75, 1, kChartMeasure, MapFlag::AllowNegative, 0), QUARTER + EIGHTH);
    EXPECT_EQ(MeasureMDURToX(1, 0, QUARTER, 0, MapFlag::AllowNegative, 0), 0) << "measure 0";
    EXPECT_EQ(MeasureXToMDUR(400, 10, 1, 7, MapFlag::AllowNegative, 0), 0) << "a measure without a record";
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(RoundScaled(2.5, 1.0), 3);
    EXPECT_EQ(RoundScaled(-5, 0.5), -3);
}
