// The tie contour dialog: the record it edits from the document's tie options and back, the shared height of the
// short, medium and long ties, percentages of the span, spans that must grow, and the document command: OK keeps
// the edits as one edit that undo takes back, Cancel changes nothing.

#include "Scv/DataChecks/TieContourDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/TieOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace tie_contour_dialog_test {

namespace Item = TieContourDialog::Item;

// Writing the left height through entry 1 reaches entries 0 to 2 and leaves their right heights at
// the default 8. Writing the right height through entry 3 changes that entry alone.
TEST(TieContourRecord, AHeightOfTheShortMediumOrLongTiesIsTheirsAllTheBreaksIsItsOwn) {
    TieContourRecord r = DefaultTieContour();
    WriteTieContourHeight(r, 1, true, 20);
    WriteTieContourHeight(r, 3, false, 30);
    for (int k = 0; k < 3; ++k) {
        // The unary plus gives EXPECT_EQ a plain value in place of a reference to the record's own
        // field.
        EXPECT_EQ(+r.entries[k].leftHeight, 20) << "entry " << k;
        EXPECT_EQ(+r.entries[k].rightHeight, 8) << "entry " << k;
    }
    EXPECT_EQ(+r.entries[3].leftHeight, 8);
    EXPECT_EQ(+r.entries[3].rightHeight, 30);
}

TEST(TieContourRecord, TheSpansMustNotGetSmaller) {
    struct Case {
        int16_t shortSpan, mediumSpan, longSpan;
        bool ascend;
    };
    // Equal spans pass, as 300, 300, 300 shows. The two refused cases break the order in different
    // places: 300 to 200 between short and medium, 600 to 576 between medium and long.
    for (const Case& c : {Case{174, 288, 576, true}, Case{300, 300, 300, true}, Case{300, 200, 576, false},
                          Case{174, 600, 576, false}}) {
        TieContourRecord r = DefaultTieContour();
        r.entries[0].span = c.shortSpan;
        r.entries[1].span = c.mediumSpan;
        r.entries[2].span = c.longSpan;
        EXPECT_EQ(TieSpansAscend(r), c.ascend) << c.shortSpan << " " << c.mediumSpan << " " << c.longSpan;
    }
}

// Each test drives the real dialog through Edit and then reads the document's tie options. With
// the units this fixture sets, what is typed is the number stored: 900 in the long span field
// becomes a span of 900.
class TieContourDialogTest : public MvpuTest<ProgramDialogTest<ScoreTest>> {
protected:
    void SetUp() override {
        MvpuTest::SetUp();
        ScoreBuilder().Measures(1).Staff(1);
        // The option records as the options stand, so that only the dialog's edit is recorded.
        SaveDocumentOptions();
    }
    // The command's dialog: act, then the button (an OK that is refused, then Cancel); true when the command kept
    // an edit.
    bool Edit(int button, std::function<void(HWND)> act, bool refused = false) {
        // The robot holds references to the parameters of Edit, so it may run only until Edit
        // returns; each later call to Edit installs its own.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, TieContourDialog::kTemplate);
            act(dialog);
            // Posted messages wait until the robot has returned, so everything act typed is in the
            // fields when the button arrives. The Cancel for a refused OK is queued behind it and
            // closes the dialog that the refusal left open; without it the command would not
            // return.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
            if (refused)
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        return EditTieContour(nullptr);
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 32); }
    // Setting the selection of a combo box by message does not notify its dialog, so the change
    // notification is sent by hand; without it the fields would still show the entry chosen
    // before.
    static void Entry(HWND dialog, int entry) {
        SendDlgItemMessageW(dialog, Item::Entry, CB_SETCURSEL, WPARAM(entry), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::Entry, CBN_SELCHANGE), 0);
    }
    // Sends the notification of a click and nothing more; the check mark of a box does not change,
    // so a test that needs another state sets it first.
    static void Click(HWND dialog, int item) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), 0); }
    static bool Enabled(HWND dialog, int item) { return IsWindowEnabled(GetDlgItem(dialog, item)) != 0; }
    static bool Shown(HWND dialog, int item) { return IsWindowVisible(GetDlgItem(dialog, item)) != 0; }
};

