// The font utilities over a small score: one face changed into another everywhere (a text and the default fonts),
// the sizes of one face scaled with halves rounded away from zero while other faces keep theirs, the font numbers
// of one face found whatever their letter case, the masks the font dialog's choices give, and the fonts not
// installed replaced one by one over a progress dialog whose Cancel ends the look.

#include "Scv/DataChecks/FontUtilities.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/ClefDef.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/File/Options/SymbolOptionTables.h"
#include "Mensor/File/Stores/DrawingServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Nutx/FormattedTextBlock.h"
#include "Mensor/Nutx/TextStreams.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/FontDialog.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/DataChecks/FontUtilitiesDialog.h"
#include "support/Mensor/File/ScoreRecords.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace font_utilities_test {

// SetUp gives these three numbers a record. Tests that need more records take other numbers, such
// as 0, 6, 8, 9 and 11, because 3 to 5 are already in use.
constexpr int16_t kAlpha = 3, kBeta = 4, kGamma = 5;

// Each test starts with one measure on one staff and three named font records. Texts go in through
// Block and are read back through FontOf, so the checks see the stored text and not an object left
// in memory.
class FontUtilitiesTest : public ScoreTest {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        builder.Measures(1).Staff(1);
        ASSERT_TRUE(CreateFontName(kAlpha, "Alpha"));
        ASSERT_TRUE(CreateFontName(kBeta, "Beta"));
        ASSERT_TRUE(CreateFontName(kGamma, "Gamma"));
    }
    // Saves the word in a single style and returns the number of its block, or 0 when the save
    // fails. Tests hand that number to FontOf later.
    static int16_t Block(const MENSORFONT& font) {
        FORMATTED_TEXT_BLOCK block;
        block.SetFromCaretText(u"Solo", font, TextColor{}, 0, true);
        return block.SaveTextBlock() ? static_cast<int16_t>(block.blockId) : int16_t{0};
    }
    // Looks only at the style of the first character, which is enough because Block writes the
    // whole text in one font. A block that does not load gives font -1 and size -1, which no test
    // expects, so a failed load cannot pass for a kept font.
    static MENSORFONT FontOf(int16_t block) {
        STYLED_TEXT_STREAM text;
        TextStyle style;
        if (text.LoadBlockText(static_cast<uint16_t>(block)) <= 0 || !text.GetStyleAt(0, &style))
            return MENSORFONT{-1, -1, 0};
        return style.font;
    }
    ScoreBuilder builder;
};

TEST_F(FontUtilitiesTest, OneFaceBecomesAnotherInTextsAndDefaultFonts) {
    const int16_t alpha = Block({kAlpha, 12, 0}), gamma = Block({kGamma, 10, 0});
    ASSERT_GT(alpha, 0);
    ASSERT_GT(gamma, 0);
    // The pointer is taken once and read again after the change, so the change has to reach the
    // default fonts in place.
    MENSORFONT* table = CurrentDefaultFonts();
    table[1] = {kAlpha, 14, 0};
    table[2] = {kGamma, 14, 0};
    // Only the font field is set, so sizes and effects are neither compared nor written. That is
    // why the zero sizes in the two fonts of the call do not overwrite 12 and 14.
    constexpr MENSORFONT kFontOnly{1, 0, 0};
    EXPECT_TRUE(ChangeFontEverywhere({kAlpha, 0, 0}, {kBeta, 0, 0}, true, &kFontOnly, &kFontOnly));
    EXPECT_EQ(FontOf(alpha).font, kBeta);
    EXPECT_EQ(FontOf(alpha).size, 12) << "the size did not matter and stays";
    EXPECT_EQ(FontOf(gamma).font, kGamma);
    EXPECT_EQ(table[1].font, kBeta);
    EXPECT_EQ(table[1].size, 14);
    EXPECT_EQ(table[2].font, kGamma);
}

