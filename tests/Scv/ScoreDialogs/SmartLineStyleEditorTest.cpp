// The smart-line style editor and the line-style select dialog: what the fields show and store for each line kind
// and decoration, that Cancel keeps the style, that the select dialog creates, duplicates, moves and removes styles
// each in one undo step (asking what becomes of a line that uses a removed style), and that the preview draws a line.

#include "Scv/ScoreDialogs/SmartShapes/SmartLineStyleEditor.h"
#include "Scv/ScoreDialogs/Selectors/LibraryItemRemoval.h"
#include "Scv/ScoreDialogs/Selectors/LibrarySelectDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Records/SmartLineStyle.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Nutx/PlainTexts.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Text/EditTextDialogs.h"
#include "Scv/Text/EditTextScroller.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/File/UndoCaptions.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

namespace Ed = LineStyleEditor;

// Runs the line-style editor and the select dialog with scripts keyed by dialog template: a test
// lists what to do in each dialog that may open, starts the real entry function, and then checks
// the style, the stored records and the undo steps. Commands are sent, so a nested dialog has run
// and closed before the script goes on, while the closing OK or Cancel is posted and takes effect
// once the script returns. Some tests call the decoration functions or the preview directly.
// Lengths are stored in 64ths of an MVPU, so a width of 150 shows as 2.34.
class SmartLineStyleEditorTest : public MvpuTest<ScriptedDialogTest<ScoreTest>> {
protected:
    static void Ok(HWND window) { PostMessageW(window, WM_COMMAND, IDOK, 0); }
    static void Command(HWND window, int id, int code = 0) {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, code), 0);
    }
    // Kinds count from 0 and combo selections from 1. Setting the selection from code notifies
    // nobody, so CBN_SELCHANGE follows by hand; without it the fields would stay those of the old
    // kind.
    static void ChooseKind(HWND window, int16_t kind) {
        SetDlgComboSelection(window, Ed::kLineKind, kind + 1);
        Command(window, Ed::kLineKind, CBN_SELCHANGE);
    }
    static std::string Text(HWND window, int id) {
        char text[64] = {};
        GetDlgItemTextA(window, id, text, sizeof text);
        return text;
    }
    // Answers the caption type of the newest undo step, or 0 when there is no information on it.
    static int32_t LastCaption() {
        DocUndoInfo info;
        return GetUndoStepInfo(GetLastUndoStepNumber(), info) ? info.header.type : 0;
    }

    // What the next run of the text editor does.
    void Script410(std::function<void(HWND)> script) { script410_ = std::move(script); }
    // Looked up each time the text editor opens, so a script already running in the style editor
    // can replace it between two openings.
    std::function<void(HWND)> script410_;
};

// A hook's length uses all 32 bits, so 0x12345 and -96 come back whole. A custom arrowhead keeps
// the low 16 bits, turning 0x10007 into 7, and no decoration stores 0 whatever value is given.
TEST_F(SmartLineStyleEditorTest, DecorationsKeepAHookLengthInBothHalvesAndAnArrowheadNumberInTheLowOne) {
    struct Case {
        int16_t kind;
        int32_t value, stored;
    } cases[] = {{Ed::kDecorationHook, 0x12345, 0x12345},
                 {Ed::kDecorationHook, -96, -96},
                 {Ed::kDecorationPreset, 3, 3},
                 {Ed::kDecorationCustom, 0x10007, 7},
                 {Ed::kDecorationNone, 5, 0}};
    for (const Case& c : cases)
        for (bool start : {true, false}) {
            SmartLineStyle style;
            // The opposite end gets its own hook first, so that a write to the wrong end, or a
            // clearing of both, would show in the last check.
            SetDecoration(style, !start, Ed::kDecorationHook, 11);
            SetDecoration(style, start, c.kind, c.value);
            EXPECT_EQ(DecorationKind(style, start), c.kind);
            EXPECT_EQ(DecorationValue(style, start), c.stored) << c.kind << " " << c.value;
            EXPECT_EQ(DecorationValue(style, !start), 11) << "the other end stays";
        }
    SmartLineStyle hooked;
    SetHookDecoration(hooked, false, 48 * 64);
    EXPECT_EQ(hooked.endPointStyleEnd, Ed::kDecorationHook);
    EXPECT_EQ(DecorationValue(hooked, false), 48 * 64);
}

