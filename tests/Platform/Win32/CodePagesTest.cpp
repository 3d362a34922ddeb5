/*
 * Converts texts between code pages and UTF-16 in both directions and compares the results with
 * fixed bytes and units. The tests go from valid round trips to characters a page lacks, malformed
 * input and buffers that are too small, then to the tables for lead bytes and font character sets.
 * Two kinds of call are covered: the string forms, which answer true or false and empty their
 * output on refusal, and the Win32 forms, which answer a count with 0 for failure.
 */
#include "Platform/Win32/CodePages.h"
#include "support/CleanState.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

class CodePagesTest : public CleanStateTest {};

TEST_F(CodePagesTest, TextsMakeTheRoundTripThroughEachPage) {
    // Texts with a NUL inside are built with an explicit length, since a plain literal would end
    // at the NUL. The literal for page 936 is split because 'a' is a hexadecimal digit and would
    // otherwise be read as part of the escape before it.
    const struct {
        UINT page;
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {CP_ACP, "Caf\xE9 \x80 \x93quoted\x94 \x8E", u"Caf\u00E9 \u20AC \u201Cquoted\u201D \u017D"},
        {kAnsiCodePage, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {CP_MACCP, "Caf\x8E \xDB \xA5 \xF0", u"Caf\u00E9 \u20AC \u2022 \uF8FF"},
        {kOtherPlatformCodePage, "\x80\x81", u"\u00C4\u00C5"},
        {CP_UTF8, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E", u"Caf\u00E9 \u20AC \U0001D11E"},
        {CP_UTF8, std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {CP_ACP, "", u""},
        {932, "A\x82\xA0\x93\xFA", u"A\u3042\u65E5"},
        {936,
         "\xD6\xD0"
         "a",
         u"\u4E2Da"},
        {949, "\xC7\xD1", u"\uD55C"},
        {950, "\xA4\xA4", u"\u4E2D"},
        {1250, "\xA5", u"\u0104"},
        {1251, "\xC0\xFF", u"\u0410\u044F"},
        {1253, "\xC1", u"\u0391"},
        {874, "\xA1", u"\u0E01"},
    };
    for (const auto& c : cases) {
        std::u16string wide;
        std::string bytes;
        // The strict flag must not refuse a row: even the ANSI bytes 0x81, 0x8D, 0x8F, 0x90 and
        // 0x9D count as valid and become the control characters of the same value.
        EXPECT_TRUE(MultiByteToWideText(c.page, MB_ERR_INVALID_CHARS, c.bytes, wide)) << c.page << " " << c.bytes;
        EXPECT_EQ(wide, c.wide) << c.page << " " << c.bytes;
        EXPECT_TRUE(WideToMultiByteText(c.page, 0, c.wide, bytes)) << c.page << " " << c.bytes;
        EXPECT_EQ(bytes, c.bytes) << c.page;
    }
}

TEST_F(CodePagesTest, EveryByteOfTheSingleBytePagesComesBack) {
    for (UINT page : {kAnsiCodePage, kOtherPlatformCodePage}) {
        std::string all;
        // NUL is left out, which gives 255 bytes. The counter is an int because an eight-bit one
        // could never reach 256.
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        std::u16string wide;
        ASSERT_TRUE(MultiByteToWideText(page, MB_ERR_INVALID_CHARS, all, wide)) << page;
        // One unit for each byte; a byte that was dropped or became a pair would show here.
        EXPECT_EQ(wide.size(), all.size()) << page;
        std::string back;
        // Starts as TRUE so that the check at the end proves the conversion itself cleared it.
        BOOL usedDefault = TRUE;
        // A size of 0 only asks for the number of bytes needed, so the empty string's data isn't
        // written to.
        int n = WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), back.data(), 0, nullptr,
                                    &usedDefault);
        // The second call writes through data(), so the string must have its full length first.
        back.resize(static_cast<size_t>(n));
        WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), back.data(), n, nullptr, &usedDefault);
        EXPECT_EQ(back, all) << page;
        EXPECT_FALSE(usedDefault) << page;
    }
}

TEST_F(CodePagesTest, CharactersAPageLacksBecomeTheDefaultCharacter) {
    const struct {
        UINT page;
        const char* defaultChar;
        const char* expected;
    } cases[] = {
        {CP_ACP, nullptr, "a?b?"},
        {CP_ACP, "*", "a*b*"},
        {CP_MACCP, nullptr, "a?b?"},
    };
    // Five units but four characters: the last is a surrogate pair. The expected "a?b?" therefore
    // also shows that a pair becomes one default character, not two.
    const std::u16string text = u"a\u4E2Db\U0001D11E";
    for (const auto& c : cases) {
        char out[16] = {};
        BOOL usedDefault = FALSE;
        int n = WideCharToMultiByte(c.page, 0, text.data(), static_cast<int>(text.size()), out, sizeof out,
                                    c.defaultChar, &usedDefault);
        // The length was given, so no NUL is counted and the text is cut by the returned number.
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.expected) << c.page;
        EXPECT_TRUE(usedDefault) << c.page;
    }
    EXPECT_EQ(WideToAnsi(text), "a?b?");
    // A soft hyphen, which the other platform's page lacks, is replaced rather than dropped.
    std::string mac;
    ASSERT_TRUE(WideToMultiByteText(CP_MACCP, 0, u"a\u00ADb", mac));
    EXPECT_EQ(mac, "a?b");
}