TEST_F(TieContourDialogTest, TheRecordComesFromTheTieOptionsAndGoesBackUnchanged) {
    TieContourRecord r;
    LoadTieContourRecord(r);
    // Entry 1 of the record is the medium contour. What the options call first is the left side in
    // the record, and their distance is its inset.
    const TieContourDef medium = TieOptions::Contour(kTieContourMedium);
    EXPECT_EQ(+r.entries[1].span, medium.span);
    EXPECT_EQ(+r.entries[1].leftFraction, medium.firstFraction);
    EXPECT_EQ(+r.entries[1].leftInset, medium.firstDistance);
    EXPECT_EQ(+r.entries[1].leftHeight, medium.firstHeight);
    EXPECT_EQ(+r.pointMode, TieOptions::Word(TieOpt::FractionInsets));
    EXPECT_EQ(+r.firstDistance, TieOptions::Word(TieOpt::FirstThickness));
    // The record is a copy: the new clearance shows in styleValue only after loading again.
    TieOptions::SetWord(TieOpt::LineClearance, 11);
    LoadTieContourRecord(r);
    EXPECT_EQ(+r.styleValue, 11);
    // Entry 3 is the contour for system breaks and its right inset the options' second distance;
    // radioOption 0 switches Interpolate off. Both changes must arrive in the options on storing.
    r.entries[3].rightInset = 40;
    r.radioOption = 0;
    StoreTieContourRecord(r);
    EXPECT_EQ(TieOptions::Contour(kTieContourSystemBreak).secondDistance, 40);
    EXPECT_FALSE(TieOptions::Flag(TieOpt::Interpolate));
    TieContourRecord back;
    LoadTieContourRecord(back);
    // Comparing all the bytes also covers the fields that have no expectation of their own above.
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST_F(TieContourDialogTest, OkKeepsTheEditsAsOneStepThatUndoTakesBackAndCancelChangesNothing) {
    // The step number is the measure for both halves of the test: Cancel must leave it as it is,
    // and OK must raise it by one however many fields were edited.
    const uint32_t steps = GetLastUndoStepNumber();
    const TieContourDef longBefore = TieOptions::Contour(kTieContourLong);
    const TieContourDef mediumBefore = TieOptions::Contour(kTieContourMedium);
    EXPECT_FALSE(Edit(IDCANCEL, [](HWND dialog) { SetDlgItemTextW(dialog, Item::LongSpan, u"900"); }));
    EXPECT_EQ(TieOptions::Contour(kTieContourLong).span, longBefore.span);
    EXPECT_EQ(GetLastUndoStepNumber(), steps) << "Cancel leaves no step";

    EXPECT_TRUE(Edit(IDOK, [](HWND dialog) {
        // 409 / 2048 is 0.19971, shown as 19.97 percent. Typing 20 later asks for 409.6 parts,
        // which is stored as 410, so the shown text and the stored fraction are both rounded.
        EXPECT_EQ(Text(dialog, Item::LeftPercent), u"19.97") << "409 of 2048";
        Entry(dialog, 1);
        SetDlgItemTextW(dialog, Item::LeftHeight, u"20");
        SetDlgItemTextW(dialog, Item::LeftPercent, u"20");
        SetDlgItemTextW(dialog, Item::LongSpan, u"900");
    }));
    EXPECT_EQ(TieOptions::Contour(kTieContourMedium).firstFraction, 410) << "409.6 rounded";
    // The height was typed while the medium entry was shown, and still the short and long ties
    // must have it too; the contour for system breaks keeps its own.
    for (int k : {kTieContourShort, kTieContourMedium, kTieContourLong})
        EXPECT_EQ(TieOptions::Contour(k).firstHeight, 20) << "entry " << k;
    EXPECT_NE(TieOptions::Contour(kTieContourSystemBreak).firstHeight, 20);
    EXPECT_EQ(TieOptions::Contour(kTieContourLong).span, 900);
    EXPECT_EQ(GetLastUndoStepNumber(), steps + 1);
    // The recorded step carries the string id of the dialog's caption as its type, which is how
    // the edit is known in the undo records.
    DocUndoInfo step;
    ASSERT_TRUE(step.LoadCurrentStep(true));
    EXPECT_EQ(step.header.type, LibraryString::TieContourCaption);
    UndoStep();
    // One undo must bring back all three edited values, since they were recorded as a single step.
    EXPECT_EQ(TieOptions::Contour(kTieContourLong).span, longBefore.span);
    EXPECT_EQ(TieOptions::Contour(kTieContourMedium).firstHeight, mediumBefore.firstHeight);
    EXPECT_EQ(TieOptions::Contour(kTieContourMedium).firstFraction, mediumBefore.firstFraction);
}

TEST_F(TieContourDialogTest, AnUntouchedHeightIsNotSharedOutAndTheEntryShownIsRemembered) {
    const TieContourDef longBefore = TieOptions::Contour(kTieContourLong);
    EXPECT_TRUE(Edit(IDOK, [](HWND dialog) {
        // Choosing entry 2 leaves the entry shown before it. The height field was not touched, so
        // leaving that entry must not copy its height to the long ties.
        Entry(dialog, 2);
        SetDlgItemTextW(dialog, Item::RightInset, u"44");
    }));
    EXPECT_EQ(TieOptions::Contour(kTieContourLong).firstHeight, longBefore.firstHeight);
    EXPECT_EQ(TieOptions::Contour(kTieContourLong).secondDistance, 44);
    // A second dialog, opened by a new command, starts at the entry the first one ended with, so
    // the choice outlives the dialog.
    EXPECT_TRUE(Edit(IDOK, [](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageW(dialog, Item::Entry, CB_GETCURSEL, 0, 0), 2) << "the long ties, shown last";
    }));
}

