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
constexpr int kShapeList = 1052, kMarginList = 1057;
constexpr int kFixedSize = 11, kLineWidth = 12, kHeight = 13, kWidth = 14, kShiftX = 15, kShiftY = 16,
              kSecondClose = 17, kFilled = 18, kMargins = 19, kKeptItem = 20, kShape = 108;
// Entries of the margin popup.
constexpr int kFreeMargins = 1, kNotNarrower = 2, kEqualMargins = 3;

int ItemValue(HWND dialog, int id) {
    BOOL ok = FALSE;
    return static_cast<int>(static_cast<int32_t>(GetDlgItemInt(dialog, id, &ok, TRUE)));
}

int16_t Clamp16(int value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

struct EnclosureDialog {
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
        shapes.SetSelection(spec.GetShape() + 1);
        margins.SetSelection((spec.flag & EnclosureSpec::kEqualSides)            ? kEqualMargins
                             : (spec.flag & EnclosureSpec::kNotNarrowerThanTall) ? kNotNarrower
                                                                                 : kFreeMargins);
        SetDlgItemInt(dialog, kLineWidth, static_cast<UINT>(spec.lineWidth), TRUE);
        SetDlgItemInt(dialog, kShiftX, static_cast<UINT>(spec.xAdd), TRUE);
        SetDlgItemInt(dialog, kShiftY, static_cast<UINT>(spec.yAdd), TRUE);
        SetDlgItemInt(dialog, kWidth, static_cast<UINT>(spec.xMargin * 2), TRUE);
        SetDlgItemInt(dialog, kHeight, static_cast<UINT>(spec.yMargin * 2), TRUE);
        CheckDlgButton(dialog, kFixedSize, (spec.flag & EnclosureSpec::kFixedSize) ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, kFilled, (spec.flag & EnclosureSpec::kFilled) ? BST_CHECKED : BST_UNCHECKED);
        filling = false;
    }
    void Init(HWND dialog) {
        ShowWindow(GetDlgItem(dialog, kSecondClose), offer17 ? SW_SHOW : SW_HIDE);
        ShowWindow(GetDlgItem(dialog, kKeptItem), SW_HIDE);
        shapes.Attach(dialog, kShape, kShapeList);
        margins.Attach(dialog, kMargins, kMarginList);
        if (spec.GetShape() == EnclosureSpec::kNone)
            spec.SetDefaults();
        Fill(dialog);
    }
    // The fields into the record, written at once.
    void Take(HWND dialog) {
        spec.xAdd = Clamp16(ItemValue(dialog, kShiftX));
        spec.yAdd = Clamp16(ItemValue(dialog, kShiftY));
        spec.xMargin = Clamp16(ItemValue(dialog, kWidth) / 2);
        spec.yMargin = Clamp16(ItemValue(dialog, kHeight) / 2);
        spec.lineWidth = Clamp16(std::max(ItemValue(dialog, kLineWidth), 0));
        uint16_t flag = static_cast<uint16_t>(
            spec.flag & ~(EnclosureSpec::kShapeMask | EnclosureSpec::kFixedSize | EnclosureSpec::kFilled |
                          EnclosureSpec::kNotNarrowerThanTall | EnclosureSpec::kEqualSides));
        flag |= static_cast<uint16_t>(std::clamp(shapes.GetSelection() - 1, 0, EnclosureSpec::kMostCorners));
        if (IsDlgButtonChecked(dialog, kFixedSize) == BST_CHECKED)
            flag |= EnclosureSpec::kFixedSize;
        if (IsDlgButtonChecked(dialog, kFilled) == BST_CHECKED)
            flag |= EnclosureSpec::kFilled;
        const int margin = margins.GetSelection();
        if (margin == kNotNarrower)
            flag |= EnclosureSpec::kNotNarrowerThanTall;
        else if (margin == kEqualMargins)
            flag |= EnclosureSpec::kEqualSides;
        spec.flag = flag;
        SaveOtherInci(tag, item, 0, &spec);
    }
    bool Read(HWND dialog) {
        Take(dialog);
        return true;
    }
    int Command(HWND dialog, int id, int code) {
        if (id == kSecondClose) {
            closedBy17 = true;
            EndDialogWithResult(dialog, kSecondClose);
            return 1;
        }
        const bool edit = (id >= kFixedSize && id <= kShiftY && (code == EN_CHANGE || code == BN_CLICKED)) ||
                          (id == kFilled && code == BN_CLICKED) ||
                          ((id == kMargins || id == kShape) && code == CBN_SELCHANGE);
        if (edit && !filling)
            Take(dialog);
        return edit ? 1 : 0;
    }
};

} // namespace

bool RunEnclosureDialog(HWND owner, int16_t tag, uint16_t item, bool* closedBy17) {
    EnclosureSpec kept;
    const bool existed = LoadOtherInci(tag, item, 0, &kept);
    EnclosureDialog dialog;
    dialog.tag = tag;
    dialog.item = item;
    dialog.spec = existed ? kept : EnclosureSpec{};
    dialog.offer17 = closedBy17 != nullptr;
    const int result = RunModalDialog(kEnclosureTemplate, RecordDialogCallback<EnclosureDialog>, owner, &dialog,
                                      ResourceLibraryHandle);
    if (closedBy17)
        *closedBy17 = dialog.closedBy17;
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
