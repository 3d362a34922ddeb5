// The Edit Text dialogs driven by the dialog robot: a text block's text and settings stored on OK as one undo step,
// an emptied block deleted when asked, Cancel leaving the document as it was; the numbered-text dialog stepping over
// numbers without a text, storing the text it leaves, switching lyric kinds, and the expression form without a spin.

#include "Scv/Text/EditTextDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/PlainTexts.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Nutx/TextFontNames.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Text/EditTextBlock.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace Dlg = EditTextDialog;

// Opens the real dialogs and lets a script take the user's part. Script installs the robot, the
// test calls the dialog function, and that call returns only once the script has pressed a button.
// Inside the script the helpers type into the editor and read what it shows; after the call the
// test looks at the stored text, the block's record and the undo history. Undo step numbers are
// noted after the test data is made, since making it may add steps.
class EditTextDialogsTest : public DialogRobotTest<ScoreTest> {
protected:
    void SetUp() override {
        ScoreTest::SetUp();
        ScoreBuilder().Measures(2).Staff(1);
        ASSERT_EQ(TextFontNames::FindOrAddFontName(0x2000, "Times New Roman", 1), 1);
    }
    // Every dialog of the template runs the script; the script ends it.
    void Script(WORD expectedTemplate, std::function<void(HWND)> script) {
        // Kept in the fixture because the robot reaches it through this. The script may refer to
        // the test's local variables, as it runs while the dialog call is still in progress.
        script_ = std::move(script);
        WindowCore::SetDialogRobot([this, expectedTemplate](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, expectedTemplate);
            script_(dialog);
        });
    }
    // Posted so that the dialog closes after the script has returned. A sent command would close
    // it while the script might still read its controls.
    static void Press(HWND dialog, int id) { PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0); }
    static void SelectAll(HWND dialog) { SendMessageW(dialog, WM_COMMAND, kCmdEditSelectAll, 0); }
    // Sent straight to the editor's window, so each character has been handled before the next
    // line of the script reads the text.
    static void Type(HWND dialog, const std::u16string& text) {
        HWND display = GetDlgItem(dialog, Dlg::kDisplay);
        for (char16_t c : text)
            SendMessageW(display, WM_CHAR, c, 0);
    }
    static void Retype(HWND dialog, const std::u16string& text) {
        SelectAll(dialog);
        // With a new text the first typed character replaces the selection. An empty one types
        // nothing, so Backspace has to delete what is selected.
        if (text.empty())
            SendMessageW(GetDlgItem(dialog, Dlg::kDisplay), WM_KEYDOWN, VK_BACK, 0);
        Type(dialog, text);
    }
    // The text the dialog's editor shows.
    static std::u16string Shown(HWND dialog) {
        // The editor window carries its scroller as user data, and the scroller leads to the
        // block. A missing one gives a marker text, which cannot be mistaken for an empty block.
        auto* scroller = static_cast<EDIT_TEXT_SCROLLER*>(GetDispWindowUserData(GetDlgItem(dialog, Dlg::kDisplay)));
        if (!scroller || !scroller->GetBlock())
            return u"<none>";
        ScvUString plain;
        scroller->GetBlock()->GetPlainTextU(plain, false);
        return plain.GetText() ? std::u16string(plain.GetText()) : std::u16string();
    }
    // Reads the document and not the dialog, so it shows what was really stored; a text that is
    // missing and one that is empty both give an empty string.
    static std::u16string Stored(uint16_t tag, uint16_t number) {
        const ScvUString text = LoadPlainText(tag, number);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
    static std::u16string ItemText(HWND dialog, int id) { return DialogItemText(dialog, id, 128); }
    static uint16_t MakeBlock(const char* text, uint16_t flags) {
        TextBlockDef block;
        block.SetTextTag(static_cast<int16_t>(EditTextTag::TextBlock));
        block.SetTextNumber(static_cast<int16_t>(AddText(text, EditTextTag::TextBlock)));
        block.lineSpacing = 120;
        // Only the two flags a test cares about are cleared and set again from the argument, so
        // the other defaults stay. Passing PercentSpacing alone therefore also means word wrap is
        // off.
        block.flag =
            static_cast<uint16_t>((block.flag & ~(TextBlockFlag::PercentSpacing | TextBlockFlag::WordWrap)) | flags);
        return block.Save(0);
    }
    static int32_t LastCaption() {
        DocUndoInfo info;
        return GetUndoStepInfo(GetLastUndoStepNumber(), info) ? info.header.type : 0;
    }

private:
    std::function<void(HWND)> script_;
};

