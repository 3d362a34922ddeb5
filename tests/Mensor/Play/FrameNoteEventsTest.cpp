// A frame's notes as events of a play-event list: written and played times moved by the offset, sounding keys,
// ties, note ids and entries; only what fits before the list's last element; appended after the list's end
// record; with performance data a tablature note takes its string's channel.
#include "Mensor/Play/FrameNoteEvents.h"

#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StringAssignments.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A tone counts scale steps in units of 16, so 32 is two steps above C. With the key loaded for
// measure 1 the tests expect these tones to sound as keys 60, 62 and 64.
constexpr int16_t kToneC = 0, kToneD = 16, kToneE = 32;
constexpr uint8_t kMiddleC = 60, kD = 62, kE = 64;

class FrameNoteEventsTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The chord fills 0-1024, the D 1024-2048 and the half rest the remainder of the measure.
        // The frame's entries are therefore 0 for the chord, 1 for the D and 2 for the rest, while
        // the events number the chord's notes 0 and 1 and the D 2.
        ScoreBuilder().Measures(1).Staff(1).Layer(
            1, 1, 0, {Note(QUARTER, {kToneC, kToneE}), Note(QUARTER, {kToneD}), Rest(HALF)});
        frame = LoadedLayer(1, 1, 0);
        key.LoadForMeasure(1, 1);
    }
    // "attack-release:key" of the events before the end record.
    static std::string Events(const ScrbList& events) {
        std::string out;
        // Stops before the end record, so an empty list gives an empty string.
        for (int i = 0; i < events.EndIndex(); ++i)
            out += (out.empty() ? "" : " ") + std::to_string(events[i].attack) + "-" +
                   std::to_string(events[i].release) + ":" + std::to_string(events[i].key);
        return out;
    }
    TGRAF frame;
    KeySigInfo key;
};

TEST_F(FrameNoteEventsTest, EachNoteIsAnEventWithItsTimesKeyTieAndOrigin) {
    // Changes only the loaded frame, and only the chord's lower note, so the upper note's event
    // must stay untied.
    frame.entries[0].notes[0].flags |= NoteFlag::TiedNext;
    ScrbList events;
    events.SetSize(8);
    EXPECT_EQ(GrafNoteEvents::CollectNoteEventsAt(frame, events, false, key), 3) << "the rest gives none";
    EXPECT_EQ(Events(events), "0-1024:60 0-1024:64 1024-2048:62");
    EXPECT_TRUE(events[3].IsEnd());
    const SCRBRECORD& c = events[0];
    // The braces copy the field into a plain integer, because EXPECT_EQ binds its arguments by
    // reference.
    EXPECT_EQ(int32_t{c.performedAttack}, 0) << "played as written";
    EXPECT_EQ(int32_t{c.performedRelease}, 1024);
    EXPECT_EQ(int32_t{c.sourceEntry}, frame.entries[0].entnum);
    EXPECT_EQ(int16_t{c.sourceNoteId}, static_cast<int16_t>(frame.entries[0].notes[0].GetNoteID()));
    EXPECT_TRUE(c.flags & ScrbFlag::kTiedToNext);
    EXPECT_FALSE(events[1].flags & ScrbFlag::kTiedToNext);
    EXPECT_EQ(events[2].key, kD);
}

TEST_F(FrameNoteEventsTest, OnlyWhatFitsBeforeTheLastElementAndAppendedAfterTheEnd) {
    ScrbList small;
    // Of three elements the last is kept for the end record, which leaves room for two events.
    small.SetSize(3);
    EXPECT_EQ(GrafNoteEvents::CollectNoteEventsAt(frame, small, false, key), 2)
        << "the chord fits, the D would take the last element";
    EXPECT_EQ(Events(small), "0-1024:60 0-1024:64");

    ScrbList events;
    events.SetSize(8);
    GrafNoteEvents::CollectNoteEventsAt(frame, events, false, key);
    // Appending returns the events now in the list, 3 + 3, not just the new ones. The offset WHOLE
    // moves the D from 1024-2048 to 5120-6144.
    EXPECT_EQ(GrafNoteEvents::CollectNoteEventsWithPerformance(frame, events, true, WHOLE, key), 6);
    EXPECT_EQ(Events(events), "0-1024:60 0-1024:64 1024-2048:62 4096-5120:60 4096-5120:64 5120-6144:62");
    EXPECT_EQ(events[5].key, kD);
    EXPECT_EQ(events[3].key, kMiddleC);
    EXPECT_EQ(events[4].key, kE);
}

TEST_F(FrameNoteEventsTest, ATablatureNotePlaysOnItsStringsChannelWithPerformanceData) {
    const int32_t entry = frame.entries[1].entnum;
    // Entry 1 is the D, whose event is number 2.
    ASSERT_TRUE(SaveNoteStringAssignment(entry, static_cast<int16_t>(frame.entries[1].notes[0].GetNoteID()), 2));
    SetStringChannel(2, 5);
    ScrbList events;
    events.SetSize(8);
    GrafNoteEvents::CollectNoteEventsWithPerformance(frame, events, false, 0, key);
    EXPECT_EQ(events[2].channel, 0) << "string channels are off";
    SetStringChannelsEnabled(true);
    GrafNoteEvents::CollectNoteEventsWithPerformance(frame, events, false, 0, key);
    EXPECT_EQ(events[2].channel, 5);
    EXPECT_EQ(events[0].channel, 0) << "a note without a string";
    // Without appending, the list is refilled from its start, so the channel 5 of the previous
    // call is overwritten.
    GrafNoteEvents::CollectNoteEventsAt(frame, events, false, key);
    EXPECT_EQ(events[2].channel, 0) << "without performance data";
}

} // namespace
