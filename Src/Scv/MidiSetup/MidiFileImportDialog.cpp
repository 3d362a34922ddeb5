/*
 * Runs the MIDI import options dialog on a working copy of the program's choices. The copy is
 * filled from the stored options, Init shows it in the controls, Command keeps dependent controls
 * in step while the user works, and Read takes the controls back and stores everything at once.
 * Read can refuse, for a missing quantum or a cancelled file choice, and has then stored nothing.
 * Lists and radio groups are mapped by position, so the order of the control ids, resource lists
 * and constant tables must agree.
 */
#include "Scv/MidiSetup/MidiFileImportDialog.h"

#include "Mensor/Edit/Entr/TimeSig.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/FileChoosers.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Midi/MidiImportOptionValues.h"
#include "Scv/Midi/MidiStaffSetup.h"
#include "Scv/MidiSetup/QuantizeOptions.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// The quarter's position in the beat unit list, which lists kMidiFixedBeatUnits in order.
constexpr int kQuarterUnitPosition = 2;

// Ties a check box to its flag through a pointer to member, so Init and Read walk one table and
// cannot disagree about which box belongs to which option.
struct CheckedOption {
    int item;
    bool MidiImportOptions::*option;
};
constexpr CheckedOption kChecks[] = {
    {MidiImportDialogIds::kTempoChanges, &MidiImportOptions::importTempoChanges},
    {MidiImportDialogIds::kContinuousData, &MidiImportOptions::importContinuousData},
    {MidiImportDialogIds::kMarkers, &MidiImportOptions::importMarkers},
    {MidiImportDialogIds::kInstruments, &MidiImportOptions::setInstruments},
    {MidiImportDialogIds::kInstrumentNames, &MidiImportOptions::namesFromInstruments},
    {MidiImportDialogIds::kPercussion, &MidiImportOptions::percussionDetection},
};

// The radio groups: a click on one button clears the others of its group.
struct RadioGroup {
    // Both ends belong to the group, and the ids between them must be its buttons and nothing
    // else.
    int first, last;
};
constexpr RadioGroup kRadioGroups[] = {{MidiImportDialogIds::kFirstKeyMode, MidiImportDialogIds::kFixedKeyMode},
                                       {MidiImportDialogIds::kTimeFromFile, MidiImportDialogIds::kFixedTime},
                                       {MidiImportDialogIds::kByTrack, MidiImportDialogIds::kFromSetupFile}};

// Positions count from 1: the unit at index 0 of the table gives 1, the one at index 3 gives 4. A
// duration that is not in the table shows as the quarter.
int BeatUnitPosition(int16_t duration) {
    const auto* found = std::find(std::begin(kMidiFixedBeatUnits), std::end(kMidiFixedBeatUnits), duration);
    return found == std::end(kMidiFixedBeatUnits) ? kQuarterUnitPosition
                                                  : static_cast<int>(found - std::begin(kMidiFixedBeatUnits)) + 1;
}

// The track set-up mode of the chosen staves button.
int16_t SetupModeOfItem(int item) {
    // The default covers the by-track button and also the 0 that GetCheckedRadioButton returns
    // when no button of the group is checked.
    switch (item) {
    case MidiImportDialogIds::kByChannel:
        return 1;
    case MidiImportDialogIds::kAskSetup:
        return kMidiDialogSetupMode;
    case MidiImportDialogIds::kFromSetupFile:
        return kMidiSetupFileMode;
    default:
        return 0;
    }
}

// The inverse of SetupModeOfItem for the buttons; a mode that no other case names is shown as the
// track set-up dialog's.
int SetupItemOfMode(int32_t mode) {
    switch (mode) {
    case 0:
        return MidiImportDialogIds::kByTrack;
    case 1:
        return MidiImportDialogIds::kByChannel;
    case kMidiSetupFileMode:
        return MidiImportDialogIds::kFromSetupFile;
    default:
        return MidiImportDialogIds::kAskSetup;
    }
}

// The dialog's state while it is open. The options and the set-up file are copies, so cancelling
// the dialog leaves the program's own untouched.
struct MidiFileImportEdit {
    MidiImportOptions options = GetMidiImportOptions();
    QuantizeOptions quantize;
    MENSORFILE setupFile = GetMidiImportSetupFile();

    void ShowSetupFile(HWND dialog) const {
        SetDlgItemTextW(dialog, MidiImportDialogIds::kSetupFileName, FindFileName(setupFile.path));
    }

