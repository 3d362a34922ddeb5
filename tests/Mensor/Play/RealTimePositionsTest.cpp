// Real-time positions of music points: silent walks of scores built with the score builder time measure starts,
// measure ends and points inside measures through tempo changes and repeats; the answers are cached until the
// playback data is invalidated; the real-time map converts both ways.
#include "Mensor/Play/RealTimePositions.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackAbort.h"
#include "support/Mensor/Graf/Drvr/Layout/LayoutScores.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/Mensor/SelfChecks.h"

#include <gtest/gtest.h>

namespace {

using RealTimePositionsTest = ScoreTest;

int32_t TimeOf(MusicPoint point, int16_t pass = 1) {
    int32_t ms = -1;
    EXPECT_TRUE(MusicPointToRealTime(point, pass, &ms)) << point.measure << "/" << point.position;
    return ms;
}

TEST_F(RealTimePositionsTest, AHundredMeasuresOfFourQuartersAtSixtyLastFourHundredSeconds) {
    ScoreBuilder builder;
    builder.Measures(100).Staff(1);
    GetDocOptions().playbackT53W3 = 60;
    GetDocOptions().playbackT27W1 = QUARTER;
    EXPECT_EQ(TimeOf({1, 0}), 0);
    EXPECT_EQ(TimeOf({101, 0}), 400000);
    EXPECT_EQ(TimeOf({100, kEndOfMeasure}), 400000);
    EXPECT_EQ(TimeOf({100, WHOLE}), 400000);
    EXPECT_EQ(TimeOf({51, 0}), 200000);
    int32_t start = -1, end = -1;
    ASSERT_TRUE(RealTimeOfMeasures(1, 101, &start, &end, false));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 400000);
    ASSERT_TRUE(ComputeRealTimeSpan({10, HALF}, 1, {20, 0}, 1, &start, &end, false));
    EXPECT_EQ(start, 38000);
    EXPECT_EQ(end, 76000);
    int32_t rate = 0, tempo = 0;
    ASSERT_TRUE(FindTempoAtPoint({50, 0}, &rate, &tempo));
    EXPECT_EQ(rate, 64000);
    EXPECT_EQ(tempo, TempoFromBeatsPerMinute(60, QUARTER, nullptr));
    EXPECT_FALSE(FindTempoAtPoint({200, 0}, &rate, &tempo));
    int32_t ms = 0;
    EXPECT_FALSE(MusicPointToRealTime({200, 0}, 1, &ms));
}

TEST_F(RealTimePositionsTest, TempoChangesAndRepeatsTimeTheMeasuresThatFollow) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    GetDocOptions().playbackT53W3 = 60;
    TempoChangeRecord change;
    change.tempo = TempoFromBeatsPerMinute(120, QUARTER, nullptr);
    ASSERT_TRUE(SaveOtherInci(OtherTag::TempoChange, 3, 0, &change));
    // Measure 2 plays twice.
    ASSERT_NO_FATAL_FAILURE(BackwardRepeatOnce(2));
    InvalidatePlaybackData(true, false);

    EXPECT_EQ(TimeOf({2, 0}, 1), 4000);
    EXPECT_EQ(TimeOf({2, 0}, 2), 8000);
    EXPECT_EQ(TimeOf({2, WHOLE}, 2), 12000);
    EXPECT_EQ(TimeOf({3, 0}), 12000);
    EXPECT_EQ(TimeOf({3, HALF}), 13000);
    EXPECT_EQ(TimeOf({4, 0}), 14000);
    int32_t rate = 0, tempo = 0;
    ASSERT_TRUE(FindTempoAtPoint({3, QUARTER}, &rate, &tempo));
    EXPECT_EQ(tempo, change.tempo);

    // The whole walk recorded the map: it converts inside measures both ways.
    ASSERT_TRUE(IsRealTimeMapComplete());
    int32_t ms = 0;
    EXPECT_TRUE(ToRealTime({2, QUARTER}, 2, &ms));
    EXPECT_EQ(ms, 9000);
    EXPECT_TRUE(ToRealTime({3, 3 * QUARTER}, 1, &ms));
    EXPECT_EQ(ms, 13500);
    MusicPoint point;
    int16_t pass = 0;
    ASSERT_TRUE(FromRealTime(9000, &point, &pass));
    EXPECT_EQ(point.measure, 2);
    EXPECT_EQ(point.position, QUARTER);
    EXPECT_EQ(pass, 2);
    ASSERT_TRUE(FromRealTime(13500, &point, &pass));
    EXPECT_EQ(point.measure, 3);
    EXPECT_EQ(point.position, 3 * QUARTER);
    point = MusicPoint{2, 0};
    pass = 1;
    ASSERT_TRUE(NextMarker(point, pass));
    EXPECT_EQ(point.measure, 2);
    EXPECT_EQ(pass, 2);

    // Times of the performance name their points, in their passes; before the start and after the end the piece's
    // ends.
    struct Case {
        int32_t ms;
        MusicPoint point;
        int16_t pass;
    } cases[] = {
        {-5, {1, 0}, 1},         {0, {1, 0}, 1},           {3000, {1, 3 * QUARTER}, 1},         {4000, {2, 0}, 1},
        {9000, {2, QUARTER}, 2}, {12500, {3, QUARTER}, 1}, {13999, {3, 3 * QUARTER + 1022}, 1}, {14000, {4, 0}, 1},
        {60000, {4, 0}, 1}};
    for (const Case& c : cases) {
        for (bool kept : {false, true}) {
            MusicPoint found{0, -1};
            int16_t foundPass = 0;
            EXPECT_TRUE(kept ? RealTimeToMusicPoint(c.ms, &found, &foundPass)
                             : FindPointAtTime(c.ms, &found, &foundPass));
            EXPECT_EQ(found.measure, c.point.measure) << c.ms;
            EXPECT_EQ(found.position, c.point.position) << c.ms;
            EXPECT_EQ(foundPass, c.pass) << c.ms;
        }
    }
}