TEST_F(FontUtilitiesTest, TheSizesOfOneFaceAreScaled) {
    const int16_t twelve = Block({kAlpha, 12, 0}), other = Block({kGamma, 12, 0});
    MENSORFONT* table = CurrentDefaultFonts();
    // Both faces start from the same sizes, 12 in the texts and 11 in the table, so a scale that
    // ignored the face would show up as 18 and 17 on the Gamma side.
    table[1] = {kAlpha, 11, 0};
    table[2] = {kGamma, 11, 0};
    // The last two numbers are a ratio: 12 * 150 / 100 gives exactly 18, while 11 gives 16.5, the
    // half that shows the rounding.
    EXPECT_TRUE(ScaleFontsEverywhere({kAlpha, 0, 0}, false, {1, 0, 0}, 150, 100));
    EXPECT_EQ(FontOf(twelve).size, 18);
    EXPECT_EQ(FontOf(twelve).font, kAlpha);
    EXPECT_EQ(FontOf(other).size, 12);
    EXPECT_EQ(table[1].size, 17) << "16.5 rounded away from zero";
    EXPECT_EQ(table[2].size, 11);
}

// A find-and-change order over the texts reports whether it changed one, and a second run of the same order finds
// nothing left to change; the load walk leaves every record as it was.
TEST_F(FontUtilitiesTest, AFindAndChangeOrderOverTheTextsTellsWhetherItChangedOne) {
    const int16_t alpha = Block({kAlpha, 12, 0}), gamma = Block({kGamma, 12, 0});
    // Dumped after both blocks are saved, so that any difference found later can only come from
    // the walk.
    const std::string before = ScoreRecords::Dump();
    // The walk is the same for loading, replacing and scaling. The object passed to it decides
    // what happens to each text and carries the result.
    TextChunkLoadData load;
    WalkFontTexts(load);
    EXPECT_EQ(ScoreRecords::Dump(), before);

    constexpr MENSORFONT kFontOnly{1, 0, 0};
    // The order names the font to find with its mask, then the new font with its mask. A scale
    // adds the two numbers of its ratio.
    STBF_INFO replace(STBF_INFO::kReplace, {kAlpha, 0, 0}, kFontOnly, {kBeta, 0, 0}, kFontOnly);
    WalkFontTexts(replace);
    EXPECT_TRUE(replace.changed);
    EXPECT_EQ(FontOf(alpha).font, kBeta);
    EXPECT_EQ(FontOf(gamma).font, kGamma);
    // A second object has its own changed flag, so the true of the first run cannot be mistaken
    // for an answer here. No text is in Alpha any more, so nothing matches.
    STBF_INFO again(STBF_INFO::kReplace, {kAlpha, 0, 0}, kFontOnly, {kBeta, 0, 0}, kFontOnly);
    WalkFontTexts(again);
    EXPECT_FALSE(again.changed);

    // The face is found by its number and the second mask lets only the size be written: 12 * 50 /
    // 100 is 6. The other text is in Beta by now and stays at 12.
    STBF_INFO scale(STBF_INFO::kScale, {kGamma, 0, 0}, kFontOnly, {kGamma, 0, 0}, {0, 1, 0}, 50, 100);
    WalkFontTexts(scale);
    EXPECT_TRUE(scale.changed);
    EXPECT_EQ(FontOf(gamma).size, 6);
    EXPECT_EQ(FontOf(alpha).size, 12);
}

TEST_F(FontUtilitiesTest, AFontNumberBecomesAnotherInTextsOptionsClefsAndStemConnections) {
    const int16_t alpha = Block({kAlpha, 12, 0}), gamma = Block({kGamma, 10, 0});
    CurrentDefaultFonts()[1] = {kAlpha, 14, 0};
    ClefDef* clefs = GetDocOptions().clefDefs;
    // The two clefs have the same font and size and differ only in the flag, so the flag alone
    // decides which of them is changed.
    clefs[0].font = {kAlpha, 24, 0};
    clefs[0].flag = ClefDef::kOwnFont;
    clefs[1].font = {kAlpha, 24, 0};
    clefs[1].flag = 0;
    StemConnection drawn, other;
    drawn.font = kAlpha;
    other.font = kGamma;
    // The list stores the values under the numbers 0 and 1. The result therefore has to be read
    // back with GetItem, as the local objects do not follow the change.
    ASSERT_TRUE(StemConnectList::SetItem(0, drawn));
    ASSERT_TRUE(StemConnectList::SetItem(1, other));

    // This call moves the references from one number to the other and leaves the record of the old
    // number alone. Removing records that nothing refers to is the work of MergeFontRecords.
    EXPECT_TRUE(ReplaceFontNumberEverywhere(kAlpha, kBeta));
    EXPECT_EQ(FontOf(alpha).font, kBeta);
    EXPECT_EQ(FontOf(alpha).size, 12);
    EXPECT_EQ(FontOf(gamma).font, kGamma);
    EXPECT_EQ(CurrentDefaultFonts()[1].font, kBeta);
    EXPECT_EQ(clefs[0].font.font, kBeta) << "a clef drawn in its own font";
    EXPECT_EQ(clefs[1].font.font, kAlpha) << "a clef that does not draw in its font keeps it";
    StemConnection entry;
    ASSERT_TRUE(StemConnectList::GetItem(0, entry));
    EXPECT_EQ(entry.font, kBeta);
    ASSERT_TRUE(StemConnectList::GetItem(1, entry));
    EXPECT_EQ(entry.font, kGamma) << "only the connections drawn in the font";
    EXPECT_TRUE(FontNameExists(kAlpha)) << "the record itself stays";
}