TEST_F(SmartLineStyleEditorTest, SwitchingASolidLineToDashedShowsTheDefaultDashAndOkStoresTheFields) {
    SmartLineStyle style;
    style.SetSolid(150);
    std::string dashShown, gapShown, widthShown;
    bool charFieldsEnabled = true, dashEnabledBefore = true;
    Script({{static_cast<int>(Ed::kTemplate), [&](HWND d) {
                 // Read before the kind changes: a solid line has no dash, so the field must be
                 // disabled at this point.
                 dashEnabledBefore = IsDlgItemEnabled(d, Ed::kDash);
                 ChooseKind(d, kLineDashed);
                 dashShown = Text(d, Ed::kDash);
                 gapShown = Text(d, Ed::kGap);
                 widthShown = Text(d, Ed::kWidth);
                 charFieldsEnabled = IsDlgItemEnabled(d, Ed::kChooseCharacter);
                 CheckDlgButton(d, Ed::kFirstFlag, BST_CHECKED);
                 // Checking a button from code sends no click, so the command is sent separately.
                 Command(d, Ed::kFirstFlag);
                 // Typing into the end's custom-arrowhead field chooses that decoration.
                 SetDlgItemTextA(d, Ed::kEndCustomNumber, "4");
                 // Only the number is typed and no radio button is touched; the dialog itself must
                 // switch the end's decoration to custom on this notification.
                 Command(d, Ed::kEndCustomNumber, EN_CHANGE);
                 Ok(d);
             }}});
    ASSERT_TRUE(EditSmartLineStyle(nullptr, style));
    EXPECT_FALSE(dashEnabledBefore);
    EXPECT_FALSE(charFieldsEnabled);
    // 1152/64 = 18 MVPU; the width of the solid line carries over.
    EXPECT_EQ(dashShown.substr(0, 2), "18");
    EXPECT_EQ(gapShown.substr(0, 2), "18");
    // 150 / 64 is 2.34375. Only the first characters are compared, so further digits or a unit
    // after them do not matter.
    EXPECT_EQ(widthShown.substr(0, 4), "2.34");
    EXPECT_EQ(style.lineType, kLineDashed);
    EXPECT_EQ(style.GetDashed().dashOn, Ed::kDefaultDash);
    EXPECT_EQ(style.GetDashed().width, 150);
    EXPECT_EQ(style.flag & 0x1, 0x1);
    EXPECT_EQ(DecorationKind(style, true), Ed::kDecorationNone) << "the start keeps no decoration";
    EXPECT_EQ(DecorationKind(style, false), Ed::kDecorationCustom);
    EXPECT_EQ(DecorationValue(style, false), 4);
}

