/*
 * Runs property sheets whose pages are reached through tabs or through a list box beside them. In
 * SVWinPropertySheet a change of size first moves the anchored controls, then gives the active
 * page the same growth as the tab control, and the page lays out its own controls in answer.
 * Activating a program page stores its template id in LastActivePageId, which the sheet's help
 * reads. In the list sheet, OnInitDialog must have built the list before mouse and keyboard
 * choices can pass through OnListSelect, which asks the framework for the page and then keeps the
 * list position and the sheet's title in step.
 */
#include "Scv/Dialogs/PropertySheets.h"

#include "Mensor/Util/StringResources.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Win/Mfc/DialogItems.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(SVWinPropertySheet, CPropertySheet)
ON_MESSAGE(WM_SIZING, &SVWinPropertySheet::OnSizing)
ON_MESSAGE(WM_SIZE, &SVWinPropertySheet::OnSize)
END_MESSAGE_MAP()

LRESULT SVWinPropertySheet::OnSizing(WPARAM edge, LPARAM lParam) {
    // For WM_SIZING this is the proposed window rectangle in screen coordinates; changing it in
    // place changes the size the window will take.
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (!r)
        return TRUE;
    bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    // The dragged edge is moved back and the opposite edge stays still: with minWidth 400, a left
    // edge dragged to 700 and a right edge at 1000, left becomes 600. A drag of the top or bottom
    // edge alone leaves the width as it is.
    if (r->right - r->left < minWidth) {
        if (left)
            r->left = r->right - minWidth;
        else if (right)
            r->right = r->left + minWidth;
    }
    if (r->bottom - r->top < minHeight) {
        if (top)
            r->top = r->bottom - minHeight;
        else if (bottom)
            r->bottom = r->top + minHeight;
    }
    return TRUE;
}

