// Stored texts re-encoded for writing: styled from the default font of their text tag, then written whole as
// caret text.

#include "DatabaseFixture.h"

#include "Mensor/File/Fonts/DefaultFontRecords.h"
#include "Mensor/File/ScoreFiles/TextBlockImport.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/TextEngineRegistration.h"
#include "Mensor/Nutx/TextTagEncoding.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ScvStringUTF8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class TextTagEncodingTest : public DatabaseTest {};

std::string Utf8(const ScvUString& text) {
    return ScvStringUTF8(text).GetText();
}

// A font number without a font-name record writes no font command: the size and effects show the start style.
std::string FontCommands(int16_t size, uint16_t efx) {
    // The effects are written as a decimal number, so FontCommands(14, 0) gives
    // "^size(14)^nfx(0)".
    return "^size(" + std::to_string(size) + ")^nfx(" + std::to_string(efx) + ")";
}

// Gives each default font kind its own number and size, then checks through both the style and the
// encoded text that a tag picks the right kind. Block, FileInfo and Bookmark share kind 8.
TEST_F(TextTagEncodingTest, EachTagStartsInTheDefaultFontOfItsKind) {
    struct Case {
        int16_t tag;
        int kind;
    };
    const Case cases[] = {{TextTag::Verse, 9},    {TextTag::Chorus, 10},     {TextTag::Section, 11},
                          {TextTag::Block, 8},    {TextTag::Expression, 15}, {TextTag::FileInfo, 8},
                          {TextTag::Bookmark, 8}, {TextTag::Repeat, 16}};
    // All kinds are set before the first check, so a tag that resolved to a wrong kind from the
    // table would show that kind's number and size. Kind 9, for example, gets font 29 at size 9,
    // and only kind 16 is bold.
    for (const Case& c : cases)
        ASSERT_TRUE(SetDefaultFont(c.kind, static_cast<int16_t>(c.kind + 20), static_cast<int16_t>(c.kind),
                                   static_cast<uint16_t>(c.kind == 16 ? FontEffect::Bold : 0)));
    for (const Case& c : cases) {
        TextStyle style;
        GetDefaultFontForTextTag(c.tag, style);
        EXPECT_EQ(style.font.font, c.kind + 20) << c.tag;
        ScvUString out;
        ASSERT_TRUE(EncodeTextForTag(c.tag, ScvUString(u"Hello"), out)) << c.tag;
        EXPECT_EQ(Utf8(out), FontCommands(static_cast<int16_t>(c.kind), c.kind == 16 ? FontEffect::Bold : 0) + "Hello")
            << c.tag;
    }
}

// The number comes from the program fonts, not from a default font set by the test, and the style
// is italic.
TEST_F(TextTagEncodingTest, SmartShapeTextsTakeTheSerifFontAtTwelvePoints) {
    ResetDefaultFontNumbers();
    TextStyle style;
    GetDefaultFontForTextTag(TextTag::SmartShape, style);
    EXPECT_EQ(style.font.font, ProgramFonts().SerifFontNumber);
    EXPECT_EQ(style.font.size, 12);
    EXPECT_EQ(style.font.efx, FontEffect::Italic);
}

TEST_F(TextTagEncodingTest, ANewFontNumberForgetsTheCachedEncoding) {
    ASSERT_TRUE(SetDefaultFont(9, 31, 12, 0));
    TextStyle style;
    style.font = MENSORFONT{31, 10, 0};
    style.encodingCache = TextStyle::kEncodingSingleByte;
    GetDefaultFontForTextTag(TextTag::Verse, style);
    // The style already held font 31, so its cache survives although the size changes from 10 to
    // 12.
    EXPECT_EQ(style.encodingCache, TextStyle::kEncodingSingleByte);
    EXPECT_EQ(style.font.size, 12);
    ASSERT_TRUE(SetDefaultFont(9, 32, 12, 0));
    GetDefaultFontForTextTag(TextTag::Verse, style);
    // Going from font 31 to 32 drops the cache, because an encoding worked out for one font says
    // nothing about another.
    EXPECT_EQ(style.encodingCache, TextStyle::kEncodingUnknown);
}

TEST_F(TextTagEncodingTest, StoredTextsComeOutAsCaretTextOfTheirTag) {
    RegisterTextEngineServices();
    ASSERT_TRUE(SetDefaultFont(9, 29, 14, 0));
    SaveTextZ(TextTag::Verse, 3, "la ^size(20)LA");
    // Starts with content so that the checks show the output is replaced, not appended to.
    ScvUString out(u"stale");
    ASSERT_TRUE(GetEncodedText(TextTag::Verse, 3, out));
    const std::string encoded = Utf8(out);
    // The start style (size 14) is written first, and the size change inside the text keeps its
    // place after it.
    EXPECT_EQ(encoded, FontCommands(14, 0) + "la ^size(20)LA");
    EXPECT_FALSE(GetEncodedText(TextTag::Verse, 4, out)); // no such text
    EXPECT_TRUE(out.IsEmpty());
    SaveTextZ(TextTag::Verse, 5, "");
    // A stored but empty text is reported like a missing one: false, with the output emptied and
    // no font commands written.
    EXPECT_FALSE(GetEncodedText(TextTag::Verse, 5, out));
    EXPECT_TRUE(out.IsEmpty());
    ScvUString fromUtf8;
    // Encoding the same text directly, from UTF-8 and without the store, must give the same result
    // as the stored path.
    ASSERT_TRUE(EncodeTextForTag(TextTag::Verse, "la ^size(20)LA", fromUtf8));
    EXPECT_EQ(Utf8(fromUtf8), encoded);
    // Takes back the registration made at the start of this test.
    RegisterSubsystem<TextEngineServices>(nullptr);
}

} // namespace
