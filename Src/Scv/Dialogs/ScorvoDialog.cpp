/*
 * Gives dialogs their placement, help and closing behaviour, and gives dialogs and property pages
 * one set of operations on controls by id. OK and Cancel pass through CloseChain, which, while
 * Ctrl is down, sends the same choice to the parent dialog before the dialog itself closes; the
 * parent's handler runs its own OnOK or OnCancel and so may carry it further up. The item
 * operations hold no window of their own: they ask ItemsWindow() at each call and hand the work to
 * the dialog item helpers, so they need the owner's window to exist.
 */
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
    // Keeps the template id with the window itself, where it can be read from the handle alone
    // through GetWindowLongPtrW.
    SetWindowLongPtrW(m_hWnd, DWLP_USER, static_cast<LONG_PTR>(templateId_));
    // The framework's main window is preferred, then the one the UI service knows. With neither,
    // the dialog stays where the base class left it.
    HWND main = AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : GetUiService().MainWindow();
    RECT m, d;
    if (main && ::GetWindowRect(main, &m)) {
        ::GetWindowRect(m_hWnd, &d);
        // Centres the dialog and rounds x to the nearest multiple of 8, for which the 4 is added:
        // a main window from 0 to 1000 and a dialog 300 wide give 350, then 354, then 44 * 8 =
        // 352.
        int x = (m.left + m.right - (d.right - d.left)) / 2 + 4;
        // A negative x becomes 0, so a main window lying left of the screen origin puts the dialog
        // at the origin's edge. The same limit holds for y, which is not rounded.
        x = x < 0 ? 0 : x / 8 * 8;
        int y = std::max<int>((m.top + m.bottom - (d.bottom - d.top)) / 2, 0);
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    }
    // TRUE lets the dialog manager give the focus to the first suitable control.
    return TRUE;
}

void SVWinDialog::CloseChain(UINT message, int32_t result) {
    // The key is read as it is at this moment, so every dialog of the chain tests it afresh, and
    // letting go of Ctrl midway stops the chain there. Without Ctrl, ctrlResult_ is left
    // unchanged.
    if (GetAsyncKeyState(VK_CONTROL) >= 0)
        return;
    // SendMessageW returns only after the parent has handled the message, so the enclosing dialogs
    // go through their closing first, from the outermost that is reached inwards. A dialog made
    // with notifyParent false ends the chain.
    if (notifyParent_)
        ::SendMessageW(::GetParent(m_hWnd), message, 0, 0);
    ctrlResult_ = result;
}

void SVWinDialog::OnOK() {
    // Comes before the base call because CloseChain finds the parent through this dialog's window.
    CloseChain(kParentOKMessage, 1);
    CDialog::OnOK();
}

void SVWinDialog::OnCancel() {
    CloseChain(kParentCancelMessage, 2);
    CDialog::OnCancel();
}

void SVWinDialog::OnHelp() {
    // Without a registered opener the help command does nothing.
    if (auto open = GetDialogLayerServices().openHelpTopic)
        open(static_cast<int>(templateId_));
}

LRESULT SVWinDialog::OnParentOK(WPARAM, LPARAM) {
    // OnOK is virtual, so the closing steps of a derived dialog run just as they do when its own
    // button is pressed. OnParentCancel relies on the same for OnCancel.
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
    // Forwards to the int overload, so a class that overrides that one changes both.
    return IsItemChecked(static_cast<int>(id));
}

int SVWinDialog::GetItemCheckState(int id) {
    return GetDlgItemCheckState(m_hWnd, id);
}