TEST_F(FontUtilitiesTest, AFontOnlyAClefDrawsInKeepsItsRecordWhenRecordsAreMerged) {
    // This record is used by no text and no option. It proves that the merge really removes
    // records, without which the survival of Gamma would show nothing.
    constexpr int16_t kUnused = 9;
    ASSERT_TRUE(CreateFontName(kUnused, "Delta"));
    ClefDef& clef = GetDocOptions().clefDefs[2];
    clef.font = {kGamma, 24, 0};
    clef.flag = ClefDef::kOwnFont;
    BitVector used(1, false);
    // The marking is checked on its own before the merge, so a failure tells whether the clef was
    // overlooked or the record was dropped in spite of its mark.
    MarkOptionFonts(used);
    EXPECT_TRUE(used.GetBit(kGamma));
    EXPECT_FALSE(used.GetBit(kUnused));
    MergeFontRecords(nullptr);
    EXPECT_TRUE(FontNameExists(kGamma));
    EXPECT_FALSE(FontNameExists(kUnused)) << "a font nobody uses goes";
}

TEST_F(FontUtilitiesTest, TheSymbolsTextsInsertKeepTheirFontsRecordAndTakeItsNewNumberAndFace) {
    constexpr int16_t kSymbols = 11;
    ASSERT_TRUE(CreateFontName(kSymbols, "Symbols"));
    // Copies the entries out of the options at each call. An earlier copy does not follow later
    // changes, so every check calls it again, and an edited copy must be written back as below.
    // The byte count must fit in the array.
    const auto entries = [] {
        std::array<InsertSymbolEntry, kInsertSymbolEntries> out;
        std::memcpy(out.data(), GetDocOptions().textAccidentals, kInsertSymbolBytes);
        return out;
    };
    auto table = entries();
    table[1].font = {kSymbols, 0, 0};
    std::memcpy(GetDocOptions().textAccidentals, table.data(), kInsertSymbolBytes);
    // No text or default font is put in this face here; the symbol entry is what has to hold the
    // record.
    MergeFontRecords(nullptr);
    EXPECT_TRUE(FontNameExists(kSymbols)) << "the flat's font is in use";

    // The entry must really move to Beta here, since the next call searches for Beta and would
    // otherwise find nothing to change.
    EXPECT_TRUE(ReplaceOptionFontNumber(kSymbols, kBeta));
    EXPECT_EQ(entries()[1].font.font, kBeta);
    // Every field is set, with 0xFF covering all the effect bits, so the new size 20 is offered to
    // the entry as well. The entry takes the face and the bold but keeps its size of 0.
    constexpr MENSORFONT kWhole{1, 1, 0xFF};
    EXPECT_TRUE(ReplaceOptionFonts({kBeta, 0, 0}, {1, 0, 0}, {kGamma, 20, FontEffect::Bold}, kWhole));
    EXPECT_EQ(entries()[1].font.font, kGamma);
    EXPECT_EQ(entries()[1].font.efx, FontEffect::Bold);
    EXPECT_EQ(entries()[1].font.size, 0) << "an inserted symbol takes the size of its text";
}

TEST_F(FontUtilitiesTest, MissingDefaultSizesAreFilledByTheirKind) {
    MENSORFONT* table = CurrentDefaultFonts();
    struct Case {
        int kind;
        // Each case gives the kind, the size before and the size expected after. Kinds 0 and 1 are
        // filled with 24, kinds 4 and 30 with 12, and kind 2 already has a size, which must stay
        // 10.
        int16_t size, filled;
    } const cases[] = {{4, 0, 12}, {0, 0, 24}, {1, 0, 24}, {30, 0, 12}, {2, 10, 10}};
    for (const Case& c : cases)
        table[c.kind] = {kAlpha, c.size, 0};
    constexpr MENSORFONT kSizeOnly{0, 1, 0}, kAny{0, 0, 0};
    // With -1 and -1 in place of a ratio no size is scaled; only the zeros are filled in.
    EXPECT_TRUE(ScaleOptionFonts(kSizeOnly, {kAlpha, 0, 0}, {kAlpha, 0, 0}, kAny, -1, -1));
    for (const Case& c : cases)
        EXPECT_EQ(table[c.kind].size, c.filled) << "kind " << c.kind;
}

