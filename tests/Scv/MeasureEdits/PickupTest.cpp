/*
 * Checks the pickup value, its effect on spacing and measure numbers, and the radio buttons and
 * dialogs that choose a duration. Setting a pickup clamps it, respaces measure 1 and moves the
 * start of the first measure-number region. The dialog tests call Answer before opening a dialog:
 * a robot then records what the dialog shows in the fixture's fields, presses the given buttons,
 * and the test compares those fields and the stored pickup.
 */
#include "Scv/MeasureEdits/Pickup.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MusicSpacing.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "support/Mensor/ScoreBuilder.h"

#include "CppUnitLiteFramework/Test.h"
#include "CppUnitLiteFramework/UnitTestRunner.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

class PickupTest : public DialogRobotTest<ScoreTest> {
protected:
    // The next dialog checks the radio (0: none) and gets the commands; what its radios showed is kept.
    void Answer(int check, std::vector<int> commands) {
        // The robot runs while the dialog is open and writes into this fixture, so the results are
        // there when the dialog function returns.
        WindowCore::SetDialogRobot([this, check, commands](HWND dialog, int templateId) {
            shownTemplate = templateId;
            for (int id : kRadios) {
                enabled[id] = IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
                // Assigned only when a radio is checked. A dialog with none checked leaves the
                // former value, so a test that opens several dialogs resets the field first.
                if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
                    checked = id;
            }
            // Done after the recording, so checked holds the dialog's own choice and not the one
            // made here.
            if (check != 0)
                CheckRadioButton(dialog, DurationDialog::kFirstPlain, DurationDialog::kLastDotted, check);
            // Posted and not sent: the commands wait in the queue for the dialog's message loop
            // and are handled in the order given, which lets IDCANCEL follow an IDOK that was
            // refused.
            for (int command : commands)
                PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(command), 0);
        });
    }
    static std::u16string LastStepCaption() {
        DocUndoInfo step;
        if (!step.LoadCurrentStep(true))
            return u"<none>";
        WCHAR caption[64] = {};
        step.GetCaption(caption, 64);
        return caption;
    }
    // Two runs of ids: 5 to 9 are the plain values from the half note down, and 13 to 17 the same
    // values dotted. The ids 10 to 12 between them are no duration radios.
    static constexpr int kRadios[] = {5, 6, 7, 8, 9, 13, 14, 15, 16, 17};
    static constexpr int kQuarterRadio = 6;
    static constexpr int kDottedHalfRadio = 13;
    static constexpr int kDottedQuarterRadio = 14;
    int shownTemplate = 0;
    int checked = 0;
    std::map<int, bool> enabled;
};

// The value is held between 0 and 0x7FFF: -1 is stored as 0 and 0x12345 as 0x7FFF.
TEST_F(PickupTest, ThePickupIsClampedAndMeasureOneRespacedWhenItChanges) {
    GetMusicSpacingOptions().useAllotmentTable = false;
    ScoreBuilder().Measures(2).Staff(1).Layer(1, 1, 0, {Note(HALF), Note(QUARTER), Note(QUARTER)});
    struct Case {
        int32_t value, stored;
    } cases[] = {{0, 0}, {HALF, HALF}, {-1, 0}, {0x12345, 0x7FFF}};
    for (const Case& c : cases) {
        SetPickupValue(c.value);
        EXPECT_EQ(GetPickupValueRaw(), c.stored) << c.value;
    }
    // In 4/4 a quarter pickup leaves the stretch from 4096 - 1024 = 3072 on. Of the half and two
    // quarters only the last quarter starts there, hence one beat chart column and one entry.
    SetPickupValue(QUARTER);
    BEATCHART column;
    ASSERT_TRUE(LoadBeatChartColumn(1, 1, column));
    EXPECT_EQ(column.position, WHOLE - QUARTER) << "measure 1 holds the last quarter only and is spaced as such";
    EXPECT_FALSE(LoadBeatChartColumn(1, 2, column));
    TGRAF pickup = LoadedLayer(1, 1, 0);
    EXPECT_EQ(pickup.GetEntryCount(), 1);
    EXPECT_GT(pickup.GetEntry(0)->elldur, 0) << "no music starts at or before the barline of a pickup";
    SetPickupValue(0);
    EXPECT_EQ(GetMeasureStartPos(1), 0);
}

