// Measure positions typed as "measure|beat|offset", read in the measure's own time signature.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Edit/Entr/MeasureBeatText.h"

#include <climits>

namespace {

class MeasureBeatTextTest : public ScoreTest {};

TEST_F(MeasureBeatTextTest, TheBeatStartsWhereTheTimeSignaturePutsIt) {
    // Measures 1-11 in 4/4, measure 12 in 6/8.
    ScoreBuilder().Measures(11).Measures(1, 6, EIGHTH);
    struct Case {
        const char* text;
        int16_t measure;
        int32_t position;
    };
    // In 6/8 the beat is an eighth, so beat 3 with offset 10 lies at 2 x 512 + 10 = 1034. A beat
    // too large to multiply out stops at INT32_MAX instead of wrapping.
    const Case cases[] = {
        {"12", 12, 0},           {"12|3|10", 12, 2 * EIGHTH + 10},
        {"3|4", 3, 3 * QUARTER}, {"3|1|-5", 3, -5},
        {"0|3", 0, 0},           {"-2|3|7", -2, 0},
        {"7|0|99", 7, 777},      {"2|2147483647|0", 2, INT32_MAX},
        {"x|3", 9, 0},           {"5|", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting values show which outputs the parse leaves alone: beat 0 keeps 777, an
        // unreadable measure keeps 9.
        int16_t measure = 9;
        int32_t position = 777;
        ParseMeasureBeat(c.text, measure, position);
        EXPECT_EQ(measure, c.measure);
        EXPECT_EQ(position, c.position);
    }
}

} // namespace
