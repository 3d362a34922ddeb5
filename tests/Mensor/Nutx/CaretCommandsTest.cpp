/*
 * Checks how caret commands in text are recognised, measured and read. DecodeCaret turns the start
 * of a command into a token, proc_caret finds where the command ends, and the argument parsers
 * read what stands in its brackets. The same commands have a binary form, a code followed by
 * digits, and the table from CaretWords ties word, token and code together. The typed tests run
 * once for each unit type in CaretWidths, with CaretUnits widening the same byte literals, so both
 * kinds of text must give the same results.
 */
#include "CaretTestText.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

namespace {

template <class Unit> class CaretCommandsTest : public CleanStateTest {
protected:
    using Text = std::basic_string<Unit>;
    // The temporary string lives until the end of the full expression, so its pointer stays valid
    // throughout the call.
    static CaretToken Decode(const std::string& text) { return DecodeCaret(CaretUnits<Unit>(text).c_str()); }
    // The units proc_caret consumes at the start of the text.
    static long Extent(const std::string& text) {
        // Kept in a variable because both pointers of the subtraction must point into the same
        // buffer.
        Text units = CaretUnits<Unit>(text);
        return proc_caret(units.c_str()) - units.c_str();
    }
};
TYPED_TEST_SUITE(CaretCommandsTest, CaretWidths);

TYPED_TEST(CaretCommandsTest, DecodesEveryCommandWordAndTheWordsItOnlyLooksAtInPart) {
    // Decoding looks only at the letters that tell the words apart, so "^colour" and "^sharpen"
    // pass for color and sharp, and the sixth letter alone makes "^lxxxxi" the lyricist.
    // "^repeat(1)" thus comes out as the rehearsal mark, while "^rp" gives the repeat. Text that
    // ends before the deciding letter, such as "^l" or "^fi", gives 0.
    const struct {
        const char* text;
        CaretToken token;
    } cases[] = {
        {"^arranger", tti_arranger},
        {"^abrvstaffname", tti_abrvstaffname},
        {"^baseline", tts_baseline},
        {"^block", ttp_block},
        {"^bookmark", ttp_bookmark},
        {"^lyricist", tti_lyricist},
        {"^lyrics", ttx_lyrics},
        {"^subtitle", tti_subTitle},
        {"^rehearsal", tti_exprRehearsalMark},
        {"^url", tts_url},
        {"^fontMus(x)", tts_fontMus},
        {"^fontNum", tts_fontNum},
        {"^fontTxt", tts_fontTxt},
        {"^font(", tts_font},
        {"^fo", tts_font},
        {"^fileInfo", ttp_fileInfo},
        {"^filename", tti_filename},
        {"^colour", tts_color},
        {"^sharpen", tti_sharp},
        {"^lxxxxi", tti_lyricist},
        {"^repeat(1)", tti_exprRehearsalMark},
        {"^rp", ttp_repeat},
        {"^verse", ttp_verse},
        {"^value", tti_value},
        {"^ext", ttx_ext},
        {"^expression", ttp_expression},
        {"^gx", ttr_gr},
        {"^ig", ttr_gp},
        {"^is", ttr_sp},
        {"^time", tti_time},
        {"^title", tti_title},
        {"^totpages", tti_totpages},
        {"^perftime", tti_perftime},
        {"^pass", tti_pass},
        {"^partname", tti_partname},
        {"^control", tti_control},
        {"^^", 0},
        {"^hello", 0},
        {"^", 0},
        {"^l", 0},
        {"^fi", 0},
        {"^co", 0},
        {"^\x83", 0},
        {"^\xA3", 0xA3},
        {"^\x81", 0x81},
    };
    for (const auto& c : cases)
        EXPECT_EQ(this->Decode(c.text), c.token) << c.text;
}

TYPED_TEST(CaretCommandsTest, EveryCommandWordDecodesToItsTokenAndMapsToItsBinaryCode) {
    int count = 0;
    const CaretWord* words = CaretWords(count);
    // A word added to or taken from the table has to change this number, and perhaps the count of
    // inserts in the last test.
    ASSERT_EQ(count, 39);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(this->Decode(std::string("^") + words[i].word + "()"), words[i].token) << words[i].word;
        // A binary code of 0 marks a word that has only its written form.
        if (words[i].binaryCode) {
            EXPECT_EQ(BinaryCodeToToken(words[i].binaryCode), words[i].token);
            EXPECT_EQ(TokenToBinaryCode(words[i].token), words[i].binaryCode);
        }
    }
    // Whatever has no counterpart comes back unchanged, in both directions.
    EXPECT_EQ(TokenToBinaryCode(ttp_verse), ttp_verse);
    EXPECT_EQ(BinaryCodeToToken(0x83), 0x83);
}