// The program's own self-check of the pickup runs and passes, and leaves the pickup as it was.
TEST_F(PickupTest, TheSelfCheckOfThePickupPasses) {
    ScoreBuilder().Measures(2).Staff(1);
    // A value other than 0, so a self-check that ended by clearing the pickup would be noticed
    // below.
    SetPickupValue(QUARTER);
    ::Test* check = nullptr;
    // The registry is a linked list searched by name. The leading :: picks the CppUnitLite class,
    // because inside a gtest fixture plain Test means testing::Test.
    for (::Test* test = GetTestRegistry().head; test; test = test->GetNext())
        if (std::string(test->GetName().GetText()) == "GetSetPickupValueTest")
            check = test;
    ASSERT_NE(check, nullptr);
    TestResult result{kvLib::CharString()};
    // The flag is up only while the self-check runs, so the rest of the program behaves normally
    // again afterwards.
    SetUnitTestsRunning(true);
    check->Run(result);
    SetUnitTestsRunning(false);
    EXPECT_EQ(result.GetFailureCount(), 0);
    EXPECT_EQ(GetPickupValueRaw(), QUARTER);
}

TEST_F(PickupTest, DurationButtonsPickTheNearestValue) {
    DurationRadioGroup group;
    // The longest plain value is a half note, and each following button is worth half the one
    // before. The last argument allows the nearest value; with false, further down, a duration
    // needs an exact match, so 1000 gives 0 although a quarter is close.
    group.Init(nullptr, 0, HALF, 5, 9, 13, 17, true);
    struct Case {
        int32_t duration;
        int button;
    } cases[] = {{QUARTER + SIXTEENTH, 6},
                 {DOTTED_QUARTER + SIXTEENTH, 5},
                 {DOTTED_QUARTER, 14},
                 {QUARTER, 6},
                 {100, 9},
                 {0, 0}};
    // On a tie the plain value wins over the dotted one: 1280 lies 256 from both 1024 and 1536 and
    // gives button 6, and 1792 lies 256 from both 1536 and 2048 and gives button 5. A duration of
    // 100 is nearest to 128, the shortest plain value, while 0 checks nothing.
    for (const Case& c : cases)
        EXPECT_EQ(group.ButtonForDuration(c.duration), c.button) << c.duration;
    group.Init(nullptr, 0, HALF, 5, 9, 13, 17, false);
    EXPECT_EQ(group.ButtonForDuration(DOTTED_QUARTER), 14);
    EXPECT_EQ(group.ButtonForDuration(1000), 0);
    EXPECT_EQ(group.ButtonForDuration(EIGHTH), 7);
    EXPECT_EQ(group.DurationOfButton(15), DOTTED_EIGHTH);
    // Button 10 lies in the gap between the two runs and has no duration.
    EXPECT_EQ(group.DurationOfButton(10), 0);
}

// The first measure-number region starts at the first whole measure; the other regions, a time-code region
// among them, are written back as they were.
TEST_F(PickupTest, ThePickupMovesTheStartOfTheFirstMeasureNumberRegion) {
    ScoreBuilder().Measures(8).Staff(1);
    MeasNumbRegion first, timeCode;
    // The end is the measure after the last, so the first region covers 1 to 4 and the second 5 to
    // 8.
    first.startMeas = 1, first.endMeas = 5;
    timeCode.startMeas = 5, timeCode.endMeas = 9, timeCode.flag = MeasNumbRegion::kTimeCodeFlag;
    MeasNumbRegionListEditor stored(0, true);
    stored.AppendRegion(first);
    stored.AppendRegion(timeCode);
    stored.Save();
    // The rows alternate between a pickup and none, so in each row the start has to move from
    // where the previous one left it. The clamped values count: -1 becomes 0 and gives start 1.
    struct Case {
        int32_t pickup;
        int16_t start;
    } cases[] = {{QUARTER, 2}, {-1, 1}, {0x12345, 2}, {0, 1}};
    for (const Case& c : cases) {
        SetPickupValue(c.pickup);
        MeasNumbRegion region;
        ASSERT_TRUE(region.Load(0));
        EXPECT_EQ(region.startMeas, c.start) << c.pickup;
        EXPECT_EQ(region.endMeas, 5);
        ASSERT_TRUE(region.Load(1)) << "the time-code region is kept";
        EXPECT_EQ(region.startMeas, 5);
        EXPECT_EQ(region.flag, MeasNumbRegion::kTimeCodeFlag);
        // Saving the list again must not leave an additional region behind.
        EXPECT_FALSE(region.Load(2));
    }
}