TEST_F(RealTimePositionsTest, APointIsFoundAtATimeWithoutAWalkBefore) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    GetDocOptions().playbackT53W3 = 60;
    ASSERT_FALSE(IsRealTimeMapComplete());
    MusicPoint point;
    int16_t pass = 0;
    ASSERT_TRUE(RealTimeToMusicPoint(6000, &point, &pass));
    EXPECT_EQ(point.measure, 2);
    EXPECT_EQ(point.position, HALF);
    // The answer is kept until the timing changes.
    GetDocOptions().playbackT53W3 = 120;
    ASSERT_TRUE(RealTimeToMusicPoint(6000, &point, &pass));
    EXPECT_EQ(point.position, HALF);
    InvalidatePlaybackData(false, true);
    ASSERT_TRUE(RealTimeToMusicPoint(6000, &point, &pass));
    EXPECT_EQ(point.measure, 4);
    EXPECT_EQ(point.position, 0);
}

TEST_F(RealTimePositionsTest, AStopAskedOfThePerformanceDoesNotCutASilentWalkShort) {
    ScoreBuilder builder;
    builder.Measures(3).Staff(1);
    GetDocOptions().playbackT53W3 = 60;
    // The program's pump reports a stop (the music was stopped) while the counter looks for a time.
    SetPlaybackAbortHook([] { return true; });
    MusicPoint point;
    int16_t pass = 0;
    ASSERT_TRUE(FindPointAtTime(6000, &point, &pass));
    EXPECT_EQ(point.measure, 2);
    EXPECT_EQ(point.position, HALF);
    EXPECT_EQ(TimeOf({4, 0}), 12000);
    EXPECT_TRUE(CheckPlaybackAbort()) << "the hook is back";
    SetPlaybackAbortHook(nullptr);
}

TEST_F(RealTimePositionsTest, TheSelfCheckTimesAHundredMeasuresAndLeavesTheScoreAsItWas) {
    ScoreBuilder builder;
    builder.Measures(3, 3).Staff(1);
    GetDocOptions().playbackT53W3 = 90;
    ExpectSelfCheckPasses("ChaseRTUTest");
    EXPECT_EQ(MSPEC::CountMeasures(), 3);
    EXPECT_EQ(GetDocOptions().playbackT53W3, 90);
    EXPECT_EQ(TimeOf({4, 0}), 6000);
}

TEST_F(RealTimePositionsTest, AnswersStayCachedUntilThePlaybackDataIsInvalidated) {
    ScoreBuilder builder;
    builder.Measures(4).Staff(1);
    GetDocOptions().playbackT53W3 = 60;
    EXPECT_EQ(TimeOf({3, 0}), 8000);
    EXPECT_EQ(TimeOf({2, HALF}), 6000);
    // A tempo set without telling playback leaves the cached answers as they were.
    GetDocOptions().playbackT53W3 = 120;
    EXPECT_EQ(TimeOf({3, 0}), 8000);
    EXPECT_EQ(TimeOf({2, HALF}), 6000);
    // A new time signature (of the last measure) tells playback, and the next lookup walks again.
    MSPEC last(4);
    TimeSig threeFour;
    threeFour.Set(3, QUARTER, false, false);
    last.SetTimeSig(threeFour);
    ASSERT_TRUE(last.Save());
    EXPECT_EQ(TimeOf({3, 0}), 4000);
    EXPECT_EQ(TimeOf({2, HALF}), 3000);
}

} // namespace
