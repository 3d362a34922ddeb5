/*
 * Exercises beat charts, which tie positions in a measure's time to horizontal offsets. A chart is
 * stored as a header followed by columns, and the tests store one, then fit it to a width, map
 * positions and offsets through it, or edit it. Fitting and moving work on a cached copy, while
 * the Load and Save calls work on the stored chart, so some tests store or flush the cache before
 * they compare. The expected numbers follow from small layouts whose natural width is 400.
 */
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Measures are numbered from 1.
constexpr int16_t kChartMeasure = 1;

// The fields a test varies; BEATCHART has one more, the reserved word. The header uses the same
// record with other meanings: position holds the duration, start the natural width, end the
// minimum width, minStart the full width and reserved the flags.
struct Column {
    int32_t position;
    int16_t start, end, minStart;
};

// A width-based chart of a 4/4 measure: natural width 400, minimum width 200.
void StoreChart(const std::vector<Column>& columns, int16_t width = 400, int16_t minWidth = 200,
                int16_t fullWidth = 0) {
    // Removes the earlier chart first, so that columns of a longer one do not stay behind a
    // shorter one.
    DeleteBeatChart(kChartMeasure);
    ASSERT_TRUE(
        SaveBeatChartHeader(kChartMeasure, BEATCHART{WHOLE, width, minWidth, fullWidth, BeatChartFlag::WidthBased}));
    // Columns are saved under the numbers 1, 2 and so on; place 0 belongs to the header.
    int16_t n = 0;
    for (const Column& c : columns)
        ASSERT_TRUE(SaveBeatChartColumn(kChartMeasure, ++n, BEATCHART{c.position, c.start, c.end, c.minStart, 0}));
}

// Even beats 100 wide, with minimum starts 50 apart, so the minimum layout is exactly half of the
// natural one.
const std::vector<Column> kFourBeats = {
    {0, 0, 100, 0}, {QUARTER, 100, 200, 50}, {HALF, 200, 300, 100}, {3 * QUARTER, 300, 400, 150}};

// Fits the cached chart and returns the fitted start and end of the columns, without the header.
std::vector<std::pair<int, int>> Fitted(int32_t width) {
    FitBeatChart(kChartMeasure, width);
    std::vector<std::pair<int, int>> out;
    const BEATCHARTSTUFF* columns = GetBeatChartColumns(kChartMeasure);
    // Begins at 1 because entry 0 is the header, which the count includes.
    for (int i = 1; i < CountBeatChartIncidents(kChartMeasure); ++i)
        out.emplace_back(columns[i].fittedStart, columns[i].fittedEnd);
    return out;
}

} // namespace

class BeatChartTest : public ScoreTest {
protected:
    // The base set-up comes first; the measure the charts belong to is then added to its score.
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(1);
    }
};

// Width 0 asks for the chart's own width: four beats of 84 give 336. A given width is shared out
// evenly, so 600 makes beats of 150 and the second column starts there.
TEST_F(BeatChartTest, AChartFromATimeSignatureHasOneColumnPerBeat) {
    GetMusicSpacingOptions().useAllotmentTable = false;
    TimeSig ts;
    EXPECT_EQ(BuildBeatChartFromTimeSig(kChartMeasure, 0, ts), 336);
    BEATCHART header;
    ASSERT_TRUE(LoadBeatChartHeader(kChartMeasure, header));
    EXPECT_EQ(header.position, WHOLE);
    EXPECT_EQ(header.start, 336);
    for (int16_t beat = 0; beat < 4; ++beat) {
        BEATCHART column;
        ASSERT_TRUE(LoadBeatChartColumn(kChartMeasure, static_cast<int16_t>(beat + 1), column));
        EXPECT_EQ(column.position, beat * QUARTER);
        EXPECT_EQ(column.start, beat * 84);
        EXPECT_EQ(column.end, (beat + 1) * 84);
    }
    EXPECT_EQ(BuildBeatChartFromTimeSig(kChartMeasure, 600, ts), 600);
    BEATCHART column;
    ASSERT_TRUE(LoadBeatChartColumn(kChartMeasure, 2, column));
    EXPECT_EQ(column.start, 150);
    // The chart of width 600 is still stored at this point, so the check below also shows that a
    // meter without beats removes it.
    ts.beats = 0;
    EXPECT_EQ(BuildBeatChartFromTimeSig(kChartMeasure, 0, ts), 0);
    EXPECT_FALSE(BeatChartExists(kChartMeasure)) << "a zero-length meter stores nothing";
}

