// Lyric texts begin with the font, size and effects commands of their tag's default font: the ones a text lacks
// are put after the commands it begins with, once, when a score file is read.

#include "DatabaseFixture.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/DefaultFontCarets.h"
#include "Mensor/Nutx/TextEngineRegistration.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFile.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The commands of the verse, chorus and section fonts set up below.
constexpr char kVerse[] = "^font(Lyric Serif,8193)^size(14)^nfx(0)";
constexpr char kChorus[] = "^font(Lyric Serif,8193)^size(12)^nfx(1)";

class DefaultFontCaretsTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        ASSERT_TRUE(CreateFontName(5, "Lyric Serif"));
        ASSERT_TRUE(SetDefaultFont(9, 5, 14, 0));
        ASSERT_TRUE(SetDefaultFont(10, 5, 12, FontEffect::Bold));
    }
    static std::string Text(uint16_t tag, uint16_t number) {
        const char* bytes = GetTextBytes(tag, number);
        return bytes ? bytes : "(none)";
    }
};

TEST_F(DefaultFontCaretsTest, MissingCommandsFollowTheLeadingRun) {
    const std::string v = kVerse;
    const std::string font = v.substr(0, v.find("^size")), size = "^size(14)", efx = "^nfx(0)";
    struct Case {
        const char* before;
        std::string after;
    } cases[] = {
        {"la", v + "la"},
        {"^font(Other,4097)^size(9)la", "^font(Other,4097)^size(9)" + efx + "la"},
        {"^nfx(1)la la", "^nfx(1)" + font + size + "la la"},
        {"^size(9)la", "^size(9)" + v + "la"},  // a size without a font takes all three
        {"^^la", "^^" + v + "la"},              // an escaped caret belongs to the run
        {"la ^size(9)la", v + "la ^size(9)la"}, // commands later in the text do not count
        {"^font(Other,4097)^size(9)^nfx(2)la", "^font(Other,4097)^size(9)^nfx(2)la"},
    };
    uint16_t number = 1;
    for (const Case& c : cases)
        ASSERT_TRUE(SaveTextZ(TextTag::Verse, number++, c.before));
    ASSERT_TRUE(SaveTextZ(TextTag::Block, 1, "la"));
    AddDefaultLyricFontCarets(kCurrentLayoutVersion);
    number = 1;
    for (const Case& c : cases)
        EXPECT_EQ(Text(TextTag::Verse, number++), c.after) << c.before;
    EXPECT_EQ(Text(TextTag::Block, 1), "la"); // not a lyric text
    // Once is enough: a second pass changes nothing.
    AddDefaultLyricFontCarets(kCurrentLayoutVersion);
    number = 1;
    for (const Case& c : cases)
        EXPECT_EQ(Text(TextTag::Verse, number++), c.after) << c.before;
}

TEST_F(DefaultFontCaretsTest, AFontWithoutANameGivesNoFontCommandAndTextsStopGrowing) {
    ASSERT_TRUE(SetDefaultFont(11, 9, 10, 0)); // font 9 has no font-name record
    ASSERT_TRUE(SaveTextZ(TextTag::Section, 1, "la"));
    ASSERT_TRUE(SaveTextZ(TextTag::Section, 2, "^size(9)la"));
    for (int pass = 0; pass < 3; ++pass) {
        AddDefaultLyricFontCarets(kCurrentLayoutVersion);
        EXPECT_EQ(Text(TextTag::Section, 1), "^size(10)^nfx(0)la") << pass;
        EXPECT_EQ(Text(TextTag::Section, 2), "^size(9)^nfx(0)la") << pass;
    }
}

TEST_F(DefaultFontCaretsTest, EachLyricTagTakesItsOwnFontAndOldTextsStayEightBit) {
    ASSERT_TRUE(SaveTextZ(TextTag::Chorus, 3, "la"));
    ASSERT_TRUE(SaveTextZ(TextTag::Section, 4, "^font(Other,4097)^size(9)^nfx(2)la"));
    AddDefaultLyricFontCarets(kCurrentLayoutVersion);
    EXPECT_EQ(Text(TextTag::Chorus, 3), std::string(kChorus) + "la");
    EXPECT_EQ(Text(TextTag::Section, 4), "^font(Other,4097)^size(9)^nfx(2)la");

    // Texts of files before UTF-8 hold 8-bit bytes, which stay as they are; a size alone is kept.
    const std::string old = "^size(9)\xE9t\xE9";
    ASSERT_TRUE(SaveText(TextTag::Verse, 7, old.data(), static_cast<int>(old.size())));
    AddDefaultFontCarets(TextTag::Verse, MENSORFONT::OfKind(9), kLastEightBitTextVersion);
    const std::string v = kVerse;
    EXPECT_EQ(Text(TextTag::Verse, 7), "^size(9)" + v.substr(0, v.find("^size")) + "^nfx(0)\xE9t\xE9");
}

TEST_F(DefaultFontCaretsTest, AnOpenedScoreGivesItsLyricsTheirCommands) {
    RegisterTextEngineServices();
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 1, "la la"));
    ASSERT_TRUE(SaveDefaultFontTable());
    ScratchFolder folder;
    MENSORFILE out(folder.File("lyrics.scv").c_str());
    ASSERT_EQ(out.Open(1), 0);
    ASSERT_EQ(SaveScoreFile(out, nullptr), 0);
    out.Close();
    EXPECT_EQ(Text(TextTag::Verse, 1), "la la"); // saving changes nothing

    ASSERT_GT(CreateDocumentSlot(), 0);
    MENSORFILE in(folder.File("lyrics.scv").c_str());
    int32_t kind = 0;
    ASSERT_EQ(OpenScoreFile(nullptr, in, &kind, false, false, true), 0);
    EXPECT_EQ(Text(TextTag::Verse, 1), std::string(kVerse) + "la la");
}

} // namespace

// The older 8-bit texts pass through the styled form: a text without commands names the font it starts in, one
// with commands keeps them and names what they leave unset.
TEST_F(DefaultFontCaretsTest, OlderTextsTakeTheirStyledForm) {
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 1, "la"));
    ASSERT_TRUE(SaveTextZ(TextTag::Verse, 2, "^size(9)la ^nfx(1)li"));
    ConvertTextsToStyledText(TextTag::Verse, MENSORFONT{5, 14, 0});
    EXPECT_EQ(Text(TextTag::Verse, 1), std::string(kVerse) + "la");
    EXPECT_EQ(Text(TextTag::Verse, 2), "^font(Lyric Serif,8193)^size(9)^nfx(0)la ^nfx(1)li");
}
