/*
 * Runs the synchronisation settings as a modal dialog around one PlaybackSyncChoice.
 * CurrentPlaybackSyncChoice fills it from the document's playback record and the program's tap
 * options, the dialog procedure shows it and overwrites it on OK, and ApplyPlaybackSyncChoice
 * stores it. Cancel leaves the choice alone and nothing is stored. The controls hold the working
 * state meanwhile, so the helpers read the buttons directly.
 */
#include "Scv/Win/Shell/PlaybackSyncDialog.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/SelectRegionDialog.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <iterator>

using namespace PlaybackSyncItem;

namespace {

// Filling the popup, finding a staff's slot and reading the popup must all use this same list,
// since a slot number has meaning only within it.
constexpr uint16_t kStaffList = 65400;
constexpr int32_t kOrdinaryStaves = 0;

// Searches the list's slots from 1 until SlotToInst gives 0 or less, which marks its end. In a
// list of staves 3, 5 and 8, staff 5 gives slot 2, while staff 4 gives 0 for not found.
int16_t SlotOfStaff(int16_t staff) {
    for (int16_t slot = 1;; ++slot) {
        const int16_t at = SlotToInst(kStaffList, slot, -1);
        if (at <= 0)
            return 0;
        if (at == staff)
            return slot;
    }
}

// The radio of each sync mode, from mode 1.
constexpr int kModeRadios[] = {kModeOne, kModeTwo, kModeThree, kModeFour};

// The table is needed because the ids do not follow the modes: mode 3 has id 6 and mode 4 has id
// 5. A mode outside 1 to 4, such as 0, shows as mode 1.
int RadioOfMode(int16_t mode) {
    return mode >= 1 && mode <= static_cast<int16_t>(std::size(kModeRadios)) ? kModeRadios[mode - 1] : kModeOne;
}

// The reverse of RadioOfMode: the table index plus one is the mode, and 1 is also the answer when
// no radio is checked.
int16_t CheckedMode(HWND dialog) {
    for (size_t i = 0; i < std::size(kModeRadios); ++i)
        if (IsDlgButtonChecked(dialog, kModeRadios[i]) == BST_CHECKED)
            return static_cast<int16_t>(i + 1);
    return 1;
}

// The mode-2 options are open only while mode 2 is chosen.
void EnableModeOptions(HWND dialog) {
    const bool modeTwo = IsDlgButtonChecked(dialog, kModeTwo) == BST_CHECKED;
    SetDlgItemEnabled(dialog, kOptionHigh, modeTwo);
    SetDlgItemEnabled(dialog, kOptionLow, modeTwo);
}

void InitPlaybackSyncDialog(HWND dialog, const PlaybackSyncChoice& choice) {
    // The range ends at kModeThree because that is the highest id of the group (6), although not
    // the highest mode; ending at kModeFour would leave that radio out.
    CheckRadioButton(dialog, kModeOne, kModeThree, RadioOfMode(choice.syncMode));
    CheckDlgButton(dialog, kOptionHigh, choice.optionHigh ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kOptionLow, choice.optionLow ? BST_CHECKED : BST_UNCHECKED);
    FillStaffCombo(dialog, kTapStaffPopup, kStaffList, kOrdinaryStaves, SlotOfStaff(choice.tapSource));
    CheckRadioButton(dialog, kTapStaff, kTapKeysRadio, choice.tapSource == kNoTapSource ? kTapKeysRadio : kTapStaff);
    CheckRadioButton(dialog, kSpaceTaps, kNoSpaceTaps, choice.spaceTaps ? kSpaceTaps : kNoSpaceTaps);
    // This reads the mode radios, so it has to come after they are set.
    EnableModeOptions(dialog);
}

PlaybackSyncChoice ReadPlaybackSyncDialog(HWND dialog) {
    PlaybackSyncChoice choice;
    choice.syncMode = CheckedMode(dialog);
    choice.optionHigh = IsDlgButtonChecked(dialog, kOptionHigh) == BST_CHECKED;
    choice.optionLow = IsDlgButtonChecked(dialog, kOptionLow) == BST_CHECKED;
    const int16_t staff = GetComboStaff(dialog, kTapStaffPopup, kStaffList);
    // A staff counts only when its radio is checked and the popup gives a positive number;
    // otherwise no staff taps.
    choice.tapSource = IsDlgButtonChecked(dialog, kTapStaff) == BST_CHECKED && staff > 0 ? staff : kNoTapSource;
    choice.spaceTaps = IsDlgButtonChecked(dialog, kSpaceTaps) == BST_CHECKED;
    return choice;
}

// Returns 1 for a message it has dealt with and 0 for the rest; userData is the caller's choice,
// written only on OK.
int PlaybackSyncDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* choice = static_cast<PlaybackSyncChoice*>(userData);
    if (!choice)
        return 0;
    if (message == WM_INITDIALOG) {
        InitPlaybackSyncDialog(dialog, *choice);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    // Ids 3 to 8 take in the four mode radios and both options; OK (1) and Cancel (2) lie below
    // the range.
    if (id >= kModeOne && id <= kOptionLow) {
        EnableModeOptions(dialog);
        return 0;
    }
    if (id == IDOK) {
        *choice = ReadPlaybackSyncDialog(dialog);
        // The controls are read before this call, while the dialog still exists.
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (id == IDCANCEL) {
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return 0;
}

} // namespace

PlaybackSyncChoice CurrentPlaybackSyncChoice() {
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    PlaybackSyncChoice choice;
    choice.syncMode = settings.GetSyncMode();
    choice.optionHigh = settings.Has(PlaybackSettingFlag::kSyncOptionHigh);
    choice.optionLow = settings.Has(PlaybackSettingFlag::kSyncOptionLow);
    choice.tapSource = GetTapSourceOption();
    choice.spaceTaps = GetSpaceBarTapOption();
    return choice;
}

void ApplyPlaybackSyncChoice(const PlaybackSyncChoice& choice) {
    SaveDocumentOptions();
    PlaybackSettings settings;
    LoadPlaybackSettings(settings);
    PlaybackSettings changed = settings;
    changed.SetSyncMode(choice.syncMode);
    constexpr uint16_t options = PlaybackSettingFlag::kSyncOptionHigh | PlaybackSettingFlag::kSyncOptionLow;
    // Both option bits are cleared before the chosen ones are set, so an option switched off
    // really goes out while the record's other flags survive.
    changed.flags = static_cast<uint16_t>((changed.flags & ~options) |
                                          (choice.optionHigh ? PlaybackSettingFlag::kSyncOptionHigh : 0) |
                                          (choice.optionLow ? PlaybackSettingFlag::kSyncOptionLow : 0));
    // An unchanged record leaves no undo step.
    if (changed.flags != settings.flags) {
        // The edit object lasts until the closing brace, so the save below falls within its undo
        // step.
        KeptEdit edit(LibraryString::PlaybackSettingsCaption);
        SavePlaybackSettings(changed);
    }
    // The tap options belong to the program and not to the record, so they are stored even when
    // the record is unchanged and stay outside the undo step.
    SetTapSourceOption(choice.tapSource);
    SetSpaceBarTapOption(choice.spaceTaps);
    SaveDocumentOptions();
}

bool OpenPlaybackSettingsDialog(HWND parent) {
    PlaybackSyncChoice choice = CurrentPlaybackSyncChoice();
    // The modal call returns only after the dialog has closed, so a pointer to the local choice is
    // enough.
    if (!RunModalDialogBool(kTemplate, PlaybackSyncDialogProc, parent, &choice, ResourceLibraryHandle))
        return false;
    ApplyPlaybackSyncChoice(choice);
    return true;
}
