// The playback list of capture passes: time order with the sequence of packets at one time, the removal of a
// taken-back packet, and the playback-list file.
#include "Mensor/Play/ScvPlayList.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/MensorFile.h"
#include "support/Mensor/ScoreBuilder.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The defaults make a note-on of key 60 on route 0. Flags stay as PLAYPACKET sets them, so a test
// that needs a flag sets it on the result.
PLAYPACKET Packet(int32_t time, int16_t route = 0, uint8_t kind = PlayPacketKind::PP_NOTEON, uint8_t count = 1,
                  int16_t value1 = 60) {
    PLAYPACKET p;
    p.time = time;
    p.route = route;
    p.kind = kind;
    p.count = count;
    p.value1 = value1;
    return p;
}

// Walks the list as playback does, with GetFirst and then GetNext until one returns false. The key
// is {time, sequence}, and the sequence orders packets that share a time.
std::vector<std::pair<int32_t, int16_t>> Keys(const ScvPlayList& list) {
    std::vector<std::pair<int32_t, int16_t>> keys;
    ScvPlayList::Iterator at;
    ScvPlayback entry;
    for (bool more = list.GetFirst(at, entry); more; more = list.GetNext(at, entry))
        keys.push_back(at->first);
    return keys;
}

std::vector<int32_t> Times(const ScvPlayList& list) {
    std::vector<int32_t> times;
    for (const auto& key : Keys(list))
        times.push_back(key.first);
    return times;
}

} // namespace

// The second argument of Add chooses the side: true puts the packet after those already at its
// time, false before them. The first packet at a time gets sequence 0 either way, as the one at
// 400 shows.
TEST(ScvPlayListTest, PacketsAtOneTimeKeepTheirAppendedAndInsertedOrder) {
    ScvPlayList list;
    ScvPlayback none;
    ScvPlayList::Iterator at;
    EXPECT_FALSE(list.GetFirst(at, none));
    for (int32_t t : {100, 200, 200, 150})
        ASSERT_TRUE(list.Add(Packet(t), true));
    for (int32_t t : {150, 400, 150})
        ASSERT_TRUE(list.Add(Packet(t), false));
    ASSERT_TRUE(list.Add(Packet(150), true));
    using K = std::pair<int32_t, int16_t>;
    // At 150 the appended packet took 0, the two put in front took -1 and then -2, and the last
    // appended one took 1. The latest front insertion therefore plays first.
    EXPECT_EQ(Keys(list),
              (std::vector<K>{{100, 0}, {150, -2}, {150, -1}, {150, 0}, {150, 1}, {200, 0}, {200, 1}, {400, 0}}));
    // The global form takes the side from the late-delivery bit.
    PLAYPACKET late = Packet(100);
    // One packet is already at 100 with sequence 0. The late one goes before it as -1 and the
    // plain one after it as 1.
    late.flags = PlayPacketFlag::kLateDelivery;
    ASSERT_TRUE(list.Add(late));
    ASSERT_TRUE(list.Add(Packet(100)));
    EXPECT_EQ(Keys(list).front(), K(100, -1));
    EXPECT_EQ(Keys(list)[2], K(100, 1));
    EXPECT_TRUE(list.Clear());
    EXPECT_TRUE(list.IsEmpty());
}

// The sequence is a 16-bit signed number. Add returns false at either end instead of wrapping
// round, which would put a packet on the wrong side of the others.
TEST(ScvPlayListTest, ATimeRefusesPacketsPastTheEndsOfItsSequence) {
    ScvPlayList list;
    // Sequences 0 to 32767 make 32768 packets, hence the <= in the condition. The counter is an
    // int, as an int16_t could not pass the last value and the loop would not end.
    for (int i = 0; i <= std::numeric_limits<int16_t>::max(); ++i)
        ASSERT_TRUE(list.Add(Packet(5), true));
    EXPECT_FALSE(list.Add(Packet(5), true));
    // The front side has its own 32768 places, -1 down to -32768, and they are still free when the
    // back is full.
    for (int i = 0; i < 0x8000; ++i)
        ASSERT_TRUE(list.Add(Packet(5), false));
    EXPECT_FALSE(list.Add(Packet(5), false));
    // Other times are untouched by the exhausted one.
    EXPECT_TRUE(list.Add(Packet(6), true));
}

