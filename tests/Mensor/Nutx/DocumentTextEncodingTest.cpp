// Whole-document text conversion: which kinds a layout version still converts, a lyric of the other platform's code
// page read again in this one's (one undoable edit), a text in a symbol font left alone, a counting run that changes
// nothing, names cut to their fields, header initials, and a failure part-way that rolls every change back.
#include "support/Mensor/File/ScoreRecords.h"

#include "Mensor/File/Options/TextConversionOptions.h"
#include "Mensor/File/ScoreFiles/ScoreFileHeader.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/TextEngineServices.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/DocumentTextEncoding.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ProgramFolders.h"
#include "Mensor/Util/ScvUString.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "support/ScratchFolder.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The font commands in the lyrics below repeat these two words in decimal: 0x1000 is 4096 and
// 0x1020 is 4128. A change here needs the same change in those strings.
constexpr uint16_t kMacRomanWord = 0x1000;
constexpr uint16_t kMacUninterpWord = 0x1020;
// Lies between two limits the tests rely on: late enough that articulations are no longer
// converted, early enough that text blocks and lyrics still are.
constexpr uint32_t kOldTextLayout = 0x11000100;
// Mac Roman 0x8E is 'é'; read in this platform's code page the same byte is U+017D.
const std::string kMisread = "caf\xC5\xBD";
// U+017D goes back to the byte 0x8E, which Mac Roman reads as U+00E9, or C3 A9 in UTF-8. The
// letters before it are ASCII and the same in both code pages.
const std::string kMended = "caf\xC3\xA9";

class DocumentTextEncodingTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        // The configuration folder becomes the scratch folder, so the symbol font list comes from
        // the file written next. The cache is cleared after the write, since a list read earlier
        // would otherwise stay in use.
        ASSERT_TRUE(SetProgramFolderPath(kFolderConfigFiles, 0, folder.Path().u16string().c_str()));
        std::ofstream(folder.Path() / "SymbolFonts.txt") << "Symbol\n";
        ClearSymbolFontCache();
        ShowTextConversionResults() = false;
        ScoreRecords b;
        // Apart from their names the two fonts differ only in this word. Glyphic is not in the
        // list written above, so the word has to mark it as a symbol font.
        b.FontName(1, kMacRomanWord, "Palatial").FontName(2, kMacUninterpWord, "Glyphic");
        ASSERT_TRUE(b.ok);
    }
    // Saving under a number already in use replaces that lyric, which some tests do between two
    // runs. A failed ASSERT here leaves only this helper; the calling test goes on.
    static void Lyric(uint16_t number, const char* font, const std::string& text) {
        const std::string caret = std::string("^font(") + font + ")" + text;
        ASSERT_TRUE(SaveTextZ(static_cast<uint16_t>(TextTag::Verse), number, caret.c_str()));
    }
    // The characters of a lyric without its commands.
    static std::string LyricText(uint16_t number) {
        STRIPPED_TEXT_STREAM stream;
        stream.LoadText(TextTag::Verse, static_cast<int16_t>(number));
        ScvUString text;
        stream.GetTextU(text);
        return Utf16ToUtf8(std::u16string_view(text.GetText(), static_cast<size_t>(text.GetStrLength())));
    }
    // Converts as the font utilities do: the texts read as the other platform's.
    static bool Convert(ENCODETEXT_DATA& data) {
        // The header is loaded afresh from the document, so a test that changes a header must
        // store it before calling this.
        SCOREFILEHEADER header;
        header.LoadFromDocument();
        data.sourceKind = TextKindMac;
        return ConvertDocumentText(TextKindMac, header, data);
    }
    static std::u16string Library(UINT id) {
        ScvUString text;
        LoadStringResourceToScvUString(id, text);
        return text.GetText();
    }
    ScratchFolder folder;
};

TEST_F(DocumentTextEncodingTest, TheCurrentLayoutConvertsOnlyTheKindsAlwaysHeldAsEightBitText) {
    const ENCODETEXT_DATA current(0x11000292);
    std::vector<int> enabled;
    // Kinds are tried in increasing order, so the list comes out sorted, and comparing it whole
    // catches an extra kind as well as a lost one.
    for (int kind = 0; kind < EncodeTextKind::Count; ++kind)
        if (current.enabled[kind])
            enabled.push_back(kind);
    EXPECT_EQ(enabled, (std::vector<int>{5, 8, 9, 12, 20, 24, 30, 31}));
    const ENCODETEXT_DATA old(kOldTextLayout);
    EXPECT_TRUE(old.enabled[EncodeTextKind::TextBlocks] && old.enabled[EncodeTextKind::LyricsVerse]);
    EXPECT_FALSE(old.enabled[1]) << "articulations are converted only below 0x1100003F";
    EXPECT_STREQ(EncodeTextKindName(EncodeTextKind::StaffListNames), "Staff List Names");
    EXPECT_STREQ(EncodeTextKindName(31), "");
}

