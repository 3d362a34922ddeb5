/*
 * Implements windows, dialogs, property sheets, command routing and the message loop over Win32
 * handles. A map from HWND to CWnd ties the two together: the window and dialog procedures look up
 * the object and pass the message to OnWndMsg, which searches the message maps from the derived
 * class down to the base. What stays unhandled goes to the window's earlier procedure or, for a
 * dialog, back to the system's dialog handling. Run alternates idle updates with PumpMessage,
 * which offers a message to PreTranslateMessage before dispatching it.
 */
#include "Platform/Mfc/AfxWin.h"

#include "Platform/Mfc/AfxControls.h"
#include "Platform/Mfc/AfxMenu.h"

#include "Platform/Mfc/AfxFrame.h"
#include "Platform/Mfc/Menus.h"

#include "Platform/Win32/Modules.h"

#include <algorithm>

#include <unordered_map>

namespace {

std::unordered_map<HWND, CWnd*>& Permanent() {
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

CWinApp* theApp = nullptr;
HINSTANCE templateModule = nullptr;
HINSTANCE resourceHandle = nullptr;
// The object whose CreateWindowExW call is in progress; FrameworkWndProc attaches it to the first
// unknown window it sees and clears this.
CWnd* creating = nullptr;

const CMessageMapEntry kNoEntries[] = {{CMessageMapEntry::Kind::End, 0, 0, 0, 0, nullptr}};

} // namespace

WCHAR* CString::GetBuffer(int length) {
    // Grows the storage but never shrinks it, so ReleaseBuffer has to follow and cut the text to
    // what was written.
    if (length > static_cast<int>(text_.size()))
        text_.resize(static_cast<size_t>(length));
    return text_.data();
}

void CString::ReleaseBuffer(int length) {
    // A negative length means the text ends at its first null. The length is then capped at the
    // buffer's size, so a buffer of 10 holding 3 characters and a null shrinks to 3.
    if (length < 0)
        length = static_cast<int>(std::u16string_view(text_.c_str()).size());
    text_.resize(static_cast<size_t>(std::min<int>(length, static_cast<int>(text_.size()))));
}

BOOL CString::LoadString(UINT id) {
    WCHAR buffer[1024];
    // The resource module's string wins; the executable's own table is the fallback when no module
    // is set or the id isn't found there. If both fail, the text becomes empty and the result is
    // FALSE.
    int n = resourceHandle ? LoadStringW(resourceHandle, id, buffer, 1024) : 0;
    if (n == 0)
        n = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 1024);
    text_.assign(buffer, static_cast<size_t>(n));
    return n > 0;
}

const CMessageMap* CCmdTarget::GetThisMessageMap() {
    static const CMessageMap map{nullptr, kNoEntries};
    return &map;
}

const CMessageMapEntry* CCmdTarget::FindEntry(CMessageMapEntry::Kind kind, UINT message, UINT code, UINT id) const {
    // A class's own map is searched before its base's and the first match wins, so a derived entry
    // overrides a base entry for the same message.
    for (const CMessageMap* map = GetMessageMap(); map; map = map->base)
        for (const CMessageMapEntry* e = map->entries; e->kind != CMessageMapEntry::Kind::End; ++e) {
            if (e->kind != kind)
                continue;
            if (kind == CMessageMapEntry::Kind::Message && e->message == message)
                return e;
            if (kind != CMessageMapEntry::Kind::Message && e->code == code && id >= e->firstId && id <= e->lastId)
                return e;
        }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra) {
    if (code == CN_PROBE_HANDLER)
        return FindEntry(CMessageMapEntry::Kind::Command, WM_COMMAND, 0, id) != nullptr;
    if (code == CN_UPDATE_COMMAND_UI) {
        const CMessageMapEntry* e = FindEntry(CMessageMapEntry::Kind::UpdateCommandUI, 0, 0, id);
        if (!e)
            return FALSE;
        e->handler(this, id, reinterpret_cast<LPARAM>(extra));
        return TRUE;
    }
    const CMessageMapEntry* e = FindEntry(CMessageMapEntry::Kind::Command, WM_COMMAND, static_cast<UINT>(code), id);
    if (!e)
        return FALSE;
    e->handler(this, id, reinterpret_cast<LPARAM>(extra));
    return TRUE;
}

