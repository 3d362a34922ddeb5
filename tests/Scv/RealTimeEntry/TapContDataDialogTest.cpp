// The continuous-data dialog of real-time entry: what its switches leave open, the controller numbers and their
// named popups kept in step, and what OK writes into the program's filter (numbers past the controllers' range
// unused, each number once, packed at the front).

#include "Tools/ToolTestHost.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/RealTimeEntry/TapContDataDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tap_cont_data_dialog_test {

namespace tcd = TapContData;

// The cases work on the program's one filter, so it is reset to its default both before and after
// each of them. The dialog runs modally, and a robot installed by Run acts in place of the user.
class TapContDataDialogTest : public ToolWindowTest {
protected:
    void SetUp() override {
        ToolWindowTest::SetUp();
        // The dialog's template is looked up in the resource library, so this module must be set
        // before a case runs the dialog; TearDown takes it away again.
        CDialog::SetTemplateModule(ResourceLibraryHandle);
        GetContinuousDataFilter() = ContinuousDataFilter{};
    }
    void TearDown() override {
        WindowCore::SetDialogRobot(nullptr);
        CDialog::SetTemplateModule(nullptr);
        GetContinuousDataFilter() = ContinuousDataFilter{};
        ToolWindowTest::TearDown();
    }
    // Runs the dialog: the script acts on it, then the button ends it.
    bool Run(const std::function<void(HWND)>& script, int button) {
        // The lambda holds the script and the button by reference. That works because the modal
        // dialog ends before Run returns, and TearDown removes the robot.
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, tcd::kTemplate);
            script(dialog);
            // Posted and not sent, so the button is handled by the dialog's own message loop after
            // the robot has returned.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
            // A second way out: if the first button leaves the dialog open, this Cancel ends it
            // and Run returns false, where the test would otherwise hang.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        return RunTapContDataDialog(nullptr);
    }
    // CheckDlgButton changes the box without notifying the dialog, so the click message is sent by
    // hand. Being sent, it has been handled when this returns, and the caller can read the new
    // state at once.
    static void Click(HWND dialog, int id, bool on) {
        CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static std::string Text(HWND dialog, int id) {
        char text[64] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
};

TEST_F(TapContDataDialogTest, TheSwitchesOpenTheKindsTheChoiceOfControllersAndTheNumbers) {
    // Record, controllers, only these: the items open (kinds and Listen, the two radios, a number and its popup).
    struct Case {
        bool record, controllers, onlyThese;
        bool kinds, radios, numbers;
    } cases[] = {
        {false, true, true, false, false, false},
        {true, false, true, true, false, false},
        {true, true, false, true, true, false},
        {true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        std::vector<bool> open;
        // Each run ends with Cancel and its result is not needed: the filter stays at its default,
        // so every row starts from the same dialog.
        Run(
            [&](HWND dialog) {
                Click(dialog, tcd::kRecord, c.record);
                Click(dialog, tcd::kControllers, c.controllers);
                // The radio pair is set first so that one of the two is checked; the click after
                // it delivers the notification that makes the dialog react.
                CheckRadioButton(dialog, tcd::kAll, tcd::kOnlyThese, c.onlyThese ? tcd::kOnlyThese : tcd::kAll);
                Click(dialog, c.onlyThese ? tcd::kOnlyThese : tcd::kAll, true);
                // The last of the four slots stands for the number fields and their popups.
                open = {Enabled(dialog, tcd::kRecord),          Enabled(dialog, tcd::kPressure),
                        Enabled(dialog, tcd::kListen),          Enabled(dialog, tcd::kAll),
                        Enabled(dialog, tcd::kFirstNumber + 3), Enabled(dialog, tcd::kFirstPopup + 3)};
            },
            IDCANCEL);
        // The leading true is the Record box, which stays open in every row. Pressure and Listen
        // share one column, as do the number and its popup. In the second row controllers are off,
        // so radios and numbers stay closed even though "only these" is chosen.
        EXPECT_EQ(open, (std::vector<bool>{true, c.kinds, c.kinds, c.radios, c.numbers, c.numbers}))
            << c.record << c.controllers << c.onlyThese;
    }
}

TEST_F(TapContDataDialogTest, ANumberAndItsNamedPopupFollowEachOther) {
    std::string named, numbered, cleared;
    // Starts at -1 so that the 0 expected below can only come from the dialog.
    int unnamed = -1;
    Run(
        [&](HWND dialog) {
            // Setting an edit field's text raises its change notification by itself. Setting a
            // popup's selection from code does not, which is why CBN_SELCHANGE is sent by hand
            // below.
            SetDlgItemTextA(dialog, tcd::kFirstNumber, "64");
            named = Text(dialog, tcd::kFirstPopup);
            SetDlgComboSelection(dialog, tcd::kFirstPopup + 1, 8); // controller 7
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(tcd::kFirstPopup + 1, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, tcd::kFirstPopup + 1)));
            numbered = Text(dialog, tcd::kFirstNumber + 1);
            SetDlgItemTextA(dialog, tcd::kFirstNumber + 1, "300");
            unnamed = GetDlgComboSelection(dialog, tcd::kFirstPopup + 1);
        },
        IDCANCEL);
    EXPECT_EQ(named, "Sustain pedal");
    EXPECT_EQ(numbered, "7");
    EXPECT_EQ(unnamed, 0) << "a number past the controllers names none";
}

