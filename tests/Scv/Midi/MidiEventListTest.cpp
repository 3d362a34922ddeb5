// Event lists of a track read into memory: every stopping event in order, growth that keeps what was read, and
// storage given back to the pool and taken again by the next list.
#include "Scv/Midi/MidiEventList.h"

#include "SmfBuilder.h"
#include "WallClockGuard.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace {

using Track = SmfBuilder::Track;

struct ListedEvent {
    int32_t tick;
    std::array<uint8_t, 3> bytes;
    bool operator==(const ListedEvent&) const = default;
};

// The scan that hands every stopping event over one by one: what a list must hold, event for event. Only the
// bytes of the event itself count (the scan's buffer keeps what earlier events left behind).
class TrackScan : public MidiTrackSweeper {
public:
    TrackScan() {
        stopOnNotes = stopOnChannel = stopOnSysex = true;
        metaList = MidiMeta::kAdvanceList;
    }
    void OnEvent(const uint8_t* event, int32_t tick) override {
        const uint8_t status = event[0];
        const uint8_t kind = status & 0xF0;
        const int data = status == MidiStatus::kMeta                                            ? 2
                         : status >= MidiStatus::kSysex                                         ? 0
                         : kind == MidiStatus::kProgram || kind == MidiStatus::kChannelPressure ? 1
                                                                                                : 2;
        seen.push_back({tick, {status, data > 0 ? event[1] : uint8_t(0), data > 1 ? event[2] : uint8_t(0)}});
    }
    std::vector<ListedEvent> seen;
};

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

