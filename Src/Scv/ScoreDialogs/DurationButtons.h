#pragma once
// The duration buttons that the pickup and duration dialogs and the option dialogs share: radio buttons for plain and
// dotted note values, optionally tied to a number field, with the dialogs' templates and controls.

#include "Mensor/Util/Durations.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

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
class DurationRadioGroup {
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
