/*
 * Keeps an integer and an up-down control in step: the value held here is clamped first and then
 * sent to the control. Thumb messages go through Step, Advance and SetValue, the first two of
 * which a subclass can override. Init has to run first, since it supplies the dialog and the item
 * id that incoming messages are matched against.
 */
#include "Scv/Dialogs/SpinControl.h"

#include "Platform/Mfc/Dialogs.h"

#include <algorithm>

void SetSpinPosition(HWND dialog, int itemId, int position) {
    SendDlgItemMessageW(dialog, itemId, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
}

void USpinControl::Init(HWND dialog, int itemId, int minimum, int maximum, int value, void* userData) {
    dialog_ = dialog;
    itemId_ = itemId;
    minimum_ = minimum;
    maximum_ = maximum;
    value_ = value;
    userData_ = userData;
    // The message takes the maximum in the low word and the minimum in the high one, 16 bits each.
    SendDlgItemMessageW(dialog, itemId, UDM_SETRANGE, 0,
                        static_cast<LPARAM>(MAKELONG(static_cast<WORD>(maximum), static_cast<WORD>(minimum))));
    SetSpinPosition(dialog, itemId, value);
}

bool USpinControl::SetValue(int value) {
    // The upper bound first: a minimum above the maximum wins.
    int clamped = std::max(minimum_, std::min(value, maximum_));
    bool changed = clamped != value_;
    if (changed)
        value_ = clamped;
    // Sent even when the value is unchanged, so that a control showing an out-of-range position
    // returns to the clamped one.
    SetSpinPosition(dialog_, itemId_, clamped);
    return changed;
}

int USpinControl::Advance(int value, int delta) {
    return value + static_cast<int16_t>(delta);
}

bool USpinControl::Step(int delta) {
    return SetValue(Advance(value_, delta));
}

int USpinControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, int) {
    if (dialog != dialog_)
        return kNotMine;
    if (message == WM_NOTIFY && lParam) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
        if (nm->hdr.code != UDN_DELTAPOS || static_cast<int>(nm->hdr.idFrom) != itemId_)
            return kNotMine;
        int target = nm->iPos + nm->iDelta;
        return target >= minimum_ && target <= maximum_ ? kChangeInRange : kHandledNoChange;
    }
    if (message == WM_VSCROLL && GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == itemId_) {
        if (LOWORD(wParam) != SB_THUMBPOSITION)
            return kHandledNoChange;
        // The position arrives as an unsigned word, and the cast restores its sign: for -5 with
        // value 2, 65531 - 2 is 65529, which becomes -7, and 2 - 7 gives -5.
        if (Step(static_cast<int16_t>(HIWORD(wParam) - value_))) {
            SetSpinPosition(dialog_, itemId_, value_);
            return kChangedByThumb;
        }
        return kHandledNoChange;
    }
    return kNotMine;
}
