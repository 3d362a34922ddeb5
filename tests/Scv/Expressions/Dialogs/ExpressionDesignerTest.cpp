// The expression designer: the tempo a metronome marking gives, the playback page's item tables, a run of the
// designer sheet that keeps or drops its working copies and reopens on the page last left with OK, and the raw
// playback record edited from the playback page.

#include "Scv/Expressions/Dialogs/ExpressionDesignerDlg.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/MarkingCategoryMaintenance.h"
#include "Mensor/Graf/Dyna/RehearsalMarks.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Nutx/TextInserts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Expressions/Dialogs/ExpressionRawDataDialog.h"
#include "Scv/Text/EditTextBlock.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace {

// Opens the designer sheet on definitions built in memory. The tests act on its pages while it is
// modal, then read the outcome with GetDefinitions, which needs the sheet object to be still
// alive.
class ExpressionDesignerTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        // The metronome texts below switch fonts by name, so the names are registered before any
        // test runs. A failed ASSERT in SetUp makes gtest skip the test body.
        ASSERT_GE(TextFontNames::FindOrAddFontName(0x2002, DefaultMusicFontName, 1), 1);
        ASSERT_GE(TextFontNames::FindOrAddFontName(0x2000, "Times New Roman", 1), 1);
        InitMarkingCategories();
        // The remembered page is shared by all sheets and would carry over from one test to the
        // next, so each test starts from page 0.
        SVExpressionDesignerDlg::LastActivePageIndex() = 0;
    }
    // Runs the sheet on the definitions: act sees it after it opened, then the button closes it.
    intptr_t Run(SVExpressionDesignerDlg& sheet, int button, std::function<void(SVExpressionDesignerDlg&)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId != CPropertySheet::kSheetTemplateId)
                return;
            // A failed ASSERT inside act returns from act alone. The button is still posted
            // afterwards, so the sheet closes instead of leaving the test in the modal loop.
            act(sheet);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        // The result is the id of the button that closed the sheet. The sheet belongs to the
        // caller, who can still ask it for its definitions.
        return sheet.DoModal();
    }
    static TextExpression Marking(const char16_t* text) {
        TextExpression expression;
        expression.SetTextFromFont(MENSORFONT{1, 12, 0}, ScvUString(text));
        return expression;
    }
    // The text the caller saves with the definition: its text block's.
    static std::u16string TextOf(TextExpression& expression) {
        ScvUString text;
        expression.textBlock.GetRangeU(0, expression.textBlock.GetSize(), text, true);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
};

TEST_F(ExpressionDesignerTest, AMetronomeMarkingGivesATempoPlayback) {
    // A letter counts as a note only in the music font: the e of Allegro leaves the beat at the
    // default 1024. A dot adds half, so h. is 2048 + 1024 = 3072, but w. stays 4096, and without a
    // number the value is 0. The last number wins (132, not 100), a long one keeps its last four
    // digits (6789), and a size command between digits does not split them, so 7 and 2 give 72.
    const struct {
        const char16_t* text;
        int beatUnit;
        int value;
    } cases[] = {
        {u"^fontMus(Cadenzo,0)q^fontTxt(Times New Roman,0) = 120", 1024, 120},
        {u"^fontMus(Cadenzo,0)h.^fontTxt(Times New Roman,0) = 60", 3072, 60},
        {u"^fontMus(Cadenzo,0)w.", 4096, 0},
        {u"12 ^fontMus(Cadenzo,0)e^fontTxt(Times New Roman,0) = 96", 512, 96},
        {u"^fontTxt(Times New Roman,0)Allegro 100 or 132", 1024, 132},
        {u"^fontTxt(Times New Roman,0)q = 80", 1024, 80},
        {u"1234567890123456789", 1024, 6789},
        {u"^fontMus(Cadenzo,0)x.^fontTxt(Times New Roman,0)=7^size(14)2", 384, 72},
    };
    for (const auto& c : cases) {
        PlaybackSetting start;
        // Values other than the defaults, to show that TempoOfText builds on the setting it is
        // given and changes just the tempo fields.
        start.playPass = 2;
        start.executableShape = 1;
        const PlaybackSetting setting = SVMarkingDesignerPage::TempoOfText(c.text, start);
        // The case texts are plain ASCII, so narrowing them character by character loses nothing
        // in the trace.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        EXPECT_EQ(setting.kind, 1);
        EXPECT_EQ(setting.auxdata1, c.beatUnit);
        EXPECT_EQ(setting.value, c.value);
        EXPECT_EQ(setting.option, 1);
        EXPECT_EQ(setting.playPass, 2) << "the pass stays";
        EXPECT_EQ(setting.executableShape, 1) << "the executable-shape flag stays";
    }
}

