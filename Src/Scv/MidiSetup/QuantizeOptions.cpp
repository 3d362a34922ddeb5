/*
 * Moves the quantisation settings between the program's two option sets and an editable record,
 * and runs the dialog that edits part of them. Loading fills the whole record, the dialog changes
 * quantum, mode and the second-voice flag, and a successful read stores both the settings and the
 * flags. Settings the dialog does not show travel through the record unchanged. Helpers also map
 * note values to popup positions and keep the smallest value at half the quantum unless it is set
 * separately.
 */
#include "Scv/MidiSetup/QuantizeOptions.h"

#include "Mensor/Play/Quantise.h"
#include "Mensor/Play/ScrbNotation.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Scv/ScoreDialogs/DurationButtons.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

namespace {

constexpr int16_t kExpandShort = 2;
constexpr int32_t kDefaultTouchLength = 20;
constexpr int kFirstGroupCommand = 30;
constexpr int kLastGroupCommand = 45;

// A quantum of 1024 gives a smallest value of 512.
void StoreSmallest(QuantizeOptions& record) {
    record.smallest = static_cast<int16_t>(record.quantum >> 1);
}

void ShowPair(HWND dialog, bool second, int firstItem, int secondItem) {
    ShowWindow(GetDlgItem(dialog, firstItem), second ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dialog, secondItem), second ? SW_SHOW : SW_HIDE);
}

// Holds the record by reference, so the record must outlive the dialog. The texts beside the two
// check boxes are swapped to match their state, at opening and after each click.
struct QuantizeEdit {
    QuantizeOptions& record;
    DurationRadioGroup group;

    void ShowMode(HWND dialog) {
        ShowPair(dialog, IsDlgButtonChecked(dialog, QuantizeDialog::kMixed) == BST_CHECKED,
                 QuantizeDialog::kNaturalText, QuantizeDialog::kMixedText);
    }
    void ShowVoices(HWND dialog) {
        ShowPair(dialog, IsDlgButtonChecked(dialog, QuantizeDialog::kSecondVoice) == BST_CHECKED,
                 QuantizeDialog::kOneVoiceText, QuantizeDialog::kSecondVoiceText);
    }
    void Init(HWND dialog) {
        using namespace QuantizeDialog;
        group.Init(dialog, 0, kBase, kFirstPlain, kLastPlain, kFirstDotted, kLastDotted, false);
        group.SetDuration(record.quantum);
        // Any mode other than 1 shows as mixed and is written back as 2 on confirmation.
        CheckDlgButton(dialog, kMixed, record.mode != 1 ? BST_CHECKED : BST_UNCHECKED);
        // The flag is stored as "no second voice" while the box offers one, so it is inverted here
        // and again when read.
        CheckDlgButton(dialog, kSecondVoice,
                       record.options[QuantizeFlag::kNoVoice2] == 0 ? BST_CHECKED : BST_UNCHECKED);
        ShowMode(dialog);
        ShowVoices(dialog);
    }
    // Validates before touching the record, so a rejected quantum leaves both the record and the
    // program's options as they were. On success it stores the settings first and then the flags.
    bool Read(HWND dialog) {
        const int32_t quantum = group.GetDuration();
        if (quantum < kLeastQuantum) {
            // The dialog stays open whichever button answers.
            AlertBox(dialog, MB_ICONEXCLAMATION | MB_OKCANCEL, LibraryString::QuantumMissingAlert);
            return false;
        }
        record.quantum = quantum;
        record.mode = IsDlgButtonChecked(dialog, QuantizeDialog::kMixed) == BST_CHECKED ? 2 : 1;
        record.options[QuantizeFlag::kNoVoice2] =
            IsDlgButtonChecked(dialog, QuantizeDialog::kSecondVoice) == BST_CHECKED ? 0 : 1;
        StoreQuantizeSettings(record);
        StoreQuantizeOptions(record);
        return true;
    }
    // Returns 1 for commands that are dealt with here, including id 0 and the whole range from 30
    // to 45 around the value buttons. Other ids return 0.
    int Command(HWND dialog, int id, int) {
        if (id == QuantizeDialog::kMixed)
            ShowMode(dialog);
        else if (id == QuantizeDialog::kSecondVoice)
            ShowVoices(dialog);
        else if (id != 0 && (id < kFirstGroupCommand || id > kLastGroupCommand))
            return 0;
        // The value buttons check themselves; the group has no number field to follow them.
        return 1;
    }
};

} // namespace