// Between minimum and natural width the starts are interpolated: at 300, halfway, the second
// column begins at 50 + (100 - 50) x 100 / 200 = 75. Below the minimum the minimum layout shrinks
// in proportion (100 / 200 halves it), and above the natural width the natural one grows.
TEST_F(BeatChartTest, FittingSqueezesToTheMinimumAndStretchesBeyondTheNaturalWidth) {
    StoreChart(kFourBeats);
    using Fit = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Fitted(200), (Fit{{0, 50}, {50, 100}, {100, 150}, {150, 200}}));
    EXPECT_EQ(Fitted(100), (Fit{{0, 25}, {25, 50}, {50, 75}, {75, 100}}));
    EXPECT_EQ(Fitted(300), (Fit{{0, 75}, {75, 150}, {150, 225}, {225, 300}}));
    EXPECT_EQ(Fitted(800), (Fit{{0, 200}, {200, 400}, {400, 600}, {600, 800}}));
    // The width of the latest fit is remembered.
    EXPECT_EQ(GetBeatChartFittedWidth(), 800);
}

// The columns are uneven, so a mapping through the chart differs from one by time. A quarter and
// an eighth lies halfway through the second column, 50 to 100, hence 75; at width 800 the last
// beat's middle doubles from 350 to 700. By time alone the half note falls at 200, through the
// chart at 100.
TEST_F(BeatChartTest, PositionsMapThroughTheChartOrInProportionToTime) {
    StoreChart({{0, 0, 50, 0}, {QUARTER, 50, 100, 0}, {HALF, 100, 300, 0}, {3 * QUARTER, 300, 400, 0}});
    struct Case {
        int32_t mode, position, width, expected;
    } cases[] = {
        {PositioningMode::BeatChart, 0, 400, 0},
        {PositioningMode::BeatChart, QUARTER + EIGHTH, 400, 75},
        {PositioningMode::BeatChart, HALF + EIGHTH, 400, 200},
        {PositioningMode::BeatChart, 3 * QUARTER + EIGHTH, 800, 700},
        {PositioningMode::OffsetBeatChart, HALF, 400, 100},
        {PositioningMode::TimeProportional, HALF, 400, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapMDURToChartX(kChartMeasure, c.position, c.mode, c.width, WHOLE, 0, MapFlag::NoMargins), c.expected)
            << "mode " << c.mode << " at " << c.position;
    EXPECT_EQ(MapMDURToChartX(kChartMeasure, QUARTER, PositioningMode::BeatChart, 400, WHOLE, 24, 0), 24 + 50)
        << "the width is the music's; the front space is added";
    // Without AllowNegative a position before the measure is held at 0.
    EXPECT_EQ(MapMDURToChartX(kChartMeasure, -5, PositioningMode::BeatChart, 400, WHOLE, 0, MapFlag::NoMargins), 0);
    EXPECT_EQ(MapMDURToChartX(kChartMeasure, -5, PositioningMode::BeatChart, 400, WHOLE, 24, MapFlag::AllowNegative),
              24 - 5)
        << "a negative position maps like 0 and adds itself";
    // Negative positions are added as they are and not scaled to the width, even in the
    // proportional mode.
    EXPECT_EQ(
        MapMDURToChartX(kChartMeasure, -64, PositioningMode::TimeProportional, 400, WHOLE, 0, MapFlag::AllowNegative),
        -64);
    // The chart would give 50 for this position; a quarter of 400 is 100.
    DeleteBeatChart(kChartMeasure);
    EXPECT_EQ(MapMDURToChartX(kChartMeasure, QUARTER, PositioningMode::BeatChart, 400, WHOLE, 0, MapFlag::NoMargins),
              100)
        << "without a chart the mapping is proportional";
    StoreChart({{0, 0, 100, 0}});
    // Replaces the header just stored with one of duration 0, which could not be divided by.
    ASSERT_TRUE(SaveBeatChartHeader(kChartMeasure, BEATCHART{0, 400, 200, 0, BeatChartFlag::WidthBased}));
    EXPECT_EQ(
        MapMDURToChartX(kChartMeasure, QUARTER, PositioningMode::OffsetBeatChart, 400, WHOLE, 0, MapFlag::NoMargins),
        100)
        << "a chart of no duration is passed over";
}

TEST_F(BeatChartTest, MovingAColumnKeepsTheChartInOrder) {
    StoreChart(kFourBeats);
    // Moves the end of the second column by 50 and leaves its start. The last argument carries the
    // shift on to the later columns: the third starts at 250 and the fourth at 350. The return
    // value is the chart width, still 400.
    EXPECT_EQ(MoveBeatChartColumn(kChartMeasure, QUARTER, 0, 50, true), 400);
    const BEATCHARTSTUFF* c = GetBeatChartColumns(kChartMeasure);
    EXPECT_EQ(c[2].chart.end, 250);
    EXPECT_EQ(c[3].chart.start, 250);
    EXPECT_EQ(c[4].chart.start, 350);
    EXPECT_EQ(c[4].chart.end, 400) << "the last column ends at the chart width";
    // 250 - 300 would be -50; the start is held at 250, where the second column ends.
    EXPECT_EQ(MoveBeatChartColumn(kChartMeasure, HALF, -300, 0, false), 400);
    c = GetBeatChartColumns(kChartMeasure);
    EXPECT_EQ(c[3].chart.start, c[2].chart.end) << "a start never moves before an earlier end";
    // The moves changed the cached chart alone; this writes them back, so that the loads below can
    // see them.
    StoreBeatChartCache(kChartMeasure);
    BEATCHART stored;
    ASSERT_TRUE(LoadBeatChartColumn(kChartMeasure, 3, stored));
    // Moving shifts the natural layout and leaves the minimum starts as they were stored.
    EXPECT_EQ(stored.minStart, 100);
    ASSERT_TRUE(LoadBeatChartColumn(kChartMeasure, 1, stored));
    EXPECT_EQ(stored.minStart, 0);
}

// The inverse of the mapping above, on the same columns: 75 is halfway through 50 to 100 and gives
// a quarter and an eighth. An offset of 700 at width 800 corresponds to 350 at the natural width.
TEST_F(BeatChartTest, OffsetsMapBackToPositions) {
    StoreChart({{0, 0, 50, 0}, {QUARTER, 50, 100, 0}, {HALF, 100, 300, 0}, {3 * QUARTER, 300, 400, 0}});
    struct Case {
        int32_t x, width, expected;
    } cases[] = {
        {0, 400, 0},
        {75, 400, QUARTER + EIGHTH},
        {200, 400, HALF + EIGHTH},
        {350, 400, 3 * QUARTER + EIGHTH},
        {700, 800, 3 * QUARTER + EIGHTH},
        {400, 400, WHOLE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapXToChartMDUR(c.width, c.x, kChartMeasure, MapFlag::NoMargins | MapFlag::AllowNegative,
                                  PositioningMode::BeatChart, WHOLE, 0, 0),
                  c.expected)
            << c.x;
        // The right edge is checked in one direction only; the other offsets must come back
        // exactly.
        if (c.expected < WHOLE) {
            EXPECT_EQ(MapMDURToChartX(kChartMeasure, c.expected, PositioningMode::BeatChart, c.width, WHOLE, 0,
                                      MapFlag::NoMargins),
                      c.x)
                << "and back";
        }
    }
    EXPECT_EQ(
        MapXToChartMDUR(400, 200, kChartMeasure, MapFlag::NoMargins, PositioningMode::TimeProportional, WHOLE, 0, 0),
        HALF);
    // Here the width includes the front space, 424 = 24 + 400, unlike in MapMDURToChartX. Offset
    // 10 lies 14 before the music and is held at 0.
    EXPECT_EQ(MapXToChartMDUR(424, 10, kChartMeasure, 0, PositioningMode::BeatChart, WHOLE, 24, 0), 0)
        << "left of the music without negative values";
    // A measure of no duration has no positions to return but 0.
    EXPECT_EQ(MapXToChartMDUR(400, 10, kChartMeasure, MapFlag::NoMargins, PositioningMode::BeatChart, 0, 0, 0), 0);
    // A first column that starts after the left edge (fitted at 30 + 30 x 370 / 400 = 58): the distance comes back
    // negative for position 0.
    StoreChart({{0, 30, 50, 30}, {QUARTER, 50, 100, 0}, {HALF, 100, 300, 0}, {3 * QUARTER, 300, 400, 0}});
    // The offset 10 less the fitted start 58 is -48.
    EXPECT_EQ(MapXToChartMDUR(400, 10, kChartMeasure, MapFlag::NoMargins | MapFlag::AllowNegative,
                              PositioningMode::BeatChart, WHOLE, 0, 0),
              -48);
}

// A full width adds a second stretch of interpolation. At 600 the second column begins at 100 +
// (200 - 100) x 200 / 400 = 150; beyond 800 the full layout grows in proportion, so 1000 puts it
// at 200 x 1000 / 800 = 250.
TEST_F(BeatChartTest, FittingBetweenTheMinimumAndTheFullWidthInterpolates) {
    StoreChart(kFourBeats, 400, 200, 800);
    using Fit = std::vector<std::pair<int, int>>;
    struct Case {
        int32_t width;
        Fit expected;
    } cases[] = {
        {200, {{0, 50}, {50, 100}, {100, 150}, {150, 200}}},     // the minimum starts
        {300, {{0, 75}, {75, 150}, {150, 225}, {225, 300}}},     // halfway from the minimum to the natural layout
        {400, {{0, 100}, {100, 200}, {200, 300}, {300, 400}}},   // the natural layout
        {600, {{0, 150}, {150, 300}, {300, 450}, {450, 600}}},   // halfway to the full-width layout
        {800, {{0, 200}, {200, 400}, {400, 600}, {600, 800}}},   // natural x 800 / 400
        {1000, {{0, 250}, {250, 500}, {500, 750}, {750, 1000}}}, // stretched beyond the full width
    };
    for (const Case& c : cases)
        EXPECT_EQ(Fitted(c.width), c.expected) << c.width;
}

// With the width-based flag each column counts with the larger of its natural and minimum width.
// Without it the answer is the chart width at which the slowest column reaches its natural width.
// The last column grows from 50 to 200 between 300 and 800 and needs 50 of those 150, so 300 +
// 166.7 is rounded up to 467; the second and third get there sooner, near 443 and at 425.
TEST_F(BeatChartTest, TheRequiredWidthGivesEveryColumnItsRoom) {
    // Natural widths 100, 50, 150, 100; minimum widths 120, 30, 100, 50.
    const std::vector<Column> uneven = {
        {0, 0, 100, 0}, {QUARTER, 100, 150, 120}, {HALF, 150, 300, 150}, {3 * QUARTER, 300, 400, 250}};
    struct Case {
        int16_t fullWidth, flags, expected;
    } cases[] = {
        {0, BeatChartFlag::WidthBased, 420}, // 120 + 50 + 150 + 100
        {800, BeatChartFlag::WidthBased, 420},
        {0, 0, 400},   // never beyond the full width
        {800, 0, 467}, // the last column reaches its natural width at 300 + 50 x 500 / (200 - 50)
    };
    for (const Case& c : cases) {
        StoreChart(uneven, 400, 300, c.fullWidth);
        BEATCHART header;
        ASSERT_TRUE(LoadBeatChartHeader(kChartMeasure, header));
        header.reserved = c.flags;
        ASSERT_TRUE(SaveBeatChartHeader(kChartMeasure, header));
        // Drops the cached copy, so that the calculation starts from the flags just saved.
        FlushBeatChartCache();
        EXPECT_EQ(CalcBeatChartMinWidth(kChartMeasure), c.expected) << c.fullWidth << " flags " << c.flags;
    }
    DeleteBeatChart(kChartMeasure);
    // No chart asks for no width.
    EXPECT_EQ(CalcBeatChartMinWidth(kChartMeasure), 0);
}

TEST_F(BeatChartTest, ColumnsAreInsertedInPositionOrderAndRemovedIntoTheirNeighbour) {
    StoreChart(kFourBeats);
    ASSERT_TRUE(InsertBeatChartColumn(kChartMeasure, BEATCHART{QUARTER + EIGHTH, 150, 200, 0, 0}));
    // Shares its position with a column already there and must land behind it, which the differing
    // starts 100 and 120 make visible.
    ASSERT_TRUE(InsertBeatChartColumn(kChartMeasure, BEATCHART{QUARTER, 120, 130, 0, 0}));
    ASSERT_TRUE(InsertBeatChartColumn(kChartMeasure, BEATCHART{3 * QUARTER + EIGHTH, 350, 400, 0, 0}));
    LoadedBeatChart chart;
    ASSERT_TRUE(chart.Load(kChartMeasure));
    std::vector<std::pair<int32_t, int16_t>> got;
    for (int i = 0; i < chart.columns.GetSize(); ++i)
        got.emplace_back(chart.columns[i].position, chart.columns[i].start);
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, int16_t>>{{0, 0},
                                                             {QUARTER, 100},
                                                             {QUARTER, 120},
                                                             {QUARTER + EIGHTH, 150},
                                                             {HALF, 200},
                                                             {3 * QUARTER, 300},
                                                             {3 * QUARTER + EIGHTH, 350}}))
        << "after the columns of an equal position, at the end when none is later";

    EXPECT_FALSE(RemoveBeatChartColumn(kChartMeasure, 1)) << "the first column stays";
    // There are seven columns now, so 9 names none.
    EXPECT_FALSE(RemoveBeatChartColumn(kChartMeasure, 9));
    // Columns are removed by numbers from 1 but read from the array by indexes from 0: number 4 is
    // the one at a quarter and an eighth, and its end 200 passes to index 2.
    ASSERT_TRUE(RemoveBeatChartColumn(kChartMeasure, 4));
    ASSERT_TRUE(chart.Load(kChartMeasure));
    ASSERT_EQ(chart.columns.GetSize(), 6);
    EXPECT_EQ(chart.columns[2].end, 200) << "the column before takes the removed one's end";
    EXPECT_EQ(chart.columns[3].position, HALF);
}

