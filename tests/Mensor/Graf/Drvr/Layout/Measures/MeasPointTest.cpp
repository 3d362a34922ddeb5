// Points of the score's time line and ranges of them: stepping by one MDUR, ordering and intersection.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"

namespace {

// Checks points made of a measure and a position, and ranges whose two ends both belong to them.
// Single steps and comparisons work on the point's values alone, while moves by a duration, ranges
// built from a length and durations need the measure lengths, so those tests build measures first.
// A special end-of-measure position stands for a measure's last place whatever its length. Much of
// what is tested is when a result uses that value and when it uses the number itself.
class MeasPointTest : public ScoreTest {};

// The last point there is; stepping forward from here fails and leaves the point unchanged.
constexpr MeasPoint kPieceEnd{kLastMeasPointMeasure, kEndOfMeasure};

TEST_F(MeasPointTest, SteppingOneUnit) {
    // The point (0, 0) is the empty one: a step forward enters the piece at its start and a step
    // back enters it at its end. No measures are built, so a step back over a barline gives the
    // end-of-measure value, not a length. At (1, 0) a step back fails.
    struct Case {
        MeasPoint from;
        bool forward;
        MeasPoint to;
        bool moved;
    } cases[] = {
        {{0, 0}, true, {1, 0}, true},
        {{3, 10}, true, {3, 11}, true},
        {{3, kEndOfMeasure}, true, {4, 0}, true},
        {kPieceEnd, true, kPieceEnd, false},
        {{0, 0}, false, kPieceEnd, true},
        {{3, 10}, false, {3, 9}, true},
        {{3, 0}, false, {2, kEndOfMeasure}, true},
        {{1, 0}, false, {1, 0}, false},
    };
    for (const Case& c : cases) {
        MeasPoint p = c.from;
        EXPECT_EQ(c.forward ? p.Next() : p.Prev(), c.moved) << c.from.meas << ":" << c.from.pos;
        EXPECT_TRUE(p == c.to) << c.from.meas << ":" << c.from.pos;
    }
}

TEST_F(MeasPointTest, MovingAcrossMeasures) {
    // Measures 1-3 of 4096 MDUR, measure 4 of 3072; a measure past the last takes the length used before it.
    ScoreBuilder().Measures(3).Measures(1, 3);
    // Forward from 4094 by 1 reaches a whole measure's last position, which exact turns into the
    // end-of-measure value; moving back it works the other way, and exact gives 4095. From (3,
    // 4000), 100 more is 4100, less 4096 leaves 4 in measure 4. A negative distance moves the
    // other way, and zero returns false.
    struct Case {
        MeasPoint from;
        int32_t d;
        bool exact;
        MeasPoint to;
        bool result;
    } forward[] =
        {
            {{1, 4094}, 1, true, {1, kEndOfMeasure}, true},
            {{1, 4094}, 1, false, {1, 4095}, true},
            {{1, 4095}, 1, true, {2, 0}, true},
            {{1, 4095}, 1, false, {2, 0}, true},
            {{1, 0}, 2 * WHOLE + 5, false, {3, 5}, true},
            {{3, 4000}, 100, false, {4, 4}, true},
            {{4, 3000}, 100, false, {5, 28}, true},
            {{1, kEndOfMeasure}, 1, false, {2, 0}, true},
            {{3, 10}, 0, false, {3, 10}, false},
            {{3, 10}, -20, false, {2, 4086}, true},
        },
      back[] = {
          {{2, 0}, 1, false, {1, kEndOfMeasure}, true},
          {{2, 0}, 1, true, {1, 4095}, true},
          {{1, 5}, 10, false, {1, 0}, false},
          {{2, kEndOfMeasure}, 1, false, {2, 4094}, true},
          {{4, 100}, WHOLE + 200, false, {2, 3996}, true},
          {{3, 10}, -5, false, {3, 15}, true},
          {{3, 10}, 0, false, {3, 10}, false},
      };
    for (const Case& c : forward) {
        MeasPoint p = c.from;
        EXPECT_EQ(p.MoveForward(c.d, c.exact), c.result) << c.from.meas << ":" << c.from.pos << " +" << c.d;
        EXPECT_TRUE(p == c.to) << c.from.meas << ":" << c.from.pos << " +" << c.d << " gave " << p.meas << ":" << p.pos;
    }
    // Back 4296 from (4, 100) uses 100 to reach the barline, 4096 for measure 3 and the last 100
    // from the end of measure 2, giving 3996. Running past the start stops at (1, 0) with false,
    // so the point has changed even though the call failed.
    for (const Case& c : back) {
        MeasPoint p = c.from;
        EXPECT_EQ(p.MoveBack(c.d, c.exact), c.result) << c.from.meas << ":" << c.from.pos << " -" << c.d;
        EXPECT_TRUE(p == c.to) << c.from.meas << ":" << c.from.pos << " -" << c.d << " gave " << p.meas << ":" << p.pos;
    }
    MeasPoint step{1, 4095};
    EXPECT_TRUE(step.StepForward());
    EXPECT_TRUE(step == (MeasPoint{2, 0}));
    // A step forward and one back don't restore the same values: 4095 comes back as the
    // end-of-measure value.
    EXPECT_TRUE(step.StepBack());
    EXPECT_TRUE(step == (MeasPoint{1, kEndOfMeasure}));
}

TEST_F(MeasPointTest, ARangeFromAStartAndALength) {
    ScoreBuilder().Measures(4);
    // The end is the last position inside the range, so a quarter of 1024 ends at 1023. When the
    // length reaches the barline, the end-of-measure value is used in place of 4095.
    EXPECT_TRUE(MeasPointRange::FromStartAndLength({3, 0}, QUARTER) == (MeasPointRange{{3, 0}, {3, 1023}}));
    EXPECT_TRUE(MeasPointRange::FromStartAndLength({3, 0}, WHOLE) == (MeasPointRange{{3, 0}, {3, kEndOfMeasure}}));
    // A half from beat 4 spends 1024 in measure 2 and the other 1024 in measure 3, again ending at
    // 1023.
    EXPECT_TRUE(MeasPointRange::FromStartAndLength({2, 3 * QUARTER}, HALF) ==
                (MeasPointRange{{2, 3 * QUARTER}, {3, 1023}}));
}

TEST_F(MeasPointTest, RangesIntersectWhereTheyMeet) {
    MeasPointRange a{{2, 0}, {5, kEndOfMeasure}}, out;
    EXPECT_TRUE(MeasPointRange::Intersect(a, {{4, EIGHTH}, {9, 0}}, &out));
    EXPECT_TRUE(out == (MeasPointRange{{4, EIGHTH}, {5, kEndOfMeasure}}));
    // One shared point is enough, as both ends are inclusive, and the output may be null when only
    // the answer matters. Measure 6 on the next line merely adjoins the range, so the two don't
    // intersect.
    EXPECT_TRUE(MeasPointRange::Intersect(a, {{5, kEndOfMeasure}, {6, 0}}, nullptr));
    EXPECT_FALSE(MeasPointRange::Intersect(a, {{6, 0}, {9, 0}}, &out));
    EXPECT_FALSE(MeasPointRange::Intersect(a, {{1, 0}, {1, kEndOfMeasure}}, &out));
    EXPECT_TRUE(a.Contains({5, 7}));
    EXPECT_FALSE(a.Contains({1, 7}));
    EXPECT_EQ(MeasPoint::Compare({2, 5}, {2, 6}), -1);
    EXPECT_EQ(MeasPoint::Compare({3, 0}, {2, 6}), 1);
}

TEST_F(MeasPointTest, TheDurationOfARangeCountsItsMeasures) {
    ScoreBuilder().Measures(3).Measures(1, 3, QUARTER);
    EXPECT_EQ((MeasPointRange{{1, 0}, {2, kEndOfMeasure}}).GetDuration(), DWHOLE);
    // From beat 2 there are 3072 left in measure 1, then two whole measures, then 1024 in measure
    // 4 because position 1023 is counted.
    EXPECT_EQ((MeasPointRange{{1, QUARTER}, {4, 1023}}).GetDuration(), 3 * QUARTER + WHOLE + WHOLE + QUARTER);
    // A start before the barline counts from position 0, and a range whose end precedes its start
    // lasts 0.
    EXPECT_EQ((MeasPointRange{{1, -50}, {1, kEndOfMeasure}}).GetDuration(), WHOLE);
    EXPECT_EQ((MeasPointRange{{3, 0}, {2, kEndOfMeasure}}).GetDuration(), 0);
}

TEST_F(MeasPointTest, RangesJoinSplitAndOrder) {
    ScoreBuilder().Measures(6);
    const MeasPointRange a{{2, 0}, {3, kEndOfMeasure}};
    // Following means that the second range begins at the very next point, so an overlap can be
    // joined but doesn't follow. Starting at (4, 1) leaves (4, 0) uncovered and breaks the join.
    struct Case {
        const char* name;
        MeasPointRange b;
        bool follows, joined;
        MeasPointRange joinedRange;
    } cases[] = {
        {"next measure", {{4, 0}, {5, 0}}, true, true, {{2, 0}, {5, 0}}},
        {"overlap", {{3, 100}, {6, 0}}, false, true, {{2, 0}, {6, 0}}},
        {"gap", {{4, 1}, {5, 0}}, false, false, {{2, 0}, {5, 0}}},
        {"before", {{1, 0}, {1, 5}}, false, false, {{1, 0}, {3, kEndOfMeasure}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MeasPointRange::IsFollowedBy(a, c.b), c.follows);
        MeasPointRange out;
        // The output is the span around both ranges even when the result is false, so only the
        // return value tells whether there was a gap.
        EXPECT_EQ(MeasPointRange::Union(a, c.b, out), c.joined);
        EXPECT_TRUE(out == c.joinedRange);
    }
    // A range ending at a position is followed by the next position; the empty point comes before (1, 0).
    EXPECT_TRUE(MeasPointRange::IsFollowedBy({{1, 0}, {1, 99}}, {{1, 100}, {2, 0}}));
    EXPECT_TRUE(MeasPointRange::IsFollowedBy({{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}));

    MeasPointRange split = a, rest;
    EXPECT_FALSE(split.SplitAt({2, 0}, rest)) << "at its own start nothing changes";
    EXPECT_TRUE(split == a);
    EXPECT_FALSE(split.SplitAt({4, 0}, rest));
    // The split point starts the second part, and the first ends one step before it, at the end of
    // measure 2. A point at the range's start or past its end gives false.
    ASSERT_TRUE(split.SplitAt({3, 0}, rest));
    EXPECT_TRUE(split == (MeasPointRange{{2, 0}, {2, kEndOfMeasure}}));
    EXPECT_TRUE(rest == (MeasPointRange{{3, 0}, {3, kEndOfMeasure}}));

    EXPECT_TRUE(MeasPointRange::Contains(a, {{2, 10}, {3, 0}}));
    EXPECT_FALSE(MeasPointRange::Contains(a, {{1, 10}, {3, 0}}));
    // Ordered by start and then by end: the first range comes before the others although it ends
    // last, and the second and third differ only in their ends.
    const MeasPointRange ordered[] = {{{1, 0}, {9, 0}}, {{2, 0}, {2, 5}}, {{2, 0}, {3, 0}}, {{2, 1}, {2, 1}}};
    for (size_t k = 0; k + 1 < std::size(ordered); ++k) {
        EXPECT_TRUE(ordered[k] < ordered[k + 1]) << k;
        EXPECT_TRUE(ordered[k + 1] > ordered[k]) << k;
        EXPECT_TRUE(ordered[k] <= ordered[k]) << k;
        EXPECT_TRUE(ordered[k] != ordered[k + 1]) << k;
    }

    SCVREGION region;
    region.start = {0, 1, 3, EIGHTH};
    region.end = {0, 1, 5, 0};
    MeasPointRange clipped = a;
    // The range is narrowed in place to what it shares with the region: the region starts later,
    // at the eighth in measure 3, and the range ends earlier.
    EXPECT_TRUE(MeasPointRange::IntersectRegion(region, clipped));
    EXPECT_TRUE(clipped == (MeasPointRange{{3, EIGHTH}, {3, kEndOfMeasure}}));

    // No two bytes within a value are equal, so a swap that missed a byte or used the wrong width
    // would show.
    MeasPointRange swapped{{0x0102, 0x01020304}, {0x0506, 0x05060708}};
    swapped.SwapBytes();
    EXPECT_TRUE(swapped == (MeasPointRange{{0x0201, 0x04030201}, {0x0605, 0x08070605}}));

    // Measure 1 is the lowest result: 5 less 4 still succeeds, but 5 less 5 stops at the start of
    // measure 1 and returns false. The position 700 is kept on success and becomes 0 on failure.
    struct Subtract {
        int16_t from, n, to;
        bool ok;
    } subtractions[] = {{5, 2, 3, true}, {5, 4, 1, true}, {5, 5, 1, false}, {2, 9, 1, false}};
    for (const Subtract& c : subtractions) {
        MeasPoint p{c.from, 700};
        EXPECT_EQ(p.SubtractMeasures(c.n), c.ok) << c.from << "-" << c.n;
        const MeasPoint expected{c.to, c.ok ? 700 : 0};
        EXPECT_TRUE(p == expected);
    }
}

} // namespace
