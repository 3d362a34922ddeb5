// The smart-shape options dialog: the document's options are shown in the dialog's unit, a typed value survives a
// change of unit or of the slur thickness shown, the slur and guitar-bend options edited from it, and a confirmed
// change is one undoable edit.

#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionsDialog.h"
#include "Scv/ScoreDialogs/SmartShapes/SmartShapeOptionDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

namespace I = SmartShapeOptions;

// Each test sets the document's options, runs the real dialog through Run with a script in place
// of a user, then reads the options back. The strings a script sees are copied into locals of the
// test, because the dialog's controls are gone once Run returns.
class SmartShapeOptionsDialogTest : public ProgramDialogTest<ScoreTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        // The unit outlives a dialog run, so it is set before each test. Expected texts such as
        // "12" hold only in this unit.
        SmartShapeOptionsUnit() = MeasurementUnit::Mvpu;
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    // Entries count from 1 here and from 0 in the combo box, so entry 2 sends index 1.
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE must follow by hand or the
    // dialog would never learn of the choice.
    static void Select(HWND dialog, int popup, int entry) {
        SendDlgItemMessageW(dialog, popup, CB_SETCURSEL, entry - 1, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(popup, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, popup)));
    }
    static void SelectUnit(HWND dialog, int unit) { Select(dialog, I::kUnitPopup, unit); }
    // The command is sent, not posted, so the dialog has finished handling it when Click returns
    // and a script can read the new state on its next line.
    static void Click(HWND dialog, int id) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // Toggles a check box as a click does.
    static void Toggle(HWND dialog, int id) {
        // The box must change before the command goes out, since CheckDlgButton sends no
        // notification and a handler that reads the box would otherwise see the old state.
        CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        Click(dialog, id);
    }
    // The options dialog acts and ends with the button; the dialogs it opens run their scripts and end with OK.
    bool Run(int button, std::function<void(HWND)> act, std::map<int, std::function<void(HWND)>> inner = {}) {
        // The robot is called for the options dialog and for those opened from it, told apart by
        // template id. Capturing by reference works because the dialogs run inside this call,
        // while act, inner and button still exist.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            if (templateId != static_cast<int>(I::kTemplate)) {
                const auto found = inner.find(templateId);
                // A dialog without a script fails the test, yet it is still ended with OK below,
                // so the run does not hang waiting for a user.
                EXPECT_NE(found, inner.end()) << templateId;
                if (found != inner.end())
                    found->second(dialog);
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
                return;
            }
            act(dialog);
            // Posted after act returns, so the button is handled only when the whole script has
            // run, including the dialogs it opened.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        // The result tells whether an edit was made: the tests expect false for Cancel and also
        // for OK with nothing changed.
        return RunSmartShapeOptionsDialog();
    }
};

TEST_F(SmartShapeOptionsDialogTest, ATypedValueSurvivesAChangeOfUnitAndOkStoresIt) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.smartDashLength = 18;
    o.smartHookLength = 12;
    o.toolT141C11W3 = false;
    // Saved before the dialog opens, so that the single undo at the end has 12 and false to go
    // back to.
    ASSERT_TRUE(SaveDocumentOptions());
    std::u16string hookShown, dashInPoints;
    EXPECT_TRUE(Run(IDOK, [&](HWND dialog) {
        hookShown = Text(dialog, I::kHookLength);
        // No focus change follows the typing, so the unit change itself has to pick up the 24. It
        // then goes to points and back, and must still be stored as 24.
        SetDlgItemTextW(dialog, I::kHookLength, u"24");
        SelectUnit(dialog, MeasurementUnit::Points);
        dashInPoints = Text(dialog, I::kDashLength);
        SelectUnit(dialog, MeasurementUnit::Mvpu);
        // No command is sent for this box, so its state has to be read when OK is handled.
        CheckDlgButton(dialog, I::kHorizontalHairpins, BST_CHECKED);
    }));
    EXPECT_EQ(hookShown, u"12");
    EXPECT_NE(dashInPoints, u"18");
    EXPECT_EQ(o.smartHookLength, 24);
    EXPECT_EQ(int32_t{o.smartDashLength}, 18) << "a unit shows the value, it does not change it";
    EXPECT_TRUE(o.toolT141C11W3);
    EXPECT_EQ(SmartShapeOptionsUnit(), MeasurementUnit::Mvpu);

    // The change is one edit: undoing it gives the old values back.
    UndoStep();
    // The same reference is read after the undo, so the test relies on GetDocOptions giving the
    // live options and not a copy.
    EXPECT_EQ(o.smartHookLength, 12);
    EXPECT_FALSE(o.toolT141C11W3);
}

