/*
 * Runs two modal dialogs: an editor for a fixed-capacity list of elements, and a chooser among
 * radio-button options. The editor shows one element at a time, and its controls are stored into
 * the working copy before another element becomes current or the dialog ends with OK. A kind of 0
 * ends the list within its capacity. Open, Add and Delete each finish with Enable and then Show,
 * so that the controls match the new count and position.
 */
#include "Scv/ScoreDialogs/Selectors/ElementListDialog.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace eld = ElementListDialog;

namespace {

// The first and last table entries must carry the lowest and highest button ids, because Enable
// and the command handler treat everything between them as kind buttons.
constexpr int kFirstKindButton = eld::kKindButtons[0].button;
constexpr int kLastKindButton = eld::kKindButtons[std::size(eld::kKindButtons) - 1].button;
constexpr int kValueFields[] = {eld::kSizeField, eld::kHorizontalField, eld::kVerticalField};

// The state of one run of the dialog, passed as its user data. The items belong to the caller;
// count never exceeds capacity, and current is a 0-based index, or -1 when the list is empty.
struct ElementListEditor {
    ElementItem* items = nullptr;
    int capacity = 0;
    int count = 0;
    int current = -1;
    // The checked kind button is remembered here, and Store takes the element's kind from it
    // rather than from the controls.
    int kindButton = 0;
    // The dialog is writing the number field: its change notification is its own.
    bool showing = false;
};

// A new element: the kind the editor offers first, at the distance a group's bracket starts with.
ElementItem NewElement() {
    ElementItem item;
    item.kind = eld::kNewElementKind;
    item.size = kDefaultBracketPos;
    return item;
}

int ButtonOfKind(int16_t kind) {
    for (const eld::KindButton& b : eld::kKindButtons)
        if (b.kind == kind)
            return b.button;
    // No button matches; SelectKindButton then clears them all.
    return 0;
}

int16_t KindOfButton(int button) {
    for (const eld::KindButton& b : eld::kKindButtons)
        if (b.button == button)
            return b.kind;
    return 0;
}

void SelectKindButton(HWND dialog, ElementListEditor& e, int button) {
    e.kindButton = button;
    for (const eld::KindButton& b : eld::kKindButtons)
        CheckDlgButton(dialog, b.button, b.button == button ? BST_CHECKED : BST_UNCHECKED);
}

void Enable(HWND dialog, const ElementListEditor& e) {
    const bool any = e.count > 0;
    for (int id = kFirstKindButton; id <= kLastKindButton; ++id)
        SetDlgItemEnabled(dialog, id, any);
    for (int id : kValueFields)
        SetDlgItemEnabled(dialog, id, any);
    for (int id : {eld::kNumberField, eld::kNumberSpin, eld::kDelete})
        SetDlgItemEnabled(dialog, id, any);
    SetDlgItemEnabled(dialog, eld::kAdd, e.count < e.capacity);
    // The spin range runs from 1 to the count, and stays 1 to 1 for an empty list.
    SendDlgItemMessageW(dialog, eld::kNumberSpin, UDM_SETRANGE32, 1, std::max(e.count, 1));
}

void Show(HWND dialog, ElementListEditor& e) {
    // Writing the number field sends EN_CHANGE before the call returns; without the flag that
    // would re-enter MakeCurrent in the middle of this update.
    e.showing = true;
    if (e.current < 0) {
        SelectKindButton(dialog, e, 0);
        for (int id : kValueFields)
            ClearDlgItemText(dialog, id);
        ClearDlgItemText(dialog, eld::kNumberField);
    } else {
        const ElementItem& item = e.items[e.current];
        SelectKindButton(dialog, e, ButtonOfKind(item.kind));
        SetDlgItemUnits16(dialog, eld::kSizeField, item.size, MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, eld::kHorizontalField, item.horizontal, MeasurementUnit::Current);
        SetDlgItemUnits16(dialog, eld::kVerticalField, item.vertical, MeasurementUnit::Current);
        // Numbers on screen start at 1: index 0 is shown as 1, in the field and in the spin alike.
        SetDlgItemInt(dialog, eld::kNumberField, static_cast<UINT>(e.current + 1), FALSE);
        SendDlgItemMessageW(dialog, eld::kNumberSpin, UDM_SETPOS32, 0, e.current + 1);
    }
    e.showing = false;
}

// Copies the controls into the current element. It has to run before current changes, or the edits
// would be lost or land in another element.
void Store(HWND dialog, ElementListEditor& e) {
    if (e.current < 0)
        return;
    ElementItem& item = e.items[e.current];
    item.kind = KindOfButton(e.kindButton);
    item.size = GetDlgItemUnits16(dialog, eld::kSizeField, MeasurementUnit::Current);
    item.horizontal = GetDlgItemUnits16(dialog, eld::kHorizontalField, MeasurementUnit::Current);
    item.vertical = GetDlgItemUnits16(dialog, eld::kVerticalField, MeasurementUnit::Current);
}

// The element of the number (from 1) made current, the one before stored; numbers outside the list change nothing.
void MakeCurrent(HWND dialog, ElementListEditor& e, int number) {
    // A half-typed or too large number is simply ignored: with 3 elements, typing 12 selects
    // element 1 at the first digit and stays there at the second.
    if (number < 1 || number > e.count)
        return;
    Store(dialog, e);
    e.current = number - 1;
    Show(dialog, e);
}

void Open(HWND dialog, ElementListEditor& e) {
    e.count = 0;
    // The capacity test comes first, so a completely full list, which has no closing 0, is not
    // read past its end.
    while (e.count < e.capacity && e.items[e.count].kind != 0)
        ++e.count;
    // An empty list opens with one new element, so pressing OK at once returns a list of one; to
    // return an empty list, the user has to delete it.
    if (e.count == 0 && e.capacity > 0) {
        e.items[0] = NewElement();
        e.count = 1;
    }
    e.current = e.count > 0 ? 0 : -1;
    Enable(dialog, e);
    Show(dialog, e);
}

void Add(HWND dialog, ElementListEditor& e) {
    if (e.count >= e.capacity)
        return;
    Store(dialog, e);
    e.items[e.count] = NewElement();
    // The new element's index is the old count: with 3 elements it takes index 3 and the count
    // becomes 4.
    e.current = e.count++;
    // The range has to grow before Show sets the spin position, because the control clamps a
    // position outside its range: 4 would become 3.
    Enable(dialog, e);
    Show(dialog, e);
}

// Nothing is stored first, since the current element is the one going away. Deleting index 1 of 3
// moves the last element down to 1, clears slot 2 and leaves index 1 current.
void Delete(HWND dialog, ElementListEditor& e) {
    if (e.current < 0)
        return;
    std::copy(e.items + e.current + 1, e.items + e.count, e.items + e.current);
    e.items[--e.count] = ElementItem{};
    // After the last element is deleted the next one down becomes current; deleting the only
    // element gives -1, and Show then empties the fields.
    e.current = std::min(e.current, e.count - 1);
    Enable(dialog, e);
    Show(dialog, e);
}

int ElementListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData) {
    auto* e = static_cast<ElementListEditor*>(userData);
    if (!e)
        return 0;
    switch (message) {
    case WM_INITDIALOG:
        Open(dialog, *e);
        return 1;
    case WM_NOTIFY:
        return LimitSpinStep(dialog, lParam, eld::kNumberSpin, 1, e->count) ? 1 : 0;
    case WM_VSCROLL:
        if (IsSpinThumbPosition(dialog, eld::kNumberSpin, wParam, lParam)) {
            MakeCurrent(dialog, *e, static_cast<int16_t>(HIWORD(wParam)));
            return 1;
        }
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id >= kFirstKindButton && id <= kLastKindButton) {
            if (code == BN_CLICKED)
                SelectKindButton(dialog, *e, id);
            return 1;
        }
        switch (id) {
        case eld::kNumberField:
            // An emptied field does not read as a number, so the current element stays while the
            // user retypes.
            if (code == EN_CHANGE && !e->showing) {
                BOOL read = FALSE;
                const int typed = static_cast<int>(GetDlgItemInt(dialog, eld::kNumberField, &read, FALSE));
                if (read)
                    MakeCurrent(dialog, *e, typed);
            }
            return 1;
        case eld::kAdd:
            Add(dialog, *e);
            return 1;
        case eld::kDelete:
            Delete(dialog, *e);
            return 1;
        default:
            return EndDialogOnOkOrCancel(dialog, wParam, [&] {
                // The current element's edits are still only in the controls, so they are stored
                // before the end of the list is marked.
                Store(dialog, *e);
                // Elements past the list's end are no elements of it.
                if (e->count < e->capacity)
                    e->items[e->count].kind = 0;
            });
        }
    }
    default:
        return 0;
    }
}

