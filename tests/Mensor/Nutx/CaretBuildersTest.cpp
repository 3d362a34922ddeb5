/*
 * Checks the functions that write caret commands such as "^size(12)" into caller-supplied buffers,
 * in bytes and in UTF-16, together with the helpers they rest on. A builder takes its template
 * from the program's strings or the command table, fills in the value and returns the length
 * without the terminator. Font commands also look up a font record, so those tests add the record
 * first and run on the database fixture. SpellOutBinaryCarets goes from the compact binary form
 * back to the words. The last two tests need no fixture, since they work on plain buffers.
 */
#include "Mensor/Nutx/CaretBuilders.h"
#include "DatabaseFixture.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Util/ProgramStringIds.h"
#include "Platform/Win32/Modules.h"

#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Cuts each unit to its low byte, so the result is exact only for text whose units fit one byte,
// as the commands compared here do.
std::string Narrow(const WCHAR* wide) {
    std::string out;
    for (; *wide; ++wide)
        out.push_back(static_cast<char>(*wide));
    return out;
}

class CaretBuildersTest : public DatabaseTest {};

TEST_F(CaretBuildersTest, BuildersWriteTheirCommandsInBothWidths) {
    WCHAR wide[64];
    char bytes[64];
    // The lambdas capture nothing and so convert to plain function pointers; the buffer type in
    // each picks the wide or the byte overload. The last argument of FormatFontCaret picks the
    // word: 0 gives ^font, 1 ^fontTxt and 2 ^fontMus. Font 0 is written as "Font0,0" though no
    // record was added.
    const struct {
        int (*wideBuilder)(WCHAR*, int);
        int (*byteBuilder)(char*, int);
        const char* expected;
    } cases[] = {
        {[](WCHAR* b, int n) { return FormatSizeCaret(12, b, n); },
         [](char* b, int n) { return FormatSizeCaret(12, b, n); }, "^size(12)"},
        {[](WCHAR* b, int n) { return FormatSizeCaret(-3, b, n); },
         [](char* b, int n) { return FormatSizeCaret(-3, b, n); }, "^size(-3)"},
        {[](WCHAR* b, int n) { return FormatBaselineCaret(-70000, b, n); },
         [](char* b, int n) { return FormatBaselineCaret(-70000, b, n); }, "^baseline(-70000)"},
        {[](WCHAR* b, int n) { return FormatEfxCaret(3, b, n); },
         [](char* b, int n) { return FormatEfxCaret(3, b, n); }, "^nfx(3)"},
        {[](WCHAR* b, int n) { return FormatFontCaret(0, b, n, 2); },
         [](char* b, int n) { return FormatFontCaret(0, b, n, 2); }, "^fontMus(Font0,0)"},
        {[](WCHAR* b, int n) { return FormatFontCaret(0, b, n, 0); },
         [](char* b, int n) { return FormatFontCaret(0, b, n, 0); }, "^font(Font0,0)"},
    };
    for (const auto& c : cases) {
        // The result counts characters without the terminator: 9 for "^size(12)".
        EXPECT_EQ(c.wideBuilder(wide, 64), static_cast<int>(std::strlen(c.expected))) << c.expected;
        EXPECT_EQ(Narrow(wide), c.expected);
        EXPECT_EQ(c.byteBuilder(bytes, 64), static_cast<int>(std::strlen(c.expected))) << c.expected;
        EXPECT_STREQ(bytes, c.expected);
    }
}

TEST_F(CaretBuildersTest, ACommandThatWouldNotFitLeavesAnEmptyBuffer) {
    WCHAR wide[15];
    wide[0] = u'x';
    EXPECT_EQ(FormatSizeCaret(12, wide, 15), 0); // 9 + 6 is not less than 15
    EXPECT_EQ(wide[0], 0);
    // One unit more than above is enough: 9 + 6 is 15, which is less than 16.
    char bytes[16] = "x";
    EXPECT_EQ(FormatSizeCaret(12, bytes, 16), 9);
    // The buffer still holds "^size(12)" from the call before, so the empty string afterwards
    // shows that a refused command clears it.
    EXPECT_EQ(FormatBaselineCaret(5, bytes, 8), 0);
    EXPECT_STREQ(bytes, "");
    // The effects command in UTF-16 keeps what fits and says it was cut.
    WCHAR efx[5];
    // The whole command would be "^nfx(128)". Five units hold four characters and the terminator,
    // and -1 tells the cut apart from the 0 of the other builders.
    EXPECT_EQ(FormatEfxCaret(0x80, efx, 5), -1);
    EXPECT_EQ(Narrow(efx), "^nfx");
}