TEST_F(SmartShapeOptionsDialogTest, CancelAndUnchangedValuesMakeNoEdit) {
    GetDocOptions().smartHookLength = 12;
    EXPECT_FALSE(Run(IDCANCEL, [](HWND dialog) { SetDlgItemTextW(dialog, I::kHookLength, u"40"); }));
    // OK alone is no edit: with nothing typed, the values read back equal the stored ones and the
    // run answers false.
    EXPECT_FALSE(Run(IDOK, [](HWND) {}));
    EXPECT_EQ(GetDocOptions().smartHookLength, 12);
}

// One edit field serves the four thicknesses, and the popup picks which one it shows: entry 1 is
// the start horizontal, 2 the start vertical and 4 the end vertical. Changing the entry must put
// the typed number away before the next one is shown, so 3 typed under entry 1 is back after 9 was
// typed under entry 2.
TEST_F(SmartShapeOptionsDialogTest, AThicknessTypedSurvivesShowingAnotherAndComingBack) {
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.slurThicknessStartHorizontal = 0;
    o.slurThicknessStartVertical = 6;
    o.slurThicknessEndHorizontal = 1;
    o.slurThicknessEndVertical = 7;
    std::u16string first, second, back;
    EXPECT_TRUE(Run(IDOK, [&](HWND dialog) {
        first = Text(dialog, I::kThickness);
        SetDlgItemTextW(dialog, I::kThickness, u"3");
        Select(dialog, I::kThicknessPopup, 2);
        second = Text(dialog, I::kThickness);
        SetDlgItemTextW(dialog, I::kThickness, u"9");
        Select(dialog, I::kThicknessPopup, 1);
        back = Text(dialog, I::kThickness);
        // A change of unit leaves the thickness shown as it is.
        SelectUnit(dialog, MeasurementUnit::Points);
        // Entry 3 is skipped on purpose, so its value of 1 must come through untouched. The 12
        // typed next is followed by no change of entry, which leaves OK to collect it.
        Select(dialog, I::kThicknessPopup, 4);
        SetDlgItemTextW(dialog, I::kThickness, u"12");
    }));
    EXPECT_EQ(first, u"0");
    EXPECT_EQ(second, u"6");
    EXPECT_EQ(back, u"3");
    EXPECT_EQ(o.slurThicknessStartHorizontal, 3);
    EXPECT_EQ(o.slurThicknessStartVertical, 9);
    EXPECT_EQ(o.slurThicknessEndHorizontal, 1) << "never shown, never changed";
    EXPECT_EQ(o.slurThicknessEndVertical, 12) << "the entry shown at OK takes the number typed";
}

