// The option records of a library of an older layout are converted as they are read, by the rules the document
// upgrade applies to the same records: words set or rescaled, records dropped, old font options moved into the
// default-font table. A library of today's layout keeps its records as they are.
#include "DatabaseFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/ScoreFiles/LibraryFiles.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/DefaultFonts.h"
#include "support/Mensor/File/OlderOptionPackets.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <optional>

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