TEST_F(CaretBuildersTest, FontCommandNamesTheDocumentsFontRecord) {
    // 0x2000 is the 8192 that the commands below carry after the name.
    const int16_t font = TextFontNames::FindOrAddFontName(0x2000, "Times New Roman", 1);
    ASSERT_EQ(font, 1);
    // Names match without regard to case, so no second record is made.
    EXPECT_EQ(TextFontNames::FindOrAddFontName(0x2000, "times new roman", 1), font);
    WCHAR wide[64];
    // 9 characters for "^fontTxt(", 15 for the name, 1 for the comma, 4 for the number and 1 for
    // the bracket make 30.
    EXPECT_EQ(FormatFontCaret(font, wide, 64, 1), 30);
    EXPECT_EQ(Narrow(wide), "^fontTxt(Times New Roman,8192)");
    char bytes[64];
    EXPECT_EQ(FormatFontCaret(font, bytes, 64, 0), 27);
    EXPECT_STREQ(bytes, "^font(Times New Roman,8192)");
    // The text is exactly 27 characters, which leaves no room for the terminator.
    EXPECT_EQ(FormatFontCaret(font, bytes, 27, 0), 0);
    EXPECT_EQ(FormatFontCaret(9, bytes, 64, 0), 0); // no record
    EXPECT_STREQ(bytes, "");
}