    // The track set-up file the staves come from; false when the user chose none.
    bool ChooseSetupFile(HWND dialog) {
        // Chosen into a local first, so that a cancelled choice keeps the file picked earlier.
        MENSORFILE chosen;
        if (!ChooseFileToOpen(dialog, chosen, DialogKind::OpenTrackSetup, 0))
            return false;
        setupFile = chosen;
        ShowSetupFile(dialog);
        // Picking a file implies taking the staves from it, so its button is checked whichever one
        // was checked before.
        CheckRadioButton(dialog, MidiImportDialogIds::kByTrack, MidiImportDialogIds::kFromSetupFile,
                         MidiImportDialogIds::kFromSetupFile);
        return true;
    }

    void Init(HWND dialog) {
        LoadQuantizeOptions(quantize);
        // A stored key mode that is not in kAll falls back to the first button of the group.
        const auto* mode = std::find(std::begin(MidiKeyMode::kAll), std::end(MidiKeyMode::kAll), options.keyMode);
        const int keyItem = MidiImportDialogIds::kFirstKeyMode +
                            static_cast<int>(mode == std::end(MidiKeyMode::kAll) ? 0 : mode - MidiKeyMode::kAll);
        CheckRadioButton(dialog, MidiImportDialogIds::kFirstKeyMode, MidiImportDialogIds::kFixedKeyMode, keyItem);
        FillComboFromResource(dialog, MidiImportDialogIds::kFixedKey, MidiImportDialogIds::kKeyList);
        // The low byte of the fixed key is a signed count of sharps, flats being negative: 0xFD
        // reads as -3, three flats. The clamp keeps the selection below inside the list, where the
        // flattest key has position 1.
        const int sharps =
            std::clamp<int>(static_cast<int8_t>(options.fixedKey & 0xFF), kMidiFlattestFixedKey, kMidiSharpestFixedKey);
        SetDlgComboSelection(dialog, MidiImportDialogIds::kFixedKey, sharps - kMidiFlattestFixedKey + 1);

        CheckRadioButton(dialog, MidiImportDialogIds::kTimeFromFile, MidiImportDialogIds::kFixedTime,
                         options.timeMode == MidiTimeMode::kFixed ? MidiImportDialogIds::kFixedTime
                                                                  : MidiImportDialogIds::kTimeFromFile);
        // A beat count of zero or less is not offered to the user; the plain count stands in for
        // it.
        SetDlgItemShort(dialog, MidiImportDialogIds::kFixedBeats,
                        options.fixedTimeSignature.beats > 0 ? options.fixedTimeSignature.beats : TimeSig::kPlainBeats);
        FillComboFromResource(dialog, MidiImportDialogIds::kFixedBeatUnit, MidiImportDialogIds::kBeatUnitList);
        SetDlgComboSelection(dialog, MidiImportDialogIds::kFixedBeatUnit,
                             BeatUnitPosition(options.fixedTimeSignature.beatDuration));

        CheckRadioButton(dialog, MidiImportDialogIds::kByTrack, MidiImportDialogIds::kFromSetupFile,
                         SetupItemOfMode(GetMidiImportTrackMode(0)));
        ShowSetupFile(dialog);
        for (const CheckedOption& check : kChecks)
            CheckDlgButton(dialog, check.item, options.*check.option ? BST_CHECKED : BST_UNCHECKED);

        FillComboFromResource(dialog, SmallestNotePopup::kPopup, MidiImportDialogIds::kSmallestNoteList);
        ShowSmallestNote(dialog, quantize.quantum, true);
    }

    // The value of the popup, or the number typed when it shows another value.
    static int32_t ChosenQuantum(HWND dialog) {
        // A popup value of 0 means that the entry stands for no note value of its own.
        const int32_t value = SmallestNoteValue(GetDlgComboSelection(dialog, SmallestNotePopup::kPopup));
        return value != 0 ? value : GetDlgItemLong(dialog, SmallestNotePopup::kNumber);
    }