TEST_F(EditTextDialogsTest, OkStoresTheTextAndKeepsTheBlocksSettingsInOneUndoStep) {
    const uint16_t id = MakeBlock("Andante", TextBlockFlag::PercentSpacing);
    const int16_t number = TextBlockDef(id).GetTextNumber();
    std::u16string kindName, before;
    uint16_t shownNumber = 0;
    Script(Dlg::kBlockTemplate, [&](HWND dialog) {
        kindName = ItemText(dialog, Dlg::kKindName);
        shownNumber = GetDlgItemUnsigned(dialog, Dlg::kNumber);
        // Must be read before Retype, which overwrites what the dialog opened with.
        before = Shown(dialog);
        Retype(dialog, u"Presto");
        Press(dialog, IDOK);
    });
    // The id is passed by reference and may be changed by the dialog, so the test works on a copy
    // and keeps the original for comparison.
    uint16_t edited = id;
    ASSERT_TRUE(EditTextBlockDialog(nullptr, edited, 0, true, 0));
    EXPECT_EQ(kindName, u"Text block");
    EXPECT_EQ(shownNumber, number);
    EXPECT_EQ(before, u"Andante");
    EXPECT_EQ(edited, id) << "the block keeps its id";
    const TextBlockDef after(id);
    EXPECT_EQ(after.GetTextNumber(), number);
    EXPECT_EQ(after.lineSpacing, 120);
    EXPECT_TRUE(after.flag & TextBlockFlag::PercentSpacing);
    // A flag that was off must stay off: saving may not fill in the default for a setting the user
    // never touched.
    EXPECT_FALSE(after.flag & TextBlockFlag::WordWrap);
    EXPECT_EQ(Stored(EditTextTag::TextBlock, static_cast<uint16_t>(number)), u"Presto");
    EXPECT_EQ(LastCaption(), kEditTextSaveCaption);
    // One undo is enough to bring back the old text, although the editor kept undo steps of its
    // own while the script was typing.
    UndoStep();
    EXPECT_EQ(Stored(EditTextTag::TextBlock, static_cast<uint16_t>(number)), u"Andante")
        << "the typing and the save are one step";
}

TEST_F(EditTextDialogsTest, AnEmptiedTextDeletesTheBlockOnlyWhenAsked) {
    // In both rounds OK succeeds with an empty text. If deletion is asked for, the id comes back
    // as 0 and the record no longer loads; otherwise the id and the record stay.
    for (bool deleteWhenEmpty : {true, false}) {
        SCOPED_TRACE(deleteWhenEmpty ? "delete when empty" : "kept");
        const uint16_t id = MakeBlock("Fine", 0);
        Script(Dlg::kBlockTemplate, [&](HWND dialog) {
            Retype(dialog, u"");
            Press(dialog, IDOK);
        });
        uint16_t edited = id;
        ASSERT_TRUE(EditTextBlockDialog(nullptr, edited, 0, deleteWhenEmpty, 0));
        TextBlockDef loaded;
        EXPECT_EQ(edited, deleteWhenEmpty ? 0 : id);
        EXPECT_EQ(loaded.Load(id), !deleteWhenEmpty);
    }
}

TEST_F(EditTextDialogsTest, CancelLeavesTheTextAndTheUndoHistoryAsTheyWere) {
    const uint16_t id = MakeBlock("Coda", 0);
    // Taken after the block was made, so that only steps left behind by the dialog can change the
    // number.
    const uint32_t steps = GetLastUndoStepNumber();
    Script(Dlg::kBlockTemplate, [&](HWND dialog) {
        Retype(dialog, u"Segno");
        Press(dialog, IDCANCEL);
    });
    uint16_t edited = id;
    EXPECT_FALSE(EditTextBlockDialog(nullptr, edited, 0, true, 0));
    EXPECT_EQ(Stored(EditTextTag::TextBlock, static_cast<uint16_t>(TextBlockDef(id).GetTextNumber())), u"Coda");
    EXPECT_EQ(GetLastUndoStepNumber(), steps);
}

