/*
 * Edits one enclosure record in a modal dialog and writes it to the document at every change, so
 * that the effect is stored while the dialog is still open. RunEnclosureDialog loads the record
 * and keeps a copy; the dialog state fills the controls from its own record and, on each change
 * notice, Command has Take read all the controls back and save. OK leaves the last saved state in
 * place. Cancel or a failed dialog puts the copy back, or deletes the record if there was none
 * before.
 */
#include "Scv/ScoreDialogs/EnclosureDialog.h"

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Output/EnclosureSpec.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DlgPopupControl.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr WORD kEnclosureTemplate = 144;
constexpr int kEnclShapeList = 1052, kEnclMarginList = 1057;
constexpr int kEnclFixedSize = 11, kEnclLineWidth = 12, kEnclHeight = 13, kEnclWidth = 14, kEnclShiftX = 15,
              kEnclShiftY = 16, kEnclSecondClose = 17, kEnclFilled = 18, kEnclMargins = 19, kEnclKeptItem = 20,
              kEnclShape = 108;
// Entries of the margin popup.
constexpr int kEnclFreeMargins = 1, kEnclNotNarrower = 2, kEnclEqualMargins = 3;

// An empty field or one that holds no number reads as 0, so a field cleared while typing is stored
// as 0 until the next digit.
int EnclosureItemValue(HWND dialog, int id) {
    BOOL ok = FALSE;
    return static_cast<int>(static_cast<int32_t>(GetDlgItemInt(dialog, id, &ok, TRUE)));
}