// Items 1 to 5 are the plain note values from the whole note down, and 6 to 9 the dotted ones from
// the half note down. Item 10 has no characters, so no duration is computed for it.
TEST_F(ExpressionDesignerTest, NoteValueCharactersAndTheirDurations) {
    const struct {
        int item;
        const char16_t* characters;
        int duration;
    } cases[] = {{1, u"w", 4096},  {2, u"h", 2048},  {3, u"q", 1024}, {4, u"e", 512},  {5, u"x", 256},
                 {6, u"h.", 3072}, {7, u"q.", 1536}, {8, u"e.", 768}, {9, u"x.", 384}, {10, u"", 0}};
    for (const auto& c : cases) {
        const std::u16string characters = SVMarkingDesignerPage::NoteValueCharacters(c.item);
        EXPECT_EQ(characters, c.characters) << c.item;
        if (!characters.empty()) {
            // The second character can only be the dot, so the length alone tells a dotted value:
            // q. gives 1024 + 512 = 1536.
            EXPECT_EQ(SVMarkingDesignerPage::NoteValueToMdur(characters[0], characters.size() > 1), c.duration);
        }
    }
    EXPECT_EQ(SVMarkingDesignerPage::NoteValueToMdur(u'w', true), 4096) << "there is no dotted whole";
    // A letter that is no note value gives 0, which a caller can tell from every real duration.
    EXPECT_EQ(SVMarkingDesignerPage::NoteValueToMdur(u'z', false), 0);
}

TEST_F(ExpressionDesignerTest, PlaybackPageItemsOfKindsAndBeatUnits) {
    // The kind at index item - 1 belongs to list item item. The order is that of the list and not
    // numeric, so both directions of the mapping are checked against this one table.
    const int kinds[] = {0, 1, 176, 2, 3, 5, 192, 19, 224, 208, 6, 4, 7, 8, 14, 15, 16, 17};
    for (int item = 1; item <= 18; ++item) {
        EXPECT_EQ(SVExpressionPlaybackPage::PlaybackKindToItem(kinds[item - 1]), item);
        EXPECT_EQ(SVExpressionPlaybackPage::ItemToPlaybackKind(item), kinds[item - 1]);
    }
    // Values outside the table fall back to the first entry in both directions: an unknown kind
    // shows item 1, and an item past the end gives kind 0, which is item 1's kind.
    EXPECT_EQ(SVExpressionPlaybackPage::PlaybackKindToItem(99), 1);
    EXPECT_EQ(SVExpressionPlaybackPage::ItemToPlaybackKind(19), 0);
    // A duration between two beat units takes the longest unit that fits: 4095 falls to the dotted
    // half (3072, item 6) and 383 to the 16th (256, item 5). Beyond the ends the nearest item is
    // kept, so 8192 gives item 1 and 0 gives item 5.
    const struct {
        int duration, item;
    } units[] = {{4096, 1}, {8192, 1}, {4095, 6}, {3072, 6}, {2048, 2}, {1536, 7}, {1024, 3},
                 {768, 8},  {512, 4},  {384, 9},  {383, 5},  {256, 5},  {0, 5}};
    for (const auto& u : units)
        EXPECT_EQ(SVExpressionPlaybackPage::BeatUnitToItem(u.duration), u.item) << u.duration;
    // Going from item to unit and back must return the same item, or a beat unit would show as
    // another one when the page is opened again.
    for (int item = 1; item <= 9; ++item)
        EXPECT_EQ(SVExpressionPlaybackPage::BeatUnitToItem(SVExpressionPlaybackPage::ItemToBeatUnit(item)), item);
    EXPECT_EQ(SVExpressionPlaybackPage::PresetCommandToTempo(35298), 1280);
    // A command that is no tempo preset answers -1.
    EXPECT_EQ(SVExpressionPlaybackPage::PresetCommandToTempo(1), -1);
}

