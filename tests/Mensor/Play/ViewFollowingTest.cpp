// The measures a view follower shows against the score time of a performance: a start inside a measure, the
// count-off before the start point, the end of the piece, and a repeated section that brings the cursor back when
// the follower walks the repeats.
#include "Mensor/Play/ViewFollowing.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ViewFollowingTest = ScoreTest;

// The measure shown at each score time.
std::string MeasuresAt(FollowTimeline& timeline, std::initializer_list<int32_t> times) {
    std::string text;
    for (int32_t t : times) {
        timeline.Advance(t);
        text += (text.empty() ? "" : " ") + std::to_string(timeline.Measure());
    }
    return text;
}

TEST_F(ViewFollowingTest, AStartInsideAMeasureEndsItsFirstMeasureEarly) {
    ScoreBuilder builder;
    builder.Measures(6).Staff(1);
    FollowTimeline timeline;
    timeline.Start(MusicPoint{5, 512}, 1, 0, false);
    EXPECT_TRUE(timeline.Advance(0));
    EXPECT_EQ(timeline.Measure(), 5);
    EXPECT_EQ(timeline.MeasureEnd(), 4096 - 512);
    EXPECT_EQ(timeline.PositionAt(1000), 1512);
    EXPECT_TRUE(timeline.Advance(3584));
    EXPECT_EQ(timeline.Measure(), 6);
    EXPECT_EQ(timeline.PositionAt(3584 + 100), 100);
    // Past the last measure the order has ended.
    EXPECT_FALSE(timeline.Advance(3584 + 4096));
    EXPECT_EQ(timeline.Measure(), 0);
    EXPECT_TRUE(timeline.Ended());
}

TEST_F(ViewFollowingTest, NothingIsShownDuringTheCountOff) {
    ScoreBuilder builder;
    builder.Measures(2).Staff(1);
    FollowTimeline timeline;
    timeline.Start(MusicPoint{1, 0}, 1, 8192, false);
    EXPECT_EQ(MeasuresAt(timeline, {0, 8191, 8192, 12287, 12288}), "0 0 1 1 2");
    EXPECT_FALSE(timeline.Ended());
}

TEST_F(ViewFollowingTest, WithTheRepeatsTheCursorGoesBackForTheSecondPass) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    BackwardRepeatOnce(2);
    FollowTimeline repeats, plain;
    repeats.Start(MusicPoint{1, 0}, 1, 0, true);
    plain.Start(MusicPoint{1, 0}, 1, 0, false);
    EXPECT_EQ(MeasuresAt(repeats, {0, 4096, 8192, 12288, 16384, 20480}), "1 2 2 3 0 0");
    EXPECT_EQ(MeasuresAt(plain, {0, 4096, 8192, 12288}), "1 2 3 0");
}

TEST_F(ViewFollowingTest, AMultimeasureRestIsCrossedByOneSweepOverItsFirstMeasure) {
    ScoreBuilder builder;
    builder.Measures(6).Staff(1);
    // Measures 2-5 are one rest.
    MultimeasureRest rest;
    rest.stopBefore = 6;
    ASSERT_TRUE(rest.Save(2));
    int16_t first = 0, last = 0;
    ASSERT_TRUE(FindRestStart(4, &first, &last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    EXPECT_FALSE(FindRestStart(6, &first));

    FollowTimeline page, scroll;
    page.Start(MusicPoint{1, 0}, 1, 0, false, true);
    scroll.Start(MusicPoint{1, 0}, 1, 0, false, false);
    EXPECT_EQ(MeasuresAt(page, {0, 4096, 8192, 20479, 20480}), "1 2 2 2 6");
    EXPECT_EQ(MeasuresAt(scroll, {0, 4096, 8192, 20479, 20480}), "1 2 3 5 6");
    // Halfway through the rest the cursor stands halfway through the measure that shows it.
    FollowTimeline sweep;
    sweep.Start(MusicPoint{1, 0}, 1, 0, false, true);
    sweep.Advance(4096 + 8192);
    EXPECT_EQ(sweep.Measure(), 2);
    EXPECT_EQ(sweep.RestCount(), 4);
    EXPECT_EQ(sweep.PositionAt(4096 + 8192), 2048);
    // A start inside the rest sweeps on from that measure's share of it.
    FollowTimeline inside;
    inside.Start(MusicPoint{4, 1024}, 1, 0, false, true);
    inside.Advance(0);
    EXPECT_EQ(inside.Measure(), 2);
    EXPECT_EQ(inside.PositionAt(0), (2 * 4096 + 1024) / 4);
    EXPECT_EQ(inside.MeasureEnd(), 2 * 4096 - 1024);
}

} // namespace