void CCmdUI::Enable(BOOL on) {
    // A menu takes precedence over a control, and m_nIndex is the item's position, not its command
    // id.
    if (m_pMenu)
        EnableMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    else if (m_pOther)
        ::EnableWindow(m_pOther, on);
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu)
        CheckMenuItem(m_pMenu, m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    else if (m_pOther)
        ::SendMessageW(m_pOther, BM_SETCHECK, static_cast<WPARAM>(check), 0);
}

void CCmdUI::SetText(LPCWSTR text) {
    if (m_pMenu) {
        // The item keeps its grayed and checked state: a modified item would otherwise take the flags given alone.
        const UINT state = GetMenuState(m_pMenu, m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ModifyMenuW(m_pMenu, m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    } else if (m_pOther) {
        ::SetWindowTextW(m_pOther, text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target) {
    m_bEnableChanged = FALSE;
    return target && target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this);
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        HWND window = m_hWnd;
        // Detached before the window is destroyed, so the messages sent on its way down no longer
        // reach an object whose derived parts are already gone.
        Detach();
        ::DestroyWindow(window);
    } else {
        Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
    auto it = Permanent().find(window);
    return it == Permanent().end() ? nullptr : it->second;
}

BOOL CWnd::Attach(HWND window) {
    if (!window || m_hWnd)
        return FALSE;
    m_hWnd = window;
    // Replaces an older entry, so the object attached last gets the window's messages;
    // CMenu::Attach keeps the first one instead.
    Permanent()[window] = this;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    if (window) {
        auto it = Permanent().find(window);
        if (it != Permanent().end() && it->second == this)
            Permanent().erase(it);
    }
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
    if (!::IsWindow(window) || !Attach(window))
        return FALSE;
    // The object is attached before the procedure is swapped, so the first message to reach
    // FrameworkWndProc finds it. The old procedure is kept as the default handling.
    superProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::FrameworkWndProc)));
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id)));
}

