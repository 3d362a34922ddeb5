#include "Scv/Dialogs/ScorvoDialog.h"

#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Dialogs/MeasurementUnits.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(SVWinDialog, CDialog)
ON_COMMAND(kHelpCommand, &SVWinDialog::OnHelp)
ON_MESSAGE(kParentOKMessage, &SVWinDialog::OnParentOK)
ON_MESSAGE(kParentCancelMessage, &SVWinDialog::OnParentCancel)
END_MESSAGE_MAP()

SVWinDialog::SVWinDialog(UINT templateId, CWnd* parent, bool notifyParent)
    : CDialog(templateId, parent), templateId_(templateId), notifyParent_(notifyParent) {}

BOOL SVWinDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowLongPtrW(m_hWnd, DWLP_USER, static_cast<LONG_PTR>(templateId_));
    HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : GetUiService().MainWindow();
    RECT m, d;
    if (main && ::GetWindowRect(main, &m)) {
        ::GetWindowRect(m_hWnd, &d);
        int x = (m.left + m.right - (d.right - d.left)) / 2 + 4;
        x = x < 0 ? 0 : x / 8 * 8;
        int y = std::max<int>((m.top + m.bottom - (d.bottom - d.top)) / 2, 0);
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    return TRUE;
}

void SVWinDialog::CloseChain(UINT message, int32_t result) {
    if (GetAsyncKeyState(VK_CONTROL) >= 0)
        return;
    if (notifyParent_)
        ::SendMessageW(::GetParent(m_hWnd), message, 0, 0);
    ctrlResult_ = result;
}

void SVWinDialog::OnOK() {
    CloseChain(kParentOKMessage, 1);
    CDialog::OnOK();
}

void SVWinDialog::OnCancel() {
    CloseChain(kParentCancelMessage, 2);
    CDialog::OnCancel();
}

void SVWinDialog::OnHelp() {
    if (auto open = GetDialogLayerServices().openHelpTopic)
        open(static_cast<int>(templateId_));
}

LRESULT SVWinDialog::OnParentOK(WPARAM, LPARAM) {
    OnOK();
    return 0;
}

LRESULT SVWinDialog::OnParentCancel(WPARAM, LPARAM) {
    OnCancel();
    return 0;
}

bool SVWinDialog::IsItemChecked(int id) {
    return IsDlgItemChecked(m_hWnd, id) != 0;
}

bool SVWinDialog::IsItemChecked(UINT id) {
    return IsItemChecked(static_cast<int>(id));
}

int SVWinDialog::GetItemCheckState(int id) {
    return GetDlgItemCheckState(m_hWnd, id);
}

int SVWinDialog::EnableItem(int id, bool enable) {
    if (!GetDlgItem(m_hWnd, id))
        return 0;
    SetDlgItemEnabled(m_hWnd, id, enable);
    return 1;
}

int SVWinDialog::GetItemTextW(int id, WCHAR* buffer, int max) {
    return static_cast<int>(GetDlgItemTextW(m_hWnd, id, buffer, max));
}

int SVWinDialog::GetItemTextA(int id, char* buffer, int max) {
    return static_cast<int>(GetDlgItemTextA(m_hWnd, id, buffer, max));
}

void SVWinDialog::SetItemTextW(int id, const WCHAR* text) {
    SetDlgItemTextW(m_hWnd, id, text);
}

void SVWinDialog::SetItemTextA(int id, const char* text) {
    SetDlgItemTextA(m_hWnd, id, text);
}

