// The resize dialogs: the percentage is brought into 10-999, a range is checked against the document's last system
// or page (a wrong one beeps and keeps the dialog open with the focus on the field at fault), the system dialog shows
// the resulting staff size and reads the staff height in the unit chosen, and Cancel leaves every value as it was.

#include "Scv/Resize/ResizeDialogs.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/AfxWin.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "support/CleanState.h"
#include "support/RecordingUiService.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// SetUp stores this many systems and as many pages, so it is the last valid number for both and
// the value an open-ended range comes back with.
constexpr int16_t kSystems = 8;

// Each test installs a robot, calls one of the Run functions, which returns once the dialog is
// closed, and then checks the variables it passed by reference. Checks that need the live window
// have to be made inside the robot.
class ResizeDialogsTest : public ProgramDialogTest<CleanStateTest> {
protected:
    void SetUp() override {
        ProgramDialogTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no dialog is opened
        // without a document and its records.
        ASSERT_GT(CreateDocumentSlot(), 0);
        // Records are numbered from 1 without gaps. The dialogs check their ranges against the
        // last one, so a different count here changes the expected ends.
        for (int16_t n = 1; n <= kSystems; ++n) {
            StaffSystemSpec system;
            system.ssysPercent = 100;
            ASSERT_TRUE(system.Save(n));
            PageSpec page;
            page.percent = 100;
            ASSERT_TRUE(page.Save(n));
        }
    }
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    // Sets the text and reports the change to the dialog as typing would. The notification is
    // sent, not posted, so the dialog has dealt with it when this returns and the next line can
    // read fields that depend on it.
    static void Type(HWND dialog, int item, const char16_t* text) {
        SetDlgItemTextW(dialog, item, text);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    // The state is set before the notification, as with a real automatic button, whose handler
    // finds the new state already there. This only switches a button on; tests clear one with
    // CheckDlgButton and BST_UNCHECKED.
    static void Click(HWND dialog, int item) {
        CheckDlgButton(dialog, item, BST_CHECKED);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    // The robot acts on the dialog, then presses the button.
    static void Robot(WORD expected, std::function<void(HWND)> act, int button = IDOK) {
        // The function and the button are captured by value because the robot runs after this
        // helper has returned. What the test's own lambda captures by reference must still live
        // until the dialog has closed.
        WindowCore::SetDialogRobot([expected, act, button](HWND dialog, int templateId) {
            // Makes sure that the Run function opened the expected template, since the dialogs
            // share ids such as kPercent and the wrong one could otherwise pass unnoticed.
            EXPECT_EQ(templateId, expected);
            act(dialog);
            // Posted so that the button is handled only after the actions above are finished and
            // the dialog's loop is running.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
};

TEST_F(ResizeDialogsTest, ThePercentageIsBroughtIntoItsRange) {
    // The limits are checked first on the bare function, then through the dialog, where the text
    // has to be turned into a number as well.
    EXPECT_EQ(ClampResizePercent(5), 10);
    EXPECT_EQ(ClampResizePercent(1200), 999);
    // 10 and 999 are the limits themselves and pass unchanged. Empty text and a negative number
    // end at the lower limit, so neither keeps the dialog open.
    const struct {
        const char16_t* typed;
        int16_t percent;
    } cases[] = {{u"5", 10}, {u"10", 10}, {u"80", 80}, {u"999", 999}, {u"1200", 999}, {u"", 10}, {u"-40", 10}};
    for (const auto& c : cases) {
        Robot(ResizeDialogId::kStaffDialog, [&](HWND dialog) { Type(dialog, ResizeDialogId::kPercent, c.typed); });
        // The range goes in as 2 to 2 but comes back as 2 to 8, because the robot leaves the range
        // fields alone and the dialog's initial choice applies.
        int16_t percent = 100, from = 2, to = 2;
        EXPECT_TRUE(RunResizeStaffDialog(nullptr, percent, from, to));
        // Copying the characters one by one into a narrow string is enough for the failure
        // message, as the typed texts are plain ASCII.
        EXPECT_EQ(percent, c.percent) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        EXPECT_EQ(from, 2);
        EXPECT_EQ(to, kSystems) << "the dialog opens with the range to the end";
    }
}

TEST_F(ResizeDialogsTest, ARangeIsCheckedAgainstTheLastItem) {
    // Small distinct ids make the focus result readable: 3 is the from field, 4 the to field and 5
    // the from field of the range to the end. A valid range gives 0.
    const ResizeRangeItems items{1, 2, 3, 4, 5};
    // The end is settled before the order is tested. With 9 to 0 the end becomes 8, and 9 lies
    // beyond it; as that end was not typed, the from field gets the focus. With 6 to 4 the typed
    // end stands and is itself at fault.
    const struct {
        bool fromTo;
        uint32_t from, to, endFrom;
        bool valid;
        int32_t first, last;
        int focus;
    } cases[] = {
        {true, 3, 0, 0, true, 3, 8, 0},          // pages 3 to 0 of eight: to the last
        {true, 3, 20, 0, true, 3, 8, 0},         // beyond the last: the last
        {true, 2, 5, 0, true, 2, 5, 0},          // as typed
        {true, 0, 5, 0, false, 0, 5, 3},         // no from
        {true, 6, 4, 0, false, 6, 4, 4},         // to before from: the to field
        {true, 9, 0, 0, false, 9, 8, 3},         // to replaced and before from: the from field
        {true, 70000, 0, 0, false, 65535, 8, 3}, // typed values stop at 65535
        {false, 0, 0, 4, true, 4, 8, 0},         // to the end
        {false, 0, 0, 0, false, 0, 8, 5},        // to the end without a from
        {false, 0, 0, 9, false, 9, 8, 5},        // to the end from beyond the last
    };
    for (const auto& c : cases) {
        // The last item is passed as a number, so this check needs neither a dialog nor the stored
        // records.
        const ResizeRangeCheck check = CheckResizeRange(items, c.fromTo, c.from, c.to, c.endFrom, 8);
        const std::string name = std::to_string(c.from) + "-" + std::to_string(c.to) + "/" + std::to_string(c.endFrom);
        EXPECT_EQ(check.valid, c.valid) << name;
        EXPECT_EQ(check.from, c.first) << name;
        EXPECT_EQ(check.to, c.last) << name;
        EXPECT_EQ(check.focusItem, c.focus) << name;
    }
}

TEST_F(ResizeDialogsTest, AWrongRangeKeepsTheDialogOpenWithTheFocusOnTheField) {
    RecordingUiService& ui = ResetRecordingUiService();
    // Filled in while the dialog is open and checked after it has closed. The two handles are then
    // compared only as values, since their windows no longer exist.
    bool openAfterOk = false;
    HWND focused = nullptr, toField = nullptr;
    Robot(ResizeDialogId::kSystemDialog, [&](HWND dialog) {
        // Typing into a range field chooses its range.
        Type(dialog, ResizeDialogId::kSystemFrom, u"6");
        Type(dialog, ResizeDialogId::kSystemTo, u"4");
        // The dialog was opened with the range to the end, and no radio button has been clicked:
        // typing alone has switched the choice.
        EXPECT_EQ(IsDlgButtonChecked(dialog, ResizeDialogId::kSystemFromTo), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, ResizeDialogId::kSystemToEnd), BST_UNCHECKED);
        // Sent, not posted, so that the refusal of 6 to 4 is complete when the call returns and
        // the next line can tell whether the dialog survived it.
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        openAfterOk = IsWindow(dialog) && IsWindowVisible(dialog);
        // The focus moves by a posted message.
        for (MSG msg; PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);)
            DispatchMessageW(&msg);
        // Must come after the message loop above; before it the posted focus change has not been
        // carried out.
        focused = GetFocus();
        toField = GetDlgItem(dialog, ResizeDialogId::kSystemTo);
        // Puts the range right, 6 to 7, so that the OK posted by the helper closes the dialog.
        // With the wrong range still there the Run function would not return.
        Type(dialog, ResizeDialogId::kSystemTo, u"7");
    });
    int16_t percent = 100, from = 1, to = 1;
    int32_t height = kStandardStaffHeight64;
    bool option1 = true, option2 = false, defaults = false, throughEnd = true;
    // The count before the dialog is the base for the comparison, so the test asks for at least
    // one new beep and not for an exact number.
    const size_t beeps = ui.beeps.size();
    EXPECT_TRUE(RunResizeSystemDialog(nullptr, percent, height, from, to, option1, option2, defaults, throughEnd));
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(focused, toField);
    EXPECT_GT(ui.beeps.size(), beeps) << "the wrong range beeps";
    EXPECT_EQ(from, 6);
    EXPECT_EQ(to, 7);
    EXPECT_FALSE(throughEnd);
}

TEST_F(ResizeDialogsTest, TheSystemDialogShowsTheResultingStaffSizeAndReadsTheHeightInItsUnit) {
    // A program-wide setting that gives the unit the dialog starts with. It is checked again at
    // the end, as the unit picked in the dialog must not reach it.
    CurrentMeasurementUnit = MeasurementUnit::Mvpu;
    std::u16string atStart, atHalf, atHalfHeight;
    Robot(ResizeDialogId::kSystemDialog, [&](HWND dialog) {
        atStart = Text(dialog, ResizeDialogId::kSystemResult);
        // Halves only the percentage; the height is still the standard one, so the result goes
        // from 100 % to 50 %.
        Type(dialog, ResizeDialogId::kPercent, u"50");
        atHalf = Text(dialog, ResizeDialogId::kSystemResult);
        // The height in spaces (24 MVPU each): two spaces make 48 MVPU, half the standard height.
        SendDlgItemMessageW(dialog, ResizeDialogId::kSystemUnit, CB_SETCURSEL, MeasurementUnit::Spaces - 1, 0);
        // Selecting a list entry by message raises no CBN_SELCHANGE, so it is sent here. The
        // entry's position is one less than the unit's value because list positions start at 0.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(ResizeDialogId::kSystemUnit, CBN_SELCHANGE), 0);
        // The height is converted, not reread in the new unit: the standard 96 MVPU divided by 24
        // gives 4 spaces.
        EXPECT_EQ(Text(dialog, ResizeDialogId::kSystemHeight), u"4");
        Type(dialog, ResizeDialogId::kSystemHeight, u"2");
        // Both reductions multiply: 50 % of a staff at 48 of 96 MVPU gives 25 %.
        atHalfHeight = Text(dialog, ResizeDialogId::kSystemResult);
        // The second option goes through its click handler, while the two boxes after it are only
        // set, so the dialog has to read their state when OK is pressed.
        Click(dialog, ResizeDialogId::kSystemOption2);
        CheckDlgButton(dialog, ResizeDialogId::kSystemOption1, BST_UNCHECKED);
        CheckDlgButton(dialog, ResizeDialogId::kSystemUpdatesDefaults, BST_CHECKED);
    });
    int16_t percent = 100, from = 2, to = 2;
    int32_t height = kStandardStaffHeight64;
    // Each of the four flags goes in with the opposite of the value expected back, so a flag the
    // dialog failed to write would show.
    bool option1 = true, option2 = false, defaults = false, throughEnd = false;
    EXPECT_TRUE(RunResizeSystemDialog(nullptr, percent, height, from, to, option1, option2, defaults, throughEnd));
    EXPECT_EQ(atStart, u"100 %");
    EXPECT_EQ(atHalf, u"50 %");
    EXPECT_EQ(atHalfHeight, u"25 %");
    EXPECT_EQ(percent, 50);
    EXPECT_EQ(height, kStandardStaffHeight64 / 2);
    EXPECT_FALSE(option1);
    EXPECT_TRUE(option2);
    EXPECT_TRUE(defaults);
    EXPECT_TRUE(throughEnd) << "the dialog opens with the range to the end";
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, kSystems);
    EXPECT_EQ(CurrentMeasurementUnit, MeasurementUnit::Mvpu) << "the program's unit stays";
}

TEST_F(ResizeDialogsTest, ThePageDialogTellsTheRangeChosenAndCancelChangesNothing) {
    Robot(ResizeDialogId::kPageDialog, [&](HWND dialog) {
        // The page dialog also opens with the range to the end, so only that range's own field can
        // be edited. The click on the other radio button swaps the two.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, ResizeDialogId::kPageFrom)));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, ResizeDialogId::kPageEndFrom)));
        Click(dialog, ResizeDialogId::kPageFromTo);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, ResizeDialogId::kPageFrom)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, ResizeDialogId::kPageEndFrom)));
        Type(dialog, ResizeDialogId::kPercent, u"80");
        Type(dialog, ResizeDialogId::kPageFrom, u"3");
        Type(dialog, ResizeDialogId::kPageTo, u"0");
        CheckDlgButton(dialog, ResizeDialogId::kPageKeepsSize, BST_UNCHECKED);
    });
    int16_t percent = 100, from = 1, to = 1;
    // Goes in as 0 and comes back as 1 for the from-to choice, which the caller thus learns apart
    // from the page numbers.
    int rangeRadio = 0;
    bool throughEnd = true, keepsSize = true, defaults = false;
    EXPECT_TRUE(RunResizePageDialog(nullptr, percent, from, to, rangeRadio, throughEnd, keepsSize, defaults));
    EXPECT_EQ(percent, 80);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, kSystems) << "pages 3 to 0 of eight: to the last page";
    EXPECT_EQ(rangeRadio, 1);
    EXPECT_FALSE(throughEnd);
    EXPECT_FALSE(keepsSize);

    // A new percentage is typed before Cancel, so the test would catch a dialog that writes its
    // results while the user is still typing.
    Robot(
        ResizeDialogId::kPageDialog, [&](HWND dialog) { Type(dialog, ResizeDialogId::kPercent, u"50"); }, IDCANCEL);
    // 70 is neither the 50 typed nor a limit of the range, and 2 to 2 is not the range to the end,
    // so a value written by mistake cannot look like the old one.
    int16_t kept = 70, keptFrom = 2, keptTo = 2;
    EXPECT_FALSE(RunResizePageDialog(nullptr, kept, keptFrom, keptTo, rangeRadio, throughEnd, keepsSize, defaults));
    EXPECT_EQ(kept, 70);
    EXPECT_EQ(keptFrom, 2);
    EXPECT_EQ(keptTo, 2);
}

} // namespace

