/*
 * Ties a row of plain and dotted note-value radio buttons to a duration, and optionally to a
 * number field. Durations are worked out from button ids by halving a base value, and buttons are
 * found again from durations either exactly or by the nearest value. When there is a field, it
 * holds the duration and the buttons follow it; without one the checked button does. Init must
 * give the group its dialog before a method touches the controls.
 */
#include "Scv/ScoreDialogs/DurationButtons.h"

#include "Mensor/Edit/Entr/EntryOptions.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"

#include <cstdlib>
#include <iterator>

namespace {

constexpr int16_t kPickupMeasure = 1;
constexpr int16_t kMeasureAfterPickup = 2;
// Nearest-match order: dotted values at even indexes, plain at odd ones.
constexpr int32_t kNearestTable[] = {DOTTED_HALF,         HALF,        DOTTED_QUARTER,   QUARTER,
                                     DOTTED_EIGHTH,       EIGHTH,      DOTTED_SIXTEENTH, SIXTEENTH,
                                     DOTTED_THIRTYSECOND, THIRTYSECOND};

} // namespace

int32_t PickupMeasureLength() {
    return MSPEC(GetPickupValueRaw() != 0 ? kMeasureAfterPickup : kPickupMeasure).GetMeasureDuration(false);
}

void DurationRadioGroup::Init(HWND d, int field, int32_t b, int fp, int lp, int fd, int ld, bool n) {
    dialog = d, fieldId = field;
    base = b, firstPlain = fp, lastPlain = lp, firstDotted = fd, lastDotted = ld, nearest = n;
}

// Each id further on halves the value. With base 2048, plain ids from 5 and dotted ids from 13, id
// 7 gives 2048 >> 2 = 512 and id 15 gives 512 + 256 = 768. Ids in neither range give 0.
int32_t DurationRadioGroup::DurationOfButton(int id) const {
    if (id >= firstPlain && id <= lastPlain)
        return base >> (id - firstPlain);
    if (id >= firstDotted && id <= lastDotted) {
        int32_t plain = base >> (id - firstDotted);
        return plain + plain / 2;
    }
    return 0;
}

int DurationRadioGroup::ButtonForDuration(int32_t duration) const {
    if (duration == 0)
        return 0;
    if (nearest) {
        int best = 0;
        int32_t bestDistance = -1;
        for (int k = 0; k < static_cast<int>(std::size(kNearestTable)); ++k) {
            int32_t distance = std::abs(kNearestTable[k] - duration);
            bool plain = k % 2 == 1;
            // On a tie the plain value wins: five eighths lie one eighth from both the dotted half
            // and the half, and the half is taken.
            if (bestDistance < 0 || distance < bestDistance || (distance == bestDistance && plain)) {
                best = k;
                bestDistance = distance;
            }
        }
        // Each pair in the table is one step of the ids, so entry 4, the dotted eighth, gives
        // firstDotted + 2. This fits a group whose base is a half note and which has five buttons
        // of each sort.
        return best % 2 == 1 ? firstPlain + best / 2 : firstDotted + best / 2;
    }
    // The first value not above the duration decides. With base 2048, 768 passes 2048 and 1024,
    // stops at 512 and matches 512 + 256; 700 stops there too but matches neither, so no button is
    // given.
    int32_t value = base;
    for (int id = firstPlain; id <= lastPlain; ++id, value /= 2) {
        if (duration < value)
            continue;
        if (duration == value)
            return id;
        if (duration == value + value / 2)
            return firstDotted + (id - firstPlain);
        return 0;
    }
    return 0;
}

void DurationRadioGroup::CheckButton(int id) {
    if (id != 0) {
        // The range runs from the first plain to the last dotted id, so the dotted ids must follow
        // the plain ones.
        CheckRadioButton(dialog, firstPlain, lastDotted, id);
        return;
    }
    if (int checked = GetCheckedButton(); checked != 0)
        CheckDlgButton(dialog, checked, BST_UNCHECKED);
}

int DurationRadioGroup::GetCheckedButton() const {
    for (int id = firstPlain; id <= lastDotted; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED)
            return id;
    return 0;
}

void DurationRadioGroup::EnableBelow(int32_t limit) {
    for (int id = firstPlain; id <= lastDotted; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (!control)
            continue;
        const bool enable = DurationOfButton(id) < limit;
        EnableWindow(control, enable);
        if (!enable)
            CheckDlgButton(dialog, id, BST_UNCHECKED);
    }
}

void DurationRadioGroup::SetDuration(int32_t duration) {
    if (fieldId != 0)
        SetDlgItemInt(dialog, fieldId, static_cast<UINT>(duration), TRUE);
    CheckButton(ButtonForDuration(duration));
}

int32_t DurationRadioGroup::GetDuration() const {
    // The field goes first because it can hold a length that no button stands for. Text that is
    // not a number reads as 0.
    if (fieldId != 0)
        return static_cast<int32_t>(GetDlgItemInt(dialog, fieldId, nullptr, TRUE));
    return DurationOfButton(GetCheckedButton());
}

void DurationRadioGroup::OnButtonClicked() {
    if (fieldId != 0)
        SetDlgItemInt(dialog, fieldId, static_cast<UINT>(DurationOfButton(GetCheckedButton())), TRUE);
}

void DurationRadioGroup::OnFieldChanged(int notification) {
    if (fieldId == 0 || notification != EN_CHANGE)
        return;
    const int32_t typed = static_cast<int32_t>(GetDlgItemInt(dialog, fieldId, nullptr, TRUE));
    // A typed length of a full measure or more leaves the buttons as they are; 0 unchecks them.
    if (typed < PickupMeasureLength())
        CheckButton(ButtonForDuration(typed));
}
