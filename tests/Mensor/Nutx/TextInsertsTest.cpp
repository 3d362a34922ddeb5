/*
 * Checks what caret inserts such as the title, page number or part name show, both evaluated
 * directly and parsed inside a text. An insert takes its text from the document's file
 * information, the stream's block settings, or a registered TextInsertSources object; where the
 * data is missing it falls back to a default or placeholder. Parsing puts the evaluated text into
 * the stream but keeps the command, so the text can be written back. Sources, conversion state and
 * current document are shared settings that these tests switch, so the order of the steps matters
 * and registrations are undone at the end.
 */
#include "TextLayoutFixture.h"

#include "Mensor/File/Upgrade/UpgradeDriver.h"
#include "Mensor/Nutx/FileInfoTexts.h"
#include "Mensor/Nutx/TextEncoding.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Util/ResourceLibrary.h"

#include <gtest/gtest.h>

namespace {
CaretInsert Insert(CaretToken token) {
    CaretInsert insert;
    insert.token = static_cast<int16_t>(token);
    return insert;
}

// Copies the stream's units one by one, so the placeholder character of an empty insert shows up
// in comparisons as well.
std::u16string Units(const STYLED_TEXT_STREAM& stream) {
    std::u16string out;
    for (int i = 0; i < stream.GetSize(); ++i)
        out += static_cast<char16_t>(stream[i]);
    return out;
}

// Fixed answers stand in for the data a running program would supply, so expected texts can be
// written out in full. The staff name adds the number to the digit 0, which suits staff numbers 0
// to 9.
struct Sources : TextInsertSources {
    bool TotalPages(int32_t& pages) override {
        pages = 12;
        return true;
    }
    bool PartName(std::u16string& name) override {
        name = part;
        return true;
    }
    bool StaffName(int16_t staff, bool abbreviated, std::u16string& name) override {
        name = (abbreviated ? u"Vln. " : u"Violin ") + std::u16string(1, static_cast<char16_t>(u'0' + staff));
        return true;
    }
    bool FileName(std::u16string& name) override {
        name = u"Sonata.scv";
        return true;
    }
    std::u16string part = u"Flute";
};
} // namespace

class TextInsertsTest : public TextLayoutTest {};

