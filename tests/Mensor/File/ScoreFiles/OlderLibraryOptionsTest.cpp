// The option records of a library of an older layout are converted as they are read, by the rules the document
// upgrade applies to the same records: words set or rescaled, records dropped, old font options moved into the
// default-font table. A library of today's layout keeps its records as they are.
#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Upgrade/UpgradeRecordEdits.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/Mensor/File/OlderOptionPackets.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr uint32_t kBefore3_0 = kOldestOptionLibraryVersion;
constexpr uint32_t kOf3_4 = 0x03400000;

class OlderLibraryOptionsTest : public DatabaseTest {
protected:
    // The option records loaded from a library of the version; 0 or the error. The oldest files name their
    // records by two-character tags.
    int Load(PacketBytes section, uint32_t version) {
        const std::u16string path = scratch.WideFile("options.lib");
        EXPECT_TRUE(WriteLibraryBytes(path.c_str(), section.W({LibPacketType::Null}).bytes, version));
        MENSORFILE library(path.c_str());
        return LoadLibraryFile(library);
    }
    static int16_t Tag(int16_t record, uint32_t version) {
        return version <= LibraryVersion::LastOldTags ? NewOtherTagToOld(record) : record;
    }

    ScratchFolder scratch;
};

TEST_F(OlderLibraryOptionsTest, EachRecordIsConvertedByTheRulesOfItsLayout) {
    struct Case {
        uint32_t version;
        int16_t record;
        Inci12 read;
        std::optional<Inci12> stored; // none: dropped, the document's own record stays
    };
    const Case cases[] = {
        {kBefore3_0, 27, {0, 5, 0, 0, 0, 0}, Inci12{0, 1024, 0, 0, 0, 0}},
        {kBefore3_0, 37, {1, 2, 3, 4, 5, 6}, Inci12{1, 2, 0, 0, 5, 0}},
        {kBefore3_0, 58, {0, 0, 0, 0, 0, 0}, Inci12{0, 0, 0, 7, 0, 2}},
        {kBefore3_0, 76, {0, 0, 0, 0, 0, 10000}, Inci12{0, 0, 0, 0, 0, 256}},
        {kBefore3_0, 73, {9, 9, 9, 9, 9, 9}, std::nullopt},
        {kBefore3_0, 38, {9, 9, 9, 9, 9, 9}, std::nullopt},
        {kOf3_4, 16, {1, 2, 3, 4, 5, 6}, Inci12{112, 145, 144, -144, 0, 0}},
        {kOf3_4, 51, {0, 0, 0, 7, 0, 0}, Inci12{0, 0, 0, 7, 7, 7}},
        {kOf3_4, 57, {0, 0, 0, 30, 30, 30}, Inci12{0, 0, 0, 6, 6, 6}},
        // Record 42 only carries the flag the records after it read; without it they lose their fifth word.
        {kOf3_4, 42, {1, 2, 3, 4, 5, 6}, std::nullopt},
        {kOf3_4, 44, {1, 2, 3, 4, 5, 6}, Inci12{1, 2, 3, 4, 0, 6}},
        {LibraryVersion::Written, 57, {0, 0, 0, 30, 30, 30}, Inci12{0, 0, 0, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " of " << std::hex << c.version);
        // The document's record as its option variables give it.
        SaveDocumentOptions();
        const Inci12 own = Other(c.record, kOptionBlockCmper, 0);
        PacketBytes p;
        p.W({Tag(c.record, c.version), kOptionBlockCmper, c.read[0], c.read[1], c.read[2], c.read[3], c.read[4],
             c.read[5]});
        // A record after it is read either way.
        p.W({Tag(31, c.version), kOptionBlockCmper, 0, 0, 0, 0, 0, 3});
        ASSERT_EQ(Load(p, c.version), 0);
        EXPECT_EQ(Other(c.record, kOptionBlockCmper, 0), c.stored.value_or(own));
        EXPECT_EQ(Other(31, kOptionBlockCmper, 0)[5], 3);
    }
}

// Record 42 with its last word set lets the records 43-49 after it in the same library keep their fifth word; the
// next library starts without it.
TEST_F(OlderLibraryOptionsTest, Record42DecidesTheFifthWordOfTheRecordsAfterIt) {
    PacketBytes p;
    p.W({Tag(42, kOf3_4), kOptionBlockCmper, 0, 0, 0, 0, 0, 1});
    p.W({Tag(47, kOf3_4), kOptionBlockCmper, 1, 2, 3, 4, 5, 6});
    ASSERT_EQ(Load(p, kOf3_4), 0);
    EXPECT_EQ(Other(47, kOptionBlockCmper, 0), (Inci12{1, 2, 3, 4, 5, 6}));
    PacketBytes q;
    q.W({Tag(47, kOf3_4), kOptionBlockCmper, 1, 2, 3, 4, 5, 6});
    ASSERT_EQ(Load(q, kOf3_4), 0);
    EXPECT_EQ(Other(47, kOptionBlockCmper, 0), (Inci12{1, 2, 3, 4, 0, 6}));
}

// The oldest libraries kept the channels as a table of six values an incident: the library's channels replace the
// document's as channel records 1, 2, ... with the values' low 14 bits, each named by its number. The next library
// numbers its channels from 1 again.
TEST_F(OlderLibraryOptionsTest, AnOldChannelTableBecomesTheChannelRecords) {
    PutOther(OtherTag::Channel, 20, 0, {9, 9, 9, 9, 9, 9});
    SaveOtherWString(OtherTag::ChannelName, 20, 0, u"Mine");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        PacketBytes p;
        p.W({Tag(OtherTag::Channel, kBefore3_0), 0, 0x4001, 2, 3, 4, 5, 6});
        p.W({Tag(OtherTag::Channel, kBefore3_0), 0, 7, 8, 9, 10, 11, 0xC00C});
        ASSERT_EQ(Load(p, kBefore3_0), 0);
        std::vector<uint16_t> numbers;
        for (uint16_t n = 1; n <= 12; ++n)
            numbers.push_back(n);
        EXPECT_EQ(OtherCmpersOf(OtherTag::Channel), numbers);
        EXPECT_EQ(OtherCmpersOf(OtherTag::ChannelName), numbers);
        for (uint16_t n : numbers) {
            int16_t record[12] = {};
            ASSERT_EQ(LoadOtherMultiInci(OtherTag::Channel, n, 0, record, sizeof record), int{sizeof record});
            EXPECT_EQ(record[0], n);
            EXPECT_TRUE(std::all_of(record + 1, std::end(record), [](int16_t w) { return w == 0; }));
            WCHAR name[32] = {};
            LoadOtherWString(OtherTag::ChannelName, n, 0, name, 32);
            EXPECT_EQ(std::u16string(name), u"Instrument " + Utf8ToUtf16(std::to_string(n)));
        }
    }
}