TYPED_TEST(CaretCommandsTest, ExtentOfCommandsWordsAndBinaryForms) {
    // A bracketed command runs through its closing bracket: 9 + 7 + 1 = 17 for
    // "^fontMus(Cadenzo)". If the bracket never closes, "^size(12" takes all 8 units. An unknown
    // word takes just the caret. A binary command takes the caret, the code and its digits, 1 + 1
    // + 8 = 10 for 0x81; a digit above 0x10, or too few digits, gives an extent of 0.
    const struct {
        const char* text;
        long extent;
    } cases[] = {
        {"^fontMus(Cadenzo)This is the stuff!", 17},
        {"^fontTxt(Times New Roman)This is the stuff!", 25},
        {"^fontNum(Ciffro)This is the stuff!", 16},
        {"^^", 1},
        {"^hello", 1},
        {"^verse(3) text", 9},
        {"^verse text", 6},
        {"^verse-2", 6},
        {"^verse^size(1)", 6},
        {"^size(12", 8},
        {"^sharp and more) x", 16},
        {"^\xA3text", 2},
        {"^\x81\x01\x02\x03\x04\x05\x06\x07\x08x", 10},
        {"^\x81\x01\x02\x03\x04\x05\x06\x07", 0}, // cut short: empty extent
        {"^\x81\x01\x02\x03\x11\x05\x06\x07\x08", 0},
        {"^\x82\x01\x01\x01\x01\x02\x02\x02\x02\x03\x03\x03\x03", 14},
        {"^\x98\x02x", 3},
        {"^\x98", 2}, // the time digit never reaches past the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(this->Extent(c.text), c.extent) << c.text;
}

TYPED_TEST(CaretCommandsTest, UnderscoreEndsAWordOnlyWithTheOption) {
    // Relies on the option being on when the test starts.
    EXPECT_EQ(this->Extent("^verse_2"), 6);
    // With the option off, the underscore and the 2 belong to the word, and all 8 units are taken.
    GetDocOptions().smartWordExtensions = false;
    EXPECT_EQ(this->Extent("^verse_2"), 8);
}

TYPED_TEST(CaretCommandsTest, DigitsCarryNibblesPlusOne) {
    // Room for the eight digits of a 32-bit value and a terminator. Digits run from 1 to 16, so
    // none of them can be mistaken for the zero that ends the text.
    TypeParam digits[9] = {};
    // The highest nibble comes first: 0, 1, 2, 3 are stored as 1, 2, 3, 4. The returned pointer
    // stands behind the last digit, so writes can be chained.
    EXPECT_EQ(WriteCaretDigits16<TypeParam>(0x0123, digits), digits + 4);
    EXPECT_EQ(CaretBytes(std::basic_string<TypeParam>(digits)), std::string("\x01\x02\x03\x04"));
    uint32_t value = 0;
    EXPECT_EQ(ReadCaretDigits<TypeParam>(digits, 4, value), digits + 4);
    EXPECT_EQ(value, 0x0123u);
    WriteCaretDigits16<TypeParam>(0xFFFF, digits);
    EXPECT_EQ(CaretBytes(std::basic_string<TypeParam>(digits, 4)), std::string("\x10\x10\x10\x10"));
    WriteCaretDigits32<TypeParam>(0xFEDCBA98u, digits);
    EXPECT_TRUE(AreCaretDigits<TypeParam>(digits, 8));
    ReadCaretDigits<TypeParam>(digits, 8, value);
    EXPECT_EQ(value, 0xFEDCBA98u);
    // A zero in the fourth place cuts the number short after three digits.
    digits[3] = 0;
    EXPECT_FALSE(AreCaretDigits<TypeParam>(digits, 8));
    EXPECT_EQ(ReadCaretDigits<TypeParam>(digits, 8, value), digits + 3); // stops at the end of the text
}

TYPED_TEST(CaretCommandsTest, ArgumentsFollowTheirGrammarAndSaturate) {
    auto u = [](const char* text) { return CaretUnits<TypeParam>(text); };
    EXPECT_EQ(ParseSizeArgument(u("^size(255)").c_str(), 10), 255);
    // Sizes outside 1 to 255 keep the current size. 65548 is 65536 + 12 and would pass for 12 if
    // it wrapped at 16 bits. In "^size x(12)" the bracket does not follow the word directly, so it
    // is not its argument; spaces alone, as in the next check, do no harm.
    for (const char* kept : {"^size(0)", "^size(256)", "^size(abc)", "^size", "^size x(12)", "^size(65548)"})
        EXPECT_EQ(ParseSizeArgument(u(kept).c_str(), 10), 10) << kept;
    EXPECT_EQ(ParseSizeArgument(u("^size  ( 12 )").c_str(), 10), 12);
    EXPECT_EQ(ParseUnsignedArgument(u("^nfx()").c_str()), 0);
    // Held at the largest value; wrapping would give 1.
    EXPECT_EQ(ParseUnsignedArgument(u("^nfx(65537)").c_str()), 0xFFFF);
    // The second argument is the effects in force. A named effect is added to them, so hidden
    // turns 0x01 into 0x81, while plain clears them all.
    EXPECT_EQ(ParseEffectArgument(u("^efx( Bold )").c_str(), 0), 0x01);
    EXPECT_EQ(ParseEffectArgument(u("^efx(plain)").c_str(), 0xFF), 0);
    EXPECT_EQ(ParseEffectArgument(u("^efx(HIDDEN)").c_str(), 0x01), 0x81);
    for (const char* kept : {"^efx()", "^efx(outline)", "^efx"})
        EXPECT_EQ(ParseEffectArgument(u(kept).c_str(), 0x22), 0x22) << kept;
    EXPECT_EQ(ParseSigned32Argument(u("^baseline(-12)").c_str(), 7), -12);
    // Empty brackets mean 0, but a missing argument keeps the value passed in.
    EXPECT_EQ(ParseSigned32Argument(u("^baseline()").c_str(), 7), 0);
    EXPECT_EQ(ParseSigned32Argument(u("^baseline").c_str(), 7), 7);
    EXPECT_EQ(ParseSigned32Argument(u("^tracking(99999999999)").c_str(), 0), INT32_MAX);
    EXPECT_EQ(ParseSigned32Argument(u("^tracking(-99999999999)").c_str(), 0), INT32_MIN);
    EXPECT_EQ(ParseSigned16Argument(u("^url(40000)").c_str(), 3), INT16_MAX);
    EXPECT_EQ(ParsePageArgument(u("^page(-40000)").c_str()), INT16_MIN);
    EXPECT_EQ(ParsePageArgument(u("^page").c_str()), 0);
    // 5 is no date format and leaves the current one, while 2 is taken.
    EXPECT_EQ(ParseDateFormatArgument(u("^date(5)").c_str(), 1), 1);
    EXPECT_EQ(ParseDateFormatArgument(u("^date()").c_str(), 1), 0);
    EXPECT_EQ(ParseDateFormatArgument(u("^date(2)").c_str(), 1), 2);
    // Any number but 0 switches the flag on; empty brackets switch it off, and no brackets leave
    // it as it was.
    EXPECT_TRUE(ParseTimeFlagArgument(u("^time(7)").c_str(), false));
    EXPECT_FALSE(ParseTimeFlagArgument(u("^time()").c_str(), true));
    EXPECT_TRUE(ParseTimeFlagArgument(u("^time").c_str(), true));
    // Here empty brackets stand for format 4, not 0.
    EXPECT_EQ(ParseTimeFormatArgument(u("^perftime()").c_str()), 4);
    EXPECT_EQ(ParseTimeFormatArgument(u("^perftime(9)").c_str()), 9);

    uint8_t rgb[3] = {1, 2, 3};
    // Two of three components are not enough, and the colour passed in must stay untouched.
    EXPECT_FALSE(ParseColorArgument(u("^color(1 2)").c_str(), rgb));
    EXPECT_EQ(rgb[0], 1);
    // Components run from 0 to 65535 and are brought down to bytes: 65535 becomes 255 and 32768
    // becomes 128.
    EXPECT_TRUE(ParseColorArgument(u("^color(65535 0 32768)").c_str(), rgb));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 128);
}

