// Steps of the upgrade on single records, each run by an older file of the data version before its step and left
// out for a file of that version: the chord suffix symbols of 2001, the shapes' lists and the channels' sounds of
// 2012.

#include "Mensor/File/Records/ShapeRecords.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/InstrumentServices.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/File/Upgrade/UpgradeUnicodeRecords.h"
#include "Mensor/Util/MensorFile.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace OlderFilesFixture;

class UpgradeLateStepsTest : public OlderFilesTest {
protected:
    static Bytes FileOf(uint32_t version, const Bytes& others) {
        return OlderScoreFile({version, version, version}, Container::Zlib, others, "");
    }
    // A font-name record: its head, then the name from incident 1.
    static Bytes FontRecord(int16_t font, const std::string& name) {
        return OtherRecord(OtherTag::FontName, font, Words12{}) + ByteRecords(OtherTag::FontName, font, name, 1);
    }
    static int16_t SuffixChar(uint16_t suffix) {
        Words12 w{};
        LoadOtherInci(OtherTag::Fretboard, suffix, 0, w.data());
        return w[0];
    }
};

// The text engine moves the chord font's characters; here a stand-in marks what it moved.
struct MovingTextEngine : TextEngineServices {
    uint8_t RemapSymbolFontChar(uint8_t character) override { return static_cast<uint8_t>(character + 200); }
};

// In the chord font, suffix 3's characters 17-20 of a file saved on this platform are moved and suffix 11's 187
// becomes 186; a file saved on the other platform keeps suffix 3's, another suffix or font keeps its character, and
// a file of 2002 keeps everything.
TEST_F(UpgradeLateStepsTest, ChordSuffixSymbolsOfTheChordFontTakeTheirNewCharacters) {
    MovingTextEngine moving;
    TextEngineServices* previous = RegisterSubsystem<TextEngineServices>(&moving);
    const int16_t chordFont = 20, otherFont = 21;
    const Bytes fonts = FontRecord(chordFont, "Marbelo") + FontRecord(otherFont, "Arial");
    // The older form keeps the font in byte 6 and the size in byte 7.
    constexpr int16_t kSizeByte = 24 << 8;
    auto symbol = [](int16_t suffix, int16_t character, int16_t font) {
        return OtherRecord(OtherTag::Fretboard, suffix,
                           {character, 0, 0, static_cast<int16_t>(font | kSizeByte), 0, 0});
    };
    const Bytes others = fonts + symbol(3, 18, chordFont) + symbol(11, 187, chordFont) + symbol(4, 18, chordFont) +
                         symbol(5, 187, chordFont) + symbol(12, 17, otherFont) + symbol(13, 187, otherFont);
    const struct {
        uint32_t version;
        bool otherPlatform;
        int16_t suffix3, suffix11;
    } cases[] = {
        {0x07000202, false, 218, 186},
        {0x07000202, true, 18, 186},
        {0x07000203, false, 18, 187},
    };
    for (const auto& c : cases) {
        Bytes file = FileOf(c.version, others);
        if (c.otherPlatform) // the platform of the saved version block
            file.replace(102 + 38 + 14, 3, "MAC");
        ASSERT_EQ(Open(file), 0) << std::hex << c.version;
        EXPECT_EQ(SuffixChar(3), c.suffix3) << std::hex << c.version << " " << c.otherPlatform;
        EXPECT_EQ(SuffixChar(11), c.suffix11) << std::hex << c.version << " " << c.otherPlatform;
        EXPECT_EQ(SuffixChar(4), 18) << "another suffix";
        EXPECT_EQ(SuffixChar(5), 187) << "another suffix";
        EXPECT_EQ(SuffixChar(12), 17) << "another font";
        EXPECT_EQ(SuffixChar(13), 187) << "another font";
    }
    RegisterSubsystem<TextEngineServices>(previous);
}

