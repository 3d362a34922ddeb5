#pragma once
// Setting the pickup of measure 1: the frames of measure 1 are refitted, the first measure-number region moved and
// measure 1 respaced in the score and every linked part. The pickup dialog, the duration dialog and the duration
// buttons that they and the option dialogs share.

#include "Mensor/Util/Durations.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

// Stores the value clamped to 0..0x7FFF, refits measure 1, lets the first measure-number region start after a
// pickup, saves the document options and respaces measure 1 when the value changed.
void SetPickupValue(int32_t value);
// Without a pickup, the frames of measure 1 lose their start incidents; with one, they are trimmed to it.
void RefitPickupFrames(bool noPickup);

// The pickup dialog; when a new pickup is chosen it is set as one undoable edit and the views are redrawn. Whether
// the document has a pickup afterwards.
bool RunPickupDialog(HWND parent);
// The duration dialog with the button of the duration checked: the chosen duration, 0 on Cancel.
int32_t RunDurationDialog(HWND parent, int32_t duration);

// The dialog templates and the controls of the pickup and duration dialogs.
namespace DurationDialog {
inline constexpr WORD kPickupTemplate = 5045;
inline constexpr WORD kDurationTemplate = 264;
inline constexpr int kNoPickupButton = 37;
inline constexpr int32_t kBase = HALF;
inline constexpr int kFirstPlain = 5;
inline constexpr int kLastPlain = 9;
inline constexpr int kFirstDotted = 13;
inline constexpr int kLastDotted = 17;
// The pickup dialog's result for "no pickup" (0 is Cancel).
inline constexpr int kNoPickupResult = -2;
} // namespace DurationDialog

// Radio buttons for plain and dotted note values, optionally tied to a number field: plain radio i stands for
// base >> (i - first plain), dotted radio i for one and a half times that.
class DurationButtonGroup {
public:
    void Init(HWND dialog, int fieldId, int32_t base, int firstPlain, int lastPlain, int firstDotted, int lastDotted,
              bool nearest);
    int32_t DurationOfButton(int id) const;
    // The radio of a duration; 0 for none.
    int ButtonForDuration(int32_t duration) const;
    // Checks the radio among the group's ids; 0 unchecks the checked one.
    void CheckButton(int id);
    int GetCheckedButton() const;
    // Radios of a duration below the limit are enabled, the others disabled and unchecked.
    void EnableBelow(int32_t limit);
    void SetDuration(int32_t duration);
    int32_t GetDuration() const;
    void OnButtonClicked();
    // An edit-change notification of the field checks the button of a typed duration shorter than a measure.
    void OnFieldChanged(int notification);

private:
    HWND dialog = nullptr;
    int fieldId = 0;
    int32_t base = DurationDialog::kBase;
    int firstPlain = DurationDialog::kFirstPlain, lastPlain = DurationDialog::kLastPlain;
    int firstDotted = DurationDialog::kFirstDotted, lastDotted = DurationDialog::kLastDotted;
    bool nearest = true;
};

// The length of the measure that a pickup must be shorter than: measure 1, measure 2 while there is a pickup.
int32_t PickupMeasureLength();