TYPED_TEST(CaretCommandsTest, FontArgumentKeepsNameAndEncoding) {
    // One structure serves all three calls, so anything a call fails to reset shows up in the next
    // checks.
    CaretFontArgument font;
    // The spaces before the comma are dropped from the name, and those inside it stay.
    ParseFontArgument(CaretUnits<TypeParam>("^font(Times New Roman  ,8192)x").c_str(), font);
    EXPECT_TRUE(font.hasList);
    EXPECT_TRUE(font.hasEncoding);
    EXPECT_STREQ(font.name, "Times New Roman");
    EXPECT_EQ(font.encoding, 8192);
    ParseFontArgument(CaretUnits<TypeParam>("^font").c_str(), font);
    EXPECT_FALSE(font.hasList);
    EXPECT_FALSE(font.hasEncoding); // nothing is left of the argument read before
    EXPECT_EQ(font.encoding, 0);
    EXPECT_STREQ(font.name, "");
    // An overlong name is cut to kCaretNameLength, and without a comma there is no encoding.
    ParseFontArgument(CaretUnits<TypeParam>("^font(" + std::string(200, 'n') + ")").c_str(), font);
    EXPECT_EQ(std::string(font.name), std::string(kCaretNameLength, 'n'));
    EXPECT_FALSE(font.hasEncoding);
}

