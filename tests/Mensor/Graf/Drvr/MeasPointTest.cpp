// Points of the score's time line and ranges of them: stepping by one MDUR, ordering and intersection.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/Graf/Drvr/MeasPoint.h"

namespace {

// The fixture adds nothing to ScoreTest; tests that depend on measure lengths build their own
// measures first.
class MeasPointTest : public ScoreTest {};

// The last point there is: stepping forward from it stays put, and stepping back from {0, 0} lands
// on it.
constexpr MeasPoint kPieceEnd{kLastMeasPointMeasure, kEndOfMeasure};

// A step needs no measure length. The end of a measure is the marker kEndOfMeasure, so {3, 0} back
// gives {2, kEndOfMeasure}, and one step forward from that marker gives the next measure's start.
// {0, 0} lies outside the measures on either side: forward leads to {1, 0}, back to the end of the
// piece.
TEST_F(MeasPointTest, SteppingOneUnit) {
    struct Case {
        MeasPoint from;
        bool forward;
        MeasPoint to;
        // False at the two limits, {1, 0} going back and the piece end going forward, where the
        // point must also stay unchanged.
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
        EXPECT_EQ(c.forward ? p.Increment() : p.Decrement(), c.moved) << c.from.meas << ":" << c.from.pos;
        EXPECT_TRUE(p == c.to) << c.from.meas << ":" << c.from.pos;
    }
}

TEST_F(MeasPointTest, MovingAcrossMeasures) {
    // Measures 1-3 of 4096 MDUR, measure 4 of 3072; a measure past the last takes the length used before it.
    ScoreBuilder().Measures(3).Measures(1, 3);
    struct Case {
        MeasPoint from;
        int32_t d;
        // Picks how the last unit of a measure is written. Forward from 4094, true gives
        // kEndOfMeasure and false gives 4095; going back from {2, 0} it is the other way round.
        bool exact;
        MeasPoint to;
        bool result;
    } forward[] =
        {
            {{1, 4094}, 1, true, {1, kEndOfMeasure}, true},
            {{1, 4094}, 1, false, {1, 4095}, true},
            {{1, 4095}, 1, true, {2, 0}, true},
            {{1, 4095}, 1, false, {2, 0}, true},
            {{1, 0}, 2 * 4096 + 5, false, {3, 5}, true},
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
          {{4, 100}, 4096 + 200, false, {2, 3996}, true},
          {{3, 10}, -5, false, {3, 15}, true},
          {{3, 10}, 0, false, {3, 10}, false},
      };
    // A negative distance turns the move round, and a distance of 0 reports false. From {3, 4000},
    // 96 of the 100 units reach measure 4 and 4 are left. From {4, 3000}, the shorter measure
    // takes 72 and 28 are left.
    for (const Case& c : forward) {
        MeasPoint p = c.from;
        EXPECT_EQ(p.MoveForward(c.d, c.exact), c.result) << c.from.meas << ":" << c.from.pos << " +" << c.d;
        EXPECT_TRUE(p == c.to) << c.from.meas << ":" << c.from.pos << " +" << c.d << " gave " << p.meas << ":" << p.pos;
    }
    // From {4, 100} back 4296: 100 units reach the start of measure 4, 4096 cross measure 3, and
    // the last 100 end at 4096 - 100 = 3996 in measure 2. A move past the first measure stops at
    // {1, 0} and reports false.
    for (const Case& c : back) {
        MeasPoint p = c.from;
        EXPECT_EQ(p.MoveBack(c.d, c.exact), c.result) << c.from.meas << ":" << c.from.pos << " -" << c.d;
        EXPECT_TRUE(p == c.to) << c.from.meas << ":" << c.from.pos << " -" << c.d << " gave " << p.meas << ":" << p.pos;
    }
    // Position 4095 and kEndOfMeasure name the same last unit here, so going forward and back
    // returns the marker and not the number.
    MeasPoint step{1, 4095};
    EXPECT_TRUE(step.StepForward());
    EXPECT_TRUE(step == (MeasPoint{2, 0}));
    EXPECT_TRUE(step.StepBack());
    EXPECT_TRUE(step == (MeasPoint{1, kEndOfMeasure}));
}

// The end point belongs to the range, so 1024 units from 0 end at 1023, and a full measure ends at
// the marker. From {2, 3072}, 1024 units finish measure 2 and the other 1024 end at {3, 1023}.
TEST_F(MeasPointTest, ARangeFromAStartAndALength) {
    ScoreBuilder().Measures(4);
    EXPECT_TRUE(MeasPointRange::FromStartAndLength({3, 0}, 1024) == (MeasPointRange{{3, 0}, {3, 1023}}));
    EXPECT_TRUE(MeasPointRange::FromStartAndLength({3, 0}, 4096) == (MeasPointRange{{3, 0}, {3, kEndOfMeasure}}));
    EXPECT_TRUE(MeasPointRange::FromStartAndLength({2, 3072}, 2048) == (MeasPointRange{{2, 3072}, {3, 1023}}));
}

TEST_F(MeasPointTest, RangesIntersectWhereTheyMeet) {
    MeasPointRange a{{2, 0}, {5, kEndOfMeasure}}, out;
    EXPECT_TRUE(MeasPointRange::Intersect(a, {{4, 512}, {9, 0}}, &out));
    EXPECT_TRUE(out == (MeasPointRange{{4, 512}, {5, kEndOfMeasure}}));
    // Sharing a single point is enough to intersect, and the result pointer may be null when only
    // the answer matters.
    EXPECT_TRUE(MeasPointRange::Intersect(a, {{5, kEndOfMeasure}, {6, 0}}, nullptr));
    EXPECT_FALSE(MeasPointRange::Intersect(a, {{6, 0}, {9, 0}}, &out));
    EXPECT_FALSE(MeasPointRange::Intersect(a, {{1, 0}, {1, kEndOfMeasure}}, &out));
    EXPECT_TRUE(a.Contains({5, 7}));
    EXPECT_FALSE(a.Contains({1, 7}));
    // The measure decides first and the position only within the same measure, so {3, 0} comes
    // after {2, 6}.
    EXPECT_EQ(MeasPoint::Compare({2, 5}, {2, 6}), -1);
    EXPECT_EQ(MeasPoint::Compare({3, 0}, {2, 6}), 1);
}

TEST_F(MeasPointTest, TheDurationOfARangeCountsItsMeasures) {
    ScoreBuilder().Measures(3).Measures(1, 3, 1024);
    EXPECT_EQ((MeasPointRange{{1, 0}, {2, kEndOfMeasure}}).GetDuration(), 8192);
    // Measure 4 has three beats of 1024. The sum is the rest of measure 1, two full measures and
    // the first 1024 units of measure 4, since 1023 is included.
    EXPECT_EQ((MeasPointRange{{1, 1024}, {4, 1023}}).GetDuration(), 3072 + 4096 + 4096 + 1024);
    // A start before the measure counts from 0, and a range whose end precedes its start lasts 0.
    EXPECT_EQ((MeasPointRange{{1, -50}, {1, kEndOfMeasure}}).GetDuration(), 4096);
    EXPECT_EQ((MeasPointRange{{3, 0}, {2, kEndOfMeasure}}).GetDuration(), 0);
}

} // namespace