TEST_F(TieContourDialogTest, SpansThatGetSmallerRefuseOkWithTheirMessage) {
    const TieContourDef shortBefore = TieOptions::Contour(kTieContourShort);
    // 300 for the short ties against 200 for the medium ones breaks the order. The last argument
    // makes Edit cancel after the refusal, which is why the result is false and the short span
    // keeps its old value.
    EXPECT_FALSE(Edit(
        IDOK,
        [](HWND dialog) {
            SetDlgItemTextW(dialog, Item::ShortSpan, u"300");
            SetDlgItemTextW(dialog, Item::MediumSpan, u"200");
            SetDlgItemTextW(dialog, Item::LongSpan, u"576");
        },
        true));
    ASSERT_EQ(ui->messages.size(), 1u);
    // The message is searched for the string and not compared with it, so further text around it
    // does no harm.
    EXPECT_NE(ui->messages[0].text.find(LoadWideString(LibraryString::TieSpanOrderMessage)), std::u16string::npos);
    EXPECT_EQ(TieOptions::Contour(kTieContourShort).span, shortBefore.span);
}

TEST_F(TieContourDialogTest, TheChecksRadiosAndFocusPicturesFollowTheChoices) {
    EXPECT_FALSE(Edit(IDCANCEL, [](HWND dialog) {
        EXPECT_TRUE(Shown(dialog, Item::Picture));
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::RightInset, EN_SETFOCUS), 0);
        // Relies on the picture items having consecutive numbers from Picture to
        // RightPointPicture. Exactly one of them may show, the one that belongs to the field with
        // the focus.
        for (int picture = Item::Picture; picture <= Item::RightPointPicture; ++picture)
            EXPECT_EQ(Shown(dialog, picture), picture == Item::RightInsetPicture) << "picture " << picture;
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Item::RightInset, EN_KILLFOCUS), 0);
        EXPECT_TRUE(Shown(dialog, Item::Picture));

        // The box is cleared first and the click notified afterwards, because the dialog reads the
        // state of the box when it hears of the click.
        CheckDlgButton(dialog, Item::AvoidLines, BST_UNCHECKED);
        Click(dialog, Item::AvoidLines);
        EXPECT_FALSE(Enabled(dialog, Item::Clearance));
        EXPECT_FALSE(Enabled(dialog, Item::InsideStaff));
        // The two ways of placing the points exclude each other: Distances opens the insets and
        // closes the percentages, Percentages does the reverse.
        Click(dialog, Item::Distances);
        EXPECT_TRUE(Enabled(dialog, Item::LeftInset));
        EXPECT_FALSE(Enabled(dialog, Item::LeftPercent));
        EXPECT_TRUE(Enabled(dialog, Item::LeftHeight)) << "heights serve both ways of placing the points";
        Click(dialog, Item::Percentages);
        EXPECT_FALSE(Enabled(dialog, Item::RightInset));
        EXPECT_TRUE(Enabled(dialog, Item::RightPercent));
    }));
}

TEST_F(TieContourDialogTest, DefaultGivesTheFactoryContour) {
    // Gives the medium contour values unlike the defaults, so the comparison of all entries fails
    // if Default leaves one of them in place.
    TieOptions::SetContour(kTieContourMedium, TieContourDef{100, 1, 2, 3, 4, 5, 6});
    EXPECT_TRUE(Edit(IDOK, [](HWND dialog) { Click(dialog, Item::Default); }));
    TieContourRecord r;
    LoadTieContourRecord(r);
    const TieContourRecord d = DefaultTieContour();
    EXPECT_EQ(std::memcmp(&r.entries, &d.entries, sizeof d.entries), 0);
    EXPECT_EQ(+r.curveStyle, TieContourRecord::kAvoidingStyle);
    EXPECT_EQ(+r.firstDistance, 6);
}

} // namespace tie_contour_dialog_test
