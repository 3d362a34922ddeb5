/*
 * Edits the program's continuous data filter through a dialog. ShowContinuousDataFilter copies a
 * filter into the controls, when the dialog opens and after a confirmed listen, and OnOK copies
 * the controls back, so until OK the edits live in the controls alone. Each controller slot pairs
 * a number field with a name popup that follow each other through NumberChanged and PopupChanged,
 * and showing_ mutes both while a filter is being displayed.
 */
#include "Scv/RealTimeEntry/TapContDataDialog.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>

namespace {

namespace tcd = TapContData;

// The kinds' check boxes and the status kinds they stand for.
struct KindBox {
    int item;
    uint8_t kind;
};
// Drives both the display and OnOK, so a kind added here is shown and stored alike; UpdateEnabling
// lists its check boxes separately and needs the new item too.
constexpr KindBox kKindBoxes[] = {
    {tcd::kPressure, 0xD0}, {tcd::kControllers, 0xB0}, {tcd::kPitchWheel, 0xE0}, {tcd::kPatch, 0xC0}};
// A number field holds at most an unsigned 16-bit value; from 256 on it is no controller.
constexpr UINT kLargestFieldValue = 255;
constexpr int kControllerCount = 128;

} // namespace

BEGIN_MESSAGE_MAP(SVTapContDataDlg, SVScorvoDialog)
ON_BN_CLICKED(TapContData::kRecord, &SVTapContDataDlg::UpdateEnabling)
ON_BN_CLICKED(TapContData::kControllers, &SVTapContDataDlg::UpdateEnabling)
ON_BN_CLICKED(TapContData::kAll, &SVTapContDataDlg::UpdateEnabling)
ON_BN_CLICKED(TapContData::kOnlyThese, &SVTapContDataDlg::UpdateEnabling)
ON_BN_CLICKED(TapContData::kListen, &SVTapContDataDlg::OnListen)
ON_EN_CHANGE(TapContData::kFirstNumber, &SVTapContDataDlg::OnNumber1Changed)
ON_EN_CHANGE(TapContData::kFirstNumber + 1, &SVTapContDataDlg::OnNumber2Changed)
ON_EN_CHANGE(TapContData::kFirstNumber + 2, &SVTapContDataDlg::OnNumber3Changed)
ON_EN_CHANGE(TapContData::kFirstNumber + 3, &SVTapContDataDlg::OnNumber4Changed)
ON_CBN_SELCHANGE(TapContData::kFirstPopup, &SVTapContDataDlg::OnPopup1Changed)
ON_CBN_SELCHANGE(TapContData::kFirstPopup + 1, &SVTapContDataDlg::OnPopup2Changed)
ON_CBN_SELCHANGE(TapContData::kFirstPopup + 2, &SVTapContDataDlg::OnPopup3Changed)
ON_CBN_SELCHANGE(TapContData::kFirstPopup + 3, &SVTapContDataDlg::OnPopup4Changed)
END_MESSAGE_MAP()

SVTapContDataDlg::SVTapContDataDlg(CWnd* parent) : SVScorvoDialog(TapContData::kTemplate, parent, false) {}

BOOL SVTapContDataDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    for (int slot = 0; slot < ContinuousDataFilter::kSlots; ++slot) {
        DlgPopupControl& popup = popups_[slot];
        popup.AttachWithValues(m_hWnd, tcd::kFirstPopup + slot, tcd::kControllerNames, false);
        // Popup positions count from 1 and controllers from 0: item 1 carries 0 and item 128
        // carries 127. The smaller count keeps the loop inside a list with fewer names.
        for (int p = 1; p <= std::min(popup.GetCount(), kControllerCount); ++p)
            popup.SetItemValue(p, p - 1);
    }
    // Comes after the popups are filled, because slots are selected by the item values set above.
    ShowContinuousDataFilter(GetContinuousDataFilter());
    return TRUE;
}

