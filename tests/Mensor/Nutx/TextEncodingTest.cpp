/*
 * Checks how text bytes are converted between code pages and Unicode, and how a font's record and
 * the symbol-font list steer that. Tests store font-name records whose encoding word carries a
 * charset in its low byte, then pass the font number to the conversion calls. The symbol-font list
 * is a text file in a scratch folder and is cached once read, so a test that changes the file must
 * also clear or reload the cache. Expected bytes such as 0xE9 for an accented e assume a system
 * ANSI code page that places it there, such as 1252.
 */
#include "DatabaseFixture.h"

#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Platform/Win32/CodePages.h"
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

class TextEncodingTest : public DatabaseTest {
protected:
    // The base set-up comes first, then the configuration folder is pointed at the scratch folder,
    // so list files are read and written there. The cache outlives a single test; without clearing
    // it, names from an earlier list could still answer.
    void SetUp() override {
        DatabaseTest::SetUp();
        const std::u16string path = folder.Path().u16string();
        ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, path.c_str()));
        ClearSymbolFontCache();
    }
    // A font-name record with this encoding word and name.
    static int16_t Font(int16_t number, uint16_t encoding, const char* name) {
        std::array<int16_t, 6> record{static_cast<int16_t>(encoding)};
        EXPECT_TRUE(SaveOtherInci(OtherTag::FontName, static_cast<uint16_t>(number), 0, record.data()));
        EXPECT_GE(SaveOtherString(OtherTag::FontName, static_cast<uint16_t>(number), 1, name), 0);
        return number;
    }
    void WriteList(const std::string& lines) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the cache is cleared.
        std::ofstream(folder.Path() / "SymbolFonts.txt") << lines;
        ClearSymbolFontCache();
    }
    static std::string Convert(int16_t font, const char* text, int32_t source, int32_t target, bool* converted) {
        // The output starts with other text, so a call that leaves it untouched is noticed, also
        // for an empty input.
        ScvString out("stale");
        *converted = ConvertTextForFont(font, text, out, source, target);
        return out.GetText();
    }
    ScratchFolder folder;
};