struct OptionChoice {
    int chosen = 1;
};

int OptionChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* choice = static_cast<OptionChoice*>(userData);
    if (!choice)
        return 0;
    const int firstButton = OptionChooser::kFirstOption;
    const int lastButton = firstButton + OptionChooser::kOptions - 1;
    if (message == WM_INITDIALOG) {
        // Options count from 1 while button ids count from the first button: option 1 gives the
        // first button, option 3 the one two ids further. The loop below reverses this.
        CheckRadioButton(dialog, firstButton, lastButton, firstButton - 1 + choice->chosen);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    return EndDialogOnOkOrCancel(dialog, wParam, [&] {
        for (int button = firstButton; button <= lastButton; ++button)
            if (IsDlgButtonChecked(dialog, button) == BST_CHECKED)
                choice->chosen = button - firstButton + 1;
    });
}

} // namespace

// Returns the option chosen, from 1 up, or 0 when the dialog does not end with OK. A current value
// out of range is clamped, so one button starts checked.
int RunOptionChooser(HWND owner, int current) {
    OptionChoice choice{std::clamp(current, 1, OptionChooser::kOptions)};
    if (!RunModalDialogBool(OptionChooser::kTemplate, OptionChooserProc, owner, &choice, ResourceLibraryHandle))
        return 0;
    return choice.chosen;
}

bool RunElementListDialog(HWND owner, ElementItem* items, int capacity) {
    if (!items || capacity <= 0)
        return false;
    // The dialog edits a copy: Cancel leaves the caller's list as it was.
    std::vector<ElementItem> copy(items, items + capacity);
    ElementListEditor editor;
    editor.items = copy.data();
    editor.capacity = capacity;
    if (!RunModalDialogBool(eld::kTemplate, ElementListDialogProc, owner, &editor, ResourceLibraryHandle))
        return false;
    // The whole capacity is copied back, so the caller's array must really hold that many items,
    // not just the ones in use.
    std::copy(copy.begin(), copy.end(), items);
    return true;
}