class RecordingScoreManager : public ScoreManagerListener {
public:
    void OnDocumentChanged() override { ++changes; }
    int changes = 0;
};

// In 3/4 the dotted half is as long as the measure: its radio is disabled, every shorter one enabled. A new pickup
// is one undoable edit that redraws the view and tells the Score Manager; Cancel and the same value change nothing.
TEST_F(PickupTest, ThePickupDialogSetsAndRemovesThePickupAsOneEdit) {
    ScoreBuilder().Measures(2, 3).Staff(1);
    ScoreView view;
    SetCurrentViewState(&view);
    RecordingScoreManager manager;
    SetScoreManagerListener(&manager);

    Answer(kQuarterRadio, {IDOK});
    // Starts below Rebuild so that the request for a full redraw can be seen.
    view.redrawLevel = RedrawLevel::Replay;
    // The return value tells whether the score has a pickup afterwards, not whether OK was
    // pressed: Cancel below also returns true, since the quarter is still set.
    EXPECT_TRUE(RunPickupDialog(nullptr));
    EXPECT_EQ(shownTemplate, DurationDialog::kPickupTemplate);
    EXPECT_EQ(checked, 0) << "no pickup yet";
    for (int id : kRadios)
        EXPECT_EQ(enabled[id], id != kDottedHalfRadio) << id;
    EXPECT_EQ(GetPickupValueRaw(), QUARTER);
    EXPECT_EQ(LastStepCaption(), u"Set Pickup");
    EXPECT_EQ(view.redrawLevel, RedrawLevel::Rebuild);
    EXPECT_EQ(manager.changes, 1);

    // The step number and the listener's count are compared in the loop, so an edit that opens an
    // undo step without changing the value would be found as well.
    const uint32_t steps = GetLastUndoStepNumber();
    // Cancel first, then OK with the quarter still checked: neither may count as an edit.
    for (std::vector<int> commands : {std::vector<int>{IDCANCEL}, std::vector<int>{IDOK}}) {
        Answer(0, commands);
        EXPECT_TRUE(RunPickupDialog(nullptr));
        EXPECT_EQ(checked, kQuarterRadio) << "the current pickup is checked";
        EXPECT_EQ(GetPickupValueRaw(), QUARTER);
        EXPECT_EQ(GetLastUndoStepNumber(), steps) << "no edit for " << commands[0];
        EXPECT_EQ(manager.changes, 1);
    }

    Answer(0, {DurationDialog::kNoPickupButton, IDOK});
    EXPECT_FALSE(RunPickupDialog(nullptr));
    EXPECT_EQ(GetPickupValueRaw(), 0);
    EXPECT_EQ(LastStepCaption(), u"Remove Pickup");
    EXPECT_EQ(manager.changes, 2);
    // The view is a local of this test, so the program must stop pointing to it before it goes out
    // of scope.
    SetCurrentViewState(nullptr);
}

// A value as long as the measure is refused with the stop message and the dialog stays open.
TEST_F(PickupTest, ThePickupDialogRefusesAPickupAsLongAsTheMeasure) {
    ScoreBuilder().Measures(2, 3).Staff(1);
    // The radio is disabled in 3/4, but the robot checks it directly, so it is the test on OK that
    // has to refuse it. IDCANCEL then closes the dialog, which would otherwise go on waiting.
    Answer(kDottedHalfRadio, {IDOK, IDCANCEL});
    EXPECT_FALSE(RunPickupDialog(nullptr));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_NE(ui->messages[0].text.find(u"shorter than the measure"), std::u16string::npos);
    EXPECT_EQ(ui->messages[0].type & MB_ICONSTOP, MB_ICONSTOP);
    EXPECT_EQ(GetPickupValueRaw(), 0);
}