TEST_F(SmartShapeOptionsDialogTest, TheSlurOptionsAreEditedInTheirOwnDialogAndStoredWithTheOthers) {
    namespace S = SlurOptions;
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.slurAvoidCollisionsDefault = true;
    o.slurAvoidAccidentalsDefault = true;
    o.slurAvoidStaffLines = true;
    o.slurBreakClearance = 8;
    // Symmetry and lift percent are stored in hundredths: 8500 shows as 85, 1500 as 15, and 70.5
    // typed is stored as 7050.
    o.slurSymmetry = 8500;
    o.slurControlLiftPercent = 1500;
    // This limit is stored in 64ths of the unit shown: 1536 / 64 = 24.
    o.slurEndLiftLimit = 1536;
    o.slurRaiseControlsFirst = true;
    ASSERT_TRUE(SaveDocumentOptions());
    std::u16string clearance, symmetry, percent, endLift;
    // A snapshot of which fields can be edited. All members start false, so the check that
    // everything is enabled at first also fails if the script never ran.
    struct Enabled {
        bool obstacle, staffLines, accidentals, breaks;
    } all{}, noStaffLines{}, noCollisions{}, noAccidentals{};
    auto enabled = [](HWND d) {
        return Enabled{IsDlgItemEnabled(d, S::kObstacleClearance), IsDlgItemEnabled(d, S::kStaffLineClearance),
                       IsDlgItemEnabled(d, S::kAccidentalClearance), IsDlgItemEnabled(d, S::kBreakLeft)};
    };
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) { Click(dialog, I::kSlursButton); },
                    {{static_cast<int>(S::kTemplate), [&](HWND d) {
                          clearance = Text(d, S::kBreakClearance);
                          symmetry = Text(d, S::kSymmetry);
                          percent = Text(d, S::kLiftPercent);
                          endLift = Text(d, S::kEndLiftLimit);
                          all = enabled(d);
                          Toggle(d, S::kAvoidStaffLines);
                          noStaffLines = enabled(d);
                          // Staff lines go back on before collisions go off, so the next snapshot
                          // shows that the collision switch alone disables the staff-line
                          // clearance.
                          Toggle(d, S::kAvoidStaffLines);
                          Toggle(d, S::kAvoidCollisions);
                          noCollisions = enabled(d);
                          Toggle(d, S::kAvoidAccidentals);
                          noAccidentals = enabled(d);
                          SetDlgItemTextW(d, S::kBreakLeft, u"-5");
                          SetDlgItemTextW(d, S::kSymmetry, u"70.5");
                          // Checks the last button of the group and clears the other, which is why
                          // slurRaiseControlsFirst ends false.
                          CheckRadioButton(d, S::kRaiseControlsFirst, S::kRaiseEndsFirst, S::kRaiseEndsFirst);
                      }}}));
    EXPECT_EQ(clearance, u"8");
    EXPECT_EQ(symmetry, u"85") << "hundredths shown as the whole";
    EXPECT_EQ(percent, u"15");
    EXPECT_EQ(endLift, u"24");
    EXPECT_TRUE(all.obstacle && all.staffLines && all.accidentals && all.breaks);
    EXPECT_TRUE(noStaffLines.obstacle);
    EXPECT_FALSE(noStaffLines.staffLines);
    EXPECT_FALSE(noCollisions.obstacle);
    EXPECT_FALSE(noCollisions.staffLines);
    EXPECT_TRUE(noCollisions.accidentals) << "the accidentals have their own switch";
    EXPECT_FALSE(noAccidentals.accidentals);
    EXPECT_TRUE(noAccidentals.breaks) << "the system-break offsets do not depend on the avoidance";
    EXPECT_FALSE(o.slurAvoidCollisionsDefault);
    EXPECT_FALSE(o.slurAvoidAccidentalsDefault);
    EXPECT_EQ(o.slurBreakLeftOffset, -5);
    EXPECT_EQ(o.slurSymmetry, 7050);
    EXPECT_EQ(o.slurEndLiftLimit, 1536) << "shown and read back unchanged";
    EXPECT_FALSE(o.slurRaiseControlsFirst);

    UndoStep();
    EXPECT_TRUE(o.slurAvoidCollisionsDefault);
    // The test never set this offset, so 0 is the value the document started with.
    EXPECT_EQ(o.slurBreakLeftOffset, 0);
    EXPECT_EQ(o.slurSymmetry, 8500);
}

