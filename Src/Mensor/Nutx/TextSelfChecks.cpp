// The built-in self-checks of the text engine on the test document (the run's edit takes the stored texts back):
// the default texts of the file-information inserts, file-information texts cut to a length, the style an insert
// takes from its parent, and the code page that stands for none.

#include "CppUnitLiteFramework/TestHarness.h"
#include "Mensor/Nutx/CaretCommands.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/CodePages.h"

#include <string>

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