// Measure 2 receives the copy and measure 3 the moved chart. Equality looks at the header and
// columns and not at the measure, so a chart loaded from either can equal the first.
TEST_F(BeatChartTest, WholeChartsCompareCopyAndMove) {
    ScoreBuilder().Measures(3);
    StoreChart(kFourBeats);
    LoadedBeatChart a, b;
    ASSERT_TRUE(a.Load(kChartMeasure));
    EXPECT_TRUE(a == a);
    // Measure 2 has no chart yet: loading fails, and the unloaded chart equals no stored one.
    EXPECT_FALSE(b.Load(2));
    EXPECT_FALSE(a == b);
    ASSERT_TRUE(CopyBeatChart(kChartMeasure, 2));
    ASSERT_TRUE(b.Load(2));
    EXPECT_TRUE(a == b);
    BEATCHART changed = a.columns[2];
    EXPECT_TRUE(BeatChartColumnEqual(changed, a.columns[2]));
    changed.reserved = 7;
    EXPECT_TRUE(BeatChartColumnEqual(changed, a.columns[2])) << "the reserved word is not compared";
    changed.minStart = 1;
    EXPECT_FALSE(BeatChartColumnEqual(changed, a.columns[2]));
    // Column number 3 is index 2 of the array; its changed minimum start alone makes the charts
    // differ.
    ASSERT_TRUE(SaveBeatChartColumn(2, 3, changed));
    ASSERT_TRUE(b.Load(2));
    EXPECT_FALSE(a == b);
    BEATCHART header = a.header;
    header.reserved = 0;
    EXPECT_FALSE(BeatChartHeaderEqual(header, a.header)) << "the header's flags are compared";

    // Moving empties the source, whereas the copy above left it in place.
    ASSERT_TRUE(MoveBeatChart(kChartMeasure, 3));
    EXPECT_FALSE(BeatChartExists(kChartMeasure));
    ASSERT_TRUE(b.Load(3));
    EXPECT_TRUE(a == b);
    // The second argument asks for one column by number: the fourth is there, a fifth is not.
    EXPECT_TRUE(BeatChartExists(3, 4));
    EXPECT_FALSE(BeatChartExists(3, 5));
    ASSERT_TRUE(DeleteBeatChartColumn(3, 4));
    EXPECT_FALSE(BeatChartExists(3, 4));
    // Takes the header as well as the remaining columns, so the measure has no chart afterwards.
    DeleteBeatChartIncidents(3);
    EXPECT_FALSE(BeatChartExists(3));
}

