// The harmonizer engine's event tracks: blocks allocated as a track grows, the overflow beyond six blocks, merging
// in time order, copies with and without deleted events, and the melody range operations.

#include "Scv/PlugIns/AutoHarmonizer/Engine/EventTrack.h"

#include <gtest/gtest.h>

namespace {

using namespace harm;

// The tracks live in the shared Tracks() array and the engine calls reach them by number, so each
// test gets a freshly created set and the teardown drops it; no events or blocks carry over from
// one test to the next.
class EventTracks : public ::testing::Test {
protected:
    void SetUp() override {
        for (int n = 0; n < kTrackCount; ++n)
            Tracks()[static_cast<size_t>(n)] = CreateTrack(n);
    }
    void TearDown() override {
        for (auto& track : Tracks())
            track.reset();
    }
    // Replaces a track's content with notes that differ only in time and flags, so a test can tell
    // events apart by those two alone. Every list in these tests is given in ascending time order.
    static void Fill(int number, std::initializer_list<std::pair<int32_t, uint16_t>> events) {
        TEventTrack& track = Track(number);
        ClearTrack(track);
        for (const auto& [time, flags] : events)
            AddTrackEvent(track, time, 0x94, 60, 80, 120, flags);
        CommitTrack(track);
    }
    // Walks the track's count without looking at flags, so events marked deleted appear in the
    // result too.
    static std::vector<int32_t> Times(int number) {
        std::vector<int32_t> times;
        for (int i = 0; i < Track(number).count; ++i)
            times.push_back(EvStamp(number, i));
        return times;
    }
};

TEST_F(EventTracks, BlocksAreTakenAsTheTrackGrowsAndTheSeventhOverflows) {
    TEventTrack& track = Track(kMelodyTrack);
    // Nothing but CreateTrack has touched the track yet, so these are the defaults it gives this
    // track number.
    EXPECT_EQ(track.channel, 4);
    EXPECT_EQ(track.patch, 12);
    EXPECT_FALSE(track.blocks[1]);
    BigEvent event{};
    MakeEv(event, 7, 0x94, 60, 80, 0, 10, 0);
    // With 5000 events to a block, index 5000 is the first one past block 0: block 5000 / 5000 =
    // 1, offset 0.
    PutEvent(track, event, kBlockEvents);
    ASSERT_TRUE(track.blocks[1]) << "event 5000 lives in block 1";
    EXPECT_EQ(track.blocks[1][0].time, 7);
    EXPECT_FALSE(track.overflow);

    // A nonzero position makes the reset to 0 on overflow visible.
    track.writePosition = 17;
    PutEvent(track, event, kTrackBlocks * kBlockEvents);
    EXPECT_TRUE(track.overflow) << "event 30000 is beyond the sixth block";
    EXPECT_EQ(track.writePosition, 0);
    BigEvent read{};
    read.time = 99;
    GetEvent(track, kTrackBlocks * kBlockEvents, read);
    EXPECT_EQ(read.time, 99) << "a read beyond the blocks leaves the caller's event";

    ClearTrack(track);
    EXPECT_FALSE(track.blocks[1]) << "clearing frees the later blocks";
    EXPECT_FALSE(track.overflow);
    EXPECT_EQ(track.noteTable[0], -1);
}

TEST_F(EventTracks, MergeTakesTheFirstTrackAtEqualTimesAndCanLeaveDeletedEventsOut) {
    // Both tracks have an event at 100, but only the second track's is flagged deleted, so the
    // flag shows which one the merge put first.
    Fill(0, {{100, 0}, {300, 0}});
    Fill(1, {{100, kEventDeleted}, {200, 0}});
    MergeTracks(0, 1, 2, false);
    EXPECT_EQ(Times(2), (std::vector<int32_t>{100, 100, 200, 300}));
    BigEvent first{};
    GetEvent(Track(2), 0, first);
    EXPECT_FALSE(IsEventDeleted(first)) << "the first track's event at 100 comes first";
    MergeTracks(0, 1, 2, true);
    EXPECT_EQ(Times(2), (std::vector<int32_t>{100, 200, 300}));

    CopyTrack(1, 3);
    EXPECT_EQ(Times(3), (std::vector<int32_t>{200})) << "a copy leaves deleted events out";
    uint8_t channels[16] = {};
    // The filter is indexed by the channel in the low four bits of the status byte; Fill writes
    // 0x94, so entry 4 decides for every event here.
    channels[4] = 1;
    CopyTrackWithFilter(1, 3, channels);
    EXPECT_EQ(Times(3), (std::vector<int32_t>{100, 200})) << "the filter keeps them";
    channels[4] = 0;
    CopyTrackWithFilter(1, 3, channels);
    EXPECT_TRUE(Times(3).empty());
}

TEST_F(EventTracks, TimesShiftNotBelowZeroAndMelodyRangesAreErased) {
    Fill(kMelodyTrack, {{500, 0}, {900, 0}, {1300, 0}});
    // 500 and 900 would become -500 and -100 and stop at 0; 1300 becomes 300.
    OffsetTrackTimes(kMelodyTrack, -1000);
    EXPECT_EQ(Times(kMelodyTrack), (std::vector<int32_t>{0, 0, 300}));

    Fill(kMelodyTrack, {{500, 0}, {900, 0}, {1300, 0}});
    EraseMelody(kMelodyTrack, 600, 800);
    EXPECT_EQ(Times(kMelodyTrack), (std::vector<int32_t>{500, 900, 1300})) << "nothing lies in the range";
    EraseMelody(kMelodyTrack, 1000, 5000);
    EXPECT_EQ(Times(kMelodyTrack), (std::vector<int32_t>{500, 900}));
    BigEvent cleared{};
    GetEvent(Track(kMelodyTrack), 2, cleared);
    EXPECT_EQ(cleared.time, 0) << "the last event's slot is zeroed";
    EraseMelody(kMelodyTrack, 0, 600);
    EXPECT_EQ(Times(kMelodyTrack), (std::vector<int32_t>{900}));
    // No event lies after tick 1000, so the result equals the count, one past the last event.
    EXPECT_EQ(FirstPosAfterTick(kMelodyTrack, 1000), 1);

    Fill(kMelodyTrack, {{100, 0}, {200, 0}, {300, 0}});
    // The copies move by 1000 - 100 = 900: 100 lands on 1000 and 200 on 1100. The event at 300
    // gets no copy, so the end of the range is exclusive, and the source events stay.
    CopyMelodyToMelTrack(kMelodyTrack, 100, 300, false, 1000);
    EXPECT_EQ(Times(kMelodyTrack), (std::vector<int32_t>{100, 200, 300, 1000, 1100}));
}

TEST_F(EventTracks, NotesAndPatches) {
    BigEvent event{};
    MakeEv(event, 0, 0x93, 60, 80, 0, 100, 0);
    EXPECT_TRUE(IsMIDINote(event));
    BigEvent quiet = event, instant = event;
    quiet.data2 = 0;
    instant.duration = 0;
    EXPECT_FALSE(IsMIDINote(quiet)) << "a note-on of velocity 0";
    EXPECT_FALSE(IsMIDINote(instant)) << "a note of no duration";
    event.status = 0x72;
    EXPECT_TRUE(IsLyric(event));
    TEventTrack& track = Track(0);
    ClearTrack(track);
    AddTrackEvent(track, 10, 0xC0, 24, 0, 0, 0);
    AddTrackEvent(track, 50, 0xC1, 40, 0, 0, 0);
    CommitTrack(track);
    // The result is the program number plus one, with 0 for no patch yet: program 24 gives 25. A
    // change exactly at the tick asked for counts, and so does one on another channel, as 0xC1 at
    // 50 gives 41.
    EXPECT_EQ(ChasePatch(0, 5), 0);
    EXPECT_EQ(ChasePatch(0, 20), 25);
    EXPECT_EQ(ChasePatch(0, 50), 41);
    ReChannelTrack(0, 7);
    EXPECT_EQ(EvStamp(0, 1), 50);
    GetEvent(track, 1, event);
    // The program change held 0xC1 before; the 7 passed in does not end up in its status byte.
    EXPECT_EQ(event.status, 0xC0);
}

} // namespace
