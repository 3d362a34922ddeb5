// Event lists of a track read into memory: every stopping event in order, growth that keeps what was read, and
// storage given back to the pool and taken again by the next list.
#include "Scv/Midi/MidiEventList.h"

#include "SmfBuilder.h"
#include "WallClockGuard.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using Track = SmfBuilder::Track;

class MidiEventListTest : public CleanStateTest {
protected:
    ScratchFolder folder;
    WallClockGuard guard{std::chrono::seconds(20)};
};

TEST_F(MidiEventListTest, TracksAreReadInOrderAndDamageKeepsWhatWasRead) {
    Track whole, cut;
    whole.Event(0, {0x90, 60, 100}).Raw({10, 62, 90}).Text(5, MidiMeta::kMarker, "A").Event(1, {0xC0, 5});
    whole.Event(0, {0xF0, 1, 0xF7}).Event(2, {0x80, 60, 0}).End();
    cut.Event(0, {0x91, 64, 80}).Event(4, {0x81, 64, 0});
    SmfBuilder::Bytes bytes = SmfBuilder::File(1, 96, {whole, cut});
    folder.Write("in.mid", std::string(bytes.begin(), bytes.end()));
    MENSORFILE probe(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
    MidiFile file(probe);
    ASSERT_EQ(file.File().Open(0), 0);
    ASSERT_TRUE(file.ReadHeader());

    struct Expect {
        int track;
        bool whole;
        std::vector<std::pair<int32_t, std::array<uint8_t, 3>>> events;
    };
    const Expect cases[] = {
        {0,
         true,
         {{0, {0x90, 60, 100}},
          {10, {0x90, 62, 90}},
          {15, {0xFF, MidiMeta::kMarker, 1}},
          {16, {0xC0, 5, 0}},
          {16, {0xF0, 0, 0}},
          {18, {0x80, 60, 0}}}},
        // No end of track: the events before the end of the file stay, and the read says the track is damaged.
        {1, false, {{0, {0x91, 64, 80}}, {4, {0x81, 64, 0}}}},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.track);
        MidiEventList list;
        EXPECT_EQ(ReadTrackEvents(file, c.track, list), c.whole);
        ASSERT_EQ(list.Size(), c.events.size());
        for (size_t i = 0; i < list.Size(); ++i) {
            EXPECT_EQ(list[i].tick, c.events[i].first) << i;
            EXPECT_EQ(list[i].bytes[0], c.events[i].second[0]) << i;
            EXPECT_EQ(list[i].bytes[1], c.events[i].second[1]) << i;
            EXPECT_EQ(list[i].bytes[2], c.events[i].second[2]) << i;
        }
    }
    file.File().Close();
}

TEST_F(MidiEventListTest, GrowthKeepsEventsAndStorageIsReused) {
    MidiEventPool pool;
    const MidiEvent* first = nullptr;
    {
        MidiEventList list(pool);
        for (int32_t i = 0; i < 5000; ++i)
            ASSERT_TRUE(list.Append({i, {0x90, static_cast<uint8_t>(i & 0x7F), 1}, 0}));
        for (int32_t i = 0; i < 5000; ++i)
            ASSERT_EQ(list[size_t(i)].tick, i);
        first = list.begin();
        MidiEventList moved(std::move(list));
        EXPECT_EQ(moved.Size(), 5000u);
        EXPECT_EQ(list.Size(), 0u);
    }
    MidiEventList again(pool);
    ASSERT_TRUE(again.Reserve(5000));
    EXPECT_EQ(again.begin(), first); // the storage the first list gave back
    MidiEventList other(pool);
    ASSERT_TRUE(other.Reserve(5000));
    EXPECT_NE(other.begin(), first);
}

} // namespace