TEST_F(TextEncodingTest, CodePagesOfCharsetsKindsAndTheUnknownPage) {
    EXPECT_FALSE(IsValidCodePage(GetUnknownCodePage()));
    EXPECT_TRUE(IsMacRomanAvailable());
    EXPECT_EQ(CodePageFromCharset(SYMBOL_CHARSET), CodePageFromCharset(ANSI_CHARSET));
    const struct {
        UINT charset, codePage;
    } cases[] = {{0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
                 {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
                 {222, 874},  {238, 1250}, {255, 437},  {1, 1200},   {99, 1200}};
    for (const auto& c : cases)
        EXPECT_EQ(CodePageFromCharset(c.charset), c.codePage) << c.charset;
    EXPECT_EQ(CodePageForKind(0), CP_ACP);
    EXPECT_EQ(CodePageForKind(1), kMacRomanCodePage);
    EXPECT_EQ(CodePageForKind(5), GetUnknownCodePage());
}

TEST_F(TextEncodingTest, MacRomanBytesBecomeTheirAnsiBytes) {
    ScvString out;
    ConvertCodePage("r\x8Esum\x8E", kMacRomanCodePage, CP_ACP, out);
    EXPECT_STREQ(out.GetText(), "r\xE9sum\xE9");
    // Empty text and an unknown page both throw here, whereas ConvertCodePageOrCopy hands the
    // bytes over unchanged when it cannot convert.
    EXPECT_THROW(ConvertCodePage("", kMacRomanCodePage, CP_ACP, out), CharEncodeException);
    EXPECT_THROW(ConvertCodePage("abc", GetUnknownCodePage(), CP_ACP, out), CharEncodeException);
    ConvertCodePageOrCopy(GetUnknownCodePage(), CP_ACP, "abc\x8E", out);
    EXPECT_STREQ(out.GetText(), "abc\x8E");
}

TEST_F(TextEncodingTest, TextsOfFontsConvertByTheirRecords) {
    const int16_t ansi = Font(1, 0x2000, "Times New Roman");
    const int16_t symbol = Font(2, 0x2002, "Dingbatty");
    const int16_t macRoman = Font(3, 0x1000, "Palatial");
    const int16_t macOther = Font(4, 0x1020, "Palatial");
    bool converted = false;
    // With source -1 the byte 0x8E is read as Mac Roman even for the font marked 0x2000. The
    // symbol font's text passes through and is reported as not converted.
    EXPECT_EQ(Convert(ansi, "caf\x8E", -1, 0, &converted), "caf\xE9");
    EXPECT_TRUE(converted);
    EXPECT_EQ(Convert(symbol, "caf\x8E", -1, 0, &converted), "caf\x8E");
    EXPECT_FALSE(converted);
    EXPECT_EQ(Convert(macRoman, "caf\x8E", -1, 0, &converted), "caf\xE9");
    // The encoding differs from the font before just in its low byte, 0x20 instead of 0, and that
    // is enough to leave the text alone.
    EXPECT_EQ(Convert(macOther, "caf\x8E", -1, 0, &converted), "caf\x8E");
    EXPECT_EQ(Convert(-1, "caf\x8E", 1, 0, &converted), "caf\xE9");
    EXPECT_EQ(Convert(-1, "caf\xE9", 0, 1, &converted), "caf\x8E");
    EXPECT_EQ(Convert(-1, "", 1, 0, &converted), "");
    EXPECT_FALSE(converted);
}

TEST_F(TextEncodingTest, TheFretboardFontRemapsItsFourMacCodes) {
    const int16_t marbelo = Font(5, 0x2000, "Marbelo");
    const int16_t lower = Font(6, 0x2000, "marbelo");
    bool converted = false;
    // The four codes 0x11 to 0x14 correspond to 0xFC to 0xFF in order, so 0x12 becomes 0xFD, and
    // in the other direction 0xFF becomes 0x14. Other bytes such as 0x41 pass. The font name must
    // match in case: "marbelo" gets no remapping.
    EXPECT_EQ(Convert(marbelo, "\x11\x12\x41", 1, 0, &converted), "\xFC\xFD\x41");
    EXPECT_TRUE(converted);
    EXPECT_EQ(Convert(marbelo, "\x11\x12\x41", 0, 0, &converted), "\x11\x12\x41");
    EXPECT_EQ(Convert(lower, "\x11", 1, 0, &converted), "\x11");
    ScvString out;
    RemapMarbeloChars(true, false, "\xFC\xFF\x30", out);
    EXPECT_STREQ(out.GetText(), "\x11\x14\x30");
}

TEST_F(TextEncodingTest, SymbolFontListIsFoldedAndSkipsTimes) {
    // Names are compared without regard to case or surrounding blanks. The line "Times" alone does
    // not list that font, as the next list shows, so here the later line "times" makes it count.
    WriteList("Times\n Symbol \ntimes\n");
    EXPECT_TRUE(IsSymbolFontName("SYMBOL"));
    EXPECT_TRUE(IsSymbolFontName("Times"));
    EXPECT_FALSE(IsSymbolFontName("Arial"));
    WriteList("Times\n");
    EXPECT_FALSE(IsSymbolFontName("Times"));
    std::filesystem::remove(folder.Path() / "SymbolFonts.txt");
    ClearSymbolFontCache();
    EXPECT_FALSE(IsSymbolFontName("Symbol"));
    // The default list takes effect without a call to ClearSymbolFontCache, although the lookup
    // just before found no file.
    ResetSymbolFontList();
    EXPECT_GT(std::filesystem::file_size(folder.Path() / "SymbolFonts.txt"), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "SymbolFonts.new"));
    EXPECT_TRUE(IsSymbolFontName("Cadenzo"));
}

TEST_F(TextEncodingTest, TheListIsReadAgainAfterAnEditAndNamesTheMusicFonts) {
    WriteList("Gamma Symbols\n");
    EXPECT_TRUE(IsMusicFontName("gamma symbols"));
    EXPECT_TRUE(IsMusicFontName("Cadenzo")) << "a music-font family the program knows";
    EXPECT_FALSE(IsMusicFontName("Liberation Mono"));
    EXPECT_FALSE(IsMusicFontName(""));
    // Written directly rather than through WriteList, which would clear the cache and hide the
    // difference between the old list and the reload.
    std::ofstream(folder.Path() / "SymbolFonts.txt") << "Liberation Mono\n";
    EXPECT_TRUE(IsSymbolFontName("Gamma Symbols")) << "the list read before stays until it is read again";
    ReloadTextEncodingTables();
    EXPECT_FALSE(IsSymbolFontName("Gamma Symbols"));
    EXPECT_TRUE(IsMusicFontName("Liberation Mono"));
}

TEST_F(TextEncodingTest, AFirstStartGetsTheDefaultListAndAKeptListStays) {
    CreateSymbolFontListIfMissing();
    ASSERT_TRUE(std::filesystem::exists(folder.Path() / "SymbolFonts.txt"));
    EXPECT_TRUE(IsSymbolFontName("Cadenzo Percussion"));
    EXPECT_TRUE(IsSymbolFontName("Webdings"));
    EXPECT_FALSE(IsSymbolFontName("Arial"));
    // An empty file still exists, so the call below must not fill it with the defaults.
    WriteList("");
    CreateSymbolFontListIfMissing();
    EXPECT_FALSE(IsSymbolFontName("Cadenzo")) << "an emptied list is the user's choice";
}

TEST_F(TextEncodingTest, SingleCharactersToAndFromUnicode) {
    WriteList("Dingbatty\n");
    const int16_t ansi = Font(1, 0x2000, "Times New Roman");
    const int16_t symbol = Font(2, 0x2002, "Dingbatty");
    const int16_t mac = Font(3, 0x1000, "Palatial");
    EXPECT_EQ(FontCharToUnicode(0, ansi), 0u);
    EXPECT_EQ(FontCharToUnicode(0xE9, ansi), 0xE9u);
    EXPECT_EQ(FontCharToUnicode(0x8E, mac), 0xE9u);
    EXPECT_EQ(FontCharToUnicode(0x8E, symbol), 0x8Eu);
    EXPECT_EQ(UnicodeToFontChar(0x41, symbol), 0x41);
    EXPECT_EQ(UnicodeToFontChar(0x20AC, ansi), 0x80);
    EXPECT_EQ(UnicodeToFontChar(0x4E00, ansi), '?');
    EXPECT_EQ(UnicodeToFontChar(0, ansi), 0);
    // A character of the symbol page is its byte, whether or not the symbol-font list names the font.
    const int16_t unlisted = Font(4, 0x2002, "Cadenzo");
    // Codes 0xF000 to 0xF0FF carry the byte in their low half, so 0xF03A gives 0x3A. The next
    // code, 0xF100, is outside that page and becomes a question mark.
    EXPECT_EQ(UnicodeToFontChar(0xF03A, symbol), 0x3A);
    EXPECT_EQ(UnicodeToFontChar(0xF03A, unlisted), 0x3A);
    EXPECT_EQ(UnicodeToFontChar(0xF0FF, unlisted), 0xFF);
    EXPECT_EQ(UnicodeToFontChar(0xF100, unlisted), '?');
}

TEST_F(TextEncodingTest, CaretCommandsPassUnconverted) {
    const int16_t mac = Font(3, 0x1000, "Palatial");
    ScvUString out;
    // The command and the doubled caret come through as written, while the Mac bytes on either
    // side of the doubled caret are converted.
    ASSERT_TRUE(FontCaretTextToUnicode("^size(12)\x8E^^\x8E", mac, -1, out, true));
    EXPECT_EQ(std::u16string(out.GetText()), u"^size(12)\u00E9^^\u00E9");
    ScvUString bytes;
    SymbolBytesToUnicode("\x01\xFF", bytes);
    EXPECT_EQ(std::u16string(bytes.GetText()), u"\x01\xFF");
}

TEST_F(TextEncodingTest, ALeadByteOfADoubleByteFontStartsATwoByteCharacter) {
    constexpr uint16_t kWindows = 0x2000;
    const int16_t japanese = Font(3, kWindows | SHIFTJIS_CHARSET, "MS Mincho");
    const int16_t western = Font(4, kWindows | ANSI_CHARSET, "Arial");
    EXPECT_TRUE(IsDbcsFont(japanese));
    EXPECT_FALSE(IsDbcsFont(western));
    // Asking again after the western font shows that the answer belongs to the font and not to the
    // last call.
    EXPECT_TRUE(IsDbcsFont(japanese)) << "asked again";
    // The literal is split because "\xA0A" would be read as one hexadecimal escape.
    const char text[] = "\x82\xA0"
                        "A";
    const struct {
        int16_t font;
        int mode;
        int next;
        int16_t code;
    } cases[] = {
        {japanese, 0, 1, 0x82},
        {japanese, 1, 2, static_cast<int16_t>(0xA082)},
        {japanese, -1, 2, static_cast<int16_t>(0xA082)},
        {western, -1, 1, 0x82},
        {western, 1, 1, 0x82},
    };
    for (const auto& c : cases) {
        int16_t code = 0;
        EXPECT_EQ(NextCharPos(text, 0, c.font, &code, c.mode), c.next) << c.font << " " << c.mode;
        EXPECT_EQ(code, c.code) << c.font << " " << c.mode;
    }
    EXPECT_EQ(NextCharPos(text, 2, japanese, nullptr, 1), 3) << "a byte that leads nothing";
    EXPECT_EQ(NextCharPos("\x82", 0, japanese, nullptr, 1), 1) << "the end of the text is no trail byte";
    // The text's codes: the double-byte character is one code, its lead byte low.
    int count = 0;
    auto codes = SplitTextCharCodes(text, 3, japanese, count, 1);
    ASSERT_NE(codes, nullptr);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(codes[0], 0xA082);
    EXPECT_EQ(codes[1], 'A');
    codes = SplitTextCharCodes(text, 1, japanese, count, 1);
    ASSERT_EQ(count, 1) << "a character cut by the length is its lead byte";
    EXPECT_EQ(codes[0], 0x82);
}

TEST_F(TextEncodingTest, CharacterCodesOfAText) {
    int count = -1;
    // The length of 2 cuts off the third byte, and a zero follows the last code in the array.
    auto codes = SplitTextCharCodes("ab\xE9", 2, -1, count, 1);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(codes[0], 'a');
    EXPECT_EQ(codes[2], 0);
    ScvString out;
    ASSERT_TRUE(UTF8ToFontText("caf\xC3\xA9", -1, out));
    EXPECT_STREQ(out.GetText(), "caf\xE9");
}

} // namespace