TEST_F(CodePagesTest, InvalidTextIsReplacedOrRefused) {
    // UTF-8 that is not well formed: a stray byte, a cut sequence, an overlong form, an encoded surrogate.
    for (const char* bad : {"a\xFF", "a\xC3", "a\xC0\xAF", "a\xED\xA0\x80"}) {
        std::u16string wide;
        EXPECT_TRUE(MultiByteToWideText(CP_UTF8, 0, bad, wide)) << bad;
        // Only the first replacement is compared, so the test doesn't fix how many of them one bad
        // sequence yields.
        EXPECT_EQ(wide.substr(0, 2), u"a\uFFFD") << bad;
        EXPECT_FALSE(MultiByteToWideText(CP_UTF8, MB_ERR_INVALID_CHARS, bad, wide)) << bad;
        // The lenient call had just filled this string, so its being empty shows that a refusal
        // clears it.
        EXPECT_TRUE(wide.empty());
        // With -1 the text runs to its NUL, which counts too; even an empty text would give 1, so
        // 0 can only mean failure.
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, -1, nullptr, 0), 0) << bad;
    }
    // 0xD834 is the first half of a surrogate pair and 'b' can't be the second.
    const char16_t lone[] = {u'a', 0xD834, u'b', 0};
    std::string bytes;
    EXPECT_TRUE(WideToMultiByteText(CP_UTF8, 0, lone, bytes));
    // The lone half becomes U+FFFD, three bytes in UTF-8. The literal is split so that 'b' isn't
    // taken into the last escape.
    EXPECT_EQ(bytes, "a\xEF\xBF\xBD"
                     "b");
    EXPECT_FALSE(WideToMultiByteText(CP_UTF8, WC_ERR_INVALID_CHARS, lone, bytes));
    EXPECT_TRUE(bytes.empty());
    // The flag belongs to UTF-8 only; an unknown page converts nothing.
    EXPECT_FALSE(WideToMultiByteText(CP_ACP, WC_ERR_INVALID_CHARS, u"abc", bytes));
    // Filled beforehand to show that an unknown page empties the output instead of leaving it.
    std::u16string wide = u"kept";
    // The character set table names 437 for OEM_CHARSET, but having a number there doesn't mean
    // that the page can be converted.
    EXPECT_FALSE(MultiByteToWideText(437, 0, "abc", wide));
    EXPECT_TRUE(wide.empty());
    EXPECT_EQ(WideCharToMultiByte(437, 0, u"abc", -1, nullptr, 0, nullptr, nullptr), 0);
}

TEST_F(CodePagesTest, TheWin32CallsMeasureAndWriteNothingPastTheText) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "caf\xE9", -1, nullptr, 0), 5) << "the NUL counts";
    // With an explicit length no NUL is added to the count: five bytes, two of them for one
    // character, give four units. The next line is the same in reverse.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "caf\xC3\xA9", 5, nullptr, 0), 4);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"caf\u00E9", 4, nullptr, 0, nullptr, nullptr), 5);
    const struct {
        UINT page;
        std::string bytes; // the same two characters as wide
    } cases[] = {{CP_ACP, "\xE9x"}, {CP_UTF8, "\xC3\xA9x"}};
    const std::u16string text = u"\u00E9x";
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.bytes.size());
        WCHAR wide[8];
        // The filler makes a write past the converted text visible.
        std::fill(std::begin(wide), std::end(wide), u'#');
        EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), n, wide, 8), 2) << c.page;
        // Reads one unit more than was converted: it must still be '#', so neither a NUL nor
        // anything else was written after the text.
        EXPECT_EQ(std::u16string(wide, 3), text + u"#") << c.page;
        // Two units don't fit into one, and the answer is 0, not a partial count.
        EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.bytes.data(), n, wide, 1), 0) << "too small: " << c.page;
        char narrow[8];
        std::fill(std::begin(narrow), std::end(narrow), '#');
        EXPECT_EQ(WideCharToMultiByte(c.page, 0, text.data(), 2, narrow, 8, nullptr, nullptr), n) << c.page;
        EXPECT_EQ(std::string(narrow, static_cast<size_t>(n) + 1), c.bytes + "#") << c.page;
        // One byte short for either page: room for 1 of 2 bytes in ANSI, 2 of 3 in UTF-8.
        EXPECT_EQ(WideCharToMultiByte(c.page, 0, text.data(), 2, narrow, n - 1, nullptr, nullptr), 0) << c.page;
    }
    // The cast gives the null a type, so that it is taken as a narrow text; a null text converts
    // to an empty one.
    EXPECT_EQ(AnsiToWide(static_cast<const char*>(nullptr)), u"");
    EXPECT_EQ(AnsiToWide("\xE9t\xE9"), u"\u00E9t\u00E9");
}