// The dialogs of one percentage: either template shows the given percentage and hands back the one typed, brought
// into 10-999; Cancel leaves it as it was.
TEST_F(ResizeDialogsTest, ThePercentDialogsHandBackTheTypedPercentage) {
    // Both templates have the percentage under the same control id, so one robot serves either and
    // only the template passed in differs.
    for (WORD templateId : {ResizeDialogId::kPercentDialog, ResizeDialogId::kOtherPercentDialog}) {
        std::u16string shown;
        Robot(templateId, [&](HWND dialog) {
            shown = Text(dialog, ResizeDialogId::kPercent);
            Type(dialog, ResizeDialogId::kPercent, u"1200");
        });
        // The variable runs through three dialogs: 85 is shown first, 1200 turns it into 999, 5
        // turns that into 10, and the cancelled 50 must leave the 10.
        int16_t percent = 85;
        EXPECT_TRUE(RunResizePercentDialog(nullptr, percent, templateId));
        EXPECT_EQ(shown, u"85");
        EXPECT_EQ(percent, 999);
        Robot(templateId, [&](HWND dialog) { Type(dialog, ResizeDialogId::kPercent, u"5"); });
        EXPECT_TRUE(RunResizePercentDialog(nullptr, percent, templateId));
        EXPECT_EQ(percent, 10);
        Robot(
            templateId, [&](HWND dialog) { Type(dialog, ResizeDialogId::kPercent, u"50"); }, IDCANCEL);
        EXPECT_FALSE(RunResizePercentDialog(nullptr, percent, templateId));
        EXPECT_EQ(percent, 10);
    }
}