// Each track read into a list, from the start and again from where an advance left it, against the scan of the
// same track: the same events and the same verdict on damage.
TEST_F(MidiEventListTest, ListsHoldWhatTheScanHandsOver) {
    struct Case {
        const char* name;
        Track track;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name) -> Track& { return cases.emplace_back(Case{name, {}}).track; };
    add("running status across meta, sysex and system bytes")
        .Event(0, {0x90, 60, 100})
        .Text(3, MidiMeta::kMarker, "mark")
        .Raw({4, 62, 90})
        .Meta(0, 0x21, {1})
        .Raw({0, 64, 0})
        .Event(2, {0xF0, 2, 0x7E, 0xF7})
        .Raw({1, 65, 1})
        .Event(1, {0xF7, 0})
        .Event(0, {0xF1})
        .Event(0, {0xF8})
        .Raw({1, 66, 2})
        .Event(1, {0xC3, 7})
        .Raw({1, 9})
        .Event(1, {0xD3, 40})
        .Event(1, {0xE3, 0, 64})
        .Event(1, {0xA3, 60, 3})
        .Tempo(0, 400000)
        .Meta(0, MidiMeta::kTimeSignature, {3, 2, 24, 8})
        .Meta(0, MidiMeta::kKeySignature, {0xFE, 0})
        .Meta(0, 0x00, {0, 1})
        .Text(0, MidiMeta::kTrackName, std::string(300, 'n'))
        .End();
    add("four-byte delta").Event(0x0FFFFFFF, {0x90, 1, 2}).End();
    add("five-byte delta").Raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 1, 2}).End();
    add("delta running past the chunk").Event(0, {0x90, 1, 2}).Raw({0x81});
    add("data byte without a status").Raw({0, 60, 100}).End();
    add("note cut by the chunk end").Event(0, {0x90, 1, 2}).Event(1, {0x90, 1});
    add("meta length past the chunk").Event(0, {0x90, 1, 2}).Raw({0, 0xFF, 0x01, 20, 'a'});
    add("meta type cut").Event(0, {0x90, 1, 2}).Raw({0, 0xFF});
    add("sysex past the chunk").Event(0, {0x90, 1, 2}).Raw({0, 0xF0, 9, 1});
    add("no end of track").Event(0, {0x90, 1, 2}).Event(5, {0x80, 1, 0});
    // Eight deltas of 0x0FFFFFFF come to one tick short of 2^31 - 8.
    auto nearTheEnd = [](Track& t) -> Track& {
        for (int i = 0; i < 8; ++i)
            t.Event(0x0FFFFFFF, {0x90, 1, 2});
        return t;
    };
    nearTheEnd(add("ticks at the end of their range")).Event(7, {0x90, 3, 4}).Event(0, {0x90, 5, 6}).End();
    nearTheEnd(add("ticks past their range")).Event(8, {0x90, 3, 4}).End();
    // Longer than a block of the reader, in notes under running status.
    Track& longTrack = add("longer than a block");
    longTrack.Event(0, {0x91, 0, 0});
    for (int i = 0; i < 40000; ++i)
        longTrack.Raw({static_cast<uint8_t>(i % 3), static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(i % 2)});
    longTrack.End();
    add("empty");

    std::vector<Track> tracks;
    for (const Case& c : cases)
        tracks.push_back(c.track);
    SmfBuilder::Bytes bytes = SmfBuilder::File(1, 96, tracks);
    // The last track's chunk claims more bytes than the file holds: it ends at the end of the file.
    Track& cutTrack = tracks.emplace_back();
    cutTrack.Event(0, {0x92, 50, 60}).Raw({3, 51, 61});
    bytes[11] = static_cast<uint8_t>(tracks.size());
    SmfBuilder::AppendChunk(bytes, "MTrk", cutTrack.bytes, 1000);
    folder.Write("in.mid", std::string(bytes.begin(), bytes.end()));
    MENSORFILE probe(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
    MidiFile file(probe);
    ASSERT_EQ(file.File().Open(0), 0);
    ASSERT_TRUE(file.ReadHeader());
    ASSERT_EQ(file.TrackCount(), int(tracks.size()));

    size_t nonEmpty = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            file.AdvanceTracks(3); // saved states in the middle of tracks, running status among them
        for (int t = 0; t < file.TrackCount(); ++t) {
            SCOPED_TRACE(testing::Message() << (t < int(cases.size()) ? cases[size_t(t)].name : "cut chunk")
                                            << (pass ? ", after an advance" : ""));
            TrackScan sweep;
            const bool whole = sweep.Sweep(file, t);
            MidiEventList list;
            EXPECT_EQ(ReadTrackEvents(file, t, list), whole);
            std::vector<ListedEvent> listed;
            for (const MidiEvent& e : list)
                listed.push_back({e.tick, {e.bytes[0], e.bytes[1], e.bytes[2]}});
            EXPECT_EQ(listed, sweep.seen);
            nonEmpty += !sweep.seen.empty();
        }
    }
    EXPECT_GT(nonEmpty, cases.size());
    file.File().Close();
}

// A time-code offset read into a list gives a new document its start time, as a scan does.
TEST_F(MidiEventListTest, TimeCodeOffsetGivesTheStart) {
    Track t;
    t.Meta(0, MidiMeta::kTimeCodeOffset, {0x21, 2, 3, 12, 0}).End(); // 25 frames a second, 1 h 2 min 3 s 12 frames
    SmfBuilder::Bytes bytes = SmfBuilder::File(1, 96, {t});
    folder.Write("in.mid", std::string(bytes.begin(), bytes.end()));
    MENSORFILE probe(reinterpret_cast<const WCHAR*>(folder.WideFile("in.mid").c_str()));
    MidiFile file(probe);
    ASSERT_EQ(file.File().Open(0), 0);
    ASSERT_TRUE(file.ReadHeader());
    MidiEventList list;
    EXPECT_TRUE(ReadTrackEvents(file, 0, list));
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0].bytes[1], MidiMeta::kTimeCodeOffset);
    EXPECT_EQ(file.TimeCodeStart(), 3600000 + 2 * 60000 + 3 * 1000 + 480);
    EXPECT_EQ(file.TimeCodeRate(), 1);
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
