/*
 * Closes a prompt dialog on the first key press and leaves that key, with its modifier and lock
 * states, in a member the caller can read afterwards. Both buttons pass their key messages up to
 * the dialog, so the press is caught whichever of them has the focus.
 */
#include "Scv/Tools/SimpleWaitForKeyDialog.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Tools/ViewInput.h"

using namespace SimpleWaitForKey;

LRESULT SVWaitDlgButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Without this a focused button would use up Space itself; WM_SYSKEYDOWN covers F10 and keys
    // pressed with Alt.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
        return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

SVSimpleWaitforKeyDlg::SVSimpleWaitforKeyDlg(UINT promptStringId, CWnd* parent)
    : SVScorvoDialog(kTemplate, parent, false), promptStringId_(promptStringId) {}

BOOL SVSimpleWaitforKeyDlg::OnInitDialog() {
    SVScorvoDialog::OnInitDialog();
    SetItemStringId(kPromptItem, promptStringId_);
    // Subclassing needs the button windows to exist, hence after the base call.
    ok_.SubclassDlgItem(IDOK, this);
    cancel_.SubclassDlgItem(IDCANCEL, this);
    return TRUE;
}

LRESULT SVSimpleWaitforKeyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        OnKey(wParam);
        return 0;
    }
    return SVScorvoDialog::WindowProc(message, wParam, lParam);
}

void SVSimpleWaitforKeyDlg::OnKey(WPARAM pressed) {
    key.window = m_hWnd;
    key.key = kVirtualKeyMark | static_cast<int32_t>(pressed);
    key.ctrl = QueryKeyState(KeyStateKind::Ctrl);
    key.shift = QueryKeyState(KeyStateKind::Shift);
    key.capsLock = QueryKeyState(KeyStateKind::CapsLock);
    key.numLock = QueryKeyState(KeyStateKind::NumLock);
    // Escape also fills the key record, so only the dialog result tells a cancel from a chosen
    // key.
    EndDialog(pressed == static_cast<WPARAM>(VK_ESCAPE) ? IDCANCEL : IDOK);
}