TEST_F(SmartLineStyleEditorTest, TextsShowAsOnePlainLineAndAStrayDecorationKindAsNone) {
    ScoreBuilder builder;
    // The font and size commands must not appear in the field, and the carriage return must show
    // as a space.
    builder.Text(TextTag::SmartShape, 3, "^font(Times)^size(12)Allegro\rma non troppo");
    SmartLineStyle style;
    style.SetTextID(0, 3);
    style.SetTextID(1, 9); // no such text
    // 7 is none of the decoration kinds. The 5 set with it must be dropped as well, so that OK
    // writes a plain "none" with the value 0.
    style.endPointStyleStart = 7;
    style.pointData[0] = 5;
    SetHookDecoration(style, false, 0x12345);
    std::string text, missing, hook;
    bool strayNone = false, hookChecked = false;
    Script({{static_cast<int>(Ed::kTemplate), [&](HWND d) {
                 text = Text(d, Ed::kFirstText);
                 missing = Text(d, Ed::kFirstText + Ed::kTextStep);
                 strayNone = IsDlgButtonChecked(d, Ed::kStartNone) == BST_CHECKED;
                 // The radio buttons of an end stand in the order of the decoration kinds, so the
                 // kind added to the first id gives the button.
                 hookChecked = IsDlgButtonChecked(d, Ed::kEndNone + Ed::kDecorationHook) == BST_CHECKED;
                 hook = Text(d, Ed::kEndHookLength);
                 Ok(d);
             }}});
    ASSERT_TRUE(EditSmartLineStyle(nullptr, style));
    EXPECT_EQ(text, "Allegro ma non troppo");
    EXPECT_EQ(missing, "");
    EXPECT_TRUE(strayNone);
    EXPECT_TRUE(hookChecked);
    // 0x12345 is 74565, and 74565 / 64 is 1165.078; if the upper half were lost, 0x2345 would show
    // as about 141.
    EXPECT_EQ(hook.substr(0, 7), "1165.07") << "0x12345 / 64 MVPU";
    EXPECT_EQ(DecorationKind(style, true), Ed::kDecorationNone);
    EXPECT_EQ(DecorationValue(style, true), 0) << "no decoration keeps no value";
    EXPECT_EQ(DecorationKind(style, false), Ed::kDecorationHook);
    EXPECT_EQ(DecorationValue(style, false), 0x12345) << "both halves of the hook read back";
}

TEST_F(SmartLineStyleEditorTest, CancelKeepsTheStyleAndACharacterLineStartsFromTheDocumentsCharacter) {
    SmartLineStyle style;
    style.SetSolid(90);
    // A full copy, since the comparison after Cancel must cover the whole style and not only the
    // line kind that was changed.
    const SmartLineStyle before = style;
    std::string character;
    Script({{static_cast<int>(Ed::kTemplate), [&](HWND d) {
                 ChooseKind(d, kLineCharacter);
                 WCHAR text[4] = {};
                 GetDlgItemTextW(d, Ed::kCharacter, text, 4);
                 character = std::to_string(static_cast<unsigned>(text[0]));
                 PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
             }}});
    EXPECT_FALSE(EditSmartLineStyle(nullptr, style));
    EXPECT_TRUE(LineStylesEqual(style, before));
    // The script read one 16-bit unit of text, so the default character is cut to its low 16 bits
    // for the comparison.
    EXPECT_EQ(character, std::to_string(DefaultCharLine().lineChar & 0xFFFF));
}

TEST_F(SmartLineStyleEditorTest, TheSelectDialogCreatesDuplicatesAndMovesStylesEachInOneStep) {
    SmartLineStyle thin, thick;
    thin.SetSolid(40);
    thick.SetSolid(200);
    SaveLineStyle(thin, 1);
    SaveLineStyle(thick, 2);
    // Taken after the two styles are saved, so that the counts below measure the dialogs' steps
    // alone.
    const uint32_t steps = GetLastUndoStepNumber();

    // Create: a dashed style under the first free number, chosen.
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) { Command(d, SelectItems::kCreate), Ok(d); }},
            {static_cast<int>(Ed::kTemplate), [&](HWND d) { ChooseKind(d, kLineDashed), Ok(d); }}});
    // Goes in as the style selected at the start and comes out as the one chosen at OK. With 1 and
    // 2 taken, the new style gets 3.
    uint16_t chosen = 1;
    bool edited = true;
    ASSERT_TRUE(RunSmartLineStyleSelectDialog(nullptr, chosen, &edited, true));
    EXPECT_EQ(chosen, 3);
    EXPECT_FALSE(edited) << "creating is not editing";
    SmartLineStyle stored;
    ASSERT_TRUE(LoadLineStyle(stored, 3));
    EXPECT_EQ(stored.lineType, kLineDashed);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(LastUndoCaption(), "Create Smart Line Style");

    // Duplicate style 1, then move the first style later: each one step, and undone as one.
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) {
                 Command(d, SelectItems::kDuplicate);
                 Ok(d);
             }}});
    chosen = 1;
    ASSERT_TRUE(RunSmartLineStyleSelectDialog(nullptr, chosen, nullptr, false));
    EXPECT_EQ(chosen, 4);
    ASSERT_TRUE(LoadLineStyle(stored, 4));
    // The width of 40 shows that style 1 was copied, and not the 200 of style 2 or the dashed
    // style 3.
    EXPECT_EQ(stored.GetWidth(), 40);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 2);
    EXPECT_EQ(LastCaption(), LibraryString::DuplicateLibraryItemCaption);

    // Moving later swaps styles 1 and 2, so their widths 40 and 200 change places while the
    // selection follows the moved style.
    Script({{static_cast<int>(SelectItems::kTemplate), [&](HWND d) { Command(d, SelectItems::kMoveLater), Ok(d); }}});
    chosen = 1;
    ASSERT_TRUE(RunSmartLineStyleSelectDialog(nullptr, chosen, nullptr, false));
    EXPECT_EQ(chosen, 2) << "the moved style stays chosen at its new place";
    ASSERT_TRUE(LoadLineStyle(stored, 1));
    EXPECT_EQ(stored.GetWidth(), 200);
    ASSERT_TRUE(LoadLineStyle(stored, 2));
    EXPECT_EQ(stored.GetWidth(), 40);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 3);
    // The first undo takes back the move and the second the duplicate, in the reverse order of
    // their making; style 4 is then gone.
    UndoStep();
    ASSERT_TRUE(LoadLineStyle(stored, 1));
    EXPECT_EQ(stored.GetWidth(), 40);
    UndoStep();
    EXPECT_FALSE(LineStyleExists(4));
}