void SVTapContDataDlg::ShowContinuousDataFilter(const ContinuousDataFilter& filter) {
    // Setting a field's text raises EN_CHANGE at once, which would run NumberChanged in the middle
    // of the fill.
    showing_ = true;
    CheckDlgButton(m_hWnd, tcd::kRecord, filter.IsEnabled() ? BST_CHECKED : BST_UNCHECKED);
    for (const KindBox& box : kKindBoxes)
        CheckDlgButton(m_hWnd, box.item, filter.IsTypeOn(box.kind) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(m_hWnd, tcd::kAll, tcd::kOnlyThese, filter.AllControllers() ? tcd::kAll : tcd::kOnlyThese);
    for (int slot = 0; slot < ContinuousDataFilter::kSlots; ++slot) {
        const uint8_t number = filter.GetController(slot);
        if (number == ContinuousDataFilter::kEmpty) {
            SetDlgItemTextW(m_hWnd, tcd::kFirstNumber + slot, u"");
            popups_[slot].SetSelection(0);
        } else {
            SetDlgItemInt(m_hWnd, tcd::kFirstNumber + slot, number, FALSE);
            popups_[slot].SelectValue(number);
        }
    }
    showing_ = false;
    // Reads the check boxes just set, so it has to follow them.
    UpdateEnabling();
}

// Each level includes the one above it: with recording on and controllers off, the kinds are
// enabled but the radio buttons, numbers and popups are not. Disabled controls keep their
// contents, and OnOK still stores them.
void SVTapContDataDlg::UpdateEnabling() {
    const bool record = IsDlgButtonChecked(m_hWnd, tcd::kRecord) == BST_CHECKED;
    const bool controllers = record && IsDlgButtonChecked(m_hWnd, tcd::kControllers) == BST_CHECKED;
    const bool numbers = controllers && IsDlgButtonChecked(m_hWnd, tcd::kOnlyThese) == BST_CHECKED;
    SetDlgItemEnabled(m_hWnd, tcd::kRecord, true);
    for (int item : {tcd::kPressure, tcd::kControllers, tcd::kPitchWheel, tcd::kPatch, tcd::kListen})
        SetDlgItemEnabled(m_hWnd, item, record);
    for (int item : {tcd::kAll, tcd::kOnlyThese})
        SetDlgItemEnabled(m_hWnd, item, controllers);
    for (int slot = 0; slot < ContinuousDataFilter::kSlots; ++slot) {
        SetDlgItemEnabled(m_hWnd, tcd::kFirstNumber + slot, numbers);
        SetDlgItemEnabled(m_hWnd, tcd::kFirstPopup + slot, numbers);
    }
}

void SVTapContDataDlg::NumberChanged(int slot) {
    if (showing_)
        return;
    BOOL read = FALSE;
    const UINT number = GetDlgItemInt(m_hWnd, tcd::kFirstNumber + slot, &read, FALSE);
    // An empty field or a number such as 200 clears the name but leaves the typed text alone.
    if (read && number < static_cast<UINT>(kControllerCount))
        popups_[slot].SelectValue(static_cast<long>(number));
    else
        popups_[slot].SetSelection(0);
}

void SVTapContDataDlg::PopupChanged(int slot) {
    if (showing_ || popups_[slot].GetSelection() <= 0)
        return;
    // This raises EN_CHANGE in turn, so NumberChanged selects the same controller again.
    SetDlgItemInt(m_hWnd, tcd::kFirstNumber + slot, static_cast<UINT>(popups_[slot].GetSelectedValue()), FALSE);
}

void SVTapContDataDlg::OnListen() {
    // A separate filter receives what is played, so cancelling leaves the dialog's choices as they
    // were.
    ContinuousDataFilter heard;
    if (ListenForContinuousData(m_hWnd, heard))
        ShowContinuousDataFilter(heard);
}

void SVTapContDataDlg::OnOK() {
    ContinuousDataFilter& filter = GetContinuousDataFilter();
    filter.SetEnabled(IsDlgButtonChecked(m_hWnd, tcd::kRecord) == BST_CHECKED);
    for (const KindBox& box : kKindBoxes)
        filter.SetTypeOn(box.kind, IsDlgButtonChecked(m_hWnd, box.item) == BST_CHECKED);
    filter.SetAllControllers(IsDlgButtonChecked(m_hWnd, tcd::kAll) == BST_CHECKED);
    for (int slot = 0; slot < ContinuousDataFilter::kSlots; ++slot) {
        BOOL read = FALSE;
        // Capping before the conversion to int turns 300 into 255, which is still outside the
        // controllers' range.
        const UINT number = GetDlgItemInt(m_hWnd, tcd::kFirstNumber + slot, &read, FALSE);
        // An empty field is an unused slot; a number past the controllers' range stores as unused too.
        filter.SetController(slot, read ? static_cast<int>(std::min(number, kLargestFieldValue))
                                        : ContinuousDataFilter::kEmpty);
    }
    // Needs all slots written first, since the loop stores each one by its index.
    filter.CompactControllers();
    SVScorvoDialog::OnOK();
}

bool ListenForContinuousData(HWND parent, ContinuousDataFilter& heard) {
    // The caller's filter is emptied before the window opens, so its earlier contents are lost
    // even when the user cancels.
    heard.Clear();
    heard.SetEnabled(true);
    if (!HearFilterFromInput(TapContData::kListenWindow, parent, heard))
        return false;
    heard.EndHearing();
    return true;
}

bool RunTapContDataDialog(HWND parent) {
    SVTapContDataDlg dialog(CWnd::FromHandlePermanent(parent));
    return dialog.DoModal() == IDOK;
}
