// Records that builds before 2004 and 2008 left inconsistent are repaired when their files are opened: names of text
// blocks that are gone, tempo changes out of order; the audio records of this platform's files before 2007 come back
// into their byte order, a record of staff 0 goes, and the expressive-playback record of 2004 is written anew.

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentScope.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Upgrade/UpgradeOptionSettings.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeRecordRepairsTest : public OlderFilesTest {};

// The incidents of an Others record from its words, six to an incident.
Bytes Record(int16_t tag, int16_t cmper, std::vector<int16_t> words) {
    Bytes out;
    words.resize((words.size() + 5) / 6 * 6);
    for (size_t i = 0; i < words.size(); i += 6)
        out += OtherRecord(tag, cmper, {words[i], words[i + 1], words[i + 2], words[i + 3], words[i + 4], words[i + 5]},
                           false, static_cast<int16_t>(i / 6));
    return out;
}

std::vector<int16_t> Words(int16_t tag, uint16_t cmper, int count) {
    std::vector<int16_t> w(static_cast<size_t>(count));
    LoadOtherWords(tag, cmper, w.data(), count);
    return w;
}

} // namespace

// Builds before 2004b58 could leave a staff or a group named by a block that is gone: the name becomes none, a
// name whose block exists stays; files of that build on keep their names as they are.
TEST_F(UpgradeRecordRepairsTest, NamesOfMissingTextBlocksBecomeNone) {
    for (const uint32_t build : {0x09000239u, 0x0900023Au}) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        std::vector<int16_t> staff(36, 0);
        staff[15] = 5; // no block 5
        staff[16] = 2;
        Words10 group0 = {1, 2, 7, 0, 0}, group2 = {0, 9, 0, 0, 0};
        const Bytes others = Record(OtherTag::TextBlock, 2, {1, 0, 0, 0, 0, 0}) + Record(OtherTag::StaffSpec, 1, staff);
        const Bytes details = DetailRecord(DetailTag::StaffGroup, 0, 1, group0) +
                              DetailRecord(DetailTag::StaffGroup, 0, 1, {}, false, 1) +
                              DetailRecord(DetailTag::StaffGroup, 0, 1, group2, false, 2) +
                              DetailRecord(DetailTag::StaffGroup, 0, 1, {}, false, 3);
        ASSERT_EQ(Open(OlderScoreFile({0x09000200, build, 0x09000200}, Container::Zlib, others, details)), 0);
        const bool repaired = build < 0x0900023A;
        const std::vector<int16_t> names = Words(OtherTag::StaffSpec, 1, 18);
        EXPECT_EQ(names[15], repaired ? 0 : 5) << std::hex << build;
        EXPECT_EQ(names[16], 2) << std::hex << build;
        std::array<int16_t, 20> g{};
        ASSERT_EQ(LoadDetailIncis(DetailTag::StaffGroup, 0, 1, 0, 4, g.data()), 4);
        EXPECT_EQ(g[2], repaired ? 0 : 7) << std::hex << build;
        EXPECT_EQ(g[11], repaired ? 0 : 9) << std::hex << build;
        EXPECT_EQ(g[0], 1);
        EXPECT_EQ(g[1], 2);
    }
}

// Builds before 2008a b66 could store a measure's tempo changes out of the order of their positions: at the first
// change that does not lie after the one before it, it and every later change of the measure go (the data check's
// rule).
TEST_F(UpgradeRecordRepairsTest, TempoChangesOutOfOrderGo) {
    for (const uint32_t build : {0x0D010241u, 0x0D010242u}) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        const int16_t positions[] = {256, 1024, 512, 1024, 768, 2048};
        Bytes others;
        for (int16_t i = 0; i < 6; ++i)
            others += OtherRecord(OtherTag::TempoChange, 3, {positions[i], 0, 96, 0, 1024, 0}, false, i);
        ASSERT_EQ(Open(OlderScoreFile({0x0D000100, build, 0x0D000100}, Container::Zlib, others, "")), 0);
        std::vector<int16_t> kept;
        for (const Words12& w : Incidents(OtherTag::TempoChange, 3))
            kept.push_back(w[0]);
        EXPECT_EQ(kept, build < 0x0D010242 ? (std::vector<int16_t>{256, 1024})
                                           : (std::vector<int16_t>{256, 1024, 512, 1024, 768, 2048}))
            << std::hex << build;
    }
}

// This platform's files before 2007b68 hold the audio records with the halves of their length exchanged and the
// bytes of each word swapped: the length comes back and so do the bytes it covers; a record too short for its
// length stays as it is. Their record of staff 0 goes. Later files keep both as they are.
TEST_F(UpgradeRecordRepairsTest, AudioRecordsComeBackIntoTheirByteOrder) {
    for (const uint32_t version : {0x0C000243u, 0x0C000244u}) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        const Bytes others = Record(OtherTag::TagAU, 1, {0, 10, 0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x7777}) +
                             Record(OtherTag::TagAU, 2, {0, 40, 0x0102}) + Record(OtherTag::StaffSpec, 0, {1, 2, 3});
        ASSERT_EQ(Open(OlderScoreFile({version, version, version}, Container::Zlib, others, "")), 0);
        const bool swapped = version < 0x0C000244;
        EXPECT_EQ(Words(OtherTag::TagAU, 1, 12),
                  swapped ? (std::vector<int16_t>{10, 0, 0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0, 0, 0, 0, 0})
                          : (std::vector<int16_t>{0, 10, 0x0201, 0x0403, 0x0605, 0x0807, 0x0A09, 0x7777, 0, 0, 0, 0}))
            << std::hex << version;
        EXPECT_EQ(Words(OtherTag::TagAU, 2, 6), (std::vector<int16_t>{0, 40, 0x0102, 0, 0, 0}));
        EXPECT_EQ(CountOtherIncis(OtherTag::StaffSpec, 0), swapped ? 0 : 1) << std::hex << version;
    }
}

// 2004b22 writes the expressive-playback record anew: its style key says none when the program's open option says
// so, else which style the playback value of option record 50 calls for.
TEST_F(UpgradeRecordRepairsTest, TheExpressivePlaybackRecordTakesItsStyleKey) {
    const struct {
        bool option;
        int16_t playbackValue;
        int16_t key;
    } cases[] = {{true, 5, 5}, {true, 0, 18}, {true, -2, 18}, {false, 5, 1}};
    for (const auto& c : cases) {
        // Each case starts in the fixture\'s document and comes back to it.
        const DocumentScope scope(document);
        OpenOptionsPlaybackStyleFlag() = c.option;
        const Bytes others = OtherRecord(50, static_cast<int16_t>(kOptions), {c.playbackValue, 0, 0, 0, 0, 0}) +
                             Record(OtherTag::PlaybackStyle, 1, std::vector<int16_t>(18, 3));
        ASSERT_EQ(Open(OlderScoreFile({0x09000215, 0x09000215, 0x09000215}, Container::Zlib, others, "")), 0);
        std::vector<int16_t> expected(18, 0);
        expected[6] = c.key;
        EXPECT_EQ(Words(OtherTag::PlaybackStyle, 1, 18), expected) << c.option << " " << c.playbackValue;
        EXPECT_EQ(CountOtherIncis(OtherTag::PlaybackStyle, 1), 3);
    }
}