// The slur dialog itself ends with OK, so its 40 is confirmed there. It must stay with the options
// dialog until that one is confirmed, and Cancel then leaves the 2 in place.
TEST_F(SmartShapeOptionsDialogTest, CancellingTheOptionsDropsWhatTheSlurDialogConfirmed) {
    GetDocOptions().slurBreakRightOffset = 2;
    EXPECT_FALSE(Run(IDCANCEL, [](HWND dialog) { Click(dialog, I::kSlursButton); },
                     {{static_cast<int>(SlurOptions::kTemplate),
                       [](HWND d) { SetDlgItemTextW(d, SlurOptions::kBreakRight, u"40"); }}}));
    EXPECT_EQ(GetDocOptions().slurBreakRightOffset, 2);
}

TEST_F(SmartShapeOptionsDialogTest, TheBendAmountsWordAndFontsFollowTheirSwitches) {
    namespace B = BendOptions;
    DOCOPTIONBLOCK& o = GetDocOptions();
    o.showBendText = true;
    o.bendFullStepText = true;
    // Each flag starts as the opposite of what is expected below, so a script that never ran
    // cannot pass.
    bool wordWithText = false, wordFontWithWord = false, wordWithoutText = true, numbersWithoutText = true,
         wordFontWithoutWord = true, numbersWithoutWord = false;
    std::u16string numberFont;
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) { Click(dialog, I::kBendsButton); },
                    {{static_cast<int>(B::kTemplate), [&](HWND d) {
                          wordWithText = IsDlgItemEnabled(d, B::kFullStepText);
                          wordFontWithWord = IsDlgItemEnabled(d, B::kFullStepFontButton);
                          numberFont = Text(d, B::kNumberFont);
                          Toggle(d, B::kShowText);
                          wordWithoutText = IsDlgItemEnabled(d, B::kFullStepText);
                          numbersWithoutText = IsDlgItemEnabled(d, B::kNumberFontButton);
                          // The text goes back on before the word goes off, so the last two reads
                          // depend on the word's switch alone: its font button is disabled while
                          // the one for the numbers stays enabled.
                          Toggle(d, B::kShowText);
                          Toggle(d, B::kFullStepText);
                          wordFontWithoutWord = IsDlgItemEnabled(d, B::kFullStepFontButton);
                          numbersWithoutWord = IsDlgItemEnabled(d, B::kNumberFontButton);
                      }}}));
    EXPECT_TRUE(wordWithText);
    EXPECT_TRUE(wordFontWithWord);
    EXPECT_FALSE(numberFont.empty()) << "the font of the whole numbers is described";
    EXPECT_FALSE(wordWithoutText);
    EXPECT_FALSE(numbersWithoutText);
    EXPECT_FALSE(wordFontWithoutWord);
    EXPECT_TRUE(numbersWithoutWord);
    EXPECT_TRUE(o.showBendText);
    EXPECT_FALSE(o.bendFullStepText);
}

} // namespace

// The two functions split the characters between them: each one listed maps to a choice in at most
// one, and 0 means no choice. The en dash checks that only the plain hyphen gives choice 2.
TEST(SmartShapeOptionItems, SymbolCharactersMapToTheirChoicesAndAnyOtherToNone) {
    const struct {
        char32_t character;
        int a, b;
    } cases[] = {{U'*', 1, 0}, {U'-', 2, 0}, {U'0', 3, 0}, {U'3', 4, 0}, {U'7', 0, 1},     {U'8', 0, 2},
                 {U'9', 0, 3}, {U':', 0, 4}, {U'1', 0, 0}, {0, 0, 0},    {U'\u2013', 0, 0}};
    for (const auto& c : cases) {
        // Names the failing case by its code, so '7' is reported as 55.
        SCOPED_TRACE(static_cast<uint32_t>(c.character));
        EXPECT_EQ(MapSymbolCharA(c.character), c.a);
        EXPECT_EQ(MapSymbolCharB(c.character), c.b);
    }
}