TEST_F(ExpressionDesignerTest, OkHandsBackTheTypedTextAndCancelLeavesTheCallersCopies) {
    TextExpression text = Marking(u"Allegro");
    ShapeExpression shape;
    uint8_t isText = 1;
    {
        SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 0);
        sheet.SetDefinitions(text, shape, isText, -1);
        EXPECT_EQ(Run(sheet, IDOK,
                      [](SVExpressionDesignerDlg& s) {
                          EDIT_TEXT_SCROLLER& editor = s.textPage.Editor();
                          ASSERT_NE(editor.GetBlock(), nullptr);
                          // The editor opens with the caret behind the existing text, so the typed
                          // character must land directly after Allegro.
                          EXPECT_TRUE(editor.KeyDown(u'!', false, false));
                      }),
                  IDOK);
        // The sheet edits working copies, so the caller's objects take the new text only through
        // this call.
        sheet.GetDefinitions(text, shape, isText);
    }
    // Searched for and not compared whole, since the text read from the block may hold more than
    // the visible letters.
    EXPECT_NE(TextOf(text).find(u"Allegro!"), std::u16string::npos) << "OK keeps the working copy";

    // Cancel through the program's entry: the caller's objects stay as they were.
    const std::u16string before = TextOf(text);
    // RunExpressionDesigner creates its own sheet, so the fixture's Run, which needs one from the
    // caller, cannot be used; this robot just cancels.
    WindowCore::SetDialogRobot([](HWND dialog, int templateId) {
        if (templateId == CPropertySheet::kSheetTemplateId)
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(RunExpressionDesigner(nullptr, text, shape, isText, -1));
    EXPECT_EQ(TextOf(text), before);
}

TEST_F(ExpressionDesignerTest, TheRehearsalInsertShowsItsStyleInTheCategorysTextFontInsideARectangle) {
    int16_t rehearsal = 0;
    // The category is found by its type, so the test does not depend on the number it is stored
    // under. The loop ends at the first match, and 0 means none was found.
    for (int16_t n = 1; n < 100 && rehearsal == 0; ++n)
        if (MarkingCategory c; c.Load(n) && c.GetCategoryType() == CategoryType::RehearsalMarks)
            rehearsal = n;
    ASSERT_GT(rehearsal, 0);
    MarkingCategory category;
    ASSERT_TRUE(category.Load(rehearsal));
    // A new mark of the category, its text in the default music font as a new definition has it.
    TextExpression text = Marking(u"");
    text.SetCategory(rehearsal, false);
    ShapeExpression shape;
    uint8_t isText = 1;
    SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 0);
    sheet.SetDefinitions(text, shape, isText, -1);
    CaretInsert mark;
    mark.token = static_cast<int16_t>(tti_exprRehearsalMark);
    std::u16string shown, shownNumbers;
    TextStyle style;
    EXPECT_EQ(Run(sheet, IDOK,
                  [&](SVExpressionDesignerDlg& s) {
                      HWND page = s.textPage.m_hWnd;
                      // CheckDlgButton changes the button without notifying the page. The click
                      // message after it is what makes the page act, and the state has to be set
                      // by then.
                      CheckDlgButton(page, MarkingPageItem::RehearsalInsert, BST_CHECKED);
                      SendMessageW(page, WM_COMMAND, MAKEWPARAM(MarkingPageItem::RehearsalInsert, BN_CLICKED), 0);
                      EDIT_TEXT_BLOCK_SESSION* block = s.textPage.Editor().GetBlock();
                      ASSERT_NE(block, nullptr);
                      // Evaluated while the sheet is still open, because the block belongs to the
                      // page's editor.
                      shown = EvaluateInsertText(*block, mark);
                      ASSERT_TRUE(block->GetStyleAt(0, &style));
                      // The numbers style (the fifth) chosen in the style list.
                      SendDlgItemMessageW(page, MarkingPageItem::RehearsalStyle, CB_SETCURSEL, 4, 0);
                      SendMessageW(page, WM_COMMAND, MAKEWPARAM(MarkingPageItem::RehearsalStyle, CBN_SELCHANGE), 0);
                      shownNumbers = EvaluateInsertText(*block, mark);
                  }),
              IDOK);
    sheet.GetDefinitions(text, shape, isText);
    // A sequence of 0: the editor shows the style's name.
    EXPECT_EQ(shown, std::u16string(RehearsalMarkStyleName(RehearsalMarkStyle::Letters).GetText()));
    EXPECT_EQ(shownNumbers, std::u16string(RehearsalMarkStyleName(RehearsalMarkStyle::Numbers).GetText()));
    // Copied out of the packed style.
    const int32_t slot = style.fontCategory;
    // The expected font comes from the category and not from the marking, which started in font 1;
    // the insert must have switched it.
    const int16_t font = style.font.font, textFont = category.GetTextFont().font;
    EXPECT_EQ(slot, FontCategoryText);
    EXPECT_EQ(font, textFont);
    EXPECT_TRUE(text.HasEnclosure());
    // Index 6 is the rectangle in the list of enclosure shapes.
    EXPECT_EQ(text.enclosure.GetTypeIndex(), 6);
    EXPECT_GT(text.enclosure.lineWidth, 0) << "a frame with a line";
    EXPECT_GT(text.enclosure.xMargin, 0);
}

