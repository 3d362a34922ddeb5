// Files of 2009 and 2010 upgraded on open: the part settings and the linked parts' definitions take the fields of
// 2009b11, and the preset blobs of the older virtual-instrument records become presets of the document.

#include "Mensor/File/Stores/PracticeFileServices.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Util/MensorFile.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradePartsAndPresetsTest : public OlderFilesTest {
protected:
    // An older file of the version holding the Others records.
    static Bytes FileOf(uint32_t version, const Bytes& others) {
        return OlderScoreFile({version, version, version}, Container::Zlib, others, "");
    }
    // Words as the consecutive incidents of one record.
    static Bytes Record(int16_t tag, int16_t cmper, const std::vector<int16_t>& words) {
        Bytes out;
        for (size_t at = 0; at < words.size(); at += 6) {
            Words12 w{};
            for (size_t k = 0; k < 6 && at + k < words.size(); ++k)
                w[k] = words[at + k];
            out += OtherRecord(tag, cmper, w, false, static_cast<int16_t>(at / 6));
        }
        return out;
    }
    // The bytes of the document's preset file of the number; empty when there is none.
    static std::vector<unsigned char> PresetBytes(uint16_t number) {
        MENSORFILE file;
        if (!LoadPreset(number, file) || file.Open(0) != 0)
            return {};
        std::vector<unsigned char> bytes(64);
        int32_t got = 0;
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()), &got);
        file.Close();
        bytes.resize(static_cast<size_t>(got));
        return bytes;
    }
};

// The settings' header fields and three of its strings are reset; the linked parts' flag word and the word after
// it take the values of 2009b11, the score's definition stays. From 2009b11 on nothing changes.
TEST_F(UpgradePartsAndPresetsTest, PartSettingsAndDefinitionsTakeTheFieldsOf2009) {
    const Bytes others = Record(OtherTag::PartSpecSettings, 1, {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) +
                         Record(OtherTag::PartSpecSettings, 2, {11, 12, 13}) +
                         Record(OtherTag::PartSpecSettings, 3, {0x654B, 0x7065}) + // "Keep"
                         Record(OtherTag::PartSpecSettings, 4, {0x7244, 0x706F}) + // "Drop"
                         Record(OtherTag::PartDefinition, 0, {0, 0, 1, 0x0103, -1, 0}) +
                         Record(OtherTag::PartDefinition, 1, {5, 1, 1, 0x0122, 7, 2});
    const struct {
        uint32_t version;
        std::vector<Words12> header, ids, part;
        bool emptied;
    } cases[] = {
        {0x0E00020A,
         {{3, 1, 2, 3, 0, 5}, {1, 7, 1, 0, 0, 0}},
         {{11, 12, 13, 0, 0, 0}},
         {{5, 1, 1, 0x0100, -1, 2}},
         true},
        {0x0E00020B,
         {{3, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 0}},
         {{11, 12, 13, 0, 0, 0}},
         {{5, 1, 1, 0x0122, 7, 2}},
         false},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open(FileOf(c.version, others)), 0) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartSpecSettings, 1), c.header) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartSpecSettings, 2), c.ids) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartDefinition, 1), c.part) << std::hex << c.version;
        EXPECT_EQ(Incidents(OtherTag::PartDefinition, 0), (std::vector<Words12>{{0, 0, 1, 0x0103, -1, 0}}));
        char text[16] = {};
        LoadOtherString(OtherTag::PartSpecSettings, 3, 0, text, sizeof text);
        EXPECT_STREQ(text, "Keep");
        LoadOtherString(OtherTag::PartSpecSettings, 4, 0, text, sizeof text);
        EXPECT_STREQ(text, c.emptied ? "" : "Drop") << std::hex << c.version;
    }
}

// Blobs 0, 1-8 and 51-58 become presets 100, 1-8 and 51-58 and their records go; a blob whose length runs past
// its record moves nothing; the virtual-instrument block of cmper 0 moves to cmper 100.
TEST_F(UpgradePartsAndPresetsTest, PresetBlobsBecomePresetsOfTheDocument) {
    std::vector<int16_t> block = {528, 0, 0x1234, 0x5678};
    block.resize(2 + 264);
    const Bytes others = Record(OtherTag::VirtualInstrumentPreset, 0, {6, 0, 0x0201, 0x0403, 0x0605}) +
                         Record(OtherTag::VirtualInstrumentPreset, 3, {2, 0, 0x0A09}) +
                         Record(OtherTag::VirtualInstrumentPreset, 51, {1000, 0, 1, 2}) +
                         Record(OtherTag::VirtualInstrumentPreset, 9, {2, 0, 0x0A09}) +
                         Record(OtherTag::VirtualInstrument, 0, block);
    ASSERT_EQ(Open(FileOf(0x0F000212, others)), 0);
    EXPECT_EQ(PresetBytes(100), (std::vector<unsigned char>{100, 0, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(PresetBytes(3), (std::vector<unsigned char>{3, 0, 2, 0, 0, 0, 9, 10}));
    EXPECT_EQ(CountPresets(), 2);
    for (uint16_t moved : {0, 3, 51})
        EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrumentPreset, moved), 0) << moved;
    // Blob 9 is not one of the slots' presets.
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrumentPreset, 9), 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrument, 0), 0);
    std::vector<int16_t> moved((sizeof(int32_t) + 528) / 2);
    ASSERT_EQ(LoadOtherMultiInci(OtherTag::VirtualInstrument, 100, 0, moved.data(), 532), 532);
    EXPECT_EQ(moved, std::vector<int16_t>(block.begin(), block.begin() + 266));

    // From 2010b19 on the records stay.
    ASSERT_EQ(Open(FileOf(0x0F000213, others)), 0);
    EXPECT_EQ(CountPresets(), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrumentPreset, 0), 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrument, 0), 45);
}

// A block of another length stays where it is, and a document without the block keeps cmper 100 as it is.
TEST_F(UpgradePartsAndPresetsTest, OnlyABlockOfItsLengthMoves) {
    std::vector<int16_t> other = {500, 0, 1, 2};
    other.resize(2 + 264);
    ASSERT_EQ(Open(FileOf(0x0F000212, Record(OtherTag::VirtualInstrument, 0, other) +
                                          Record(OtherTag::VirtualInstrument, 100, {528, 0, 7}))),
              0);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrument, 0), 45);
    EXPECT_EQ(Incidents(OtherTag::VirtualInstrument, 100), (std::vector<Words12>{{528, 0, 7, 0, 0, 0}}));
}

} // namespace

// The settings' texts are handed over once the records are written in the current layout, and only by files whose
// texts are 8-bit (up to 0x1100021A).
TEST_F(UpgradePartsAndPresetsTest, ThePracticeTextsOfEightBitFilesAreHandedOverForTheirConversion) {
    struct Converter : PracticeFileServices {
        void ConvertPracticeFileTexts() override { targets.push_back(GetConversionTargetVersion()); }
        std::vector<uint32_t> targets;
    } converter;
    RegisterSubsystem<PracticeFileServices>(&converter);
    const Bytes others = Record(OtherTag::PartSpecSettings, 1, {0, -1, -1, 1, 0, 1, 1, 1, 1, 0, 0});
    ASSERT_EQ(Open(FileOf(0x1100021A, others)), 0);
    ASSERT_EQ(Open(FileOf(0x1100021B, others)), 0);
    SubsystemRegistry::Forget<PracticeFileServices>();
    EXPECT_EQ(converter.targets, std::vector<uint32_t>{kCurrentLayoutVersion});
}