    bool Read(HWND dialog) {
        // Tested before anything else is read, so a refused quantum leaves even the working copy
        // as it was.
        const int32_t quantum = ChosenQuantum(dialog);
        if (quantum < kLeastQuantum) {
            AlertBox(dialog, MB_ICONEXCLAMATION | MB_OK, LibraryString::QuantumMissingAlert);
            return false;
        }
        // The button's distance from the first one indexes kAll: button 22 takes entry 2. With no
        // button checked the result is 0, which is below the first id, and the key comes from the
        // file.
        const int keyItem =
            GetCheckedRadioButton(dialog, MidiImportDialogIds::kFirstKeyMode, MidiImportDialogIds::kFixedKeyMode);
        options.keyMode = keyItem >= MidiImportDialogIds::kFirstKeyMode
                              ? MidiKeyMode::kAll[keyItem - MidiImportDialogIds::kFirstKeyMode]
                              : MidiKeyMode::kFromFile;
        // Undoes the mapping of Init: position 1 is the flattest key. A position of 0 is clamped
        // to that key as well.
        const int keyPosition = GetDlgComboSelection(dialog, MidiImportDialogIds::kFixedKey);
        const int sharps =
            std::clamp(keyPosition - 1 + kMidiFlattestFixedKey, kMidiFlattestFixedKey, kMidiSharpestFixedKey);
        // Going through eight bits leaves the high byte zero: -3 is stored as 0x00FD, not as
        // 0xFFFD.
        options.fixedKey = static_cast<uint16_t>(static_cast<uint8_t>(static_cast<int8_t>(sharps)));

        options.timeMode = IsDlgButtonChecked(dialog, MidiImportDialogIds::kFixedTime) == BST_CHECKED
                               ? MidiTimeMode::kFixed
                               : MidiTimeMode::kFromFile;
        options.fixedTimeSignature.beats =
            std::clamp<int16_t>(GetDlgItemShort(dialog, MidiImportDialogIds::kFixedBeats), 1, kMidiMostFixedBeats);
        // Clamped to the table's positions because the next line indexes with it, less one.
        const int unit = std::clamp(GetDlgComboSelection(dialog, MidiImportDialogIds::kFixedBeatUnit), 1,
                                    int(std::size(kMidiFixedBeatUnits)));
        options.fixedTimeSignature.beatDuration = kMidiFixedBeatUnits[unit - 1];

        const int16_t setupMode = SetupModeOfItem(
            GetCheckedRadioButton(dialog, MidiImportDialogIds::kByTrack, MidiImportDialogIds::kFromSetupFile));
        // The file is asked for only when none has been picked yet. Cancelling returns before
        // anything is stored, and the next OK reads all the controls again.
        if (setupMode == kMidiSetupFileMode && setupFile.path[0] == 0 && !ChooseSetupFile(dialog))
            return false;
        options.trackSetupMode = setupMode;
        for (const CheckedOption& check : kChecks)
            options.*check.option = IsDlgButtonChecked(dialog, check.item) == BST_CHECKED;

        // Nothing below can refuse any more, so the options, the set-up file and the quantum are
        // stored together. The other quantise settings go back as they were last loaded.
        GetMidiImportOptions() = options;
        SetMidiImportSetupFile(setupFile);
        quantize.quantum = quantum;
        StoreQuantizeSettings(quantize);
        return true;
    }

    // Returns 1 for a notification handled here and 0 for one left to the caller.
    int Command(HWND dialog, int id, int code) {
        if (id == MidiImportDialogIds::kChooseSetupFile && code == BN_CLICKED) {
            ChooseSetupFile(dialog);
            return 1;
        }
        if (id == MidiImportDialogIds::kQuantization) {
            // The settings dialog stores what it confirms: the popup shows its value.
            if (RunQuantizationDialog(dialog)) {
                LoadQuantizeOptions(quantize);
                ShowSmallestNote(dialog, quantize.quantum, true);
            }
            return 1;
        }
        // A click on 31, for example, falls in the group 30 to 31 and clears 30. Only a click that
        // left its button checked counts.
        for (const RadioGroup& group : kRadioGroups)
            if (code == BN_CLICKED && id >= group.first && id <= group.last &&
                IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
                CheckRadioButton(dialog, group.first, group.last, id);
                return 1;
            }
        if (id == SmallestNotePopup::kPopup && code == CBN_SELCHANGE) {
            const int32_t value = SmallestNoteValue(GetDlgComboSelection(dialog, SmallestNotePopup::kPopup));
            // Writing the number makes the edit control send EN_CHANGE, so the branch below runs
            // as well. For an entry without a value the number stays as typed.
            if (value != 0)
                SetDlgItemLong(dialog, SmallestNotePopup::kNumber, value);
            return 1;
        }
        if (id == SmallestNotePopup::kNumber && code == EN_CHANGE) {
            ShowSmallestNote(dialog, GetDlgItemLong(dialog, SmallestNotePopup::kNumber), false);
            return 1;
        }
        return 0;
    }
};

} // namespace

bool RunMidiFileImportDialog(HWND parent) {
    // The edit can live on the stack because the modal dialog returns before it goes out of scope.
    MidiFileImportEdit edit;
    return RunModalDialog(static_cast<WORD>(MidiImportDialogIds::kTemplate), RecordDialogCallback<MidiFileImportEdit>,
                          parent, &edit, ResourceLibraryHandle) == IDOK;
}