TEST_F(ExpressionDesignerTest, TheTempoCheckStoresAKindOneSettingIntoBothDefinitions) {
    TextExpression text = Marking(u"Presto");
    ShapeExpression shape;
    // The last argument is the start page: 1 opens the sheet on the playback page, whose controls
    // this test sets.
    SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 1);
    sheet.SetDefinitions(text, shape, 1, -1);
    EXPECT_EQ(Run(sheet, IDOK,
                  [](SVExpressionDesignerDlg& s) {
                      HWND page = s.playbackPage.m_hWnd;
                      ASSERT_NE(page, nullptr);
                      CheckDlgButton(page, PlaybackPageItem::Tempo, BST_CHECKED);
                      SetDlgItemTextW(page, PlaybackPageItem::TempoValue, u"144");
                      // Index 6 is item 7, the dotted quarter of 1024 + 512 = 1536. This choice
                      // comes last and notifies nobody, so it is stored only if the page reads its
                      // controls when the sheet closes.
                      SendDlgItemMessageW(page, PlaybackPageItem::BeatUnitPopup, CB_SETCURSEL, 6, 0);
                  }),
              IDOK);
    uint8_t isText = 0;
    sheet.GetDefinitions(text, shape, isText);
    const PlaybackSetting setting = text.GetPlayback();
    EXPECT_EQ(setting.kind, 1);
    EXPECT_EQ(setting.value, 144);
    EXPECT_EQ(setting.auxdata1, 1536) << "item 7 is the dotted quarter";
    // The text was the active definition, yet the shape must take the same tempo. The shape keeps
    // the kind in some bits of its flag word, so these are masked out before comparing.
    EXPECT_EQ(shape.value, 144);
    EXPECT_EQ(shape.flag & ShapeExprFlag::KindMask, 1);
    EXPECT_EQ(SVExpressionDesignerDlg::LastActivePageIndex(), 1) << "a non-zero start page is remembered";
}