// A query of kind 0 without values matches on route and flag class alone. The search covers one
// tick either side of the query's time and takes out only the first match.
TEST(ScvPlayListTest, RemovalTakesTheFirstMatchWithinOneTick) {
    struct Case {
        const char* what;
        PLAYPACKET query;
        bool removed;
        std::vector<int32_t> left;
    };
    PLAYPACKET classQuery = Packet(2, 3, 0, 0, 0);
    classQuery.flags = PlayPacketFlag::kPerMille;
    // The query at time 1 with kind 0 removes the packet at 0, since that is one tick early and
    // comes first. The per-mille query at time 2 skips time 1, which has the route but not the
    // flag, and time 2, which has another route, and removes time 3.
    const Case cases[] = {
        {"time 0 reaches time 1", Packet(0, 3, PlayPacketKind::PP_NOTEOFF, 1, 62), true, {0, 2, 3}},
        {"time 0 does not reach time 2", Packet(0, 5, PlayPacketKind::PP_NOTEOFF, 1, 64), false, {0, 1, 2, 3}},
        {"kind 0 and no values match the first with the route", Packet(1, 3, 0, 0, 0), true, {1, 2, 3}},
        {"the route must be equal", Packet(1, 4, 0, 0, 0), false, {0, 1, 2, 3}},
        {"a data value differs", Packet(2, 3, PlayPacketKind::PP_NOTEOFF, 1, 61), false, {0, 1, 2, 3}},
        {"the flag class passes over time 1 to time 3", classQuery, true, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Built anew for every case, because a successful removal changes it.
        ScvPlayList list;
        list.Add(Packet(0, 3, PlayPacketKind::PP_NOTEON, 1, 60), true);
        list.Add(Packet(1, 3, PlayPacketKind::PP_NOTEOFF, 1, 62), true);
        list.Add(Packet(2, 5, PlayPacketKind::PP_NOTEOFF, 1, 64), true);
        PLAYPACKET perMille = Packet(3, 3, PlayPacketKind::PP_CONTROLLER, 2, 7);
        perMille.flags = PlayPacketFlag::kPerMille;
        list.Add(perMille, true);
        EXPECT_EQ(list.RemoveMatching(c.query), c.removed) << c.what;
        EXPECT_EQ(Times(list), c.left) << c.what;
    }
}

namespace {

// The writer takes its packets from the global list, so that list is emptied after each test and
// no packets reach the next one. Write and Chunk use the same file in the scratch folder.
class PlayListFileTest : public ScoreTest {
protected:
    void TearDown() override {
        GlobalPlayList().Clear();
        ScoreTest::TearDown();
    }
    // The chunk's payload, or an empty text when it is missing.
    std::string Chunk(uint16_t id) {
        // A file that does not open, a header that fails, a missing or empty chunk and a short
        // read all give an empty text. Tests therefore check the size before they look at the
        // bytes.
        MENSORFILE file;
        file.SetPathAnsi(folder.File("capture.scvp").c_str());
        std::string payload;
        if (file.Open(0) != 0)
            return payload;
        SCOREFILEHEADER header;
        int32_t length = 0;
        // The order matters: the header is read first, then the chunk is found, which sets the
        // length for the read that follows.
        if (header.Read(file) == 0 && file.FindChunk(id, length) == 0 && length > 0) {
            payload.resize(static_cast<size_t>(length));
            if (file.Read(payload.data(), length) != 0)
                payload.clear();
        }
        file.Close();
        return payload;
    }
    bool Write() {
        MENSORFILE file;
        file.SetPathAnsi(folder.File("capture.scvp").c_str());
        return WritePlayListFile(file);
    }
    ScratchFolder folder;
};

// Copies the bytes, since a text's data need not be aligned for a 16-bit read. The offset is not
// checked; callers assert the size first.
int16_t WordAt(const std::string& bytes, size_t offset) {
    int16_t w = 0;
    std::memcpy(&w, bytes.data() + offset, sizeof w);
    return w;
}

} // namespace

// Without packets the file still carries both tables in full, 128 records each: 4 bytes a record
// make 512 and 8 bytes make 1024.
TEST_F(PlayListFileTest, AnEmptyListGivesTheTablesAndNoPackets) {
    const int16_t channel[12] = {3, 7, 42};
    SaveOtherMultiInci(OtherTag::Channel, 1, 0, channel, sizeof channel);
    SaveOtherString(OtherTag::ChannelName, 1, 0, "Flute");
    // The second record has the same MIDI channel 3 but other values, so the pair table shows
    // which of the two wins: 7 and 42, from the first.
    const int16_t sameChannel[12] = {3, 8, 43};
    SaveOtherMultiInci(OtherTag::Channel, 2, 0, sameChannel, sizeof sameChannel);
    SaveOtherString(OtherTag::ChannelName, 2, 0, "Oboe");
    ASSERT_TRUE(Write());
    MENSORFILE written;
    written.SetPathAnsi(folder.File("capture.scvp").c_str());
    EXPECT_EQ(CheckFileKind(written, true, FileKind::PlaybackList), 0) << "the kind test knows the file";
    const std::string values = Chunk(6), pairs = Chunk(7);
    ASSERT_EQ(values.size(), 512u);
    ASSERT_EQ(pairs.size(), 1024u);
    EXPECT_EQ(Chunk(8), "");
    // Value records {index, value}: channel record 1's value; no record at 128.
    EXPECT_EQ(WordAt(values, 0), 0);
    EXPECT_EQ(WordAt(values, 2), 42);
    EXPECT_EQ(WordAt(values, 6), 43);
    EXPECT_EQ(WordAt(values, 127 * 4 + 2), -1);
    // Pair records {index, first, second, 1}: MIDI channel 3 is the first record's.
    EXPECT_EQ(WordAt(pairs, 3 * 8), 3);
    EXPECT_EQ(WordAt(pairs, 3 * 8 + 2), 7);
    EXPECT_EQ(WordAt(pairs, 3 * 8 + 4), 42);
    EXPECT_EQ(WordAt(pairs, 3 * 8 + 6), 1);
}

// The note-on is added last but in front, so it must come before the note-off at 2048.
TEST_F(PlayListFileTest, PacketsAreWrittenInOrderInMillisecondsAndEnded) {
    ScvPlayList& list = GlobalPlayList();
    list.Add(Packet(2048, 1, PlayPacketKind::PP_NOTEOFF), true);
    list.Add(Packet(-5), true);
    list.Add(Packet(2048, 1, PlayPacketKind::PP_NOTEON), false);
    ASSERT_TRUE(Write());
    const std::string packets = Chunk(8);
    // Three packets and the end packet. The check also keeps the copy below within the array.
    ASSERT_EQ(packets.size(), 4 * sizeof(PLAYPACKET));
    PLAYPACKET written[4];
    std::memcpy(written, packets.data(), packets.size());
    // The packet at -5 is written with time 0: times before the start are raised to it.
    EXPECT_EQ(written[0].time, 0);
    // The driver's clock counts 1000 ticks a second: times keep their value.
    EXPECT_EQ(written[1].time, 2048);
    EXPECT_EQ(written[1].kind, PlayPacketKind::PP_NOTEON);
    EXPECT_EQ(written[2].kind, PlayPacketKind::PP_NOTEOFF);
    EXPECT_EQ(written[3].time, kPlayPacketEndTime);
    EXPECT_EQ(written[3].layerKey, PLAYPACKET().layerKey);
}
