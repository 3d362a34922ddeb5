// The last steps of the upgrade of older files: fonts named twice merged, fonts in use named, music-font
// descriptions without a size, the default line styles of the layouts before 2000 and 2003, and the character set
// of the file's texts.

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "OlderFilesFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace OlderFilesFixture;

class UpgradeClosingStepsTest : public OlderFilesTest {};

std::string Raw(const void* data, size_t size) {
    return std::string(static_cast<const char*>(data), size);
}

// A font-name record: the default character set, the name from incident 1.
Bytes FontNameRecords(int16_t font, const std::string& name) {
    return OtherRecord(OtherTag::FontName, font, {0x2001, 0, 0, 0, 0, 0}) +
           ByteRecords(OtherTag::FontName, font, name, 1);
}

LineStyleCharLine CharLineOf(uint16_t number) {
    SmartLineStyle style;
    EXPECT_TRUE(LoadLineStyle(style, number)) << number;
    return style.GetCharLine();
}

// Builds before 2003b merged a font-name record into a lower number holding the same name (without regard to
// case): its references follow and it goes; files of that build on keep both.
TEST_F(UpgradeClosingStepsTest, AFontNamedTwiceMergesIntoTheLowerNumber) {
    // The layout just before the current one: only the steps of the builds run.
    constexpr uint32_t kLayout = kCurrentLayoutVersion - 1;
    for (const uint32_t build : {0x04030101u, 0x04030102u}) {
        SmartLineStyle line;
        line.SetCharLine({'x', MENSORFONT{9, 14, 1}, 0});
        const Bytes others = FontNameRecords(5, "Garamond") + FontNameRecords(9, "GARAMOND") +
                             ByteRecords(OtherTag::SmartLineStyle, 1, Raw(&line, sizeof line));
        ASSERT_EQ(Open(OlderScoreFile({kLayout, build, build}, Container::Zlib, others, "")), 0);
        const bool merged = build < 0x04030102;
        EXPECT_EQ(FontNameExists(9), !merged) << std::hex << build;
        EXPECT_TRUE(FontNameExists(5));
        EXPECT_EQ(CharLineOf(1).font, (MENSORFONT{static_cast<int16_t>(merged ? 5 : 9), 14, 1})) << std::hex << build;
    }
}

// Files of the 3.2 layouts (and of builds before 3.1.3b15) get a font-name record for every font number their
// records use without one; numbers of the built-in faces need none.
TEST_F(UpgradeClosingStepsTest, FontsInUseWithoutANameRecordGetOne) {
    for (const uint32_t version : {0x03200300u, 0x03300000u}) {
        Bytes others;
        for (const auto& [number, font] : {std::pair<int16_t, int16_t>{1, 7}, {2, 2}}) {
            SmartLineStyle68 old;
            old.lineType = kLineCharacter;
            old.lineTypeInfo = 'x';
            old.fontIDLength = font;
            old.fontSizeSpace = 12;
            others += ByteRecords(OtherTag::SmartLineStyle, number, Raw(&old, sizeof old));
        }
        ASSERT_EQ(Open(OlderScoreFile({version, version, version}, Container::Zlib, others, "")), 0);
        const bool checked = version < 0x03300000;
        EXPECT_EQ(FontNameExists(7), checked) << std::hex << version;
        EXPECT_FALSE(FontNameExists(2)) << std::hex << version;
        char name[kFontNameBufferSize] = {};
        if (checked && FontNumToName(7, name, sizeof name)) {
            EXPECT_NE(std::string(name).find('7'), std::string::npos) << name;
        }
    }
}

// Files before 2001: a music-font description without a size or effects gets size 1; one with a size keeps it.
TEST_F(UpgradeClosingStepsTest, MusicFontDescriptionsWithoutASizeOfFilesBefore2001GetSizeOne) {
    for (const uint32_t version : {0x05000200u, 0x06000000u}) {
        Bytes others;
        for (const auto& [number, size] : {std::pair<int16_t, int16_t>{1, 0}, {2, 12}}) {
            SmartLineStyle68 old;
            old.lineType = kLineCharacter;
            old.lineTypeInfo = 'x';
            old.fontSizeSpace = size;
            others += ByteRecords(OtherTag::SmartLineStyle, number, Raw(&old, sizeof old));
        }
        ASSERT_EQ(Open(OlderScoreFile({version, version, version}, Container::Zlib, others, "")), 0);
        EXPECT_EQ(CharLineOf(1).font, (MENSORFONT{0, static_cast<int16_t>(version < 0x06000000 ? 1 : 0), 0}))
            << std::hex << version;
        EXPECT_EQ(CharLineOf(2).font, (MENSORFONT{0, 12, 0})) << std::hex << version;
    }
}