TEST_F(ExpressionDesignerTest, APatchChangeShowsItsPatchAndOtherKindsLeaveThePatchControlsOff) {
    // Both cases carry the same value and auxdata1, so the kind alone decides whether the patch
    // controls are on.
    struct Case {
        int kind;
        bool patchShown;
    } cases[] = {{192, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TextExpression text = Marking(u"pizz.");
        PlaybackSetting setting;
        setting.kind = c.kind;
        // Program 41 of bank 2.
        setting.value = 41;
        // The bank sits in the high byte: 2 << 8 = 512, which the bank field must show as 2. The
        // program is stored from 0, so the 41 above appears as 42.
        setting.auxdata1 = 2 << 8;
        text.SetPlayback(setting);
        ShapeExpression shape;
        SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 1);
        sheet.SetDefinitions(text, shape, 1, -1);
        Run(sheet, IDCANCEL, [&](SVExpressionDesignerDlg& s) {
            HWND page = s.playbackPage.m_hWnd;
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(page, PlaybackPageItem::PatchProgram)) != 0, c.patchShown);
            if (c.patchShown) {
                EXPECT_EQ(GetDlgItemInt(page, PlaybackPageItem::PatchProgram, nullptr, FALSE), 42u)
                    << "the field counts programs from 1";
                EXPECT_EQ(GetDlgItemInt(page, PlaybackPageItem::PatchMsb, nullptr, FALSE), 2u);
            }
        });
    }
}

TEST_F(ExpressionDesignerTest, TheRawDataButtonEditsTheActiveDefinitionsPlaybackRecord) {
    namespace Raw = ExprRawDataItem;
    // Count, three data bytes, and two words the dialog carries unchanged.
    constexpr int16_t kBefore[kExprPlaybackWords] = {3, 0x90, 0x3C, 0x7F, 0x1234, -2};
    // A count past 65535 is the largest; each byte keeps the low byte of what was typed, in any base.
    constexpr int16_t kTyped[kExprPlaybackWords] = {-1, 0xC5, 0x0A, 200, 0x1234, -2};
    // The button closes the raw data dialog; the sheet itself always ends with OK. The third case
    // thus shows that cancelling the inner dialog alone leaves the record as it was.
    struct Case {
        uint8_t isText;
        int button;
    } cases[] = {{1, IDOK}, {0, IDOK}, {1, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "text " << int{c.isText} << " button " << c.button);
        TextExpression text = Marking(u"sfz");
        ShapeExpression shape;
        std::copy(std::begin(kBefore), std::end(kBefore), text.playback);
        std::copy(std::begin(kBefore), std::end(kBefore), shape.playback);
        SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 1);
        sheet.SetDefinitions(text, shape, c.isText, -1);
        std::u16string shown[4];
        // One robot serves two nested dialogs. The click sent to the playback page opens the raw
        // data dialog modally, so the robot is entered again for it before that SendMessageW
        // returns; only then is OK posted to the sheet. The fixture's Run would ignore the inner
        // dialog, as it answers the sheet's template alone.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId == Raw::kTemplate) {
                // Read before anything is typed, so these are the texts the dialog made from
                // kBefore. The four fields have consecutive ids starting at Count.
                for (int i = 0; i < 4; ++i)
                    shown[i] = DialogItemText(dialog, Raw::Count + i, 16);
                // 70000 is limited to 65535, which is -1 in the signed word.
                SetDlgItemTextW(dialog, Raw::Count, u"70000");
                // 0x1C5 is 453, and its low byte is 0xC5. The next field shows that a dollar sign
                // marks hexadecimal too, while a bare 200 is decimal.
                SetDlgItemTextW(dialog, Raw::FirstByte, u"0x1C5");
                SetDlgItemTextW(dialog, Raw::SecondByte, u"$0a");
                SetDlgItemTextW(dialog, Raw::ThirdByte, u"200");
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(c.button), 0);
                return;
            }
            if (templateId != CPropertySheet::kSheetTemplateId)
                return;
            HWND page = sheet.playbackPage.m_hWnd;
            ASSERT_NE(page, nullptr);
            SendMessageW(page, WM_COMMAND, MAKEWPARAM(PlaybackPageItem::RawData, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, PlaybackPageItem::RawData)));
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
        ASSERT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(shown[0], u"3");
        EXPECT_EQ(shown[1], u"$90");
        EXPECT_EQ(shown[2], u"$3C");
        EXPECT_EQ(shown[3], u"$7F");
        uint8_t isText = 0;
        sheet.GetDefinitions(text, shape, isText);
        const bool changed = c.button == IDOK;
        // Only the definition that was active may change, so the record of the other one is
        // compared with kBefore in every case.
        const int16_t* edited = c.isText ? text.playback : shape.playback;
        const int16_t* other = c.isText ? shape.playback : text.playback;
        for (int i = 0; i < kExprPlaybackWords; ++i) {
            EXPECT_EQ(edited[i], changed ? kTyped[i] : kBefore[i]) << "word " << i;
            EXPECT_EQ(other[i], kBefore[i]) << "the other definition's word " << i;
        }
    }
}

