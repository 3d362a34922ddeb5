/*
 * Runs a modal sheet whose two pages edit one shared set of working copies: a text expression, a
 * shape expression and the flag that chooses between them. SetDefinitions has to run before
 * DoModal, since it fills the copies and hands both pages pointers to them; GetDefinitions copies
 * them out after OK. The sheet also carries a menu bar and a key table, and OnCommand passes their
 * text commands to the text page while that page is active.
 */
#include "Scv/Expressions/Dialogs/ExpressionDesignerDlg.h"

#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/ScoreDialogs/Selectors/ExpressionSelectItems.h"

#include <iterator>

namespace {

// The text commands of the sheet's menu bar, in the order they are set.
constexpr UINT kEditMenuCommands[] = {
    10501, 10502, 10504, 10505, 10507, 10515, 29607, 29643, 29644, 29645, 29646, 29647, 29648, 29649,
    29650, 29651, 29652, 29653, 29654, 29658, 29656, 29657, 29655, 29659, 29660, 29661, 29662, 58532,
    29664, 29602, 29603, 29604, 29605, 53195, 29620, 29633, 29621, 58542, 29624, 29641, 29642, 29625,
    29640, 29636, 29626, 58541, 29627, 29628, 29629, 58540, 58539, 58544, 58543, 29665, 29609, 29606};
constexpr UINT kTrailingCommands[] = {29638, 29639, 53160};

} // namespace

// The static lives as long as the program, so every sheet shares it, and the reference lets
// callers write it as well as read it.
int& SVExpressionDesignerDlg::LastActivePageIndex() {
    static int index = 0;
    return index;
}

SVExpressionDesignerDlg::SVExpressionDesignerDlg(UINT captionId, CWnd* parent, int start)
    : SVScvPropertySheet(captionId, parent, static_cast<UINT>(start)), startPage(start), pageInUse(start) {
    // The order matters: the text page becomes index 0, which the menu, key and command tests
    // below compare against.
    AddPage(&textPage);
    AddPage(&playbackPage);
    textPage.SetPlaybackPage(&playbackPage);
    playbackPage.SetTextPage(&textPage);
}

void SVExpressionDesignerDlg::SetDefinitions(const TextExpression& text, const ShapeExpression& shape, uint8_t flag,
                                             int16_t callerValue) {
    workingText = text;
    workingShape = shape;
    isText = flag;
    // The pages receive addresses of this sheet's members, so an edit on one page is visible to
    // the other without any copying.
    textPage.SetDefinitions(&workingText, &workingShape, &isText);
    playbackPage.SetDefinitions(&workingText, &workingShape, &isText, callerValue);
}

void SVExpressionDesignerDlg::GetDefinitions(TextExpression& text, ShapeExpression& shape, uint8_t& flag) {
    // RunExpressionDesigner comes here only after OK, so a cancelled sheet does not record its
    // page.
    LastActivePageIndex() = GetActiveIndex();
    text = workingText;
    shape = workingShape;
    flag = isText;
}

BOOL SVExpressionDesignerDlg::OnInitDialog() {
    SVScvPropertySheet::OnInitDialog();
    menu = LoadMenuW(ResourceLibraryHandle, MAKEINTRESOURCEW(ExpressionDesigner::kMenu));
    if (menu) {
        // The menu bar takes its height from the client area: the sheet grows by it so the buttons stay shown.
        RECT before{}, after{}, frame{};
        ::GetClientRect(m_hWnd, &before);
        SetMenu(m_hWnd, menu);
        ::GetClientRect(m_hWnd, &after);
        ::GetWindowRect(m_hWnd, &frame);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, frame.right - frame.left,
                       frame.bottom - frame.top + (before.bottom - after.bottom), SWP_NOMOVE | SWP_NOZORDER);
    }
    // A start page of 0 means no preference and leaves the remembered index in force; any other
    // value replaces it.
    if (startPage != 0)
        LastActivePageIndex() = startPage;
    const int last = LastActivePageIndex();
    // The range test ignores an index that has no page: with two pages, 1 switches from page 0,
    // while 2 or -1 leaves the sheet where it opened.
    if (last >= 0 && last < GetPageCount() && last != GetActiveIndex())
        SetActivePage(last);
    pageInUse = GetActiveIndex();
    EnableEditMenu(false);
    return TRUE;
}