// The record's fields are 16 bits wide: 40000 becomes 32767 here instead of wrapping to a negative
// number.
int16_t EnclosureClamp16(int value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

struct EnclosureDialogState {
    int16_t tag = 0;
    uint16_t item = 0;
    EnclosureSpec spec;
    DlgPopupControl shapes, margins;
    // Set while the fields are filled, so that their change notices do not write the record back.
    bool filling = false;
    bool closedBy17 = false;
    bool offer17 = false;

    void Fill(HWND dialog) {
        filling = true;
        // Shapes count from 0 and popup items from 1, so shape 0 selects item 1; Take subtracts
        // the one again.
        shapes.SetSelection(spec.GetShape() + 1);
        // If both margin flags are set, equal sides win.
        margins.SetSelection((spec.flag & EnclosureSpec::kEqualSides)            ? kEnclEqualMargins
                             : (spec.flag & EnclosureSpec::kNotNarrowerThanTall) ? kEnclNotNarrower
                                                                                 : kEnclFreeMargins);
        SetDlgItemInt(dialog, kEnclLineWidth, static_cast<UINT>(spec.lineWidth), TRUE);
        SetDlgItemInt(dialog, kEnclShiftX, static_cast<UINT>(spec.xAdd), TRUE);
        SetDlgItemInt(dialog, kEnclShiftY, static_cast<UINT>(spec.yAdd), TRUE);
        // The record holds the margin of one side and the dialog shows both together: a margin of
        // 12 appears as 24. Take halves it, so a typed 25 is stored as 12.
        SetDlgItemInt(dialog, kEnclWidth, static_cast<UINT>(spec.xMargin * 2), TRUE);
        SetDlgItemInt(dialog, kEnclHeight, static_cast<UINT>(spec.yMargin * 2), TRUE);
        CheckDlgButton(dialog, kEnclFixedSize, (spec.flag & EnclosureSpec::kFixedSize) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kEnclFilled, (spec.flag & EnclosureSpec::kFilled) ? BST_CHECKED : BST_UNCHECKED);
        filling = false;
    }
    // The popups are attached before Fill, which selects in them. A record without a shape gets
    // the defaults first, so the dialog opens on a usable enclosure.
    void Init(HWND dialog) {
        ShowWindow(GetDlgItem(dialog, kEnclSecondClose), offer17 ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kEnclKeptItem), SW_HIDE);
        shapes.Attach(dialog, kEnclShape, kEnclShapeList);
        margins.Attach(dialog, kEnclMargins, kEnclMarginList);
        if (spec.GetShape() == EnclosureSpec::kNone)
            spec.SetDefaults();
        Fill(dialog);
    }
    // The fields into the record, written at once.
    void Take(HWND dialog) {
        spec.xAdd = EnclosureClamp16(EnclosureItemValue(dialog, kEnclShiftX));
        spec.yAdd = EnclosureClamp16(EnclosureItemValue(dialog, kEnclShiftY));
        spec.xMargin = EnclosureClamp16(EnclosureItemValue(dialog, kEnclWidth) / 2);
        spec.yMargin = EnclosureClamp16(EnclosureItemValue(dialog, kEnclHeight) / 2);
        // A negative line width is stored as 0, unlike the shifts, which may be negative.
        spec.lineWidth = EnclosureClamp16(std::max(EnclosureItemValue(dialog, kEnclLineWidth), 0));
        // The bits that the controls stand for are cleared and built anew; the record's other flag
        // bits stay as they were.
        uint16_t flag = static_cast<uint16_t>(
            spec.flag & ~(EnclosureSpec::kShapeMask | EnclosureSpec::kFixedSize | EnclosureSpec::kFilled |
                          EnclosureSpec::kNotNarrowerThanTall | EnclosureSpec::kEqualSides));
        // A popup with no selection gives -1 after the subtraction, which the clamp turns into
        // shape 0.
        flag |= static_cast<uint16_t>(std::clamp(shapes.GetSelection() - 1, 0, EnclosureSpec::kMostCorners));
        if (IsDlgButtonChecked(dialog, kEnclFixedSize) == BST_CHECKED)
            flag |= EnclosureSpec::kFixedSize;
        if (IsDlgButtonChecked(dialog, kEnclFilled) == BST_CHECKED)
            flag |= EnclosureSpec::kFilled;
        const int margin = margins.GetSelection();
        if (margin == kEnclNotNarrower)
            flag |= EnclosureSpec::kNotNarrowerThanTall;
        else if (margin == kEnclEqualMargins)
            flag |= EnclosureSpec::kEqualSides;
        spec.flag = flag;
        SaveOtherInci(tag, item, 0, &spec);
    }
    bool Read(HWND dialog) {
        Take(dialog);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        // The fields need no reading here, since each change was saved when it was made. The
        // result 17 is above zero and is not IDCANCEL, so the caller of the dialog treats it like
        // OK.
        if (id == kEnclSecondClose) {
            closedBy17 = true;
            EndDialogWithResult(dialog, kEnclSecondClose);
            return 1;
        }
        // Ids 11 to 16 are the fixed-size box and the five number fields. The filled box has id
        // 18, beyond the second close button, and so is tested by itself.
        const bool edit = (id >= kEnclFixedSize && id <= kEnclShiftY && (code == EN_CHANGE || code == BN_CLICKED)) ||
                          (id == kEnclFilled && code == BN_CLICKED) ||
                          ((id == kEnclMargins || id == kEnclShape) && code == CBN_SELCHANGE);
        if (edit && !filling)
            Take(dialog);
        return edit ? 1 : 0;
    }
};

} // namespace

bool RunEnclosureDialog(HWND owner, int16_t tag, uint16_t item, bool* closedBy17) {
    EnclosureSpec kept;
    // The copy must be taken before the dialog runs, because the stored record changes with the
    // first edit.
    const bool existed = LoadOtherInci(tag, item, 0, &kept);
    EnclosureDialogState dialog;
    dialog.tag = tag;
    dialog.item = item;
    dialog.spec = existed ? kept : EnclosureSpec{};
    // Passing a pointer is also what makes the second close button visible.
    dialog.offer17 = closedBy17 != nullptr;
    const int result = RunModalDialog(kEnclosureTemplate, RecordDialogCallback<EnclosureDialogState>, owner, &dialog,
                                      ResourceLibraryHandle);
    if (closedBy17)
        *closedBy17 = dialog.closedBy17;
    // A result of 0 or less means that the dialog did not run properly, and it is undone like
    // Cancel.
    if (result == IDCANCEL || result <= 0) {
        // The record as it was before the dialog's changes.
        if (existed)
            SaveOtherInci(tag, item, 0, &kept);
        else
            DeleteOtherInci(tag, item, 0);
        return false;
    }
    return true;
}