TEST_F(ExpressionDesignerTest, TheDesignerReopensOnThePageLeftWithOkButNotWithCancel) {
    TextExpression text = Marking(u"Lento");
    ShapeExpression shape;
    // Answers the page the sheet opened on, read before it moves to goTo. Start page 0 leaves the
    // choice to the remembered page.
    auto openOn = [&](int button, int goTo) {
        SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 0);
        sheet.SetDefinitions(text, shape, 1, -1);
        int opened = -1;
        Run(sheet, button, [&](SVExpressionDesignerDlg& s) {
            opened = s.GetActiveIndex();
            s.SetActivePage(goTo);
        });
        if (button == IDOK) {
            uint8_t isText = 1;
            sheet.GetDefinitions(text, shape, isText);
        }
        return opened;
    };
    // The runs build on each other. The first ends on page 1 with OK, so 1 is remembered. The
    // second opens there, goes to 0 and is cancelled, so 1 stays. The third opens on 1 and leaves
    // 0 with OK, so the fourth opens on 0.
    EXPECT_EQ(openOn(IDOK, 1), 0) << "the first run opens on the text page";
    EXPECT_EQ(openOn(IDCANCEL, 0), 1) << "after OK on the playback page";
    EXPECT_EQ(openOn(IDOK, 0), 1) << "Cancel did not change the remembered page";
    EXPECT_EQ(openOn(IDOK, 0), 0);
}

TEST_F(ExpressionDesignerTest, TheMenuBarOffersTheTextCommandsOnlyWhileTheEditorHasTheFocus) {
    TextExpression text = Marking(u"Vivace");
    ShapeExpression shape;
    SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, nullptr, 0);
    sheet.SetDefinitions(text, shape, 1, -1);
    // GetMenuState answers -1 for a command the menu does not have, and that has the grey bit set,
    // so a missing command reads as grey.
    auto grey = [&](UINT command) { return (GetMenuState(sheet.menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    // Each flag starts at the opposite of what is expected, so the test fails if the lambda stops
    // before setting them.
    bool boldInEditor = false, alwaysGreyInEditor = false, boldOutside = true, selectAllInEditor = false;
    Run(sheet, IDCANCEL, [&](SVExpressionDesignerDlg& s) {
        ASSERT_NE(s.menu, nullptr);
        // The focus moves before UpdateMenuBar is called, because the state of the commands
        // follows the window that has the focus at that moment.
        SetFocus(s.textPage.EditorWindow());
        s.UpdateMenuBar();
        boldInEditor = !grey(29660);
        selectAllInEditor = !grey(kCmdEditSelectAll);
        alwaysGreyInEditor = grey(ExpressionDesigner::kAlwaysGreyCommand);
        SetFocus(GetDlgItem(s.textPage.m_hWnd, MarkingPageItem::Bold));
        s.UpdateMenuBar();
        boldOutside = !grey(29660);
    });
    EXPECT_TRUE(boldInEditor);
    EXPECT_TRUE(selectAllInEditor);
    EXPECT_TRUE(alwaysGreyInEditor) << "command 29622 is grey in every case";
    EXPECT_FALSE(boldOutside);
}

} // namespace
