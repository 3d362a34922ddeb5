/*
 * Records one key stroke and closes the dialog with it. Key-down messages reach OnKeyDown from the
 * dialog itself or from its OK and Cancel buttons, which pass them up. The caller reads key after
 * the dialog has ended.
 */
#include "Scv/SimpleEntry/SimpleWaitForKeyDialog.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/ViewInput.h"

LRESULT SVWaitDlgButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Both messages are needed, since a key pressed with Alt held arrives as WM_SYSKEYDOWN.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(SVSimpleWaitforKeyDlg, SVScorvoDialog)
ON_MESSAGE(WM_KEYDOWN, &SVSimpleWaitforKeyDlg::OnKeyDown)
ON_MESSAGE(WM_SYSKEYDOWN, &SVSimpleWaitforKeyDlg::OnKeyDown)
END_MESSAGE_MAP()

SVSimpleWaitforKeyDlg::SVSimpleWaitforKeyDlg(UINT promptStringId, CWnd* parent)
    : SVScorvoDialog(SimpleWaitForKey::kTemplate, parent, false), promptStringId_(promptStringId) {}

BOOL SVSimpleWaitforKeyDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetItemStringId(SimpleWaitForKey::kPromptItem, promptStringId_);
    // The buttons can be subclassed only once the dialog's controls exist, hence here and not in
    // the constructor.
    ok_.SubclassDlgItem(IDOK, this);
    cancel_.SubclassDlgItem(IDCANCEL, this);
    return TRUE;
}

LRESULT SVSimpleWaitforKeyDlg::OnKeyDown(WPARAM pressed, LPARAM) {
    // The record is filled before EndDialog, for Esc as well.
    key.window = m_hWnd;
    key.key = kVirtualKeyMark | static_cast<int32_t>(pressed);
    key.ctrl = QueryKeyState(KeyStateKind::Ctrl);
    key.shift = QueryKeyState(KeyStateKind::Shift);
    key.capsLock = QueryKeyState(KeyStateKind::CapsLock);
    key.numLock = QueryKeyState(KeyStateKind::NumLock);
    EndDialog(pressed == static_cast<WPARAM>(VK_ESCAPE) ? IDCANCEL : IDOK);
    return 0;
}