TEST_F(PickupTest, TheDurationDialogGivesTheCheckedValueOrZero) {
    ScoreBuilder().Measures(1).Staff(1);
    // The column shown is the radio the dialog checks for the given duration, and check is the one
    // the robot picks, with 0 for none. Cancel and an empty choice both give 0, so a caller cannot
    // tell them apart.
    struct Case {
        int32_t duration;
        int shown;
        int check;
        int command;
        int32_t result;
    } cases[] = {{DOTTED_QUARTER, kDottedQuarterRadio, 0, IDOK, DOTTED_QUARTER},
                 {QUARTER + SIXTEENTH, kQuarterRadio, 0, IDOK, QUARTER},
                 {QUARTER, kQuarterRadio, kDottedHalfRadio, IDOK, DOTTED_HALF},
                 {QUARTER, kQuarterRadio, kDottedHalfRadio, IDCANCEL, 0},
                 {0, 0, 0, IDOK, 0}};
    for (const Case& c : cases) {
        // Needed because the robot leaves this field alone when no radio is checked, as in the
        // last row.
        checked = 0;
        Answer(c.check, {c.command});
        EXPECT_EQ(RunDurationDialog(nullptr, c.duration), c.result) << c.duration << " " << c.command;
        EXPECT_EQ(shownTemplate, DurationDialog::kDurationTemplate);
        EXPECT_EQ(checked, c.shown) << c.duration;
    }
}

// A group tied to a number field: the field follows the radios and a typed value shorter than the measure checks
// its nearest radio.
TEST_F(PickupTest, DurationButtonsFollowTheirNumberField) {
    ScoreBuilder().Measures(2).Staff(1);
    constexpr int kField = 100;
    // A modeless dialog made from the real template, with a procedure that handles no commands.
    // Nothing reaches the group by itself, so the test calls its handlers directly.
    HWND dialog = CreateDialogParamW(
        ResourceLibraryHandle, MAKEINTRESOURCEW(DurationDialog::kDurationTemplate), nullptr,
        [](HWND, UINT m, WPARAM, LPARAM) -> intptr_t { return m == WM_INITDIALOG; }, 0);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 12, dialog,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kField)), nullptr, nullptr));
    DurationRadioGroup group;
    group.Init(dialog, kField, HALF, 5, 9, 13, 17, true);
    group.SetDuration(DOTTED_QUARTER);
    EXPECT_EQ(GetDlgItemInt(dialog, kField, nullptr, TRUE), 1536u);
    EXPECT_EQ(group.GetCheckedButton(), kDottedQuarterRadio);

    // Checking the radio does not inform the group, so the click is reported separately and the
    // group then reads its duration from the checked button.
    CheckRadioButton(dialog, 5, 17, 7);
    group.OnButtonClicked();
    EXPECT_EQ(group.GetDuration(), EIGHTH);

    // The rows build on one another: the first checks the quarter, the next two must leave it
    // checked, and 3000 then goes to the dotted half at 3072.
    struct Typed {
        int32_t value;
        int notification;
        int checked;
    } typed[] = {{1280, EN_CHANGE, kQuarterRadio},
                 {WHOLE, EN_CHANGE, kQuarterRadio}, // not shorter than the 4/4 measure
                 {DOTTED_HALF, 0, kQuarterRadio},   // not an edit change
                 {3000, EN_CHANGE, kDottedHalfRadio}};
    for (const Typed& t : typed) {
        SetDlgItemInt(dialog, kField, static_cast<UINT>(t.value), TRUE);
        group.OnFieldChanged(t.notification);
        EXPECT_EQ(group.GetCheckedButton(), t.checked) << t.value;
    }

    // The limit itself is excluded: the quarter is disabled, while the dotted eighth at 768 stays
    // enabled.
    group.EnableBelow(QUARTER);
    for (int id : kRadios)
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE, group.DurationOfButton(id) < QUARTER) << id;
    EXPECT_EQ(group.GetCheckedButton(), 0) << "the checked dotted half was disabled and unchecked";
    group.SetDuration(0);
    EXPECT_EQ(GetDlgItemInt(dialog, kField, nullptr, TRUE), 0u);
    DestroyWindow(dialog);
}