// Both lyrics hold the same characters, so only the font each one names can decide which is read
// again.
TEST_F(DocumentTextEncodingTest, ALyricInAMacRomanFontIsReadAgainInOneUndoableEditAndASymbolFontsIsLeft) {
    Lyric(1, "Palatial,4096", kMisread);
    Lyric(2, "Glyphic,4128", kMisread);
    // Taken after the lyrics are saved, so the difference checked below counts the conversion
    // alone.
    const uint32_t before = GetLastUndoStepNumber();
    ENCODETEXT_DATA data(kOldTextLayout);
    ASSERT_TRUE(Convert(data));
    EXPECT_EQ(LyricText(1), kMended);
    EXPECT_EQ(LyricText(2), kMisread);
    // A text left alone still counts as found; only a text that changed counts as converted. Hence
    // 2 and 1.
    EXPECT_EQ(data.found[EncodeTextKind::LyricsVerse], 2);
    EXPECT_EQ(data.converted[EncodeTextKind::LyricsVerse], 1);
    EXPECT_TRUE(ui->messages.empty());

    EXPECT_EQ(GetLastUndoStepNumber(), before + 1);
    DocUndoInfo step;
    ASSERT_TRUE(GetUndoStepInfo(GetLastUndoStepNumber(), step));
    WCHAR caption[64] = {};
    step.GetCaption(caption, 64);
    EXPECT_EQ(std::u16string(caption), Library(LibraryString::ConvertTextCaption));
    UndoStep();
    EXPECT_EQ(LyricText(1), kMisread) << "the conversion is one step";
}

TEST_F(DocumentTextEncodingTest, ACountingRunChangesNothingAndAnUnchangedDocumentRecordsNoStep) {
    Lyric(1, "Palatial,4096", kMisread);
    const uint32_t steps = GetLastUndoStepNumber();
    ENCODETEXT_DATA counting(kOldTextLayout);
    // With apply at 0 the counters still fill, so converted tells how many texts would change,
    // while the text and the undo steps stay as they were.
    counting.apply = 0;
    ASSERT_TRUE(Convert(counting));
    EXPECT_EQ(counting.converted[EncodeTextKind::LyricsVerse], 1);
    EXPECT_EQ(LyricText(1), kMisread);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);

    // ASCII reads the same in both code pages, so this lyric is found but not converted. The step
    // number is read again after the save, to leave the save itself out of the comparison.
    Lyric(1, "Palatial,4096", "plain");
    const uint32_t before = GetLastUndoStepNumber();
    ENCODETEXT_DATA data(kOldTextLayout);
    ASSERT_TRUE(Convert(data));
    EXPECT_EQ(data.found[EncodeTextKind::LyricsVerse], 1);
    EXPECT_EQ(data.converted[EncodeTextKind::LyricsVerse], 0);
    EXPECT_EQ(GetLastUndoStepNumber(), before) << "an empty conversion leaves no step";
}

TEST_F(DocumentTextEncodingTest, NamesAreConvertedAndCutToTheirFields) {
    // A staff list name of 70 bytes is cut to 63 and counted; a marking category name of 64 bytes fits.
    const std::string longName = "\x8E" + std::string(69, 'n');
    // Each byte converts to one byte, 0x8E to 0xE9, so the name is still 70 bytes long before the
    // cut. What remains is the accented letter and 62 of the 69 n's, 63 bytes in all.
    ASSERT_GE(SaveOtherString(OtherTag::StaffListName, 1, 0, longName.c_str()), 0);
    ASSERT_GE(SaveOtherString(OtherTag::StaffListName, 2, 0, "\x8E"), 0);
    ENCODETEXT_DATA data(0x11000292);
    ASSERT_TRUE(Convert(data));
    // Larger than the uncut name, so a name that comes back short was cut by the conversion and
    // not by this load.
    char name[80] = {};
    LoadOtherString(OtherTag::StaffListName, 1, 0, name, sizeof name);
    EXPECT_EQ(std::string(name), "\xE9" + std::string(62, 'n'));
    LoadOtherString(OtherTag::StaffListName, 2, 0, name, sizeof name);
    EXPECT_EQ(std::string(name), "\xE9");
    EXPECT_EQ(data.found[EncodeTextKind::StaffListNames], 2);
    EXPECT_EQ(data.converted[EncodeTextKind::StaffListNames], 2);
    // The cut name counts both as converted and as an overflow; the short one counts only as
    // converted.
    EXPECT_EQ(data.overflows[EncodeTextKind::StaffListNames], 1);
}

TEST_F(DocumentTextEncodingTest, TheHeaderInitialsAreConvertedAndStoredOnce) {
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    header.SetBlockText(kCreatedBlock, "123");
    EXPECT_EQ(header.GetBlockText(kCreatedBlock), "123");
    header.SetBlockText(kSavedBlock, "J\x8E");
    // Without this the conversion would not see the new initials, because Convert loads its own
    // header from the document.
    header.StoreInDocument();
    ENCODETEXT_DATA data(0x11000292);
    ASSERT_TRUE(Convert(data));
    // A fresh header shows that the converted initials reached the document; the one filled above
    // still holds the old bytes.
    SCOREFILEHEADER stored;
    stored.LoadFromDocument();
    EXPECT_EQ(stored.GetBlockText(kCreatedBlock), "123");
    EXPECT_EQ(stored.GetBlockText(kSavedBlock), "J\xE9");
    EXPECT_EQ(data.found[EncodeTextKind::FileInfoInitials], 2);
    // Both initials are found, but "123" is plain ASCII and reads the same either way, so only the
    // saved block's text changes.
    EXPECT_EQ(data.converted[EncodeTextKind::FileInfoInitials], 1);
}