void SVExpressionDesignerDlg::EnableEditMenu(bool enable) {
    if (!menu)
        return;
    const UINT state = enable ? MF_ENABLED : MF_GRAYED;
    for (UINT command : kEditMenuCommands)
        EnableMenuItem(menu, command, MF_BYCOMMAND | state);
    // This command needs more than focus: it stays grey while the playback page takes its tempo
    // from the text.
    EnableMenuItem(menu, ExpressionDesigner::kDetectDependentCommand,
                   MF_BYCOMMAND | (enable && !playbackPage.detectFromText ? MF_ENABLED : MF_GRAYED));
    for (UINT command : kTrailingCommands)
        EnableMenuItem(menu, command, MF_BYCOMMAND | state);
    EnableMenuItem(menu, ExpressionDesigner::kAlwaysGreyCommand, MF_BYCOMMAND | MF_GRAYED);
}

void SVExpressionDesignerDlg::UpdateMenuBar() {
    const bool editing = GetActiveIndex() == 0 && textPage.EditorWindow() && GetFocus() == textPage.EditorWindow();
    // The whole menu is set first and the edit commands are refined afterwards. In the reverse
    // order this call would overwrite the editor's own answers, such as a grey Paste.
    EnableEditMenu(editing);
    if (!editing || !menu)
        return;
    EDIT_TEXT_SCROLLER& editor = textPage.Editor();
    for (UINT command : {kCmdEditUndo, kCmdEditRedo, kCmdEditCut, kCmdEditCopy, kCmdEditPaste, kCmdEditSelectAll})
        EnableMenuItem(menu, command,
                       MF_BYCOMMAND | (editor.IsCommandEnabled(command, true, true) ? MF_ENABLED : MF_GRAYED));
}

BOOL SVExpressionDesignerDlg::PreTranslateMessage(MSG* msg) {
    // The text page's keys while its editor has the focus.
    if (!keys)
        keys = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(ExpressionDesigner::kTextKeys));
    // The translated key arrives as a WM_COMMAND at the sheet, and OnCommand forwards it to the
    // text page. This runs before the base class so that dialog key handling does not take the key
    // first.
    if (keys && GetActiveIndex() == 0 && textPage.EditorWindow() && GetFocus() == textPage.EditorWindow() &&
        TranslateAcceleratorW(m_hWnd, keys, msg) != 0)
        return TRUE;
    return SVScvPropertySheet::PreTranslateMessage(msg);
}

LRESULT SVExpressionDesignerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_INITMENU comes before a menu is shown, so the states are brought up to date just in time
    // instead of on each focus change.
    if (message == WM_INITMENU || message == WM_MENUSELECT)
        UpdateMenuBar();
    if (message == WM_ACTIVATEAPP)
        textPage.OnApplicationActivated(wParam != 0);
    return SVScvPropertySheet::WindowProc(message, wParam, lParam);
}

BOOL SVExpressionDesignerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // The menu bar's text commands are the text page's.
    if (GetActiveIndex() == 0 && ((id >= 10501 && id <= 10515) || (id >= 29602 && id <= 29665)))
        return textPage.OnCommand(wParam, lParam);
    return SVScvPropertySheet::OnCommand(wParam, lParam);
}

bool RunExpressionDesigner(HWND parent, TextExpression& text, ShapeExpression& shape, uint8_t& isText,
                           int16_t callerValue) {
    // FromHandlePermanent gives null for a window that has no lasting CWnd object; the sheet is
    // then built with a null parent.
    CWnd* owner = CWnd::FromHandlePermanent(parent);
    SVExpressionDesignerDlg sheet(ExpressionDesigner::kCaption, owner, 0);
    sheet.SetDefinitions(text, shape, isText, callerValue);
    if (sheet.DoModal() != IDOK)
        return false;
    sheet.GetDefinitions(text, shape, isText);
    return true;
}

namespace {
// The expression select dialog opens it from here.
const ExpressionDesignerRegistration designerRegistration(&RunExpressionDesigner);
} // namespace
