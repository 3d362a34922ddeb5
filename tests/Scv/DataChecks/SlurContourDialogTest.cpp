// The slur contour dialog: insets as percentages of the span, the editor's zoom and handle, the drag of the handle,
// and the dialog over the document's table: OK keeps the edits as one edit, Cancel puts the table back.

#include "Scv/DataChecks/SlurContourDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace Item = SlurContourDialog::Item;

TEST(SlurContour, InsetsArePercentagesOfTheSpanRoundedHalfAway) {
    // Insets count 2048 to the whole span, so 25 percent is 512, and 29.98 percent is 613.99,
    // which goes up to 614.
    EXPECT_EQ(SlurInsetFromPercent(25), 512);
    EXPECT_EQ(SlurInsetFromPercent(29.98), 614) << "613.99";
    // 409 / 2048 is 19.97 percent to two decimals, hence the tolerance of half a hundredth.
    EXPECT_NEAR(SlurInsetPercent(409), 19.97, 0.005);
}

TEST(SlurContour, TheEditorZoomsToTheDefaultCurveAndTheHandleFollowsTheDrag) {
    const SlurContourRow medium = kDefaultSlurContour[1];
    SlurEditorLayout layout = LayOutSlurEditor(medium, medium, 864, 240);
    // The zoom is worked out for the width and for the height, and the smaller one is taken so
    // that the curve fits both ways.
    EXPECT_FLOAT_EQ(layout.zoom, 200) << "the smaller of 263 and 200";
    EXPECT_EQ(layout.right - layout.left, medium.span);
    EXPECT_EQ(layout.handleX, layout.left + 72) << "a quarter of the span";
    EXPECT_EQ(layout.handleY, layout.y + medium.height);
    EXPECT_FLOAT_EQ(LayOutSlurEditor({0, 0, 0}, {0, 0, 0}, 864, 240).zoom, 100) << "no default span or height";
    EXPECT_FLOAT_EQ(LayOutSlurEditor(medium, {1, 0, 1}, 8640, 2400).zoom, 400) << "never above 400";

    SlurContourRow row = medium;
    // Dragging to the left end gives inset 0, and the distance from the layout's base line becomes
    // the height.
    DragSlurHandle(layout, layout.left, layout.y + 30, row);
    EXPECT_EQ(row.inset, 0);
    EXPECT_EQ(row.height, 30);
    // The right end is the other limit: the inset is then the whole span, 2048.
    DragSlurHandle(layout, layout.right, layout.y, row);
    EXPECT_EQ(row.inset, 2048);
}

class SlurContourDialogTest : public MvpuTest<ProgramDialogTest<ScoreTest>> {
protected:
    void SetUp() override {
        MvpuTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        // The option records as the options stand, so that only the dialog's edit is recorded.
        SaveDocumentOptions();
    }
    // Opens the dialog, lets the test act on it and then presses the button. The button is posted,
    // so it is handled only after the edits have been made. The result tells whether the dialog
    // was left with OK.
    bool Run(int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, SlurContourDialog::kTemplate);
            act(dialog);
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunSlurContourDialog(nullptr);
    }
    static void Type(HWND dialog, int item, const char16_t* text) {
        // Setting the text does not make the field lose the focus, so that notification is sent by
        // hand to have the dialog take the value over.
        SetDlgItemTextW(dialog, item, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, EN_KILLFOCUS), 0);
    }
    static void Kind(HWND dialog, int kind) {
        // Likewise a selection made by message sends no change notification. Without the second
        // message the dialog would go on editing the kind shown before.
        SendDlgItemMessageW(dialog, Item::Kind, CB_SETCURSEL, WPARAM(kind), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Kind, CBN_SELCHANGE), 0);
    }
};

TEST_F(SlurContourDialogTest, OkKeepsTheEditedKindsAsOneEditAndCancelPutsTheTableBack) {
    const uint32_t steps = GetLastUndoStepNumber();
    const SlurContourRow longBefore = GetSlurContourRow(2);
    // This run also prepares the next one: it leaves kind 2 as the kind last shown, although its
    // edits are dropped.
    EXPECT_FALSE(Run(IDCANCEL, [](HWND dialog) {
        Kind(dialog, 2);
        Type(dialog, Item::Height, u"100");
        Type(dialog, Item::Inset, u"50");
    }));
    EXPECT_EQ(GetSlurContourRow(2).height, longBefore.height);
    EXPECT_EQ(GetSlurContourRow(2).inset, longBefore.inset);
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "Cancel leaves no step";

    EXPECT_TRUE(Run(IDOK, [](HWND dialog) {
        WCHAR text[32] = {};
        GetDlgItemTextW(dialog, Item::Inset, text, 32);
        // The inset shown is the stored one and not the 50 typed before Cancel.
        EXPECT_EQ(std::u16string(text), u"20.02") << "the long kind, remembered from the last opening";
        Type(dialog, Item::Height, u"100");
        Kind(dialog, 0);
        // Two kinds are changed in this run, yet the step number below goes up by one only.
        Type(dialog, Item::Inset, u"25");
    }));
    EXPECT_EQ(GetSlurContourRow(2).height, 100);
    EXPECT_EQ(GetSlurContourRow(0).inset, 512);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrentStep(true));
    EXPECT_EQ(step.header.type, LibraryString::SlurContourCaption);
}

TEST_F(SlurContourDialogTest, ResetGivesTheKindItsDefault) {
    EXPECT_TRUE(Run(IDOK, [](HWND dialog) {
        Kind(dialog, 1);
        // The height is first moved away from its default, so that the check can only pass if
        // Reset has put it back.
        Type(dialog, Item::Height, u"7");
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Reset, BN_CLICKED), 0);
    }));
    EXPECT_EQ(GetSlurContourRow(1).height, kDefaultSlurContour[1].height);
}

} // namespace