// Baking at 600 turns the fitted layout into the natural one: the second column becomes 150 to
// 300. The header takes the new width and duration and a minimum width of 1, while its full width
// and flags stay; the minimum starts are cleared.
TEST_F(BeatChartTest, BakingMakesTheFittedPositionsTheChartsOwn) {
    StoreChart(kFourBeats, 400, 200, 800);
    BakeBeatChartWidth(kChartMeasure, 600, 3 * QUARTER);
    BEATCHART header;
    ASSERT_TRUE(GetBeatChartHeader(kChartMeasure, header));
    EXPECT_TRUE(BeatChartHeaderEqual(header, BEATCHART{3 * QUARTER, 600, 1, 800, BeatChartFlag::WidthBased}));
    const BEATCHARTSTUFF* c = GetBeatChartColumns(kChartMeasure);
    EXPECT_EQ(c[2].chart.start, 150);
    EXPECT_EQ(c[2].chart.end, 300);
    EXPECT_EQ(c[2].chart.minStart, 0);
    // Five entries are written: the header and four columns.
    EXPECT_EQ(StoreBeatChartCache(kChartMeasure), 5);
    BEATCHART stored;
    ASSERT_TRUE(LoadBeatChartColumn(kChartMeasure, 4, stored));
    EXPECT_EQ(stored.start, 450);
    EXPECT_EQ(stored.minStart, 1) << "an unset minimum start takes the minimum width on store";

    // Changes the cached header only. GetBeatChartHeader reads the cache and sees 500;
    // LoadBeatChartHeader reads the stored chart, which still has the baked 600.
    SetBeatChartHeader(kChartMeasure, BEATCHART{WHOLE, 500, 100, 0, 0});
    ASSERT_TRUE(GetBeatChartHeader(kChartMeasure, header));
    EXPECT_EQ(header.start, 500);
    ASSERT_TRUE(LoadBeatChartHeader(kChartMeasure, stored));
    EXPECT_EQ(stored.start, 600) << "the stored chart waits for the cache to be stored";
}
