// The built-in self-checks of the text engine on the test document (the run's edit takes the stored texts back):
// the default texts of the file-information inserts, file-information texts cut to a length, the style an insert
// takes from its parent, the code pages of the character sets, text carried through a font's code page with its
// caret commands, the hard space and hard hyphen kept through the stores, long texts kept whole, the font categories
// of the font commands, a text block's raw text, the lyric punctuation and the temporary default symbol-font list.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/LyricTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/DataFiles.h"
#include "Mensor/Util/DebugOutput.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/CodePages.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Caret words decode to their tokens by the few units that tell them apart; the text kinds to their tags.
SCV_TEST(DecodeCaret, Scorvo) {
    const struct {
        const char* word;
        CaretToken token;
    } cases[] = {{"^verse", ttp_verse},       {"^chorus", ttp_chorus},         {"^section", ttp_section},
                 {"^block", ttp_block},       {"^smartshape", ttp_smartshape}, {"^expression", ttp_expression},
                 {"^fileInfo", ttp_fileInfo}, {"^bookmark", ttp_bookmark},     {"^rehearsal", tti_exprRehearsalMark},
                 {"^colour", tts_color},      {"^sharpen", tti_sharp},         {"^hello", 0}};
    for (const auto& c : cases)
        LONGS_EQUAL(c.token, DecodeCaret(c.word));
    LONGS_EQUAL(ttp_verse, DecodeCaret(u"^verse"));
}

SCV_TEST(GetFileInfoTextID, Scorvo) {
    const struct {
        CaretToken token;
        int16_t number;
    } cases[] = {{tti_title, TitleTextID},         {tti_subTitle, SubTitleTextID},
                 {tti_composer, ComposerTextID},   {tti_description, DescriptionTextID},
                 {tti_copyright, CopyrightTextID}, {tti_lyricist, LyricistTextID},
                 {tti_arranger, ArrangerTextID},   {tti_page, -1}};
    for (const auto& c : cases)
        LONGS_EQUAL(c.number, GetFileInfoTextID(c.token));
}

SCV_TEST(GetDefaultFileInfoTextID, Scorvo) {
    const struct {
        CaretToken token;
        uint16_t defaultText;
    } cases[] = {{tti_composer, LibraryString::STR_DEFCOMPOSER}, {tti_copyright, LibraryString::STR_DEFCOPYRIGHT},
                 {tti_title, LibraryString::STR_DEFTITLE},       {tti_description, LibraryString::STR_DEFDESCRIPTION},
                 {tti_lyricist, LibraryString::STR_DEFLYRICIST}, {tti_arranger, LibraryString::STR_DEFARRANGER},
                 {tti_subTitle, LibraryString::STR_DEFSUBTITLE}, {tti_page, 0}};
    for (const auto& c : cases)
        LONGS_EQUAL(c.defaultText, GetDefaultFileInfoTextID(c.token));
}

SCV_TEST(GetFileInfoStringStripped, Scorvo) {
    CHECK(SetFileInfoString(ScvUString(u"Short Composer"), tti_composer, true));
    CHECK(std::u16string(GetFileInfoStringStrippedW(tti_composer, 32).GetText()) == u"Short Composer");
    CHECK(SetFileInfoString(ScvUString(u"Let's try a composer longer than 32 characters."), tti_composer, true));
    CHECK(std::u16string(GetFileInfoStringStrippedW(tti_composer, 32).GetText()) ==
          u"Let's try a composer longer than");
}

// An insert in a new stream takes its parent's tracking, baseline shift and superscript.
SCV_TEST(ModifyTextStyleForInsert, Scorvo) {
    TextStyle parent;
    parent.tracking = 188;
    parent.baselineShiftMVPU = 8;
    parent.superscript = 3;
    STYLED_TEXT_STREAM stream;
    TEXTSTYLE_LISTELEM out;
    stream.ModifyTextStyleForInsert(out, parent);
    LONGS_EQUAL(188, out.style.tracking);
    LONGS_EQUAL(8, out.style.baselineShiftMVPU);
    LONGS_EQUAL(3, out.style.superscript);
}

SCV_TEST(TestUnknownCodePage, Scorvo) {
    CHECK(!IsValidCodePage(GetUnknownCodePage()));
}

// Registered with an empty body: it always passes.
SCV_TEST(UnicodeToConsole, Scorvo) {}

// Registered with an empty body: it always passes.
SCV_TEST(TestBadUTF8, Scorvo) {}

// The text in the caller's buffer when it fits; a longer one comes whole in an array of its own.
SCV_TEST(GetFileInfoText, Scorvo) {
    CHECK(SetFileInfoString(ScvUString(u"Sonata"), tti_title, false));
    char buffer[16] = {};
    int length = 0;
    CHECK(GetFileInfoText(length, tti_title, buffer, sizeof buffer) == nullptr);
    LONGS_EQUAL(6, length);
    CHECK(std::string(buffer) == "Sonata");
    char small[4] = {};
    const std::unique_ptr<char[]> whole = GetFileInfoText(length, tti_title, small, sizeof small);
    CHECK(whole != nullptr && std::string(whole.get()) == "Sonata");
}

// The symbol character set reads as the ANSI one; a character set the system does not know gives UTF-16.
SCV_TEST(TextEncoding, Scorvo) {
    LONGS_EQUAL(1252, CodePageFromCharset(ANSI_CHARSET));
    LONGS_EQUAL(1252, CodePageFromCharset(SYMBOL_CHARSET));
    LONGS_EQUAL(1200, CodePageFromCharset(0x7F));
    ScvString out;
    ConvertCodePage("caf\xe9", 1252, CP_UTF8, out);
    CHECK(std::string(out.GetText()) == "caf\xc3\xa9");
    ConvertCodePage("caf\xc3\xa9", CP_UTF8, 1252, out);
    CHECK(std::string(out.GetText()) == "caf\xe9");
}