void LoadQuantizeOptions(QuantizeOptions& record) {
    const QuantiseOptions& quantise = GetQuantiseOptions();
    const NotationOptions& notation = GetNotationOptions();
    // The reset also clears separateSmallest, so a freshly loaded record has a smallest value that
    // follows the quantum.
    record = QuantizeOptions{};
    record.mode = quantise.fqMode;
    record.quantum = quantise.resolution;
    StoreSmallest(record);
    record.editedSmallest = record.smallest;
    uint8_t* flags = record.options;
    flags[QuantizeFlag::kFillGaps] = quantise.fillGaps;
    flags[QuantizeFlag::kCustomTemper] = quantise.customTemper;
    flags[QuantizeFlag::kDottedRests] = notation.dottedRestsAreLegal;
    flags[QuantizeFlag::kDottedRestsInCompound] = notation.dottedRestsInCompound;
    // Only grade 2 counts as switched on; another non-zero grade loads as off and survives a
    // store, since the flag then still agrees with it.
    flags[QuantizeFlag::kExpandShortNotes] = quantise.xpandMins == kExpandShort;
    flags[QuantizeFlag::kNoVoice2] = notation.noVoice2;
    flags[QuantizeFlag::kRemoveTouches] = quantise.minPerformedLength > 0;
}

// Relies on the program's customTemper, not on the record's flag. A caller that changes that flag
// must therefore mind the order, because StoreQuantizeOptions is what copies it to the program.
// Without a custom tolerance, a quantum of 512 sets the tolerance to 256.
void StoreQuantizeSettings(QuantizeOptions& record) {
    QuantiseOptions& quantise = GetQuantiseOptions();
    quantise.fqMode = static_cast<int16_t>(record.mode);
    if (record.separateSmallest == 0)
        StoreSmallest(record);
    // The smallest note value written is the quantum itself here: the tolerance follows it unless set on its own.
    quantise.resolution = record.quantum;
    if (!quantise.customTemper)
        quantise.fqTemper = record.quantum / 2;
}

// Flags become plain booleans except for two settings that hold numbers. Clearing the short-note
// flag turns grade 2 into 0 but leaves grade 1 alone.
void StoreQuantizeOptions(QuantizeOptions& record) {
    QuantiseOptions& quantise = GetQuantiseOptions();
    NotationOptions& notation = GetNotationOptions();
    const uint8_t* flags = record.options;
    quantise.fillGaps = flags[QuantizeFlag::kFillGaps] != 0;
    quantise.customTemper = flags[QuantizeFlag::kCustomTemper] != 0;
    notation.dottedRestsAreLegal = flags[QuantizeFlag::kDottedRests] != 0;
    notation.dottedRestsInCompound = flags[QuantizeFlag::kDottedRestsInCompound] != 0;
    // The two graded settings keep their grade while the flag agrees with it.
    if (flags[QuantizeFlag::kExpandShortNotes] != 0)
        quantise.xpandMins = kExpandShort;
    else if (quantise.xpandMins == kExpandShort)
        quantise.xpandMins = 0;
    notation.noVoice2 = flags[QuantizeFlag::kNoVoice2] != 0;
    // This updates the record only; the smallest value is not written to the program's options
    // here.
    if (record.separateSmallest != 0)
        record.smallest = record.editedSmallest;
    // A length already above zero is kept when the flag is on, so 35 stays 35, while 0 becomes the
    // default of 20.
    if (flags[QuantizeFlag::kRemoveTouches] == 0)
        quantise.minPerformedLength = 0;
    else if (quantise.minPerformedLength <= 0)
        quantise.minPerformedLength = kDefaultTouchLength;
}

void FollowQuantum(QuantizeOptions& record) {
    if (record.separateSmallest == 0)
        StoreSmallest(record);
}

// Position 1 gives 8192, position 4 gives 8192 >> 3 = 1024 and position 9 gives 32. The range
// check also keeps the shift count from going negative.
int32_t SmallestNoteValue(int position) {
    using namespace SmallestNotePopup;
    return position >= 1 && position <= kValues ? kLongest >> (position - 1) : 0;
}

// Needs an exact match: 1024 gives position 4, while 1000 gives 10. Zero gives 10 too, because
// none of the listed positions has that value.
int SmallestNotePosition(int32_t value) {
    for (int n = SmallestNotePopup::kValues; n >= 1; --n)
        if (SmallestNoteValue(n) == value)
            return n;
    return SmallestNotePopup::kOther;
}

void ShowSmallestNote(HWND dialog, int32_t value, bool alsoNumber) {
    value = std::max<int32_t>(value, 0);
    if (alsoNumber)
        SetDlgItemLong(dialog, SmallestNotePopup::kNumber, value);
    SetDlgComboSelection(dialog, SmallestNotePopup::kPopup, SmallestNotePosition(value));
}

// The record and the edit object live on this stack frame, which is enough because the modal call
// returns only after the dialog has ended.
bool RunQuantizationDialog(HWND parent) {
    QuantizeOptions record;
    LoadQuantizeOptions(record);
    QuantizeEdit edit{record, {}};
    return RunModalDialog(static_cast<WORD>(QuantizeDialog::kTemplate), RecordDialogCallback<QuantizeEdit>, parent,
                          &edit, ResourceLibraryHandle) == IDOK;
}