// The text definitions of the oldest libraries take their line spacing from the quarters in their flag word (100
// when none are given) and the flag word's new bits.
TEST_F(OlderLibraryOptionsTest, AnOldTextDefinitionTakesItsLineSpacingFromItsFlagWord) {
    for (const auto& [flags, spacing, newFlags] :
         {std::tuple<int16_t, int16_t, int16_t>{0x0230, 75, 0x1200}, {0x0000, 100, 0x1000}}) {
        SCOPED_TRACE(flags);
        for (uint16_t cmper : OtherCmpersOf(OtherTag::OldTextDef))
            DeleteOtherCmper(OtherTag::OldTextDef, cmper);
        PacketBytes p;
        p.W({Tag(OtherTag::OldTextDef, kBefore3_0), 1, 0, 0, 40, 0, 0, flags});
        ASSERT_EQ(Load(p, kBefore3_0), 0);
        const std::vector<uint16_t> stored = OtherCmpersOf(OtherTag::OldTextDef);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(Other(OtherTag::OldTextDef, stored[0], 0), (Inci12{0, 0, spacing, 0, 0, newFlags}));
    }
}

// The oldest libraries kept fonts in option records: 16 names the music font and another kind and is dropped; 18
// names kind 2's font, which 53 gives its size and effects.
TEST_F(OlderLibraryOptionsTest, OldFontOptionsMoveIntoTheDefaultFontTable) {
    ASSERT_EQ(Load(OlderOptionSection(), kBefore3_0), 0);
    const MENSORFONT* fonts = CurrentDefaultFonts();
    EXPECT_EQ(fonts[0].font, 7);
    EXPECT_EQ(fonts[0].size, 24);
    EXPECT_EQ(fonts[4].font, 8);
    EXPECT_EQ(fonts[4].efx, 2);
    EXPECT_EQ(fonts[2].font, 5);
    EXPECT_EQ(fonts[2].size, 14);
    EXPECT_EQ(fonts[2].efx, 1);
    EXPECT_EQ(Other(18, kOptionBlockCmper, 0), (Inci12{11, 12, 13, 14, 15, 0}));
    EXPECT_EQ(Other(53, kOptionBlockCmper, 0), (Inci12{0, 0, 0, 0, 0, 0}));
}

} // namespace