TEST_F(EditTextDialogsTest, ANewBlockGetsAnIdAndATextOfItsOwn) {
    Script(Dlg::kBlockTemplate, [&](HWND dialog) {
        Type(dialog, u"Da capo");
        Press(dialog, IDOK);
    });
    // An id of 0 asks for a new block; on OK the dialog writes the new id back, and the block
    // refers to a text number of its own.
    uint16_t id = 0;
    ASSERT_TRUE(EditTextBlockDialog(nullptr, id, 0, true, 0));
    ASSERT_NE(id, 0);
    const TextBlockDef block(id);
    ASSERT_GT(block.GetTextNumber(), 0);
    EXPECT_EQ(Stored(EditTextTag::TextBlock, static_cast<uint16_t>(block.GetTextNumber())), u"Da capo");
}

TEST_F(EditTextDialogsTest, KindsGiveTheirCaptionsNamesAndLyricTagsTheirPlaces) {
    const struct {
        int kind;
        int32_t caption;
        UINT name;
    } kinds[] = {{0, 5622, 7751}, {2, 5114, 7752}, {3, 5622, 7753}, {4, 5622, 7754},
                 {5, 5715, 7755}, {6, 5310, 7751}, {7, 5622, 7757}, {9, 5545, 7759}};
    for (const auto& k : kinds) {
        EXPECT_EQ(TextBlockEditCaption(k.kind), k.caption) << "kind " << k.kind;
        EXPECT_EQ(TextBlockKindName(k.kind), k.name) << "kind " << k.kind;
    }
    const struct {
        uint16_t tag;
        int index, command;
    } tags[] = {{2001, 1, 1108}, {2002, 2, 1106}, {2003, 3, 1107}, {2004, 1, 0}};
    for (const auto& t : tags) {
        EXPECT_EQ(LyricTagComboIndex(t.tag), t.index) << t.tag;
        EXPECT_EQ(LyricWindowCommandOfTag(t.tag), t.command) << t.tag;
    }
    EXPECT_EQ(LyricTagOfComboIndex(2), 2002);
    EXPECT_EQ(LyricTagOfComboIndex(3), 2003);
    EXPECT_EQ(LyricTagOfComboIndex(7), 2001);
}

TEST_F(EditTextDialogsTest, TheSpinStepsOverNumbersWithoutATextAndLyricsByOne) {
    for (uint16_t number : {1, 4, 9})
        ASSERT_TRUE(SaveTextZ(EditTextTag::TextBlock, number, "text"));
    RawTextDialogState state;
    // The state is handed over as the spin's data, and StepValue reads the tag from it. That is
    // why changing state.textTag is enough to switch the rule from case to case.
    state.spin.Init(nullptr, Dlg::kSpin, 1, Dlg::kHighestBlockText, 1, &state);
    const struct {
        uint16_t tag;
        // Only 1, 4 and 9 have texts. Tag 2004 goes from one to the next, also from the gap at 5,
        // and stays put at either end. The lyric tags simply count, so 3 becomes 4 or 2 with no
        // text stored there.
        int value, step, expected;
    } cases[] = {{2004, 1, 1, 4}, {2004, 4, 1, 9}, {2004, 9, 1, 9}, {2004, 9, -1, 4}, {2004, 1, -1, 1},
                 {2004, 4, 0, 4}, {2004, 5, 1, 9}, {2001, 3, 1, 4}, {2002, 3, -1, 2}, {2003, 5, 0, 5}};
    for (const auto& c : cases) {
        state.textTag = c.tag;
        EXPECT_EQ(state.spin.StepValue(c.value, c.step), c.expected)
            << "tag " << c.tag << " from " << c.value << " by " << c.step;
    }
}