// Registered to print the code page of every character set; no check.
SCV_TEST(CodePagesFromCharsets, Scorvo) {
    for (UINT charset = 0; charset < 256; ++charset)
        if (const UINT page = CodePageFromCharset(charset); page != 1200)
            DebugPrintf("charset %u: code page %u\n", charset, page);
}

// The caret commands of an 8-bit text come through unit per byte; the letters as the font's code page gives them;
// the way back gives the same bytes.
SCV_TEST(ConvertRawText, Scorvo) {
    const char raw[] = "^font(Times New Roman)^size(12)\xe9t\xe9";
    ScvUString wide;
    CHECK(FontCaretTextToUnicode(raw, 0, 0, wide, false));
    CHECK(std::u16string(wide.GetText()) == u"^font(Times New Roman)^size(12)\u00e9t\u00e9");
    CHECK(UnicodeCaretTextToAnsi(wide.GetText()) == raw);
}

// The three font commands of a category, by token and by binary code; any other command has none.
SCV_TEST(FontCategoryTags, Scorvo) {
    LONGS_EQUAL(1, FontCategoryOfToken(tts_fontTxt));
    LONGS_EQUAL(2, FontCategoryOfToken(tts_fontMus));
    LONGS_EQUAL(3, FontCategoryOfToken(tts_fontNum));
    LONGS_EQUAL(2, FontCategoryOfToken(TokenToBinaryCode(tts_fontMus)));
    LONGS_EQUAL(0, FontCategoryOfToken(tts_font));
    LONGS_EQUAL(0, FontCategoryOfToken(tti_title));
}

// A block's raw text, caret commands and all, is read back as it was saved, under the number the block names.
SCV_TEST(SaveAndGetTextBlockRawText, Scorvo) {
    TextBlockDef block;
    const int16_t tag = block.GetTextTag();
    const uint16_t number = NewTextNumber(static_cast<uint16_t>(tag));
    const char raw[] = "^fontTxt(Times New Roman,4096)^size(14)^nfx(1)Andante ^^ cantabile";
    CHECK(SaveTextZ(static_cast<uint16_t>(tag), number, raw));
    block.SetTextNumber(static_cast<int16_t>(number));
    const uint16_t id = block.Save(0);
    CHECK(id != 0);
    const TextBlockDef loaded(id);
    LONGS_EQUAL(number, loaded.GetTextNumber());
    ScvString out;
    CHECK(LoadTextRaw(static_cast<uint16_t>(loaded.GetTextTag()), static_cast<uint16_t>(loaded.GetTextNumber()), out));
    CHECK(std::string(out.GetText()) == raw);
}

// The punctuation set is what was set, and the characters in it count as punctuation.
SCV_TEST(TestSetLyricPunctuationString, Scorvo) {
    ScvUString kept;
    GetLyricPunctuationRaw(kept);
    SetLyricPunctuation(ScvUString(u".,;!"));
    ScvUString now;
    GetLyricPunctuationRaw(now);
    CHECK(std::u16string(now.GetText()) == u".,;!");
    CHECK(IsLyricPunctuation(u';'));
    CHECK(!IsLyricPunctuation(u'?'));
    SetLyricPunctuation(kept);
}

// The default symbol-font list is written into a new file of its own, one name a line, that is removed afterwards.
SCV_TEST(CreateTempDefaultSymbolFontsFile, Scorvo) {
    CHECK(CreateDefaultSymbolFontFile());
    kvLib::kvFile file("");
    OpenDataFile(file, ScvString(CachedStringResource(LibraryString::SymbolFontListNewFileName).c_str()),
                 kFolderConfigFiles, true, false, 0, false);
    CHECK(file.OpenRead());
    std::vector<std::string> names;
    kvLib::CharString line;
    while (file.ReadLine(line))
        names.emplace_back(line.GetText());
    file.Close();
    file.Delete();
    CHECK(!names.empty() && names.front() == "Cadenzo");
    CHECK(std::find(names.begin(), names.end(), "Webdings") != names.end());
}

// The text editor's hard space and hard hyphen: kept as they are in a stored text, and the hard space is the ANSI
// page's own character in 8-bit text.
SCV_TEST(HardSpaceAndHardHyphenEncoding, Scorvo) {
    const std::u16string typed = u"Allegro\u00A0ma\u00A0non\u2011troppo";
    const uint16_t tag = static_cast<uint16_t>(TextTag::Block);
    const uint16_t number = NewTextNumber(tag);
    CHECK(SaveTextZW(tag, number, ScvUString(typed.c_str())));
    ScvUString back;
    CHECK(LoadTextUString(tag, number, back));
    CHECK(std::u16string(back.GetText()) == typed);
    CHECK(UnicodeCaretTextToAnsi(u"ma\u00A0non") == "ma\xA0non");
}

// A text far longer than any line is stored and read back whole.
SCV_TEST(TextLimits, Scorvo) {
    const std::u16string longText(40000, u'a');
    const uint16_t tag = static_cast<uint16_t>(TextTag::Block);
    const uint16_t number = NewTextNumber(tag);
    CHECK(SaveTextZW(tag, number, ScvUString(longText.c_str())));
    ScvUString back;
    CHECK(LoadTextUString(tag, number, back));
    LONGS_EQUAL(40000, std::u16string(back.GetText()).size());
    CHECK(SetFileInfoString(ScvUString(u"A title of thirty-two characters"), tti_title, false));
    ScvString cut;
    LONGS_EQUAL(10, std::strlen(GetFileInfoStringCut(cut, tti_title, 10).GetText()));
}