int SVWinDialog::EnableItem(int id, bool enable) {
    // 0 means that there is no such control; 1 is returned for disabling as well as for enabling.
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

HWND SVItemOperations::GetItem(int id) {
    // The window comes from the virtual ItemsWindow(), which lets dialogs and property pages share
    // these operations without a common window base here.
    return GetDlgItem(ItemsWindow(), id);
}
void SVItemOperations::ClearItemText(int id) {
    ClearDlgItemText(ItemsWindow(), id);
}
bool SVItemOperations::IsItemTextEmpty(int id) {
    return IsDlgItemEmpty(ItemsWindow(), id);
}
int SVItemOperations::GetCheckedRadio(int firstId, int lastId) {
    return GetCheckedRadioButton(ItemsWindow(), firstId, lastId);
}
void SVItemOperations::FocusItem(int id) {
    FocusDlgItem(ItemsWindow(), id);
}
void SVItemOperations::UncheckItem(int id) {
    UncheckDlgItem(ItemsWindow(), id);
}
void SVItemOperations::CheckItem(int id) {
    CheckDlgItem(ItemsWindow(), id);
}
int16_t SVItemOperations::GetItemInt16(int id) {
    return GetDlgItemShort(ItemsWindow(), id);
}
void SVItemOperations::SetItemInt16(int id, int16_t value) {
    SetDlgItemShort(ItemsWindow(), id, value);
}
uint16_t SVItemOperations::GetItemUInt16(int id) {
    return GetDlgItemUnsigned(ItemsWindow(), id);
}
void SVItemOperations::SetItemUInt16(int id, uint16_t value) {
    SetDlgItemUnsigned(ItemsWindow(), id, value);
}
int32_t SVItemOperations::GetItemInt(int id) {
    return GetDlgItemLong(ItemsWindow(), id);
}
void SVItemOperations::SetItemInt(int id, int32_t value) {
    SetDlgItemLong(ItemsWindow(), id, value);
}
uint32_t SVItemOperations::GetItemUInt(int id) {
    return GetDlgItemULong(ItemsWindow(), id);
}
void SVItemOperations::SetItemUInt(int id, uint32_t value) {
    SetDlgItemULong(ItemsWindow(), id, value);
}
float SVItemOperations::GetItemFloat(int id) {
    return GetDlgItemFloat(ItemsWindow(), id);
}
void SVItemOperations::SetItemFloat(int id, float value, int decimals) {
    SetDlgItemFloat(ItemsWindow(), id, value, decimals);
}
double SVItemOperations::GetItemDouble(int id) {
    return GetDlgItemDouble(ItemsWindow(), id);
}
void SVItemOperations::SetItemDouble(int id, double value, int decimals) {
    SetDlgItemDouble(ItemsWindow(), id, value, decimals);
}
void SVItemOperations::SetItemUnicodeString(int id, const icu::UnicodeString& text) {
    // getTerminatedBuffer may have to write the closing null into the string, which the const
    // argument does not allow. The copy also has to live until the text is set, since the pointer
    // leads into its buffer.
    icu::UnicodeString copy(text);
    SetDlgItemTextW(ItemsWindow(), id, reinterpret_cast<const WCHAR*>(copy.getTerminatedBuffer()));
}
void SVItemOperations::SetItemStringId(int id, UINT stringId) {
    SetDlgItemStringId(ItemsWindow(), id, stringId);
}
void SVItemOperations::SetItemScvUString(int id, const ScvUString& text) {
    SetDlgItemUString(ItemsWindow(), id, text);
}
void SVItemOperations::SetItemScvString(int id, const ScvString& text) {
    SetDlgItemScvString(ItemsWindow(), id, text);
}
int SVItemOperations::SetItemTextWLen(int id, const WCHAR* text, int count) {
    SetDlgItemTextCounted(ItemsWindow(), id, text, count);
    // The count passed in is returned unchanged; it is not read back from the control.
    return count;
}
int SVItemOperations::SetItemTextWLen(UINT id, const WCHAR* text, int count) {
    return SetItemTextWLen(static_cast<int>(id), text, count);
}
int SVItemOperations::SetItemText8Len(int id, const char* text, int count) {
    SetDlgItemTextCountedA(ItemsWindow(), id, text, count);
    return count;
}
void SVItemOperations::SetItemTextWDirect(int id, const WCHAR* text) {
    SetDlgItemTextW(ItemsWindow(), id, text);
}
void SVItemOperations::SetItemTextWDirect(UINT id, const WCHAR* text) {
    SetItemTextWDirect(static_cast<int>(id), text);
}
void SVItemOperations::SetItemTextADirect(int id, const char* text) {
    SetDlgItemTextA(ItemsWindow(), id, text);
}
int SVItemOperations::GetItemTextW(int id, WCHAR* buffer, int max) {
    return static_cast<int>(GetDlgItemTextW(ItemsWindow(), id, buffer, max));
}
int SVItemOperations::GetItemUnicodeString(int id, icu::UnicodeString& text, int max) {
    // A max of 0 or less means the whole text: its length plus one for the closing null. For
    // "Flute" that is a buffer of 6, and 5 is returned. A positive max counts the null too, so at
    // most max - 1 characters are read.
    if (max <= 0)
        max = GetItemTextLength(id) + 1;
    std::u16string buffer(static_cast<size_t>(max), u'\0');
    int n = static_cast<int>(GetDlgItemTextW(ItemsWindow(), id, buffer.data(), max));
    // Only the n characters actually read are taken over, which leaves out the null and any unused
    // rest of the buffer.
    text.setTo(buffer.data(), n);
    return n;
}
int SVItemOperations::GetItemScvUString(int id, ScvUString& text, int max) {
    GetDlgItemUString(ItemsWindow(), id, text, max);
    // The length is that of the string after reading, so a text cut short by max gives the
    // shortened length.
    return text.GetStrLength();
}
int SVItemOperations::GetItemScvString(int id, ScvString& text, int max) {
    GetDlgItemScvString(ItemsWindow(), id, text, max);
    return text.GetLength();
}
int SVItemOperations::GetItemTextLength(int id) {
    return GetWindowTextLengthW(GetItem(id));
}
void SVItemOperations::LimitItemText(int id, int max) {
    LimitDlgItemText(ItemsWindow(), id, max);
}
double SVItemOperations::GetItemUnitsDouble(int id, int unit) {
    // The unit is passed through unchanged in this whole group; the variants differ in the value's
    // type and in the helper they call.
    return GetDlgItemUnitsDouble(ItemsWindow(), id, unit);
}
int32_t SVItemOperations::GetItemUnits(int id, int unit) {
    return GetDlgItemUnits(ItemsWindow(), id, unit);
}
int16_t SVItemOperations::GetItemUnits16(int id, int unit) {
    return GetDlgItemUnits16(ItemsWindow(), id, unit);
}
int32_t SVItemOperations::GetItemHiResUnits(int id, int unit) {
    return GetDlgItemHiResUnits(ItemsWindow(), id, unit);
}
int16_t SVItemOperations::GetItemHiResUnits16(int id, int unit) {
    return GetDlgItemHiResUnits16(ItemsWindow(), id, unit);
}
void SVItemOperations::SetItemUnitsDouble(int id, double value, int unit) {
    SetDlgItemUnitsDouble(ItemsWindow(), id, value, unit);
}
void SVItemOperations::SetItemUnits(int id, int32_t value, int unit) {
    SetDlgItemUnits(ItemsWindow(), id, value, unit);
}
void SVItemOperations::SetItemUnits16(int id, int16_t value, int unit) {
    SetDlgItemUnits16(ItemsWindow(), id, value, unit);
}
void SVItemOperations::SetItemHiResUnits(int id, int32_t value, int unit) {
    SetDlgItemHiResUnits(ItemsWindow(), id, value, unit);
}
void SVItemOperations::SetItemHiResUnits16(int id, int16_t value, int unit) {
    SetDlgItemHiResUnits16(ItemsWindow(), id, value, unit);
}
uint32_t SVItemOperations::GetItemChar(int id) {
    return GetDlgItemChar(ItemsWindow(), id);
}
void SVItemOperations::SetItemChar(int id, uint32_t codePoint) {
    SetDlgItemChar(ItemsWindow(), id, codePoint);
}
int SVItemOperations::ShowAndEnableItem(int id) {
    // As in EnableItem, the result reports whether the control exists; HideAndDisableItem and
    // RedrawItem follow the same rule.
    if (!GetItem(id))
        return 0;
    ShowDlgItem(ItemsWindow(), id);
    return 1;
}
int SVItemOperations::HideAndDisableItem(int id) {
    if (!GetItem(id))
        return 0;
    HideDlgItem(ItemsWindow(), id);
    return 1;
}
int SVItemOperations::ShowItem(int id, bool show) {
    // Both branches call virtual methods, so a class that overrides showing or hiding is respected
    // here too.
    return show ? ShowAndEnableItem(id) : HideAndDisableItem(id);
}
int SVItemOperations::RedrawItem(int id, bool erase, bool updateNow) {
    if (!GetItem(id))
        return 0;
    InvalidateDlgItem(ItemsWindow(), id, erase, updateNow);
    return 1;
}
bool SVItemOperations::DisableItem(int id) {
    // Unlike EnableItem, this and EnableItemOnly return what the helper reports, without a check
    // of their own for the control.
    return DisableDlgItem(ItemsWindow(), id);
}
bool SVItemOperations::EnableItemOnly(int id) {
    return EnableDlgItem(ItemsWindow(), id);
}
void SVItemOperations::DestroyItem(int id) {
    DestroyDlgItem(ItemsWindow(), id);
}

int32_t GetDlgItemLongOf(HWND dialog, int id) {
    // These four call the same helpers as the matching item operations, but take the dialog as an
    // argument instead of asking ItemsWindow().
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