// Shape 2 names the lists of shape 1 and shape 3 an operand list that is missing: from 2012b106 each header names
// lists of its own, copies of what it named; a file of that version keeps its headers.
TEST_F(UpgradeLateStepsTest, EachShapeNamesListsOfItsOwn) {
    const Bytes others = OtherRecord(OtherTag::Shape, 1, {1, 1, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::Shape, 2, {1, 1, 5, 0, 0, 0}) +
                         OtherRecord(OtherTag::Shape, 3, {2, 9, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::ShapeInstructions, 1, {0x726D, 0x0200, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::ShapeInstructions, 2, {0x726C, 0x0200, 0, 0, 0, 0}) +
                         OtherRecord(OtherTag::ShapeData, 1, {10, 0, 20, 0, 0, 0});
    for (const uint32_t version : {0x11000269u, 0x1100026Au}) {
        ASSERT_EQ(Open(FileOf(version, others)), 0) << std::hex << version;
        const bool checked = version < 0x1100026A;
        ShapeHeader headers[3];
        for (uint16_t n = 1; n <= 3; ++n)
            ASSERT_TRUE(LoadOtherInci(OtherTag::Shape, n, 0, &headers[n - 1]));
        EXPECT_EQ(headers[0].instructionList, 1);
        EXPECT_EQ(headers[0].operandList, 1);
        EXPECT_EQ(headers[1].kind, 5);
        EXPECT_EQ(headers[2].instructionList, 2);
        if (!checked) {
            EXPECT_EQ(headers[1].instructionList, 1);
            EXPECT_EQ(headers[1].operandList, 1);
            EXPECT_EQ(headers[2].operandList, 9);
            continue;
        }
        EXPECT_EQ(headers[2].operandList, 0) << "a missing list";
        const auto instructions = static_cast<uint16_t>(headers[1].instructionList);
        const auto operands = static_cast<uint16_t>(headers[1].operandList);
        EXPECT_NE(instructions, 0);
        EXPECT_NE(instructions, 1);
        EXPECT_NE(instructions, 2);
        EXPECT_NE(operands, 0);
        EXPECT_NE(operands, 1);
        EXPECT_EQ(Incidents(OtherTag::ShapeInstructions, instructions), Incidents(OtherTag::ShapeInstructions, 1));
        EXPECT_EQ(Incidents(OtherTag::ShapeData, operands), Incidents(OtherTag::ShapeData, 1));
    }
}

// The instrument database of the tests: its sound map of kind 1 gives each patch a sound of its own.
struct SoundMapDatabase : InstrumentServices {
    bool LookUpSoundMapSound(int kind, const uint8_t* patch, uint8_t* sound, ScvUString& mapName) override {
        if (kind != 1)
            return false;
        for (int i = 0; i < 16; ++i)
            sound[i] = static_cast<uint8_t>(patch[i % 4] + i);
        mapName = ScvUString(u"Sounds");
        return true;
    }
};

// Channels of port 3, which the set-up gives the software synthesizer, take their sound and name from the sound map;
// the channels of port 2 (another instrument) and one without a port keep theirs. Files from 2012b112 on keep all.
TEST_F(UpgradeLateStepsTest, ChannelsOnTheSoftwareSynthesizerTakeTheirSoundsAgain) {
    SoundMapDatabase database;
    InstrumentServices* previous = RegisterSubsystem<InstrumentServices>(&database);
    auto identity = [](int16_t tag, int16_t cmper, uint32_t id) {
        std::string bytes(4 + 528, '\0');
        const int32_t length = 528;
        std::memcpy(bytes.data(), &length, 4);
        std::memcpy(bytes.data() + 4, &id, 4);
        return ByteRecords(tag, cmper, bytes);
    };
    // Slot s (cmper s + 1): port, patch, a sound of its own; its name in UTF-16.
    auto channel = [](int16_t cmper, int16_t word0, int16_t patch) {
        return OtherRecord(OtherTag::Channel, cmper, {word0, patch, 0, 0, 0x0707, 0x0707}) +
               OtherRecord(OtherTag::Channel, cmper, {7, 7, 7, 7, 7, 7}, false, 1) +
               ByteRecords(OtherTag::ChannelName, cmper, std::string("O\0w\0n\0", 6));
    };
    const Bytes others = identity(OtherTag::TagAi, 4, kSoftwareSynthInstrumentId) +
                         identity(OtherTag::VirtualInstrument, 3, 0x41424344) + channel(1, 3 * 16 + 0, 5) +
                         channel(2, 3 * 16 + 1, 6) + channel(3, 2 * 16, 5) + channel(4, 2 * 16 + 1, 6) +
                         channel(5, -1, 5);
    for (const uint32_t version : {0x1100026Fu, 0x11000270u}) {
        ASSERT_EQ(Open(FileOf(version, others)), 0) << std::hex << version;
        for (uint16_t cmper = 1; cmper <= 5; ++cmper) {
            const bool reassigned = version < 0x11000270 && cmper <= 2;
            unsigned char record[24] = {};
            ASSERT_EQ(LoadOtherMultiInci(OtherTag::Channel, cmper, 0, record, sizeof record), 24);
            const int16_t patch = cmper % 2 ? 5 : 6;
            EXPECT_EQ(record[8], reassigned ? patch : 7) << std::hex << version << " slot " << cmper - 1;
            EXPECT_EQ(record[11], reassigned ? 3 : 7) << std::hex << version << " slot " << cmper - 1;
            ScvUString name;
            LoadOtherScvUString(OtherTag::ChannelName, cmper, 0, name);
            EXPECT_EQ(std::u16string(name.GetText()), reassigned ? u"Sounds" : u"Own") << cmper;
        }
    }
    RegisterSubsystem<InstrumentServices>(previous);
}

// Block texts that break their lines with a line feed after the carriage return lose the line feeds in files before
// 2012b112; other texts, and every text of a file of that version, stay.
TEST_F(UpgradeLateStepsTest, BlockTextsLoseTheirLineFeeds) {
    for (const uint32_t version : {0x1100026Fu, 0x11000270u}) {
        ClearDocumentDatabase();
        const uint16_t block = static_cast<uint16_t>(TextTag::Block);
        const uint16_t broken = AddTextW(ScvUString(u"one\r\ntwo\r\n"), block);
        const uint16_t plain = AddTextW(ScvUString(u"one\rtwo"), block);
        const uint16_t lyric = AddTextW(ScvUString(u"la\r\nla"), static_cast<uint16_t>(TextTag::Verse));
        ASSERT_EQ(OlderFiles::UpgradeCurrentDocumentAs(version), 0);
        auto text = [](uint16_t tag, uint16_t number) {
            ScvUString out;
            LoadTextUString(tag, number, out);
            return std::u16string(out.GetText());
        };
        EXPECT_EQ(text(block, broken), version < 0x11000270 ? u"one\rtwo\r" : u"one\r\ntwo\r\n") << std::hex << version;
        EXPECT_EQ(text(block, plain), u"one\rtwo");
        EXPECT_EQ(text(static_cast<uint16_t>(TextTag::Verse), lyric), u"la\r\nla");
    }
}

} // namespace
