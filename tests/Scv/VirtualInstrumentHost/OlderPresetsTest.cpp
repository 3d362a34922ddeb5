// Files of 2010 and before opened: the plug-in states of their older virtual-instrument records become presets of
// the document, read whole from their chunks, and the main effect's identity becomes the first auxiliary effect's.

#include "Scv/VirtualInstrumentHost/VirtualInstrumentDocumentSetup.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PresetList.h"
#include "Mensor/File/Upgrade/UpgradePartsAndPresets.h"
#include "Mensor/Util/MensorFile.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class OlderPresetsTest : public OlderFilesTest {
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
    static std::vector<unsigned char> PresetBytes(uint16_t number, int32_t most = 64) {
        MENSORFILE file;
        if (!LoadPreset(number, file) || file.Open(0) != 0)
            return {};
        std::vector<unsigned char> bytes(static_cast<size_t>(most));
        int32_t got = 0;
        file.Read(bytes.data(), static_cast<int32_t>(bytes.size()), &got);
        file.Close();
        bytes.resize(static_cast<size_t>(got));
        return bytes;
    }
};

// Blobs 0, 1-8 and 51-58 become presets 100, 1-8 and 51-58 and their records go; a blob whose length runs past
// its record moves nothing; the virtual-instrument block of cmper 0 moves to cmper 100.
TEST_F(OlderPresetsTest, PresetBlobsBecomePresetsOfTheDocument) {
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
    PluginIdentity aux;
    ASSERT_TRUE(LoadAuxIdentity(0, aux));
    EXPECT_EQ(aux.uniqueID, 0x56781234) << "the set-up reads the moved identity as the first auxiliary effect's";

    // From 2010b19 on the records stay.
    ASSERT_EQ(Open(FileOf(0x0F000213, others)), 0);
    EXPECT_EQ(CountPresets(), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrumentPreset, 0), 1);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrument, 0), 45);
}

// A state longer than one run of incidents comes whole from both its chunks, and both go.
TEST_F(OlderPresetsTest, AStateInTwoChunksBecomesOnePreset) {
    ASSERT_EQ(Open(FileOf(0x0F000212, Bytes())), 0);
    constexpr int32_t kSize = 400000;
    std::vector<uint8_t> record(kSize + 4);
    std::memcpy(record.data(), &kSize, 4);
    for (size_t i = 4; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7);
    SaveChunked(OtherTag::VirtualInstrumentPreset, 3, record.data(), static_cast<int32_t>(record.size()));
    ASSERT_GT(CountOtherIncis(OtherTag::VirtualInstrumentPreset, 16000), 0);
    MoveVirtualInstrumentPresets();
    const std::vector<unsigned char> preset = PresetBytes(3, kSize + 16);
    ASSERT_EQ(preset.size(), static_cast<size_t>(kSize + 6));
    EXPECT_EQ(preset[0], 3);
    EXPECT_TRUE(std::equal(preset.begin() + 6, preset.end(), record.begin() + 4)) << "the state with its second chunk";
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrumentPreset, 3), 0);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrumentPreset, 16000), 0);
}

// A block of another length stays where it is, and a document without the block keeps cmper 100 as it is.
TEST_F(OlderPresetsTest, OnlyABlockOfItsLengthMoves) {
    std::vector<int16_t> other = {500, 0, 1, 2};
    other.resize(2 + 264);
    ASSERT_EQ(Open(FileOf(0x0F000212, Record(OtherTag::VirtualInstrument, 0, other) +
                                          Record(OtherTag::VirtualInstrument, 100, {528, 0, 7}))),
              0);
    EXPECT_EQ(CountOtherIncis(OtherTag::VirtualInstrument, 0), 45);
    EXPECT_EQ(Incidents(OtherTag::VirtualInstrument, 100), (std::vector<Words12>{{528, 0, 7, 0, 0, 0}}));
}

} // namespace