LRESULT SVWinPropertySheet::OnSize(WPARAM, LPARAM) {
    auto* page = dynamic_cast<SVWinPropertyPage*>(GetActivePage());
    // Without an active page of this class that has a window, nothing is laid out, not even the
    // sheet's own anchored controls.
    if (!page || !page->m_hWnd)
        return 0;
    HWND tab = ::GetDlgItem(m_hWnd, kTabControlId);
    RECT before{}, after{};
    ::GetWindowRect(tab, &before);
    // The tab control is measured before and after this call, because its change in size is what
    // the page has to follow.
    ApplyAnchors(anchors, m_hWnd);
    ::GetWindowRect(tab, &after);
    RECT pageRect;
    ::GetWindowRect(page->m_hWnd, &pageRect);
    // A page 300 wide becomes 350 when the tab control goes from 320 to 370. The page's position
    // is kept, and its change of size reaches SVWinPropertyPage::OnSize.
    int width = pageRect.right - pageRect.left + (after.right - after.left) - (before.right - before.left);
    int height = pageRect.bottom - pageRect.top + (after.bottom - after.top) - (before.bottom - before.top);
    ::SetWindowPos(page->m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    return 0;
}

// The program's sheets chain to the framework sheet: they do not get the two sizing handlers.
BEGIN_MESSAGE_MAP(SVScvPropertySheet, CPropertySheet)
END_MESSAGE_MAP()

SVScvPropertySheet::~SVScvPropertySheet() {
    // The id lives outside the sheet, so without this it would outlast the sheet and its pages.
    LastActivePageId = 0;
}

void SVScvPropertySheet::OnHelp() {
    if (auto open = GetDialogLayerServices().openHelpTopic)
        open(static_cast<int>(LastActivePageId));
}

BEGIN_MESSAGE_MAP(SVScvListPropertySheet, SVScvPropertySheet)
ON_LBN_SELCHANGE(SVScvListPropertySheet::kListId, &SVScvListPropertySheet::OnListSelect)
END_MESSAGE_MAP()

BOOL SVScvListPropertySheet::OnInitDialog() {
    // The base goes first: the tab control and the other children handled below must already
    // exist.
    CPropertySheet::OnInitDialog();
    HWND tab = ::GetDlgItem(m_hWnd, kTabControlId);
    RECT window, tabRect;
    ::GetWindowRect(m_hWnd, &window);
    ::GetWindowRect(tab, &tabRect);
    ::ShowWindow(tab, SW_HIDE);
    // Room for the list at the left: every child moves right by the list and its margin. The list chooses the pages,
    // so the tab strip's page choosers are hidden with it.
    int a = listMargin + listWidth;
    // The list box is created after this loop, otherwise it would be shifted as well. With the
    // default values the shift is 10 + 180 = 190; the sheet then widens by 190 and its left edge
    // moves 95 to the left, which keeps its centre in place.
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(c);
        if (id >= kFirstPageChooserId && id < kFirstPageChooserId + GetPageCount())
            ::ShowWindow(c, SW_HIDE);
        RECT r;
        ::GetWindowRect(c, &r);
        // GetWindowRect gives screen coordinates, while SetWindowPos places a child in those of
        // its parent.
        ScreenRectToClient(m_hWnd, r);
        ::SetWindowPos(c, nullptr, r.left + a, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // Repainted: the room the sheet gains at its right is painted with the rest, not left white.
    ::MoveWindow(m_hWnd, window.left - a / 2, window.top, window.right - window.left + a, window.bottom - window.top,
                 TRUE);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    POINT tabTop{tabRect.left, tabRect.top};
    ::ScreenToClient(m_hWnd, &tabTop);
    // LBS_NOTIFY makes the list box report a changed selection, on which OnListSelect depends;
    // kListId, passed as the menu handle, is the id the message map listens for.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_WANTKEYBOARDINPUT |
                  LBS_USETABSTOPS | LBS_NOTIFY | (sorted ? LBS_SORT : 0);
    pageList =
        CreateWindowExW(0, WC_LISTBOX, u"", style, listMargin, topMargin, listWidth, tabRect.bottom - tabRect.top,
                        m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    bool matched = false;
    for (int i = 0; i < GetPageCount(); ++i) {
        auto* page = dynamic_cast<SVScvPropertyPage*>(GetPage(i));
        // Cleared for each page, so that a page without a title id is listed with an empty text
        // and not with its predecessor's.
        WCHAR title[256] = {};
        if (page && page->GetTitleId())
            LoadStringResource(page->GetTitleId(), title, 256);
        // Sorting can make list positions differ from page indices, so each item carries its page
        // index: with "Staff" as page 0 and "Clef" as page 1, "Clef" comes first and holds 1.
        LRESULT position = ::SendMessageW(pageList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
        ::SendMessageW(pageList, LB_SETITEMDATA, static_cast<WPARAM>(position), i);
        // On a match initialPageId stops being a template id and takes the position that
        // LB_ADDSTRING returned; matched keeps later pages from being compared with that position.
        if (!matched && initialPageId != 0 && page && static_cast<int32_t>(page->templateId) == initialPageId) {
            initialPageId = static_cast<int32_t>(position);
            matched = true;
        }
    }
    return TRUE;
}

void SVScvListPropertySheet::OnListSelect() {
    LRESULT selection = ::SendMessageW(pageList, LB_GETCURSEL, 0, 0);
    if (selection < 0)
        return;
    int page = static_cast<int>(::SendMessageW(pageList, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
    // The framework may refuse to leave the current page. The highlight then returns to
    // currentListPosition, which changes only after a successful switch; LB_SETCURSEL sends no
    // notification, so this does not call the method again.
    if (SetActivePage(page)) {
        currentListPosition = static_cast<int32_t>(selection);
        ShowSelectedPage();
    } else {
        ::SendMessageW(pageList, LB_SETCURSEL, static_cast<WPARAM>(currentListPosition), 0);
    }
}

void SVScvListPropertySheet::ShowSelectedPage() {
    // The title needs a selected item and an active page; until both exist the sheet keeps the
    // caption it has.
    if (!pageList || ::SendMessageW(pageList, LB_GETCURSEL, 0, 0) < 0 || !GetActivePage())
        return;
    std::u16string title = titlePrefix;
    if (!title.empty())
        title += u" - ";
    title += GetActivePage()->GetWindowText().Str();
    ::SetWindowTextW(m_hWnd, title.c_str());
}

BOOL SVScvListPropertySheet::PreTranslateMessage(MSG* msg) {
    // A negative GetAsyncKeyState means that the key is down. Only Ctrl with Tab, Shift+Tab, Page
    // Up or Page Down is handled here.
    if (msg->message != WM_KEYDOWN || GetAsyncKeyState(VK_CONTROL) >= 0 || !pageList)
        return FALSE;
    int step = 0;
    if (msg->wParam == VK_TAB)
        step = GetAsyncKeyState(VK_SHIFT) < 0 ? -1 : 1;
    else if (msg->wParam == VK_PRIOR)
        step = -1;
    else if (msg->wParam == VK_NEXT)
        step = 1;
    if (!step)
        return FALSE;
    int count = static_cast<int>(::SendMessageW(pageList, LB_GETCOUNT, 0, 0));
    // An empty list still consumes the key, and the division below never meets a zero count.
    if (count <= 0)
        return TRUE;
    // Adding count keeps the sum from going negative, so the step wraps at both ends: from
    // position 0 of 5, one step back gives (0 - 1 + 5) % 5 = 4.
    int target = (currentListPosition + step + count) % count;
    ::SendMessageW(pageList, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    // Called directly because setting the selection by message raises no LBN_SELCHANGE.
    OnListSelect();
    return TRUE;
}

BEGIN_MESSAGE_MAP(SVWinPropertyPage, CPropertyPage)
ON_MESSAGE(WM_SIZE, &SVWinPropertyPage::OnSize)
END_MESSAGE_MAP()

BOOL SVWinPropertyPage::OnSetActive() {
    // Pages are drawn without the themed tab background: the window core draws them plain already.
    return CPropertyPage::OnSetActive();
}

LRESULT SVWinPropertyPage::OnSize(WPARAM, LPARAM) {
    ApplyAnchors(anchors, m_hWnd);
    return 0;
}

int SVWinPropertyPage::GetItemTextW(int id, WCHAR* buffer, int max) {
    return static_cast<int>(GetDlgItemTextW(m_hWnd, id, buffer, max));
}

int SVWinPropertyPage::GetItemTextA(int id, char* buffer, int max) {
    return static_cast<int>(GetDlgItemTextA(m_hWnd, id, buffer, max));
}

void SVWinPropertyPage::SetItemTextW(int id, const WCHAR* text) {
    SetDlgItemTextW(m_hWnd, id, text);
}

void SVWinPropertyPage::SetItemTextA(int id, const char* text) {
    SetDlgItemTextA(m_hWnd, id, text);
}

BEGIN_MESSAGE_MAP(SVScvPropertyPage, SVWinPropertyPage)
ON_COMMAND(kHelpCommand, &SVScvPropertyPage::OnHelp)
END_MESSAGE_MAP()

BOOL SVScvPropertyPage::OnSetActive() {
    // Read by SVScvPropertySheet::OnHelp; the page's own OnHelp uses its templateId instead.
    LastActivePageId = templateId;
    return SVWinPropertyPage::OnSetActive();
}

void SVScvPropertyPage::OnHelp() {
    if (auto open = GetDialogLayerServices().openHelpTopic)
        open(static_cast<int>(templateId));
}

bool SVScvPropertyPage::IsItemChecked(int id) {
    return IsDlgItemChecked(m_hWnd, id) != 0;
}

int SVScvPropertyPage::GetItemCheckState(int id) {
    return GetDlgItemCheckState(m_hWnd, id);
}

void SVScvPropertyPage::CheckRadioGroup(int firstId, int lastId, int checkedId) {
    CheckRadioButton(m_hWnd, firstId, lastId, checkedId);
}

void SVScvPropertyPage::SetItemCheck(int id, int state) {
    CheckDlgButton(m_hWnd, id, static_cast<UINT>(state & 0xFFFF));
}

int SVScvPropertyPage::EnableItem(int id, bool enable) {
    // The result tells whether the control exists, not whether it is now enabled.
    if (!GetDlgItem(m_hWnd, id))
        return 0;
    SetDlgItemEnabled(m_hWnd, id, enable);
    return 1;
}