TEST_F(TextInsertsTest, InsertsEvaluateFromTheDocument) {
    SetFileInfoString(ScvUString(u"Night Music"), tti_title, false);
    STYLED_TEXT_STREAM stream;
    stream.blockSettings.page = 5;
    // The insert shows 7, the low 16 bits of this value; the 0x10000 above them must not appear.
    stream.blockSettings.value = 0x10007;
    stream.blockSettings.controller = 64;
    stream.blockSettings.pass = 2;
    CaretInsert page = Insert(tti_page);
    // The offset is added to the block's page, so 5 and 2 show as 7.
    page.pageOffset = 2;
    CaretInsert staff = Insert(tti_staffname);
    staff.staffNumber = 3;
    CaretInsert shortStaff = Insert(tti_abrvstaffname);
    shortStaff.staffNumber = 1;
    // One table serves both passes, so inserts that need no sources are also shown to stay the
    // same once sources are registered. An unknown token gives "E" both times, as do the staff
    // names while nothing supplies them.
    struct Case {
        CaretInsert insert;
        const char16_t* withoutSources;
        const char16_t* withSources;
    } cases[] = {
        {Insert(tti_title), u"Night Music", u"Night Music"},
        {Insert(tti_composer), u"Composer", u"Composer"}, // empty: the default text
        {page, u"7", u"7"},
        {Insert(tti_cprsym), u"\u00A9", u"\u00A9"},
        {Insert(tti_value), u"7", u"7"},
        {Insert(tti_control), u"64", u"64"},
        {Insert(tti_pass), u"2", u"2"},
        {Insert(tti_totpages), u"#", u"12"},
        {Insert(tti_filename), u"Untitled", u"Sonata.scv"},
        {Insert(tti_fdate), u"(no date)", u"(no date)"},
        {Insert(tti_partname), u"", u"Flute"},
        {staff, u"E", u"Violin 3"},
        {shortStaff, u"E", u"Vln. 1"},
        {Insert(tti_sharp), u"#", u"#"},
        {Insert(tti_flat), u"b", u"b"},
        {Insert(CaretLetters('z', 'z')), u"E", u"E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateInsertText(stream, c.insert), c.withoutSources) << c.insert.token;
    Sources sources;
    RegisterTextInsertSources(&sources);
    for (const Case& c : cases)
        EXPECT_EQ(EvaluateInsertText(stream, c.insert), c.withSources) << c.insert.token;
    // The object is local to this test, so it must be unregistered before it goes out of scope.
    RegisterTextInsertSources(nullptr);
}

TEST_F(TextInsertsTest, MissingDataShowsItsPlaceholder) {
    STYLED_TEXT_STREAM stream;
    EXPECT_EQ(EvaluateInsertText(stream, Insert(tti_page)), u"#"); // no page
    stream.insertFlag = 0;
    EXPECT_EQ(EvaluateInsertText(stream, Insert(tti_perftime)), u"[#]");
    stream.insertFlag = 1;
    EXPECT_EQ(EvaluateInsertText(stream, Insert(tti_perftime)), u"[#]"); // no playback timing
    WCHAR wide[4];
    int length = -1;
    // A null result means the text fitted into the caller's buffer. The length counts the one
    // character without its terminator.
    EXPECT_EQ(EvaluateInsertW(stream, Insert(tti_cprsym), wide, 4, length), nullptr);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(wide[0], 169);
}

TEST_F(TextInsertsTest, AKeptStringTakesEachTextInPlaceOfTheLast) {
    STYLED_TEXT_STREAM stream;
    // The string goes through all cases without being emptied in between, so evaluation itself
    // must replace the old content, even when the new text is empty.
    std::u16string kept = u"left from an insert before";
    const struct {
        CaretInsert insert;
        const char16_t* text;
    } cases[] = {
        {Insert(tti_page), u"#"},
        {Insert(tti_partname), u""}, // no part name: nothing of the text before stays
        {Insert(tti_cprsym), u"\u00A9"},
        {Insert(tti_filename), u"Untitled"},
    };
    for (const auto& c : cases) {
        EvaluateInsertInto(stream, c.insert, kept);
        EXPECT_EQ(kept, c.text) << c.insert.token;
    }
}

TEST_F(TextInsertsTest, ResultsLongerThanTheBufferComeBackWhole) {
    SetFileInfoString(ScvUString(u"A title longer than the buffer"), tti_title, false);
    STYLED_TEXT_STREAM stream;
    char small[8];
    int length = 0;
    // The title has 30 characters and the buffer 8, so the text comes back in memory the caller
    // owns. The small buffer is left as an empty string rather than a cut-off title, and the
    // length does not count the terminator.
    std::unique_ptr<char[]> whole = EvaluateInsert8(stream, Insert(tti_title), small, 8, length);
    ASSERT_TRUE(whole);
    EXPECT_EQ(length, 30);
    EXPECT_STREQ(whole.get(), "A title longer than the buffer");
    EXPECT_EQ(small[0], 0);
}

TEST_F(TextInsertsTest, AnAccidentalIn8BitTextOfAnOldLayoutIsX) {
    STYLED_TEXT_STREAM stream;
    stream.SetTextMode(TextMode8Bit);
    char buffer[8];
    int length = 0;
    // The "X" is expected under three conditions together: 8-bit mode, a conversion in progress
    // and an old data version. The conversion state is global, so it is reset below before other
    // tests run.
    UpgradeDriverState::converting = true;
    UpgradeDriverState::dataVersion = 0x1100021F;
    EvaluateInsert8(stream, Insert(tti_sharp), buffer, 8, length);
    EXPECT_STREQ(buffer, "X");
    ResetUpgradeDriverState();
}

// While the texts of a whole document are converted, a part name is the plain name: the text block that styles it is
// not asked for.
TEST_F(TextInsertsTest, WhileTextsAreConvertedThePartNameIsPlain) {
    // Counts how often the styled part name is asked for. The first parse raises the count to 1;
    // the second runs while texts are converted, so the count must stay there and the name must
    // come from PartName.
    struct StyledNameSources : Sources {
        // A block number the document does not hold.
        uint16_t StyledPartNameBlock() override {
            ++asked;
            return 90;
        }
        int asked = 0;
    } sources;
    RegisterTextInsertSources(&sources);
    STYLED_TEXT_STREAM styled;
    styled.SetTextW(u"^partname()");
    EXPECT_EQ(sources.asked, 1);
    SetConvertingText(true);
    STYLED_TEXT_STREAM plain;
    plain.SetTextW(u"^partname()");
    SetConvertingText(false);
    RegisterTextInsertSources(nullptr);
    EXPECT_EQ(sources.asked, 1);
    EXPECT_EQ(Units(plain), u"Flute");
}

TEST_F(TextInsertsTest, ParsedInsertsShowTheirTextAndWriteTheirCommandBack) {
    SetFileInfoString(ScvUString(u"Night Music"), tti_title, false);
    STYLED_TEXT_STREAM stream;
    stream.blockSettings.page = 3;
    // No sources are registered, so the part name is empty and shows as U+FFFC, which gives the
    // insert a position to occupy.
    stream.SetTextW(u"^title() - page ^page(0) ^partname()!");
    EXPECT_EQ(Units(stream), u"Night Music - page 3 \xFFFC!"); // an empty part name keeps its place
    ScvUString written;
    // The written range must hold the commands and not the evaluated title; otherwise the text
    // would stop following the document once saved and read again.
    stream.GetRangeU(0, stream.GetSize(), written, true);
    const std::u16string text(written.GetText(), static_cast<size_t>(written.GetStrLength()));
    EXPECT_NE(text.find(u"^title()"), std::u16string::npos);
    EXPECT_NE(text.find(u"^page(0)"), std::u16string::npos);
    EXPECT_NE(text.find(u"^partname()"), std::u16string::npos);
    EXPECT_EQ(text.find(u"Night"), std::u16string::npos);
    // A position inside an insert moves to its nearer end.
    EXPECT_EQ(stream.SnapPosition(2, 0, nullptr), 0);
    EXPECT_EQ(stream.SnapPosition(9, 0, nullptr), 11);
}

// Text after text shows the document's title as it stands at each parse: changed, emptied, in another document,
// or read as 8-bit text while an older document is converted.
TEST_F(TextInsertsTest, TitleInsertsFollowTheStoredTitle) {
    const int16_t first = GetCurrentDocumentNumber();
    const int16_t second = CreateDocumentSlot();
    ASSERT_GT(second, 0);
    SetCurrentDocument(first);
    enum Step { Set, Delete, Raw, Document, Convert, EndConvert };
    // The steps build on each other and cannot be reordered freely. "Twp" differs from "Two" by
    // one letter at equal length, and "T^wp" shows that a caret in a title is not taken as a
    // command. The second document starts without a title and is then given the same one as the
    // first; changing it to "Day Music" must leave the first document's title alone.
    const struct {
        Step step;
        const char16_t* text;
        std::u16string shown;
    } steps[] = {
        {Set, u"One", u"One"},
        {Set, u"Two", u"Two"},
        {Set, u"Twp", u"Twp"},
        {Set, u"T^wp", u"T^wp"},
        {Delete, nullptr, u"Title"},
        {Set, u"Night Music", u"Night Music"},
        {Document, nullptr, u"Title"},
        {Set, u"Night Music", u"Night Music"},
        {Set, u"Day Music", u"Day Music"},
        {Document, nullptr, u"Night Music"},
        {Convert, nullptr, u"Night Music"},
        {Raw, u"Caf\u00E9", u"Caf\u00E9"},
        {EndConvert, nullptr, u"Title"}, // 8-bit bytes are no UTF-8 text: the title reads as empty
        {Set, u"Caf\u00E9", u"Caf\u00E9"},
    };
    for (const auto& s : steps) {
        switch (s.step) {
        case Set:
            ASSERT_TRUE(SetFileInfoString(ScvUString(s.text), tti_title, false));
            break;
        case Delete:
            ASSERT_TRUE(DeleteText(TextTag::FileInfo, GetFileInfoTextID(tti_title)));
            break;
        case Raw: {
            // The bytes an older document holds: the system code page.
            const std::string bytes = WideToAnsi(s.text);
            // Stored directly, so the accented letter stays a single byte in the system code page
            // and does not become UTF-8.
            ASSERT_TRUE(SaveTextZ(TextTag::FileInfo, GetFileInfoTextID(tti_title), bytes.c_str()));
            break;
        }
        case Document:
            SetCurrentDocument(GetCurrentDocumentNumber() == first ? second : first);
            break;
        case Convert:
            UpgradeDriverState::converting = true;
            // One below the first version with UTF-8 texts, so the stored title is read as 8-bit
            // text until the state is reset.
            UpgradeDriverState::dataVersion = kUtf8TextVersion - 1;
            break;
        case EndConvert:
            ResetUpgradeDriverState();
            break;
        }
        // A new stream for each step, so what it shows comes from this parse and not from an
        // earlier one.
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(u"^title()");
        EXPECT_EQ(Units(stream), s.shown) << Units(stream).size();
    }
    ResetUpgradeDriverState();
}

// The default texts that empty file-information texts show follow the copyright mode and the resource library
// from parse to parse.
TEST_F(TextInsertsTest, DefaultFileInfoTextsFollowTheModeAndTheLibrary) {
    enum Step { Parse, ModeOn, ModeOff, FreeLibrary, LoadLibrary };
    const struct {
        Step step;
        std::u16string shown;
    } steps[] = {
        {Parse, u"Title|\xFFFC"},        {ModeOn, u"Title|Copyright"},   {ModeOff, u"Title|\xFFFC"},
        {FreeLibrary, u"\xFFFC|\xFFFC"}, {LoadLibrary, u"Title|\xFFFC"}, {ModeOn, u"Title|Copyright"},
    };
    for (const auto& s : steps) {
        switch (s.step) {
        case Parse:
            break;
        case ModeOn:
        case ModeOff:
            // Both cases share this line: the comparison stores true for ModeOn and false for
            // ModeOff.
            FileInfoDefaultCopyrightMode() = s.step == ModeOn;
            break;
        case FreeLibrary:
            FreeResourceLibrary();
            break;
        case LoadLibrary:
            ASSERT_EQ(LoadResourceLibrary(), 0);
            break;
        }
        STYLED_TEXT_STREAM stream;
        stream.SetTextW(u"^title()|^copyright()");
        EXPECT_EQ(Units(stream), s.shown) << s.step;
    }
}

TEST_F(TextInsertsTest, AnInsertPlacedInABlockLaysTheBlockOutAgain) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"Page  of many", 0, 0, 0);
    block.blockSettings.page = 4;
    TEXTSTYLE_LISTELEM element;
    element.insert = Insert(tti_page);
    TextStyle style = block.defaultStyle;
    // Position 5 lies between the two spaces. The page shows as "4", one character long, so the
    // position returned is 6.
    EXPECT_EQ(InsertInsertAt(block, element, 5, 5, style), 6);
    EXPECT_EQ(Units(block), u"Page 4 of many");
    // The copy is laid out from scratch. Equal dumps show that the insertion itself left a
    // complete layout, with no further call needed.
    FORMATTED_TEXT_BLOCK fresh = block;
    fresh.Layout();
    EXPECT_EQ(DumpLayout(block), DumpLayout(fresh));
    TEXTSTYLE_LISTELEM held;
    ASSERT_TRUE(block.runs.GetRunStyle(5, nullptr, &held));
    EXPECT_EQ(held.insert.token, static_cast<int16_t>(tti_page));
}

TEST_F(TextInsertsTest, AccidentalInsertsAreMeasuredInTheirOwnFontWithTheirSpaces) {
    FORMATTED_TEXT_BLOCK block;
    Make(block, u"C^sharp()", 0, 0, 0, {1, 20, 0});
    // Positions 1 to 2 hold just the sharp, so the letter before it does not enter the width.
    const TextExtent plain = block.MeasureRange(1, 2);
    DocumentTextOptions().accidentals[AccidentalSharp].spaceBefore = 100; // a tenth of an em
    DocumentTextOptions().accidentals[AccidentalSharp].spaceAfter = 50;
    const TextExtent spaced = block.MeasureRange(1, 2);
    // The spaces are thousandths of an em at size 20, measured in 1/256 units: 20 * 256 * 100 /
    // 1000 is 512 and the same with 50 is 256, so the advance grows by 768. The options take
    // effect at the next measurement, without laying the block out again.
    EXPECT_EQ(spaced.advance - plain.advance, DivideRounded(20 * 256 * 100, 1000) + DivideRounded(20 * 256 * 50, 1000));
    DocumentTextOptions().accidentals[AccidentalSharp].sizePercent = 200;
    EXPECT_GT(block.MeasureRange(1, 2).advance, spaced.advance);
}