TEST_F(FontUtilitiesTest, ARecordWhoseCharacterSetIsFoundJoinsTheLowerRecordOfItsFace) {
    // The number that is to survive is the lower one, 6, and the one to be merged into it is 8, so
    // the direction of the merge is visible in the result.
    constexpr int16_t kAnsi = 6, kFound = 8, kOther = 9;
    ASSERT_TRUE(CreateFontName(kAnsi, "Liberation Sans"));
    ASSERT_TRUE(CreateFontName(kFound, "liberation sans"));
    ASSERT_TRUE(CreateFontName(kOther, "Liberation Serif"));
    FontNameRecord record;
    ASSERT_TRUE(LoadFontNameRecord(record, kAnsi));
    // Only this record gets the ANSI character set by hand. The record with the other spelling
    // must get its set from the device during the merge before the two can count as the same.
    record.encoding = MakeEncoding(AnsiCharset);
    ASSERT_TRUE(SaveFontNameRecord(record, kAnsi));
    EXPECT_EQ(FindFontNumberByName("LIBERATION SANS", record), kAnsi);
    const int16_t found = Block({kFound, 12, 0}), other = Block({kOther, 12, 0});
    CurrentDefaultFonts()[1] = {kFound, 14, 0};

    // The device gives every face the ANSI character set.
    struct AnsiDevice : DrawingServices {
        // The answer does not depend on the face asked for, so after the merge has looked, the
        // records of both spellings agree in character set as well as in name.
        bool GetCurrentFontCharset(uint16_t& encoding, bool& pitchFlag) override {
            encoding = MakeEncoding(AnsiCharset);
            pitchFlag = false;
            return true;
        }
    } device;
    // Registering returns the service that was there before. It must be put back before the test
    // ends, because the device is a local object; for that reason no check that could leave the
    // test early stands between the two registrations.
    DrawingServices* const drawing = RegisterSubsystem<DrawingServices>(&device);
    MergeDuplicateFontNames();
    RegisterSubsystem<DrawingServices>(drawing);
    EXPECT_FALSE(FontNameExists(kFound)) << "merged into the lower number of its face";
    EXPECT_EQ(FontOf(found).font, kAnsi);
    EXPECT_EQ(CurrentDefaultFonts()[1].font, kAnsi);
    EXPECT_TRUE(FontNameExists(kOther)) << "a face of its own stays";
    EXPECT_EQ(FontOf(other).font, kOther);
    ASSERT_TRUE(LoadFontNameRecord(record, kOther));
    EXPECT_NE(EncodingToCharset(record.encoding), DefaultCharset) << "its character set is the installed face's";
}

TEST_F(FontUtilitiesTest, TheFontNumbersOfOneFaceAreFoundWhateverTheirCase) {
    ASSERT_TRUE(CreateFontName(8, "ALPHA"));
    // The second argument is the number after which the search goes on, with -1 for the start.
    // Feeding each result back in gives 3, then 8, then -1 for the end.
    EXPECT_EQ(FindNextFontNumberByName(kAlpha, -1), kAlpha);
    EXPECT_EQ(FindNextFontNumberByName(kAlpha, kAlpha), 8);
    EXPECT_EQ(FindNextFontNumberByName(kAlpha, 8), -1);
    EXPECT_EQ(FindNextFontNumberByName(99, -1), -1) << "a font without a record names no face";
}

TEST_F(FontUtilitiesTest, TheDialogsChoicesGiveTheMaskOfAChange) {
    TEXT_STYLE_MASK mask;
    MENSORFONT none = FontMaskOf(mask);
    EXPECT_EQ(none.font, 0);
    EXPECT_EQ(none.size, 0);
    EXPECT_EQ(none.efx, 0);
    // A bit passed as false counts as chosen: the untouched mask gave zeros, and these three calls
    // turn on the font and two effects. The size is not among them and stays 0.
    mask.SetBit(TextStyleBit::Font, false, false);
    mask.SetBit(TextStyleBit::Bold, false, false);
    mask.SetBit(TextStyleBit::Strikeout, false, false);
    const MENSORFONT chosen = FontMaskOf(mask);
    EXPECT_EQ(chosen.font, 1);
    EXPECT_EQ(chosen.size, 0);
    EXPECT_EQ(chosen.efx, FontEffect::Bold | FontEffect::Strikeout);
}