HWND SVScorvoDialog::GetItem(int id) {
    return GetDlgItem(m_hWnd, id);
}
void SVScorvoDialog::ClearItemText(int id) {
    ClearDlgItemText(m_hWnd, id);
}
bool SVScorvoDialog::IsItemTextEmpty(int id) {
    return IsDlgItemEmpty(m_hWnd, id);
}
int SVScorvoDialog::GetCheckedRadio(int firstId, int lastId) {
    return GetCheckedRadioButton(m_hWnd, firstId, lastId);
}
void SVScorvoDialog::FocusItem(int id) {
    FocusDlgItem(m_hWnd, id);
}
void SVScorvoDialog::UncheckItem(int id) {
    UncheckDlgItem(m_hWnd, id);
}
void SVScorvoDialog::CheckItem(int id) {
    CheckDlgItem(m_hWnd, id);
}
int16_t SVScorvoDialog::GetItemInt16(int id) {
    return GetDlgItemShort(m_hWnd, id);
}
void SVScorvoDialog::SetItemInt16(int id, int16_t value) {
    SetDlgItemShort(m_hWnd, id, value);
}
uint16_t SVScorvoDialog::GetItemUInt16(int id) {
    return GetDlgItemUnsigned(m_hWnd, id);
}
void SVScorvoDialog::SetItemUInt16(int id, uint16_t value) {
    SetDlgItemUnsigned(m_hWnd, id, value);
}
int32_t SVScorvoDialog::GetItemInt(int id) {
    return GetDlgItemLong(m_hWnd, id);
}
void SVScorvoDialog::SetItemInt(int id, int32_t value) {
    SetDlgItemLong(m_hWnd, id, value);
}
uint32_t SVScorvoDialog::GetItemUInt(int id) {
    return GetDlgItemULong(m_hWnd, id);
}
void SVScorvoDialog::SetItemUInt(int id, uint32_t value) {
    SetDlgItemULong(m_hWnd, id, value);
}
float SVScorvoDialog::GetItemFloat(int id) {
    return GetDlgItemFloat(m_hWnd, id);
}
void SVScorvoDialog::SetItemFloat(int id, float value, int decimals) {
    SetDlgItemFloat(m_hWnd, id, value, decimals);
}
double SVScorvoDialog::GetItemDouble(int id) {
    return GetDlgItemDouble(m_hWnd, id);
}
void SVScorvoDialog::SetItemDouble(int id, double value, int decimals) {
    SetDlgItemDouble(m_hWnd, id, value, decimals);
}
void SVScorvoDialog::SetItemUnicodeString(int id, const icu::UnicodeString& text) {
    icu::UnicodeString copy(text);
    SetDlgItemTextW(m_hWnd, id, reinterpret_cast<const WCHAR*>(copy.getTerminatedBuffer()));
}
void SVScorvoDialog::SetItemStringId(int id, UINT stringId) {
    SetDlgItemStringId(m_hWnd, id, stringId);
}
void SVScorvoDialog::SetItemScvUString(int id, const ScvUString& text) {
    SetDlgItemUString(m_hWnd, id, text);
}
void SVScorvoDialog::SetItemScvString(int id, const ScvString& text) {
    SetDlgItemScvString(m_hWnd, id, text);
}
int SVScorvoDialog::SetItemTextWLen(int id, const WCHAR* text, int count) {
    SetDlgItemTextCounted(m_hWnd, id, text, count);
    return count;
}
int SVScorvoDialog::SetItemTextWLen(UINT id, const WCHAR* text, int count) {
    return SetItemTextWLen(static_cast<int>(id), text, count);
}
int SVScorvoDialog::SetItemText8Len(int id, const char* text, int count) {
    SetDlgItemTextCountedA(m_hWnd, id, text, count);
    return count;
}
void SVScorvoDialog::SetItemTextWDirect(int id, const WCHAR* text) {
    SetDlgItemTextW(m_hWnd, id, text);
}
void SVScorvoDialog::SetItemTextWDirect(UINT id, const WCHAR* text) {
    SetItemTextWDirect(static_cast<int>(id), text);
}
void SVScorvoDialog::SetItemTextADirect(int id, const char* text) {
    SetDlgItemTextA(m_hWnd, id, text);
}
int SVScorvoDialog::GetItemTextW(int id, WCHAR* buffer, int max) {
    return SVWinDialog::GetItemTextW(id, buffer, max);
}
int SVScorvoDialog::GetItemUnicodeString(int id, icu::UnicodeString& text, int max) {
    if (max <= 0)
        max = GetItemTextLength(id) + 1;
    std::u16string buffer(static_cast<size_t>(max), u'\0');
    int n = static_cast<int>(GetDlgItemTextW(m_hWnd, id, buffer.data(), max));
    text.setTo(buffer.data(), n);
    return n;
}
int SVScorvoDialog::GetItemScvUString(int id, ScvUString& text, int max) {
    GetDlgItemUString(m_hWnd, id, text, max);
    return text.GetStrLength();
}
int SVScorvoDialog::GetItemScvString(int id, ScvString& text, int max) {
    GetDlgItemScvString(m_hWnd, id, text, max);
    return text.GetLength();
}
int SVScorvoDialog::GetItemTextLength(int id) {
    return GetWindowTextLengthW(GetItem(id));
}
void SVScorvoDialog::LimitItemText(int id, int max) {
    LimitDlgItemText(m_hWnd, id, max);
}
double SVScorvoDialog::GetItemUnitsDouble(int id, int unit) {
    return GetDlgItemUnitsDouble(m_hWnd, id, unit);
}
int32_t SVScorvoDialog::GetItemUnits(int id, int unit) {
    return GetDlgItemUnits(m_hWnd, id, unit);
}
int16_t SVScorvoDialog::GetItemUnits16(int id, int unit) {
    return GetDlgItemUnits16(m_hWnd, id, unit);
}
int32_t SVScorvoDialog::GetItemHiResUnits(int id, int unit) {
    return GetDlgItemHiResUnits(m_hWnd, id, unit);
}
int16_t SVScorvoDialog::GetItemHiResUnits16(int id, int unit) {
    return GetDlgItemHiResUnits16(m_hWnd, id, unit);
}
void SVScorvoDialog::SetItemUnitsDouble(int id, double value, int unit) {
    SetDlgItemUnitsDouble(m_hWnd, id, value, unit);
}
void SVScorvoDialog::SetItemUnits(int id, int32_t value, int unit) {
    SetDlgItemUnits(m_hWnd, id, value, unit);
}
void SVScorvoDialog::SetItemUnits16(int id, int16_t value, int unit) {
    SetDlgItemUnits16(m_hWnd, id, value, unit);
}
void SVScorvoDialog::SetItemHiResUnits(int id, int32_t value, int unit) {
    SetDlgItemHiResUnits(m_hWnd, id, value, unit);
}
void SVScorvoDialog::SetItemHiResUnits16(int id, int16_t value, int unit) {
    SetDlgItemHiResUnits16(m_hWnd, id, value, unit);
}
uint32_t SVScorvoDialog::GetItemChar(int id) {
    return GetDlgItemChar(m_hWnd, id);
}
void SVScorvoDialog::SetItemChar(int id, uint32_t codePoint) {
    SetDlgItemChar(m_hWnd, id, codePoint);
}
int SVScorvoDialog::ShowAndEnableItem(int id) {
    if (!GetItem(id))
        return 0;
    ShowDlgItem(m_hWnd, id);
    return 1;
}
int SVScorvoDialog::HideAndDisableItem(int id) {
    if (!GetItem(id))
        return 0;
    HideDlgItem(m_hWnd, id);
    return 1;
}
int SVScorvoDialog::ShowItem(int id, bool show) {
    return show ? ShowAndEnableItem(id) : HideAndDisableItem(id);
}
int SVScorvoDialog::RedrawItem(int id, bool erase, bool updateNow) {
    if (!GetItem(id))
        return 0;
    InvalidateDlgItem(m_hWnd, id, erase, updateNow);
    return 1;
}
bool SVScorvoDialog::DisableItem(int id) {
    return DisableDlgItem(m_hWnd, id);
}
bool SVScorvoDialog::EnableItemOnly(int id) {
    return EnableDlgItem(m_hWnd, id);
}
void SVScorvoDialog::DestroyItem(int id) {
    DestroyDlgItem(m_hWnd, id);
}

int32_t GetDlgItemLongOf(HWND dialog, int id) {
    return GetDlgItemLong(dialog, id);
}
void SetDlgItemLongOf(HWND dialog, int id, int32_t value) {
    SetDlgItemLong(dialog, id, value);
}
int16_t GetDlgItemShortOf(HWND dialog, int id) {
    return GetDlgItemShort(dialog, id);
}
void SetDlgItemShortOf(HWND dialog, int id, int16_t value) {
    SetDlgItemShort(dialog, id, value);
}
