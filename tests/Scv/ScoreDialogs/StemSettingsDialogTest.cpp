// The stem settings of a staff: the direction, the switches and the six stem offsets move between the staff spec
// and the dialog; another unit shows the offsets again without changing them, and a typed offset is read in the
// unit shown.

#include "Scv/ScoreDialogs/Staves/StemSettingsDialog.h"

#include "Dialogs/ProgramDialogTest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "support/CleanState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Drives the stem settings dialog through a robot: Run hangs a callback on WindowCore, which gets
// the open dialog, acts on its controls and then posts the button. The first test needs no window
// and checks Load and Store alone; the others compare the staff spec with what it held before Run.
// The measurement unit is a program-wide variable, so the unit test sets it first and checks at
// the end that the dialog left it alone.
class StemSettingsDialogTest : public ProgramDialogTest<CleanStateTest> {
protected:
    static std::u16string Text(HWND dialog, int item) { return DialogItemText(dialog, item, 64); }
    // Setting a check, a text or a combo selection from code sends the parent no click, focus or
    // selection message, so it is sent here by hand. SendMessageW returns only after the dialog
    // has handled it, so the next line can read the result.
    static void Notify(HWND dialog, int item, WORD code) {
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
    }
    // Runs the dialog on the staff's settings, the robot acting on it before the button.
    bool Run(StaffSpec& spec, int button, std::function<void(HWND)> act) {
        WindowCore::SetDialogRobot([&](HWND dialog, int templateId) {
            EXPECT_EQ(templateId, static_cast<int>(StemSettings::kTemplate));
            act(dialog);
            // Posted, not sent, so that the dialog's own message loop handles the button after the
            // robot has returned.
            PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
        return RunStemSettingsDialog(spec);
    }
};

TEST_F(StemSettingsDialogTest, TheSettingsMoveBetweenTheStaffSpecAndTheValues) {
    const struct {
        uint16_t bits;
        int mode;
    } modes[] = {{0x0000, 1}, {0x0040, 2}, {0x0020, 3}};
    for (const auto& m : modes) {
        StaffSpec spec;
        spec.moreFlags = static_cast<uint16_t>(0x2003 | m.bits | StaffMoreFlag::ShowsStems | StaffMoreFlag::BeamsFlat);
        spec.horzStemOffUp = 1;
        spec.vertStemEndOffDown = -640;
        StemSettingsValues values;
        values.Load(spec);
        EXPECT_EQ(values.mode, m.mode);
        EXPECT_TRUE(values.showStems);
        EXPECT_TRUE(values.flat);
        EXPECT_FALSE(values.absoluteStart);
        EXPECT_FALSE(values.fixedEnds);
        EXPECT_EQ(values.distances[0], 1);
        EXPECT_EQ(values.distances[5], -640);
        StaffSpec copy;
        // The copy starts with the absolute-start switch on while the loaded values have it off.
        // Store must therefore clear bits as well as set them, and still keep the 0x2003 that the
        // values do not hold.
        copy.moreFlags = 0x2003 | StaffMoreFlag::StemStartsAbsolute;
        values.Store(copy);
        EXPECT_EQ(copy.moreFlags, spec.moreFlags) << "the other bits kept, the stem bits as loaded";
        EXPECT_EQ(copy.vertStemEndOffDown, -640);
    }
}

TEST_F(StemSettingsDialogTest, AnotherUnitShowsTheOffsetsAgainWithoutChangingThem) {
    CurrentMeasurementUnit = MeasurementUnit::Inches;
    StaffSpec spec;
    spec.moreFlags = 0x0040;
    // An inch is 288 * 64 units, as the centimetre check below implies, so 24 * 64 is 1/12 inch or
    // about 0.21 centimetres.
    spec.horzStemOffUp = 24 * 64;
    spec.vertStemStartOffUp = 12 * 64;
    std::u16string inches, centimetres;
    bool startsOffered = true, startsOfferedAfter = false;
    EXPECT_TRUE(Run(spec, IDOK, [&](HWND dialog) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, StemSettings::kUpDirection), BST_CHECKED);
        inches = Text(dialog, StemSettings::kDistanceItems[0]);
        SendDlgItemMessageW(dialog, StemSettings::kUnitPopup, CB_SETCURSEL, MeasurementUnit::Centimetres - 1, 0);
        Notify(dialog, StemSettings::kUnitPopup, CBN_SELCHANGE);
        centimetres = Text(dialog, StemSettings::kDistanceItems[0]);
        startsOffered = IsWindowEnabled(GetDlgItem(dialog, StemSettings::kDistanceItems[2])) != FALSE;
        CheckDlgButton(dialog, StemSettings::kFlatBox, BST_CHECKED);
        Notify(dialog, StemSettings::kFlatBox, BN_CLICKED);
        startsOfferedAfter = IsWindowEnabled(GetDlgItem(dialog, StemSettings::kDistanceItems[2])) != FALSE;
        // One centimetre typed for the stem end of stems down.
        SetDlgItemTextW(dialog, StemSettings::kDistanceItems[5], u"1");
        // Losing the focus makes the dialog read the text in the unit now shown: 1 becomes 288 *
        // 64 / 2.54, about 7257 units, where in inches it would be 18432.
        Notify(dialog, StemSettings::kDistanceItems[5], EN_KILLFOCUS);
        // No click follows this change, so the direction has to come from the state of the buttons
        // when OK is handled.
        CheckRadioButton(dialog, StemSettings::kDefaultDirection, StemSettings::kUpDirection,
                         StemSettings::kDownDirection);
    }));
    EXPECT_NE(inches, centimetres);
    EXPECT_FALSE(startsOffered) << "the stem starts wait for their switch";
    EXPECT_TRUE(startsOfferedAfter);
    EXPECT_EQ(spec.horzStemOffUp, 24 * 64) << "a unit shows the offsets, it does not change them";
    EXPECT_EQ(spec.vertStemStartOffUp, 12 * 64);
    EXPECT_NEAR(spec.vertStemEndOffDown, 288 * 64 / 2.54, 64) << "one centimetre";
    EXPECT_EQ(spec.moreFlags & StaffMoreFlag::StemDirectionMask, 0x0020) << "the third direction";
    EXPECT_TRUE(spec.moreFlags & StaffMoreFlag::BeamsFlat);
    EXPECT_EQ(CurrentMeasurementUnit, MeasurementUnit::Inches) << "the program's unit stays";
}

TEST_F(StemSettingsDialogTest, CancelLeavesTheStaffSpecAsItWas) {
    StaffSpec spec;
    spec.moreFlags = 0x0400;
    EXPECT_FALSE(Run(spec, IDCANCEL, [](HWND dialog) {
        CheckDlgButton(dialog, StemSettings::kShowStems, BST_UNCHECKED);
        // The 3 is followed by a lost focus, so Cancel has to discard an edit already announced to
        // the dialog, not just text left in the field.
        SetDlgItemTextW(dialog, StemSettings::kDistanceItems[0], u"3");
        Notify(dialog, StemSettings::kDistanceItems[0], EN_KILLFOCUS);
    }));
    EXPECT_EQ(spec.moreFlags, 0x0400);
    EXPECT_EQ(spec.horzStemOffUp, 0);
}

} // namespace