// Files before 2000 get the character and solid default lines, files before 2003 the arrow line, each under the
// first numbers free; the numbers stand in option record 106.
TEST_F(UpgradeClosingStepsTest, OlderFilesGetTheDefaultLineStylesOfTheirLayout) {
    const struct {
        uint32_t version;
        bool ownStyle; // the file has a line style 1 of its own
        Words12 numbers;
    } rows[] = {
        {0x04000000, false, {0, 1, 2, 3, 0, 0}},
        // A file with a style 1 keeps it and gets no character and solid lines.
        {0x04000000, true, {0, 0, 0, 2, 0, 0}},
        {0x08000100, false, {0, 0, 0, 1, 0, 0}},
        {0x08000101, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        Bytes others;
        SmartLineStyle68 own;
        own.lineTypeInfo = 77;
        if (row.ownStyle)
            others += ByteRecords(OtherTag::SmartLineStyle, 1, Raw(&own, sizeof own));
        ASSERT_EQ(Open(OlderScoreFile({row.version, row.version, row.version}, Container::Zlib, others, "")), 0);
        Words12 numbers{};
        LoadOtherInci(OtherTag::OptionBlock92, kOptions, 0, numbers.data());
        EXPECT_EQ(numbers, row.numbers) << std::hex << row.version << " " << row.ownStyle;
        SmartLineStyle style;
        if (row.numbers[1] != 0) {
            ASSERT_TRUE(LoadLineStyle(style, 1));
            EXPECT_EQ(style.lineType, kLineCharacter);
            ASSERT_TRUE(LoadLineStyle(style, 2));
            EXPECT_EQ(style.lineType, kLineSolid);
        }
        if (row.ownStyle) {
            ASSERT_TRUE(LoadLineStyle(style, 1));
            EXPECT_EQ(style.GetWidth(), 77);
        }
        if (row.numbers[3] != 0) {
            ASSERT_TRUE(LoadLineStyle(style, static_cast<uint16_t>(row.numbers[3])));
            EXPECT_EQ(style.lineType, kLineSolid);
            EXPECT_EQ(style.GetArrowhead(false), 1u);
        } else {
            EXPECT_FALSE(LineStyleExists(1));
        }
    }
}

// The character set of a file's texts by the platforms of its created and saved blocks: the same platform
// decides, the detection decides where it may, else the user does (Yes: this platform's).
TEST_F(UpgradeClosingStepsTest, TheTextEncodingOfAFileFollowsItsPlatformsTheDetectionOrTheUser) {
    const struct {
        const char* created;
        const char* saved;
        bool detection;
        int answer; // 0: no question is expected
        int result;
    } rows[] = {
        {"MAC", "MAC", true, 0, 1},  {"WIN", "WIN", false, 0, 0}, {"MAC", "WIN", true, 0, 0},
        {"MAC", "WIN", false, 7, 1}, {"WIN", "MAC", false, 6, 0}, {"???", "WIN", true, 6, 0},
        {"MAC", "???", true, 7, 1},
    };
    for (const auto& row : rows) {
        SCOREFILEHEADER header;
        std::memcpy(header.fields.blocks[kCreatedBlock].platformCode, row.created, 4);
        std::memcpy(header.fields.blocks[kSavedBlock].platformCode, row.saved, 4);
        const SCOREFILEHEADER before = header;
        ui->messages.clear();
        ui->answers.clear();
        if (row.answer != 0)
            ui->answers.push_back(row.answer);
        EXPECT_EQ(AskTextEncodingOfFile(nullptr, &header, u"song.scv", row.detection), row.result)
            << row.created << " " << row.saved << " " << row.detection;
        ASSERT_EQ(ui->messages.size(), row.answer != 0 ? 1u : 0u) << row.created << " " << row.saved;
        if (row.answer != 0) {
            EXPECT_NE(ui->messages[0].text.find(u"song.scv"), std::u16string::npos);
        }
        EXPECT_EQ(std::memcmp(&header.fields, &before.fields, sizeof header.fields), 0) << "nothing is recorded";
    }
    EXPECT_EQ(AskTextEncodingOfFile(nullptr, nullptr, u"song.scv", true), 0);
}

} // namespace