TEST_F(SmartLineStyleEditorTest, RemovingAStyleInUseAsksWhatBecomesOfTheLineThatUsesIt) {
    namespace InUse = ItemInUseDialog;
    int16_t number = 1;
    // Each style has its own width, which tells the styles apart after a removal has renumbered
    // them.
    for (int16_t width : {40, 120, 200}) {
        SmartLineStyle style;
        style.SetSolid(width);
        SaveLineStyle(style, static_cast<uint16_t>(number++));
    }
    // A line drawn with style 2: the style's number is word 4 of the shape's incident 6.
    constexpr int16_t kStyleIncident = 6, kStyleWord = 4;
    for (int16_t i = 0; i <= kStyleIncident; ++i) {
        int16_t words[6] = {};
        // All other words are 0, so the 2 in the last incident is the shape's only reference to a
        // style.
        words[kStyleWord] = i == kStyleIncident ? int16_t{2} : int16_t{0};
        ASSERT_GE(SaveOtherInci(OtherTag::SmartShape, 1, i, words), 0);
    }
    const auto lineStyle = [] {
        int16_t words[6] = {};
        LoadOtherInci(OtherTag::SmartShape, 1, kStyleIncident, words);
        return words[kStyleWord];
    };
    // Answers -1 for a style that does not exist, which no width used here can be mistaken for.
    const auto width = [](uint16_t n) {
        SmartLineStyle style;
        return LoadLineStyle(style, n) ? style.GetWidth() : int16_t{-1};
    };
    const uint32_t steps = GetLastUndoStepNumber();
    // Starts each time with style 2 selected and presses Remove. The answer runs in the dialog
    // that asks about the line, and since the command is sent, OK in the select dialog follows
    // only after that question is closed.
    const auto removeStyle2 = [&](std::function<void(HWND)> answer) {
        Script({{static_cast<int>(SelectItems::kTemplate), [](HWND d) { Command(d, SelectItems::kRemove), Ok(d); }},
                {static_cast<int>(InUse::kTemplate), std::move(answer)}});
        uint16_t chosen = 2;
        RunSmartLineStyleSelectDialog(nullptr, chosen, nullptr, true);
    };

    // The dialog offers a replacement first; Cancel there keeps the style and the line.
    std::string shown;
    removeStyle2([&](HWND d) {
        const auto state = [d](int id) {
            // Writes each control as its check state and "e" for enabled or "-" for disabled, so
            // "1e" is a checked, enabled button.
            return std::to_string(IsDlgItemChecked(d, id)) + (IsDlgItemEnabled(d, id) ? "e" : "-");
        };
        shown = state(InUse::kReplace) + state(InUse::kReplacement) + state(InUse::kChoose);
        Command(d, InUse::kRemoveUsages);
        shown += " " + state(InUse::kReplacement) + state(InUse::kChoose);
        PostMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    // At first the replacement is chosen and its field and button can be used; choosing to remove
    // the usages disables both.
    EXPECT_EQ(shown, "1e0e0e 0-0-");
    EXPECT_EQ(width(2), 120);
    EXPECT_EQ(lineStyle(), 2);
    // Cancel must leave no undo step behind, not even an empty one.
    EXPECT_EQ(GetLastUndoStepNumber(), steps);

    // Style 3 takes over the line and moves down into the gap.
    removeStyle2([](HWND d) {
        SetDlgItemShort(d, InUse::kReplacement, 3);
        Ok(d);
    });
    EXPECT_EQ(width(2), 200);
    EXPECT_FALSE(LineStyleExists(3));
    // The number is 2 again but means another style: the line was turned to 3, and 3 became 2 when
    // the old style 2 went away. The width of 200 above tells the two cases apart.
    EXPECT_EQ(lineStyle(), 2);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    EXPECT_EQ(LastCaption(), LibraryString::RemoveLibraryItemCaption);
    // One undo brings back the removed style, the old numbering and the line's reference together.
    UndoStep();
    EXPECT_EQ(width(2), 120);
    EXPECT_EQ(lineStyle(), 2);

    // Removing the usages leaves the line without a style.
    removeStyle2([](HWND d) {
        Command(d, InUse::kRemoveUsages);
        Ok(d);
    });
    // Style 3 closes the gap here too, so a line still holding 2 would silently have taken the
    // wrong style; the 0 shows that its reference was cleared.
    EXPECT_EQ(width(2), 200);
    EXPECT_EQ(lineStyle(), 0);
}

TEST_F(SmartLineStyleEditorTest, TheTextButtonsEditATextOfItsOwnAndAnEmptiedTextGoesWithItsRecord) {
    SmartLineStyle style;
    style.SetSolid(40);
    ASSERT_TRUE(SaveTextZ(EditTextTag::Expression, 7, "dim."));
    // Text index 3, the fourth text, starts with a text of its own, and the first has none, so one
    // button must create a record and the other must delete one.
    style.SetTextID(3, 7);
    // The editor's text typed over (nothing typed empties it).
    auto retype = [](const std::u16string& text) {
        // The inner function takes a copy of the text, because it runs long after the string given
        // to retype is gone.
        return [text](HWND d) {
            SendMessageW(d, WM_COMMAND, kCmdEditSelectAll, 0);
            HWND display = GetDlgItem(d, EditTextDialog::kDisplay);
            // Backspace deletes the selection, so even an empty text leaves the editor empty and
            // not with its old content.
            SendMessageW(display, WM_KEYDOWN, VK_BACK, 0);
            for (char16_t c : text)
                SendMessageW(display, WM_CHAR, c, 0);
            PostMessageW(d, WM_COMMAND, IDOK, 0);
        };
    };
    std::string first, fourth;
    Script({{static_cast<int>(Ed::kTemplate),
             [&](HWND d) {
                 // The script has to be set before the button command, which does not return until
                 // the text editor has closed. After that the field already shows the new text.
                 Script410(retype(u"cresc."));
                 Command(d, Ed::kFirstEditText);
                 first = Text(d, Ed::kFirstText);
                 Script410(retype(u""));
                 Command(d, Ed::kFirstEditText + 3 * Ed::kTextStep);
                 fourth = Text(d, Ed::kFirstText + 3 * Ed::kTextStep);
                 Ok(d);
             }},
            {static_cast<int>(EditTextDialog::kRawTemplate), [&](HWND d) { script410_(d); }}});
    ASSERT_TRUE(EditSmartLineStyle(nullptr, style));
    EXPECT_EQ(first, "cresc.");
    EXPECT_EQ(fourth, "");
    const int16_t id = style.GetTextID(0);
    // The style had no first text, so the editor must have given the new one a number of its own;
    // 0 means no text.
    ASSERT_GT(id, 0);
    EXPECT_EQ(std::u16string(LoadPlainText(EditTextTag::Expression, static_cast<uint16_t>(id)).GetText()), u"cresc.");
    EXPECT_EQ(style.GetTextID(3), 0);
    // Clearing the number in the style is not enough; the text record 7 must be gone too.
    EXPECT_FALSE(TextExists(EditTextTag::Expression, 7));
}

// The position editor the program registers, standing in for it: it moves text 2 and tells which text it got.
int positionEditorCalls = 0;
bool MoveTextByOneSpace(int textIndex, SmartLineStyle& style, HWND) {
    // Appends the text's number plus 1 as a decimal digit, which records both which texts were
    // asked for and in what order: text 2 gives 3, then text 4 gives 3 * 10 + 5 = 35. The added 1
    // keeps text 0 visible.
    positionEditorCalls = positionEditorCalls * 10 + textIndex + 1;
    LineStyleTextPosition at = style.GetTextPosition(textIndex);
    at.horizontal += 24;
    style.SetTextPosition(textIndex, at);
    return true;
}

TEST_F(SmartLineStyleEditorTest, ThePositionButtonsRunThePositionEditorOfTheirText) {
    // The registered editor is shared by the whole program, so the one before is kept and put back
    // below. The check in between is an EXPECT and not an ASSERT, so a failure does not skip that.
    const LineStyleTextPositionEditor before = SetLineStyleTextPositionEditor(MoveTextByOneSpace);
    positionEditorCalls = 0;
    SmartLineStyle style;
    style.SetSolid(40);
    Script({{static_cast<int>(Ed::kTemplate), [&](HWND d) {
                 // The position buttons have consecutive ids, so the text index is added to the
                 // first one.
                 Command(d, Ed::kFirstTextPosition + 2);
                 Command(d, Ed::kFirstTextPosition + 4);
                 Ok(d);
             }}});
    EXPECT_TRUE(EditSmartLineStyle(nullptr, style));
    SetLineStyleTextPositionEditor(before);
    EXPECT_EQ(positionEditorCalls, 35) << "texts 2 and 4, in order";
    EXPECT_EQ(style.GetTextPosition(2).horizontal, 24);
    EXPECT_EQ(style.GetTextPosition(4).horizontal, 24);
    EXPECT_EQ(style.GetTextPosition(0).horizontal, 0);
}

TEST_F(SmartLineStyleEditorTest, ThePreviewOfAStyleWithoutAContinuationTextIsOneLineThroughTheMiddle) {
    SmartLineStyle style;
    style.SetSolid(256);
    const RECT rect{0, 0, 200, 40};
    // Rows of the bitmap that hold ink.
    const auto inkRows = [&](const SmartLineStyle& s) {
        // Each call draws on a new bitmap filled with white, because any pixel that is not white
        // counts as ink.
        std::unique_ptr<GdiDC> bitmap = GdiDC::CreateBitmap(200, 40);
        bitmap->FillRect(0, 0, 200, 40, WhiteColor);
        DrawLineStylePreview(*bitmap, s, rect);
        std::string rows;
        for (int y = 0; y < 40; ++y) {
            bool ink = false;
            // Stops at the first inked pixel of a row, as one is enough to mark it.
            for (int x = 0; x < 200 && !ink; ++x)
                ink = bitmap->GetPixel(x, y) != WhiteColor;
            rows += ink ? "#" : ".";
        }
        return rows;
    };
    const std::string one = inkRows(style);
    // A 4-MVPU line (about 5 pixels) across row 20 and nothing above or below it.
    EXPECT_EQ(one.substr(0, 15), std::string(15, '.')) << one;
    // The 40 rows are split into 15 blank, 11 that may hold the line and 14 blank. The band around
    // row 20 leaves room for rounding and for softened edges of the line.
    EXPECT_EQ(one.substr(26), std::string(14, '.')) << one;
    EXPECT_NE(one.substr(15, 11).find('#'), std::string::npos) << one;
}

} // namespace