TEST_F(EditTextDialogsTest, SteppingStoresTheTextLeftAndOkHandsOutTheNumberShown) {
    for (uint16_t number : {1, 4, 9})
        ASSERT_TRUE(SaveTextZ(EditTextTag::TextBlock, number, ("text " + std::to_string(number)).c_str()));
    std::u16string atFour, atLast;
    Script(Dlg::kRawTemplate, [&](HWND dialog) {
        EXPECT_EQ(ItemText(dialog, Dlg::kKindName), u"Text block texts");
        Retype(dialog, u"first");
        HWND spin = GetDlgItem(dialog, Dlg::kSpin);
        auto step = [&](int delta) {
            // Builds the notification an up-down control sends before it changes. The position is
            // read from the control each time, so every step starts from the number the previous
            // one arrived at.
            NMUPDOWN change{{spin, static_cast<uintptr_t>(Dlg::kSpin), UDN_DELTAPOS},
                            static_cast<int>(SendMessageW(spin, UDM_GETPOS32, 0, 0)),
                            delta};
            SendMessageW(dialog, WM_NOTIFY, Dlg::kSpin, reinterpret_cast<LPARAM>(&change));
        };
        step(1);
        atFour = Shown(dialog) + u"@" + ItemText(dialog, Dlg::kNumber);
        step(1);
        step(1);
        atLast = Shown(dialog) + u"@" + ItemText(dialog, Dlg::kNumber);
        // The whole path is 1, 4, 9, 9 and back to 4, so OK must hand out 4 and not the number the
        // dialog was opened with.
        step(-1);
        Press(dialog, IDOK);
    });
    uint16_t number = 1;
    ASSERT_TRUE(EditBlockRawText(nullptr, number));
    EXPECT_EQ(atFour, u"text 4@4");
    EXPECT_EQ(atLast, u"text 9@9") << "at the last text the number stays";
    EXPECT_EQ(number, 4);
    // The new text was stored when the first step left number 1; by the time OK was pressed the
    // dialog was showing another text.
    EXPECT_EQ(Stored(EditTextTag::TextBlock, 1), u"first");
    UndoStep();
    EXPECT_EQ(Stored(EditTextTag::TextBlock, 1), u"text 1") << "the dialog's stores are one step";
}

TEST_F(EditTextDialogsTest, SwitchingFromVerseToChorusStoresTheVerseFirst) {
    ASSERT_TRUE(SaveTextZ(EditTextTag::LyricVerse, 1, "la la"));
    ASSERT_TRUE(SaveTextZ(EditTextTag::LyricChorus, 1, "oh"));
    std::u16string chorus;
    int kinds = 0;
    Script(Dlg::kRawTemplate, [&](HWND dialog) {
        kinds = GetComboCount(dialog, Dlg::kLyricKind);
        Retype(dialog, u"sing");
        SetDlgComboSelection(dialog, Dlg::kLyricKind, 2);
        // Setting a combo box's selection from code sends no change notification, so the script
        // sends it itself; without it the dialog would not switch.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Dlg::kLyricKind, CBN_SELCHANGE), 0);
        chorus = Shown(dialog);
        Press(dialog, IDCANCEL);
    });
    uint16_t number = 1;
    EditRawTextDialog(number, nullptr, EditTextTag::LyricVerse, Dlg::kRawTemplate, 6, Dlg::kMenuModeLyrics,
                      kEditTextSaveCaption, true);
    EXPECT_EQ(kinds, 3);
    EXPECT_EQ(chorus, u"oh");
    // The dialog was cancelled, yet the verse keeps its new text: switching the kind stored it,
    // and Cancel drops only what is still unsaved in the editor.
    EXPECT_EQ(Stored(EditTextTag::LyricVerse, 1), u"sing");
    EXPECT_EQ(Stored(EditTextTag::LyricChorus, 1), u"oh");
}

TEST_F(EditTextDialogsTest, AnExpressionTextHasNoSpinNoKindAndANewOneGetsANumber) {
    // The starting values are the opposite of what is expected, so the checks also fail if the
    // script never runs.
    bool spinShown = true, kindShown = true;
    std::u16string kindName = u"x";
    Script(Dlg::kRawTemplate, [&](HWND dialog) {
        spinShown = IsWindowVisible(GetDlgItem(dialog, Dlg::kSpin));
        kindShown = IsWindowVisible(GetDlgItem(dialog, Dlg::kLyricKind));
        kindName = ItemText(dialog, Dlg::kKindName);
        Type(dialog, u"rit.");
        Press(dialog, IDOK);
    });
    // Number 0 asks for a new text, and the number it was stored under comes back in the same
    // variable.
    uint16_t number = 0;
    ASSERT_TRUE(EditExpressionRawText(nullptr, number));
    EXPECT_FALSE(spinShown);
    EXPECT_FALSE(kindShown);
    EXPECT_EQ(kindName, u"");
    ASSERT_NE(number, 0);
    EXPECT_EQ(Stored(EditTextTag::Expression, number), u"rit.");
}

} // namespace