TEST_F(CaretBuildersTest, BinaryCommandsAreWrittenOutAsTheirWords) {
    // The binary font command below names record 1, so the test cannot go on unless the name gets
    // that number.
    ASSERT_EQ(TextFontNames::FindOrAddFontName(0x2000, "Times New Roman", 1), 1);
    // The binary form: the caret, the code, the value's nibbles each + 1.
    const std::u16string fontTxt1 = u"^\u00A4\u0001\u0001\u0001\u0002", size12 = u"^\u0086\u0001\u0001\u0001\u000D",
                         nfx0 = u"^\u0084\u0001\u0001\u0001\u0001", unnamedFont = u"^\u0085\u0001\u0001\u0001\u000A";
    // The value 12 is the nibbles 0, 0, 0, 12 and is stored as 1, 1, 1, 13. What cannot be spelled
    // out stays as it was: font 9, which has no record, and a command with two of its four digits.
    // Commands without a value, such as the title, get empty brackets.
    const struct {
        std::u16string text;
        std::u16string expected;
    } cases[] = {
        {fontTxt1 + size12 + nfx0 + u"Soprano", u"^fontTxt(Times New Roman,8192)^size(12)^nfx(0)Soprano"},
        {u"plain ^size(9) and ^^", u"plain ^size(9) and ^^"},
        {u"Title: ^\u0099 by ^\u008A", u"Title: ^title() by ^composer()"},
        {unnamedFont + u"x", unnamedFont + u"x"},
        {u"cut ^\u0086\u0001\u0001", u"cut ^\u0086\u0001\u0001"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpellOutBinaryCarets(c.text), c.expected) << Narrow(c.expected.c_str());
}

TEST_F(CaretBuildersTest, EffectNamesCommandListsTheNamedBits) {
    char bytes[80];
    // 0x3B has five bits set but only four names appear, so not every bit adds a command. The
    // lengths are 11 + 10 + 12 + 15 = 48.
    EXPECT_EQ(FormatEffectNamesCaret(0x3B, bytes, 80), 48);
    EXPECT_STREQ(bytes, "^efx(plain)^efx(bold)^efx(italic)^efx(strikeout)");
    // Both commands take 21 characters and fit in 25. With 10 bytes not even the first, of 11
    // characters, fits, and the result is 0.
    EXPECT_EQ(FormatEffectNamesCaret(0x03, bytes, 25), 21);
    EXPECT_STREQ(bytes, "^efx(plain)^efx(bold)");
    EXPECT_EQ(FormatEffectNamesCaret(0x03, bytes, 10), 0);
}

// A command word's template is the program's string where the word has one, else the command table's own; the
// strings are read again once the program's tables change, by the builders too.
TEST_F(CaretBuildersTest, CommandFormatsComeFromTheCommandTableAndTheProgramStrings) {
    const struct {
        CaretToken token;
        const char* format;
    } cases[] = {
        {tts_size, "^size(%d)"},
        {tts_fontNum, "^fontNum(%s,%u)"},
        {tts_color, "^color(%u %u %u)"},
        {tts_tracking, "^tracking(%ld)"},
        {tts_url, "^url(%d)"},
        {tti_time, "^time(%d)"},
        {tti_title, "^title()"},
        {tti_staffname, "^staffname()"},
        {tti_exprRehearsalMark, "^rehearsal()"},
        {ttp_verse, ""},
        {ttx_end, ""},
        {0x82, ""}, // a binary code is no command word
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCaretFormat(c.token), c.format) << c.token;
    int count = 0;
    const CaretWord* words = CaretWords(count);
    // For words that have a program string, that string and the table's own format must agree
    // while the program's usual tables are in place.
    for (int i = 0; i < count; ++i)
        if (words[i].templateId != 0) {
            EXPECT_EQ(GetCaretFormat(words[i].token), words[i].format) << words[i].word;
        }
    constexpr char16_t kOtherSize[] = u"^size[%d]";
    // The length excludes the terminator, which std::size counts.
    const ScvStringResource other[] = {
        {ProgramString::CaretSizeTemplate, static_cast<uint32_t>(std::size(kOtherSize) - 1), kOtherSize}};
    // The new table holds the size template alone: ^size changes to it, while ^color falls back on
    // the command table.
    SetProgramResourceTables(other, 1, nullptr, 0);
    EXPECT_EQ(GetCaretFormat(tts_size), "^size[%d]");
    EXPECT_EQ(GetCaretFormat(tts_color), "^color(%u %u %u)");
    WCHAR wide[32];
    // The builder was not told of the change; the square brackets show that it does not hold on to
    // the earlier template.
    ASSERT_GT(FormatSizeCaret(12, wide, 32), 0);
    EXPECT_EQ(Narrow(wide), "^size[12]");
}

TEST(CaretSmallFunctions, NumberPlaceholderCollapsesDoubledHashes) {
    // The doubled hash stands for one literal hash and is shortened in place, which moves the
    // single one from index 3 + 1 to 3. The result is that index plus 1, here 4, so that 0 can
    // mean there is none.
    char text[] = "a##b#c";
    int length = 6;
    EXPECT_EQ(FindNumberPlaceholder(text, length), 4);
    EXPECT_STREQ(text, "a#b#c");
    EXPECT_EQ(length, 5);
    // The character outside the basic plane takes two units, and both count towards position and
    // length.
    WCHAR wide[] = u"\xD834\xDD1E##x#";
    int wideLength = 6;
    EXPECT_EQ(FindNumberPlaceholder(wide, wideLength), 5);
    EXPECT_EQ(wideLength, 5);
    char none[] = "####";
    int noneLength = 4;
    EXPECT_EQ(FindNumberPlaceholder(none, noneLength), 0);
    EXPECT_STREQ(none, "##");
}

TEST(CaretSmallFunctions, DecimalAndCaseInsensitiveComparison) {
    // -32768 is the case to watch: its positive counterpart does not fit in 16 bits. It is also
    // the longest text, 6 characters and the terminator.
    const struct {
        int16_t value;
        const char* text;
    } cases[] = {{0, "0"}, {-5, "-5"}, {-32768, "-32768"}, {32767, "32767"}, {120, "120"}};
    for (const auto& c : cases) {
        char bytes[8];
        WCHAR wide[8];
        EXPECT_EQ(WriteDecimal16(c.value, bytes), static_cast<int>(std::strlen(c.text)));
        EXPECT_STREQ(bytes, c.text);
        EXPECT_EQ(WriteDecimal16(c.value, wide), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(Narrow(wide), c.text);
    }
    // The count limits the comparison: "Timesxx" and "TIMESyy" agree over the first 5. A string
    // that ends earlier differs from the longer one. Accented letters fold to their own capital,
    // 0xE9 to 0xC9, but never to the plain letter.
    const struct {
        const char* a;
        const char* b;
        int n;
        bool equal;
    } comparisons[] = {
        {"Times", "TIMES", 10, true}, {"Timesxx", "TIMESyy", 5, true},
        {"Time", "Times", 10, false}, {"\xe9t\xe9", "\xc9T\xc9", 3, true},
        {"az", "AZ", 2, true},        {"@[`{", "@[`{", 4, true},
        {"@", "`", 1, false}, // characters a case bit apart that are not letters
        {"[", "{", 1, false},         {"^", "~", 1, false},
        {"e", "\xc9", 1, false},      {"\xe9", "E", 1, false},
    };
    for (const auto& c : comparisons)
        EXPECT_EQ(EqualNoCaseN(c.a, c.b, c.n), c.equal) << c.a << " " << c.b;
}

} // namespace