TEST_F(TapContDataDialogTest, OkKeepsEachControllerOnceAtTheFrontAndNumbersPastTheRangeUnused) {
    struct Case {
        const char* fields[4];
        // In the first row 300 and 200 lie past 127 and are dropped, so 7 moves from the third
        // slot to the first. In the second, the repeated 11 and the blank go and 64 moves up to
        // the second slot.
        std::vector<int> kept;
    } cases[] = {
        {{"300", "200", "7", ""}, {7}},
        {{"11", "11", "", "64"}, {11, 64}},
        {{"", "10", "", ""}, {10}},
        {{"0", "127", "128", "65535"}, {0, 127}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(
            [&](HWND dialog) {
                Click(dialog, tcd::kRecord, true);
                Click(dialog, tcd::kControllers, true);
                CheckRadioButton(dialog, tcd::kAll, tcd::kOnlyThese, tcd::kOnlyThese);
                // All four fields are written, blanks included, because the dialog opens with the
                // numbers the previous row's OK stored.
                for (int slot = 0; slot < 4; ++slot)
                    SetDlgItemTextA(dialog, tcd::kFirstNumber + slot, c.fields[slot]);
            },
            IDOK));
        const ContinuousDataFilter& filter = GetContinuousDataFilter();
        EXPECT_TRUE(filter.IsEnabled());
        // 0xB0 is the MIDI status of control changes, the kind that the Controllers box switches.
        EXPECT_TRUE(filter.IsTypeOn(0xB0));
        EXPECT_FALSE(filter.AllControllers());
        std::vector<int> kept;
        for (int slot = 0; slot < ContinuousDataFilter::kSlots; ++slot)
            if (filter.GetController(slot) != ContinuousDataFilter::kEmpty)
                kept.push_back(filter.GetController(slot));
        EXPECT_EQ(kept, c.kept) << c.fields[0] << " " << c.fields[1];
        // The list above skips empty slots and would not show a gap. With the slots after the kept
        // ones all empty, the kept numbers must be packed at the front.
        for (size_t slot = c.kept.size(); slot < ContinuousDataFilter::kSlots; ++slot)
            EXPECT_EQ(filter.GetController(static_cast<int>(slot)), ContinuousDataFilter::kEmpty);
    }
}

TEST_F(TapContDataDialogTest, TheDialogShowsTheProgramsFilterAndCancelKeepsIt) {
    ContinuousDataFilter& filter = GetContinuousDataFilter();
    filter.SetEnabled(true);
    filter.SetTypeOn(0xE0, true);
    // One stored controller is enough for the dialog to open with "only these" chosen.
    filter.SetController(0, 10);
    std::string number, name;
    bool wheel = false, onlyThese = false;
    EXPECT_FALSE(Run(
        [&](HWND dialog) {
            number = Text(dialog, tcd::kFirstNumber);
            name = Text(dialog, tcd::kFirstPopup);
            wheel = IsDlgButtonChecked(dialog, tcd::kPitchWheel) == BST_CHECKED;
            onlyThese = IsDlgButtonChecked(dialog, tcd::kOnlyThese) == BST_CHECKED;
            // Record is switched off in the dialog before Cancel, so the last check can tell a
            // discarded change from no change.
            Click(dialog, tcd::kRecord, false);
        },
        IDCANCEL));
    EXPECT_EQ(number, "10");
    EXPECT_EQ(name, "Pan");
    EXPECT_TRUE(wheel);
    EXPECT_TRUE(onlyThese);
    EXPECT_TRUE(GetContinuousDataFilter().IsEnabled());
}

} // namespace tap_cont_data_dialog_test