// A conversion that fails at its second text.
class FailingSecondText : public ENCODETEXT_DATA {
public:
    using ENCODETEXT_DATA::ENCODETEXT_DATA;
    // The throw comes before the base class is called, so the second text is neither converted nor
    // counted. The first has passed through in full by then, which gives the rollback something to
    // undo.
    void ProcessText(int16_t tag, int16_t number) override {
        if (++visits == 2)
            throw CharEncodeException(0);
        ENCODETEXT_DATA::ProcessText(tag, number);
    }
    int visits = 0;
};

TEST_F(DocumentTextEncodingTest, AFailurePartWayRollsEveryChangeBackAndSaysSo) {
    Lyric(1, "Palatial,4096", kMisread);
    Lyric(2, "Palatial,4096", kMisread);
    FailingSecondText data(kOldTextLayout);
    EXPECT_FALSE(Convert(data));
    // The counters are not part of the rollback: this one stays at 1 although the lyric is back to
    // its old characters.
    EXPECT_EQ(data.converted[EncodeTextKind::LyricsVerse], 1) << "the first text was converted";
    EXPECT_EQ(LyricText(1), kMisread) << "and rolled back";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, Library(LibraryString::TextConversionFailed));
    // The mask keeps only the icon bits, so the buttons of the message do not matter here.
    EXPECT_EQ(ui->messages[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
    // The converting state must end on the failure path too, not only after a completed run.
    EXPECT_FALSE(IsConvertingText());
}

// Conversion needs both the program's setting and texts of the other platform. The three calls
// take away the first, then the second, then neither. The returned kind is the one the texts are
// in afterwards, so it turns to Windows only once they have been converted.
TEST_F(DocumentTextEncodingTest, TextsAreConvertedOnOpenOnlyWhenTheProgramSaysSo) {
    Lyric(1, "Palatial,4096", kMisread);
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    ConvertTextOnOpen() = false;
    EXPECT_EQ(ConvertOpenedDocumentText(TextKindMac, header, kOldTextLayout), TextKindMac);
    EXPECT_EQ(LyricText(1), kMisread);
    ConvertTextOnOpen() = true;
    EXPECT_EQ(ConvertOpenedDocumentText(TextKindWindows, header, kOldTextLayout), TextKindWindows);
    EXPECT_EQ(LyricText(1), kMisread);
    EXPECT_EQ(ConvertOpenedDocumentText(TextKindMac, header, kOldTextLayout), TextKindWindows);
    EXPECT_EQ(LyricText(1), kMended);
}

TEST_F(DocumentTextEncodingTest, TheCountForTheUpgradeSaysWhetherAnyTextWouldChangeAndChangesNothing) {
    Lyric(1, "Palatial,4096", kMisread);
    SCOREFILEHEADER header;
    header.LoadFromDocument();
    const uint32_t steps = GetLastUndoStepNumber();
    EXPECT_EQ(CountTextsNeedingConversion(header, kOldTextLayout), TextConversionCount::SomeWouldChange);
    EXPECT_EQ(LyricText(1), kMisread);
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
    // Both lyrics must count as unchanged for this answer: the first is plain ASCII, the second
    // would change if its font were not a symbol font.
    Lyric(1, "Palatial,4096", "plain");
    Lyric(2, "Glyphic,4128", kMisread);
    EXPECT_EQ(CountTextsNeedingConversion(header, kOldTextLayout), TextConversionCount::NoneWouldChange)
        << "a text in a symbol font is never read again";
}

} // namespace

// The walk over one tag's texts meets each stored text once, in increasing number, and no other tag's.
TEST_F(DocumentTextEncodingTest, TheWalkOfATagMeetsItsTextsInIncreasingNumber) {
    for (uint16_t number : {uint16_t{7}, uint16_t{2}, uint16_t{5}})
        Lyric(number, "Palatial,4096", "la");
    // Number 3 would fall between verses 2 and 5, so a walk that mixed the tags would show it.
    ASSERT_TRUE(SaveTextZ(static_cast<uint16_t>(TextTag::Chorus), 3, "la"));
    // Records each visit instead of converting, which leaves the order and the choice of texts as
    // the only things under test.
    struct Numbers : TextChunkBaseClass {
        void ProcessText(int16_t tag, int16_t number) override { met.emplace_back(tag, number); }
        std::vector<std::pair<int16_t, int16_t>> met;
    } numbers;
    numbers.ForEachTextNumber(TextTag::Verse);
    using Met = std::vector<std::pair<int16_t, int16_t>>;
    EXPECT_EQ(numbers.met, (Met{{TextTag::Verse, 2}, {TextTag::Verse, 5}, {TextTag::Verse, 7}}));
}