// A word known from its first two letters is the word DecodeCaret finds, whatever follows the two letters; every
// word whose token two letters decide is known that way (a first letter alone, as in "^u", is left to DecodeCaret).
TYPED_TEST(CaretCommandsTest, ALetterPairNamesTheWordThatDecodingFinds) {
    // The tails place letters where longer words are told apart: after "fo", "ntMx" leads to the
    // music font, and after "ly", "xxxi" and "xxxs" part lyricist from lyrics.
    const std::string tails[] = {"",          "(",         "l",     "mp",    "rtx",  "ntMx",  "ntNx",
                                 "ntTx",      "xxIx",      "xxnx",  "xxxi",  "xxxs", "e(12)", "ze(9)",
                                 "seline(1)", "nt(Font0)", "ge(0)", "tle()", "arp()"};
    // Goes the long way, from decoded token to table entry. The entries can then be compared by
    // address.
    const auto wordOf = [](const std::string& bytes) {
        return FindCaretWord(DecodeCaret(CaretUnits<TypeParam>(bytes).c_str()));
    };
    int known = 0;
    // The second character runs through all printable ASCII, so brackets, digits and capitals are
    // tried as well as small letters.
    for (char first = 'a'; first <= 'z'; ++first)
        for (char second = 0x20; second < 0x7F; ++second) {
            const std::string pair = std::string("^") + first + second;
            const CaretWord* byPair = CaretWordOfLetterPair(CaretUnits<TypeParam>(pair).c_str());
            const CaretWord* alone = wordOf(pair);
            // Stays true only if every tail leads to the same word as the pair alone.
            bool decides = true;
            for (const std::string& tail : tails) {
                const CaretWord* word = wordOf(pair + tail);
                // First direction: a word known by its pair must be what decoding finds with each
                // tail.
                if (byPair) {
                    EXPECT_EQ(byPair, word) << pair << tail;
                }
                decides = decides && word == alone;
            }
            // Other direction: a pair of small letters that settles its word must be known.
            // Without this, a lookup missing some pairs would go unnoticed.
            if (byPair)
                ++known;
            else if (decides && alone && second >= 'a' && second <= 'z')
                ADD_FAILURE() << "the pair decides its word but is not known by it: " << pair;
        }
    // A lookup that knew next to nothing would pass the first direction, so a fair number of hits
    // is asked for.
    EXPECT_GT(known, 20);
}

TEST(CaretTokens, BinaryCodesCarryTheirDigits) {
    // Four digits hold a 16-bit value and eight a 32-bit one. 0x82 takes twelve and the time code
    // 0x98 a single one; codes without a value have 0.
    const struct {
        uint16_t code;
        int digits;
    } cases[] = {{0x81, 8}, {0x82, 12}, {0x83, 0}, {0x84, 4}, {0x85, 4}, {0x86, 4}, {0x87, 8}, {0x88, 8},
                 {0x89, 0}, {0x8C, 4},  {0x8D, 4}, {0x94, 0}, {0x95, 8}, {0x96, 0}, {0x98, 1}, {0x99, 0},
                 {0x9B, 4}, {0xA3, 0},  {0xA4, 4}, {0xA5, 4}, {0xA6, 4}, {0xA7, 0}, {0xA8, 4}, {0xA9, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BinaryCaretDigits(c.code), c.digits) << std::hex << c.code;
}

TEST(CaretTokens, CategoriesAndDocumentTextInserts) {
    // Takes word tokens and binary codes alike. 1 and 2 are the numbers that make FormatFontCaret
    // write ^fontTxt and ^fontMus.
    EXPECT_EQ(FontCategoryOfToken(tts_fontTxt), 1);
    EXPECT_EQ(FontCategoryOfToken(0xA5), 2);
    EXPECT_EQ(FontCategoryOfToken(tts_fontNum), 3);
    EXPECT_EQ(FontCategoryOfToken(tts_font), 0);
    int count = 0;
    const CaretWord* words = CaretWords(count);
    int inserts = 0;
    for (int i = 0; i < count; ++i)
        if (IsDocumentTextInsert(words[i].token)) {
            ++inserts;
            // An insert must be recognised by its binary code too, or the same command would be
            // treated differently in its two forms.
            EXPECT_TRUE(IsDocumentTextInsert(words[i].binaryCode));
        }
    EXPECT_EQ(inserts, 10);
    // A page number is a command word but does not count as document text.
    EXPECT_FALSE(IsDocumentTextInsert(tti_page));
}

} // namespace
