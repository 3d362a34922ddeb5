#pragma once
// The staff attributes dialog: the check-box flags, hiding, font, alternate notation, note shapes and stem settings
// of one staff at a time, stepping to any other staff of the score without closing (each step saves the staff
// left); and the alternate-notation dialog it opens.

#include "Mensor/Graf/Drvr/Layout/Staves/AltNotation.h"
#include "Platform/Mfc/WinUser.h"

#include <cstdint>

namespace StaffAttributesDialog {
inline constexpr WORD kTemplate = 164;
inline constexpr int kStaffPopup = 3, kStaffSpin = 4, kAltActive = 5, kAltButton = 6, kShapeNotes = 7,
                     kShapeNotesButton = 8, kGroupBarlineBroken = 14, kFlag12 = 15, kShowsRests = 16, kPercussion = 17,
                     kHidden = 18, kHideModeCombo = 19, kInstFlag0 = 20, kOwnFont = 23, kFontButton = 24,
                     kAltSecond = 27, kShowsClefs = 28, kFlag9 = 29, kAltThird = 30, kShowsKeys = 31, kFlag10 = 33,
                     kShowsNames = 37, kStemSettings = 39, kStemButton = 40, kPercussionLayout = 41, kShowsTimes = 42;
// The items of the hide-mode combo.
inline constexpr UINT kHideModeList = 50189;
} // namespace StaffAttributesDialog

namespace AltNotationDialog {
inline constexpr WORD kTemplate = 165;
inline constexpr int kStyleCombo = 3, kLayerCombo = 4, kKeepStems = 5, kKeepDottedBeats = 6, kHideArticulations = 7,
                     kHideAttachments = 8, kHideMarkings = 9, kUndimLayer = 10, kShowOtherLayers = 11,
                     kHideOtherArticulations = 12, kHideOtherAttachments = 13, kHideOtherMarkings = 14,
                     kUndimOtherLayers = 15;
inline constexpr UINT kStyleList = 1094, kLayerList = 1095;
// The settings edited; true on OK with them changed.
bool Run(AltNotationSettings& settings, HWND owner);
} // namespace AltNotationDialog

// The percussion layouts of the MIDI set-up that the dialog's button opens on a percussion staff, as the set-up
// registers them at start-up (staffStyle false); the button does nothing while none is registered.
using StaffPercussionLayoutChooser = uint16_t (*)(HWND parent, int16_t staff, bool staffStyle);
void RegisterStaffPercussionLayoutChooser(StaffPercussionLayoutChooser chooser);
// Registers the chooser where it is defined: `const StaffPercussionLayoutRegistration layouts(&Choose...);`.
struct StaffPercussionLayoutRegistration {
    explicit StaffPercussionLayoutRegistration(StaffPercussionLayoutChooser chooser) {
        RegisterStaffPercussionLayoutChooser(chooser);
    }
};

// Runs the dialog on the staff in the 1-based slot of the score's list; true when a save committed a change or the
// note shapes were confirmed. secondFlag is always set false.
bool OpenStaffAttributesDialog(HWND owner, int slot, bool* secondFlag);