// Runs the real dialogs with a robot in place of the user. The robot is called with the window and
// template number of each dialog that opens, and it answers by sending or posting messages.
class FixMissingFontsTest : public FontUtilitiesTest {
protected:
    void SetUp() override {
        FontUtilitiesTest::SetUp();
        // The library must be loaded first, as the next line hands its handle to the dialogs as
        // the source of their templates.
        ASSERT_EQ(LoadResourceLibrary(), 0);
        CDialog::SetTemplateModule(ResourceLibraryHandle);
    }
    void TearDown() override {
        // The robot holds a pointer to this fixture, so it has to go before the fixture does.
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        FontUtilitiesTest::TearDown();
    }
    // The progress dialog pressed with the button, or left alone (0); the font dialog answered with the face.
    void Answer(int progressButton, const char16_t* face) {
        WindowCore::SetDialogRobot([this, progressButton, face](HWND dialog, int templateId) {
            // Noted before any answer is given, so the list holds every dialog in the order of
            // opening, including those left alone.
            shown.push_back(templateId);
            if (templateId == FixMissingFontsProgress::kTemplate) {
                if (progressButton != 0)
                    PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(progressButton), 0);
                return;
            }
            // Starting at -1 searches the whole list, and the first entry that begins with the
            // text is selected.
            SendDlgItemMessageW(dialog, FontDialogItem::Face, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(face));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    }
    // An empty string means that no name could be loaded, which is how the tests see that a record
    // is gone.
    static std::string NameOf(int16_t font) {
        FontNameRecord record;
        char name[kFontNameBufferSize] = {};
        return LoadFontName(record, font, name, sizeof name) ? std::string(name) : std::string();
    }
    std::vector<int> shown;
};

TEST_F(FixMissingFontsTest, CancelInTheProgressDialogEndsTheLookBeforeAnyFontIsOffered) {
    const int16_t alpha = Block({kAlpha, 12, 0});
    Answer(IDCANCEL, u"Liberation Mono");
    EXPECT_FALSE(FixMissingFonts(nullptr));
    // The font dialog would have added its own template number, so a single entry proves that it
    // never opened.
    EXPECT_EQ(shown, std::vector<int>{FixMissingFontsProgress::kTemplate});
    EXPECT_EQ(FontOf(alpha).font, kAlpha);
    EXPECT_EQ(NameOf(kAlpha), "Alpha");
}

TEST_F(FixMissingFontsTest, AFontNotInstalledTakesTheChosenFaceWithTheLaterRecordsOfItsFace) {
    // Number 6 has the same face in another letter case. The user is asked for Alpha, and this
    // record has to follow without a different answer.
    ASSERT_TRUE(CreateFontName(kGamma + 1, "alpha"));
    const int16_t alpha = Block({kAlpha, 12, 0}), second = Block({kGamma + 1, 10, 0});
    Answer(0, u"Liberation Mono");
    EXPECT_TRUE(FixMissingFonts(nullptr));
    // The number given to the new face is not known beforehand, so it is read from the text and
    // then checked by its name.
    const int16_t chosen = FontOf(alpha).font;
    EXPECT_EQ(NameOf(chosen), "Liberation Mono");
    EXPECT_EQ(FontOf(second).font, chosen) << "the same face, whatever its letter case, goes with it";
    EXPECT_EQ(NameOf(kAlpha), "");
    EXPECT_EQ(NameOf(kGamma + 1), "");
    EXPECT_EQ(FontOf(second).size, 10);
}

TEST_F(FixMissingFontsTest, AReplacedMusicFontGivesTheMusicFontOptionsOfTheNewFace) {
    ASSERT_TRUE(CreateFontName(0, "No Such Music"));
    FontOptionsBlock before;
    before.FromGlobals();
    // The characters are cleared so that a value found afterwards can only come from the
    // replacement.
    std::fill(std::begin(before.characters), std::end(before.characters), 0);
    before.ToGlobals();
    Answer(0, u"Cadenzo");
    EXPECT_TRUE(FixMissingFonts(nullptr));
    FontOptionsBlock after;
    after.FromGlobals();
    // The defaults are applied to a copy of the result. If that changes nothing, the result
    // already held them; the last check makes sure that they are not simply the zeros set above.
    FontOptionsBlock expected = after;
    ApplyMusicFontDefaults(expected, "Cadenzo");
    EXPECT_TRUE(FontOptionsBlock::Equal(after, expected)) << "the characters of the new face's family";
    EXPECT_NE(after.characters[0], 0);
}

TEST_F(FixMissingFontsTest, TheDialogsTabsShowTheFontsAndTheTextsControlsInTurn) {
    struct Shown {
        bool changeFonts, fixMissing, reloadSymbolFonts, convertTexts;
    };
    std::vector<Shown> seen;
    WindowCore::SetDialogRobot([&seen](HWND dialog, int templateId) {
        if (templateId != FontUtilities::kTemplate)
            return;
        const auto look = [&] {
            seen.push_back({IsWindowVisible(GetDlgItem(dialog, FontUtilities::Item::ChangeFonts)) != FALSE,
                            IsWindowVisible(GetDlgItem(dialog, FontUtilities::Item::FixMissing)) != FALSE,
                            IsWindowVisible(GetDlgItem(dialog, FontUtilities::Item::ReloadSymbolFonts)) != FALSE,
                            IsWindowVisible(GetDlgItem(dialog, FontUtilities::Item::ConvertTexts)) != FALSE});
        };
        look();
        const HWND tabs = GetDlgItem(dialog, FontUtilities::Item::Tabs);
        EXPECT_EQ(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
        // Selecting a tab by message does not notify the parent, so the notification that a click
        // would cause is sent by hand. It is sent, not posted, so the page has changed before the
        // next look.
        SendMessageW(tabs, TCM_SETCURSEL, 1, 0);
        NMHDR header{tabs, static_cast<uintptr_t>(FontUtilities::Item::Tabs), TCN_SELCHANGE};
        SendMessageW(dialog, WM_NOTIFY, FontUtilities::Item::Tabs, reinterpret_cast<LPARAM>(&header));
        look();
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(RunFontUtilitiesDialog(nullptr));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].changeFonts && seen[0].fixMissing);
    EXPECT_FALSE(seen[0].reloadSymbolFonts || seen[0].convertTexts);
    EXPECT_FALSE(seen[1].changeFonts || seen[1].fixMissing);
    EXPECT_TRUE(seen[1].reloadSymbolFonts && seen[1].convertTexts);
}

// The dialog's scale of every font (no font named in the find mask): OK keeps it, Cancel after Apply takes it back.
TEST_F(FixMissingFontsTest, TheDialogScalesEveryFontAndCancelTakesTheAppliedChangeBack) {
    MENSORFONT* table = CurrentDefaultFonts();
    table[1] = {kAlpha, 12, 0};
    table[2] = {kGamma, 11, 0};
    SaveDocumentOptions();
    // Cancel comes first and has to restore 12 and 11, because the OK round starts from the same
    // table. Had 18 been left behind, OK would give 27.
    for (const int button : {IDCANCEL, IDOK}) {
        WindowCore::SetDialogRobot([button](HWND dialog, int templateId) {
            if (templateId != FontUtilities::kTemplate)
                return;
            // As the user clicks them: the scale takes the place of the replacement in the radio group.
            for (const int box : {FontUtilities::Item::ChangeFonts, FontUtilities::Item::Scale})
                SendDlgItemMessageW(dialog, box, BM_CLICK, 0, 0);
            EXPECT_FALSE(IsDlgButtonChecked(dialog, FontUtilities::Item::Replace));
            SetDlgItemTextW(dialog, FontUtilities::Item::Percent, u"150");
            // Only the Cancel round applies first, to have something to take back. In the OK round
            // the button itself makes the change, and makes it once.
            if (button == IDCANCEL)
                SendMessageW(dialog, WM_COMMAND, FontUtilities::Item::Apply, 0);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        EXPECT_EQ(RunFontUtilitiesDialog(nullptr), button == IDOK);
        EXPECT_EQ(table[1].size, button == IDOK ? 18 : 12);
        EXPECT_EQ(table[2].size, button == IDOK ? 17 : 11) << "16.5 rounded away from zero";
    }
}

} // namespace font_utilities_test