TEST_F(CodePagesTest, ConversionIntoABufferEndsWithANulOrRefuses) {
    // The size includes room for the NUL. U+00E9 and 'x' take three bytes in UTF-8, so 4 is enough
    // and 3 is refused; in ANSI they take two, so 3 is enough and 2 is refused. An empty text fits
    // into 1.
    const struct {
        UINT page;
        std::u16string text;
        size_t size;
        const char* expected; // null: refused
    } cases[] = {
        {CP_UTF8, u"\u00E9x", 8, "\xC3\xA9x"}, {CP_UTF8, u"\u00E9x", 4, "\xC3\xA9x"},
        {CP_UTF8, u"\u00E9x", 3, nullptr},     {CP_ACP, u"\u00E9x", 3, "\xE9x"},
        {CP_ACP, u"\u00E9x", 2, nullptr},      {CP_ACP, u"ab", 3, "ab"},
        {CP_ACP, u"ab", 2, nullptr},           {CP_UTF8, u"", 1, ""},
    };
    for (const auto& c : cases) {
        char buffer[8];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        // This form answers the length without the NUL. Refusal is -1 rather than 0, because 0 is
        // the proper answer for an empty text.
        int n = WideToMultiByteText(c.page, 0, c.text, buffer, c.size);
        if (!c.expected) {
            EXPECT_EQ(n, -1) << c.page << " " << c.size;
            continue;
        }
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected))) << c.page << " " << c.size;
        // The buffer held only '#' before, so the comparison can end in the right place only if
        // the NUL was written.
        EXPECT_STREQ(buffer, c.expected) << c.page << " " << c.size;
    }
}

TEST_F(CodePagesTest, OnlyTheEastAsianPagesHaveBytesThatLeadATwoByteCharacter) {
    // The rows sit near the edges of the ranges. In page 932, 0x9F and 0xE0 lead while 0xA0 and
    // 0xB1 between them don't; in 936 the range begins at 0x81, so 0x80 is a character alone.
    // UTF-8 has sequences of several bytes, but its bytes don't count as lead bytes here.
    const struct {
        UINT page;
        BYTE byte;
        bool lead;
    } cases[] = {
        {932, 0x82, true},      {932, 0x9F, true},
        {932, 0xE0, true},      {932, 0xFC, true},
        {932, 0x41, false},     {932, 0xA0, false},
        {932, 0xB1, false},     {936, 0x81, true},
        {936, 0xFE, true},      {936, 0x80, false},
        {949, 0xB0, true},      {950, 0xA4, true},
        {950, 0x7F, false},     {kAnsiCodePage, 0x82, false},
        {CP_UTF8, 0xE2, false}, {CP_MACCP, 0x82, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDBCSLeadByteEx(c.page, c.byte) != FALSE, c.lead) << c.page << " " << int(c.byte);
}

TEST_F(CodePagesTest, EachFontCharacterSetHasItsWindowsCodePage) {
    const struct {
        UINT charset;
        UINT codePage; // 0: none in the table
    } cases[] = {
        {ANSI_CHARSET, 1252},
        {DEFAULT_CHARSET, 0},
        {SYMBOL_CHARSET, CP_SYMBOL},
        {MAC_CHARSET, 10000},
        {SHIFTJIS_CHARSET, 932},
        {HANGUL_CHARSET, 949},
        {JOHAB_CHARSET, 1361},
        {GB2312_CHARSET, 936},
        {CHINESEBIG5_CHARSET, 950},
        {GREEK_CHARSET, 1253},
        {TURKISH_CHARSET, 1254},
        {VIETNAMESE_CHARSET, 1258},
        {HEBREW_CHARSET, 1255},
        {ARABIC_CHARSET, 1256},
        {BALTIC_CHARSET, 1257},
        {RUSSIAN_CHARSET, 1251},
        {THAI_CHARSET, 874},
        {EASTEUROPE_CHARSET, 1250},
        {OEM_CHARSET, 437},
        {3, 0},
        {99, 0},
        {254, 0},
        {256, 0},
    };
    for (const auto& c : cases) {
        // A value found in no row: a character set without a page must leave the variable as it
        // was.
        UINT codePage = 12345;
        EXPECT_EQ(CharsetToCodePage(c.charset, codePage), c.codePage != 0) << c.charset;
        EXPECT_EQ(codePage, c.codePage != 0 ? c.codePage : 12345u) << c.charset;
        // Drawing needs some page, so a set without one falls back to the ANSI page instead of
        // failing.
        EXPECT_EQ(CharsetDrawCodePage(c.charset), c.codePage != 0 ? c.codePage : kAnsiCodePage) << c.charset;
    }
    EXPECT_TRUE(IsDoubleByteCodePage(CharsetDrawCodePage(SHIFTJIS_CHARSET)));
    // Johab has the page 1361 in the table, yet isn't treated as double-byte, unlike Shift-JIS
    // above.
    EXPECT_FALSE(IsDoubleByteCodePage(CharsetDrawCodePage(JOHAB_CHARSET)));
}