LRESULT CWnd::FrameworkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = FromHandlePermanent(window);
    // The first messages arrive before CreateWindowExW returns, so the handle is attached here.
    // Clearing the pointer at once keeps child windows made by the handlers from being taken for
    // this one.
    if (!wnd && creating) {
        wnd = creating;
        creating = nullptr;
        wnd->Attach(window);
    }
    if (!wnd)
        return ::DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = wnd->WindowProc(message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets, so the handle is dropped here. PostNcDestroy
    // comes last because an override may delete the object.
    if (message == WM_NCDESTROY) {
        wnd->Detach();
        wnd->PostNcDestroy();
    }
    return result;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id) {
    WNDCLASSW wc{};
    if (!GetClassInfoW(nullptr, className, &wc))
        return FALSE;
    // The window's own class procedure stays its default handling; the framework's procedure comes first.
    std::u16string frameworkClass = std::u16string(u"Afx:") + className;
    WNDCLASSW existing{};
    // The clone is registered once and reused by later windows: a class named Edit becomes
    // Afx:Edit.
    if (!GetClassInfoW(nullptr, frameworkClass.c_str(), &existing)) {
        WNDCLASSW clone = wc;
        clone.lpszClassName = frameworkClass.c_str();
        clone.lpfnWndProc = FrameworkWndProc;
        if (!RegisterClassW(&clone))
            return FALSE;
    }
    superProc_ = wc.lpfnWndProc;
    creating = this;
    HWND window = CreateWindowExW(exStyle, frameworkClass.c_str(), title, style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    // Cleared again in case creation failed before a message took the object.
    creating = nullptr;
    return window != nullptr;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (const CMessageMapEntry* e =
                FindEntry(CMessageMapEntry::Kind::Notify, WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom))) {
            *result = e->handler(this, wParam, lParam);
            return TRUE;
        }
        return FALSE;
    }
    if (const CMessageMapEntry* e = FindEntry(CMessageMapEntry::Kind::Message, message, 0, 0)) {
        *result = e->handler(this, wParam, lParam);
        return TRUE;
    }
    // Owner-draw messages go to the menu's owner window; only those that no message map entry took
    // are handed to the menu object.
    if (CMenu::RouteOwnerDrawn(message, lParam)) {
        *result = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return superProc_ ? ::CallWindowProcW(superProc_, m_hWnd, message, wParam, lParam)
                      : ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

CWnd* CWnd::GetParent() const {
    return FromHandlePermanent(::GetParent(m_hWnd));
}

CString CWnd::GetWindowText() const {
    CString text;
    int length = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
    return text;
}

CString CListCtrl::GetItemText(int row, int column) const {
    // The buffer doubles until the text fits with room to spare.
    for (int size = 256;; size *= 2) {
        std::u16string buffer(static_cast<size_t>(size), u'\0');
        LVITEMW item{LVIF_TEXT, row, column, 0, 0, buffer.data(), size, 0, 0};
        const int n =
            static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        // In a buffer of 256, a count of 254 or less proves that nothing was cut. A count of 255
        // may be truncated text, so the next pass tries 512.
        if (n < size - 1) {
            buffer.resize(static_cast<size_t>(n));
            return CString(std::move(buffer));
        }
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(::GetDlgCtrlID(c));
        ui.m_pOther = c;
        // A button whose command has no handler is disabled, so it can't be pressed to no effect.
        // OK and Cancel are exempt because CDialog::OnCommand handles them without a map entry.
        // Controls that don't report a button code, such as edit fields, stay as they are.
        if (!ui.DoUpdate(target) && disableIfNoHandler && ui.m_nID != IDOK && ui.m_nID != IDCANCEL &&
            ::SendMessageW(c, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            ui.Enable(FALSE);
    }
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::~CDialog() {
    if (m_hWnd && !modal_) {
        HWND window = Detach();
        ::DestroyWindow(window);
    }
}

void CDialog::SetTemplateModule(HINSTANCE module) {
    templateModule = module;
}

HINSTANCE CDialog::TemplateModule() {
    return templateModule ? templateModule : GetModuleHandleW(nullptr);
}

intptr_t CDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* self = static_cast<CDialog*>(FromHandlePermanent(dialog));
    if (message == WM_INITDIALOG) {
        // For WM_INITDIALOG, lParam carries the object given to the creating call; earlier
        // messages find no attached object and get the default handling. OnInitDialog's result
        // tells the system whether to set the first focus itself.
        self = reinterpret_cast<CDialog*>(lParam);
        self->Attach(dialog);
        return self->OnInitDialog();
    }
    if (!self)
        return FALSE;
    LRESULT result = 0;
    BOOL handled = self->OnWndMsg(message, wParam, lParam, &result);
    if (message == WM_NCDESTROY || message == WM_DESTROY) {
        // The handle is dropped first, and self isn't touched after PostNcDestroy, since an
        // override may delete the object.
        if (message == WM_NCDESTROY) {
            self->Detach();
            self->PostNcDestroy();
        }
        return handled;
    }
    // A dialog procedure's return value says only whether the message was handled; the message's
    // own result travels through DWLP_MSGRESULT.
    if (handled)
        ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return handled;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Message map handlers come first, so a class can take over IDOK or IDCANCEL; otherwise a
    // click on either calls the virtual OnOK or OnCancel.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

intptr_t CDialog::DoModal() {
    // EndDialog reads this flag to choose between ::EndDialog and ::DestroyWindow. It is set
    // before the window exists because OnInitDialog may already end the dialog.
    modal_ = true;
    HINSTANCE module = templateModule ? templateModule : GetModuleHandleW(nullptr);
    HWND parent = parent_ ? parent_->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    intptr_t result = DialogBoxParamW(module, MAKEINTRESOURCEW(static_cast<WORD>(m_nIDHelp)), parent, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
    Detach();
    modal_ = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    m_nIDHelp = templateId;
    parent_ = parent;
    HINSTANCE module = templateModule ? templateModule : GetModuleHandleW(nullptr);
    HWND window = CreateDialogParamW(module, MAKEINTRESOURCEW(static_cast<WORD>(templateId)),
                                     parent ? parent->m_hWnd : nullptr, DialogProc, reinterpret_cast<LPARAM>(this));
    return window != nullptr;
}

void CDialog::EndDialog(int result) {
    if (modal_)
        ::EndDialog(m_hWnd, result);
    else
        ::DestroyWindow(m_hWnd);
}

namespace {
// The sheet's layout in pixels: margins, the row of page choosers above the pages, and the two buttons.
constexpr int kSheetMargin = 6, kSheetPageInset = 4, kSheetChooserHeight = 24, kSheetChooserWidth = 140;
constexpr int kSheetButtonWidth = 80, kSheetButtonHeight = 26, kSheetMinimumWidth = 420, kSheetMinimumHeight = 300;
} // namespace

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : active_(static_cast<int>(selectPage)), captionId_(captionId), parent_(parent) {}

CPropertySheet::~CPropertySheet() {
    if (m_hWnd) {
        HWND window = Detach();
        ::DestroyWindow(window);
    }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    // The sheet stores the pointer without taking ownership, so a page must stay alive as long as
    // the sheet uses it.
    page->sheet_ = this;
    pages_.push_back(page);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

bool CPropertySheet::CreatePageWindow(CPropertyPage* page) {
    if (page->m_hWnd)
        return true;
    // The template may describe a popup with a caption. Those styles give way to WS_CHILD before
    // SetParent, which changes the parent but not the styles.
    page->Create(page->m_nIDHelp, this);
    if (!page->m_hWnd)
        return false;
    ::SetWindowLongW(page->m_hWnd, GWL_STYLE,
                     (::GetWindowLongW(page->m_hWnd, GWL_STYLE) & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD);
    ::SetParent(page->m_hWnd, m_hWnd);
    // A child is placed relative to the sheet's client area, so the strip's screen corner is
    // converted first. With the strip at 6,6 the page lands at 10,30: inset by 4 and below the
    // 24-pixel chooser row.
    RECT tab;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kTabControlId), &tab);
    POINT origin{tab.left, tab.top};
    ::ScreenToClient(m_hWnd, &origin);
    ::SetWindowPos(page->m_hWnd, nullptr, origin.x + kSheetPageInset, origin.y + kSheetChooserHeight, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(page->m_hWnd, SW_HIDE);
    return true;
}

BOOL CPropertySheet::SetActivePage(int index) {
    CPropertyPage* next = GetPage(index);
    if (!next || !m_hWnd)
        return FALSE;
    CPropertyPage* current = GetPage(active_);
    // The page being left can veto the switch. Selecting the current page again skips that
    // question but still calls OnSetActive.
    if (current && current->m_hWnd && current != next && !current->OnKillActive())
        return FALSE;
    if (!CreatePageWindow(next))
        return FALSE;
    // The old page stays visible and active_ unchanged until the new page accepts, so a refusal
    // leaves the same page showing.
    if (!next->OnSetActive())
        return FALSE;
    if (current && current != next && current->m_hWnd)
        ::ShowWindow(current->m_hWnd, SW_HIDE);
    ::ShowWindow(next->m_hWnd, SW_SHOW);
    active_ = index;
    if (GetPageCount() > 1)
        for (int i = 0; i < GetPageCount(); ++i)
            ::CheckDlgButton(m_hWnd, kFirstPageChooserId + i, i == index ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

BOOL CPropertySheet::OnInitDialog() {
    return TRUE;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // A page chooser of the tab strip: a page that refuses to leave keeps its chooser checked.
    if (const int page = static_cast<int>(LOWORD(wParam)) - kFirstPageChooserId;
        GetPageCount() > 1 && page >= 0 && page < GetPageCount()) {
        // The clicked radio button has already checked itself, so activating the current page
        // again moves the mark back to its chooser.
        if (!SetActivePage(page))
            SetActivePage(active_);
        return TRUE;
    }
    if (LOWORD(wParam) == IDOK) {
        // The active page is asked first, then each page with a window is applied in order. The
        // first refusal keeps the sheet open, with the earlier pages already applied.
        CPropertyPage* page = GetActivePage();
        if (page && !page->OnKillActive())
            return TRUE;
        for (CPropertyPage* p : pages_)
            if (p->m_hWnd && !p->OnApply())
                return TRUE;
        EndDialog(IDOK);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

void CPropertySheet::EndDialog(int result) {
    ended_ = true;
    result_ = result;
    ::EndDialog(m_hWnd, result);
}

bool CPropertySheet::BuildSheet(HWND parent, DWORD style, bool withButtons) {
    // The sheet is a dialog of its own making: a tab strip (a row of page choosers over the pages) and, when asked,
    // the two buttons below, sized to the largest page once every page is made.
    CString caption;
    if (captionId_)
        caption.LoadString(captionId_);
    RECT rect{0, 0, kSheetMinimumWidth, kSheetMinimumHeight};
    if (!CreateEx(0, WC_DIALOG, caption, style, rect, nullptr, 0))
        return false;
    // On a top-level window this slot sets the owner, not a parent. The owner is a raw handle
    // here, while CreateEx takes a CWnd.
    if (parent)
        ::SetWindowLongPtrW(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent));
    // The strip starts with no size: CreatePageWindow needs its position now, but its size is
    // known only once the pages are measured.
    HWND tab = CreateWindowExW(0, WC_STATIC, u"", WS_CHILD | WS_VISIBLE, kSheetMargin, kSheetMargin, 0, 0, m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(kTabControlId)), nullptr, nullptr);
    // The least page size is 400 by 276, and larger pages stretch it: a page 500 wide gives a
    // strip of 508 and a sheet 520 wide inside its frame.
    int pageWidth = kSheetMinimumWidth - 2 * (kSheetMargin + kSheetPageInset);
    int pageHeight = kSheetMinimumHeight - kSheetChooserHeight;
    for (CPropertyPage* page : pages_) {
        RECT r{};
        if (CreatePageWindow(page) && ::GetWindowRect(page->m_hWnd, &r)) {
            pageWidth = std::max(pageWidth, static_cast<int>(r.right - r.left));
            pageHeight = std::max(pageHeight, static_cast<int>(r.bottom - r.top));
        }
    }
    const int tabWidth = pageWidth + 2 * kSheetPageInset, tabHeight = pageHeight + kSheetChooserHeight;
    ::SetWindowPos(tab, nullptr, 0, 0, tabWidth, tabHeight, SWP_NOMOVE | SWP_NOZORDER);
    if (GetPageCount() > 1)
        for (int i = 0; i < GetPageCount(); ++i) {
            const CString title = pages_[static_cast<size_t>(i)]->GetWindowText();
            CreateWindowExW(0, WC_BUTTON, title.Str().c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                            kSheetMargin + kSheetPageInset + i * kSheetChooserWidth, kSheetMargin, kSheetChooserWidth,
                            kSheetChooserHeight - 4, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(kFirstPageChooserId + i)), nullptr, nullptr);
        }
    // For the smallest sheet the strip is 300 high, so the buttons start at 312 and the client
    // area ends at 344. Counted back from its width of 420, OK starts at 248 and Cancel at 334.
    const int buttonsTop = kSheetMargin + tabHeight + kSheetMargin;
    const int width = std::max(kSheetMinimumWidth, tabWidth + 2 * kSheetMargin);
    const int bottom = withButtons ? buttonsTop + kSheetButtonHeight + kSheetMargin : buttonsTop;
    if (withButtons) {
        CreateWindowExW(0, WC_BUTTON, u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        width - 2 * (kSheetButtonWidth + kSheetMargin), buttonsTop, kSheetButtonWidth,
                        kSheetButtonHeight, m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(IDOK)), nullptr,
                        nullptr);
        CreateWindowExW(0, WC_BUTTON, u"Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                        width - kSheetButtonWidth - kSheetMargin, buttonsTop, kSheetButtonWidth, kSheetButtonHeight,
                        m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(IDCANCEL)), nullptr, nullptr);
    }
    // The window's frame around a client area that holds it all.
    RECT client{0, 0, width, bottom}, frame{}, inner{};
    ::GetWindowRect(m_hWnd, &frame);
    ::GetClientRect(m_hWnd, &inner);
    // Outer size minus client size is what the frame takes, added here to the wanted client size:
    // a window 436 wide with a client width of 420 adds 16.
    const int frameWidth = client.right + (frame.right - frame.left) - inner.right;
    const int frameHeight = client.bottom + (frame.bottom - frame.top) - inner.bottom;
    // Over the middle of the window it belongs to.
    RECT over{0, 0, frameWidth, frameHeight};
    if (parent)
        ::GetWindowRect(::GetAncestor(parent, GA_ROOT), &over);
    ::SetWindowPos(m_hWnd, nullptr, std::max(0, static_cast<int>(over.left + over.right - frameWidth) / 2),
                   std::max(0, static_cast<int>(over.top + over.bottom - frameHeight) / 2), frameWidth, frameHeight,
                   SWP_NOZORDER);
    // A start page out of range is clamped: index 5 of 3 pages becomes 2. Without pages it becomes
    // 0, and SetActivePage finds nothing to show.
    SetActivePage(std::clamp(active_, 0, std::max(GetPageCount() - 1, 0)));
    return true;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style) {
    parent_ = parent;
    HWND owner = parent ? parent->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    if (!BuildSheet(owner, style & ~WS_VISIBLE, false))
        return FALSE;
    OnInitDialog();
    if (style & WS_VISIBLE)
        ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

intptr_t CPropertySheet::DoModal() {
    HWND parent = parent_ ? parent_->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    if (!BuildSheet(parent, WS_POPUP | WS_CAPTION | WS_SYSMENU, true))
        return -1;
    OnInitDialog();
    HWND owner = parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
    // Only an owner that was enabled is enabled again afterwards; one that was already disabled
    // stays so.
    bool reenable = owner && ::IsWindowEnabled(owner);
    HWND previousFocus = ::GetFocus();
    if (reenable)
        ::EnableWindow(owner, FALSE);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ended_ = false;
    WindowCore::RunDialogRobot(m_hWnd, kSheetTemplateId);
    MSG msg;
    HWND sheet = m_hWnd;
    // IsWindow ends the loop when the sheet is destroyed without EndDialog; the result is then
    // IDCANCEL.
    while (!ended_ && ::IsWindow(sheet)) {
        if (WindowCore::EndIdleModalDialog(kSheetTemplateId)) {
            EndDialog(IDCANCEL);
            break;
        }
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // This loop has taken WM_QUIT off the queue, so it is posted again for the outer loop
            // to end on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (CallMsgFilterW(&msg, MSGF_DIALOGBOX))
            continue;
        if (!PreTranslateMessage(&msg)) {
            HWND page = GetActivePage() ? GetActivePage()->m_hWnd : nullptr;
            // The page is asked first, so Tab and the arrow keys move among its own controls, then
            // the sheet for its buttons and choosers. Only messages that neither takes are
            // dispatched here.
            if (!(page && IsDialogMessageW(page, &msg)) && !IsDialogMessageW(sheet, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }
    // The owner is enabled before the sheet goes away; otherwise the system would activate some
    // other window.
    if (reenable && ::IsWindow(owner))
        ::EnableWindow(owner, TRUE);
    for (CPropertyPage* page : pages_)
        if (page->m_hWnd)
            ::DestroyWindow(page->m_hWnd);
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    Detach();
    if (previousFocus && ::IsWindow(previousFocus) && ::IsWindowEnabled(previousFocus))
        ::SetFocus(previousFocus);
    return ended_ ? result_ : IDCANCEL;
}

CWinApp::CWinApp() {
    theApp = this;
}

CWinApp::~CWinApp() {
    for (CDocTemplate* t : templates_)
        delete t;
    if (theApp == this)
        theApp = nullptr;
}

void AfxSetResourceHandle(HINSTANCE module) {
    resourceHandle = module;
}

HINSTANCE AfxGetResourceHandle() {
    return resourceHandle;
}

CWinApp* AfxGetApp() {
    return theApp;
}

CWnd* AfxGetMainWnd() {
    return theApp ? theApp->m_pMainWnd : nullptr;
}

BOOL CWinApp::PreTranslateMessage(MSG* msg) {
    // The window of the message and its parents, innermost first, then the main window.
    for (HWND h = msg->hwnd; h; h = ::GetParent(h))
        if (CWnd* wnd = CWnd::FromHandlePermanent(h); wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
    // The main window is asked last, unless the message is for it or a direct child, since the
    // walk above has then asked it. A message without a window skips the walk and comes straight
    // here.
    return m_pMainWnd && m_pMainWnd->m_hWnd && ::GetParent(msg->hwnd) != m_pMainWnd->m_hWnd &&
                   msg->hwnd != m_pMainWnd->m_hWnd
               ? m_pMainWnd->PreTranslateMessage(msg)
               : FALSE;
}

BOOL CWinApp::PumpMessage() {
    if (!GetMessageW(&current_, nullptr, 0, 0)) {
        exitCode_ = static_cast<int>(current_.wParam);
        return FALSE;
    }
    if (!PreTranslateMessage(&current_)) {
        TranslateMessage(&current_);
        DispatchMessageW(&current_);
    }
    return TRUE;
}

BOOL CWinApp::OnIdle(long count) {
    // Only the first idle pass does work, and it reaches the main window and its direct children,
    // not windows nested deeper.
    if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd) {
        // Idle updates of the commands' user interface.
        ::SendMessageW(m_pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
        for (HWND c = ::GetWindow(m_pMainWnd->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            ::SendMessageW(c, WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    return FALSE; // no more idle work
}

BOOL CWinApp::IsIdleMessage(const MSG* msg) {
    // Paints, timer ticks and mouse moves come often and would rerun the command updates over and
    // over, so they don't restart idle work.
    return msg->message != WM_PAINT && msg->message != WM_TIMER && msg->message != WM_MOUSEMOVE;
}

int CWinApp::Run() {
    long idleCount = 0;
    bool idle = true;
    MSG peek;
    for (;;) {
        // Idle work runs only while the queue is empty, and PM_NOREMOVE leaves a found message for
        // PumpMessage. Once OnIdle returns FALSE, the loop waits inside GetMessageW instead of
        // spinning.
        while (idle && !PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++))
                idle = false;
        if (!PumpMessage())
            return ExitInstance();
        // current_ still holds the message just pumped: a key press restarts idle work from count
        // 0, a timer tick doesn't.
        if (IsIdleMessage(&current_)) {
            idle = true;
            idleCount = 0;
        }
    }
}
