/*
 * Puts an application's frames and views on screen and carries messages between them. Creating a
 * frame creates its view from the context at hand, and each layout gives the bars their edges and
 * the pane what is left. Commands start at the active view and its document, then go to the frame,
 * its main frame's own handlers and the application. An MDI main frame keeps document frames in a
 * client window and shares one active frame and one maximised state among them; activating a frame
 * rearranges them and rebuilds the caption. Frames and views are made with new and delete
 * themselves once their windows are gone.
 */
#include "Platform/Mfc/AfxFrame.h"

#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/AfxBars.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <string>

namespace {

// Frames and views share this class when PreCreateWindow is given no class name of its own.
constexpr WCHAR kFrameClass[] = u"AfxFrameOrView";
constexpr WCHAR kMdiClientClass[] = u"AfxMDIClient";
// The visible part of a frame that shows no document: the work surface's gray.
constexpr int kAppWorkspace = COLOR_BTNSHADOW;
// The window menu lists the first nine document frames under the commands from this one, "&1 title" to "&9 title".
constexpr UINT kFirstFrameCommand = 0xFF00;
// With nine entries the commands run from 0xFF00 to 0xFF08; menu resources must keep clear of that
// range.
constexpr UINT kListedFrames = 9;
// A restored document frame takes this share of the client, and each next one in the cascade steps this far down
// and right, starting again at the corner after this many steps.
constexpr int kRestoredShareNum = 3, kRestoredShareDen = 4;
constexpr int kCascadeStep = 24, kCascadeSteps = 8;

// The client has no CWnd of its own, so it finds the main frame through its parent window on each
// message. A new client size means that the document frames must be placed again.
LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SIZE) {
        if (auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(GetParent(window))))
            frame->ArrangeFrames();
        return 0;
    }
    // The activation asked of the client, as a window's own code asks it: only one of its document frames.
    if (message == WM_MDIACTIVATE) {
        // The handle in wParam counts only if it is a document frame directly below this client;
        // anything else is ignored, and the answer is 0 either way.
        auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(GetParent(window)));
        auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
        if (frame && child && GetParent(child->m_hWnd) == window)
            frame->MDIActivate(child);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs from the constructor of each frame. Asking for the class first keeps a second frame from
// registering it again.
void RegisterFrameworkClasses() {
    WNDCLASSW wc{};
    if (!GetClassInfoW(nullptr, kFrameClass, &wc)) {
        // The query may have written to wc, so the fields not set below start from zero again.
        wc = WNDCLASSW{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class brush given as a system colour is the colour index plus one, so that index 0 is
        // not taken for no brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        wc.lpszClassName = kFrameClass;
        RegisterClassW(&wc);
    }
    if (!GetClassInfoW(nullptr, kMdiClientClass, &wc)) {
        wc = WNDCLASSW{};
        wc.lpfnWndProc = MdiClientProc;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(kAppWorkspace + 1));
        wc.lpszClassName = kMdiClientClass;
        RegisterClassW(&wc);
    }
}

// The state of a menu item, by the command route: menu items keep their state when no handler speaks.
class CMenuCmdUI : public CCmdUI {};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Frames

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() {
    RegisterFrameworkClasses();
}

// The frame destroys whatever table m_hAccelTable holds, so a table put there must have no other
// owner.
CFrameWnd::~CFrameWnd() {
    if (m_hAccelTable)
        DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = kFrameClass;
    return TRUE;
}

// PreCreateWindow may change the class, title, style and place, so everything after it reads cs
// and not the parameters. The window is created hidden and shown as the last step, once creation
// has succeeded.
BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       CCreateContext* context) {
    CREATESTRUCTW cs{};
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    if (!PreCreateWindow(cs))
        return FALSE;
    if (cs.lpszName)
        m_strTitle = cs.lpszName;
    // WM_CREATE arrives inside CreateEx and OnCreate takes the context from this field. It is
    // cleared right after, because the context is the caller's and is not kept.
    creating_ = context;
    // The default place from LoadFrame survives this round trip: 0x80000000 - 0x80000000 gives a
    // width of 0, and left plus 0 is 0x80000000 again.
    const RECT placed{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy};
    const DWORD shownLater = static_cast<DWORD>(cs.style) & ~WS_VISIBLE & ~FWS_ADDTOTITLE;
    BOOL made = CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, shownLater, placed, parent, 0);
    creating_ = nullptr;
    if (!made)
        return FALSE;
    // OnUpdateFrameTitle does nothing without this bit, so title updates begin only when the
    // window is complete.
    if (static_cast<DWORD>(cs.style) & FWS_ADDTOTITLE)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) | FWS_ADDTOTITLE);
    if (static_cast<DWORD>(cs.style) & WS_VISIBLE)
        ::ShowWindow(m_hWnd, SW_SHOW);
    return TRUE;
}

// One resource id names the title string, the menu and the accelerator table. The window comes
// first, since the menu is attached to it.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    CString title;
    title.LoadString(resourceId);
    // The title is the text before the first "\n" of the resource.
    const std::u16string& text = title.Str();
    const std::u16string name = text.substr(0, text.find(u'\n'));
    const RECT rect{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    if (!Create(nullptr, name.c_str(), style, rect, parent, context))
        return FALSE;
    // A title that PreCreateWindow emptied stays empty. Otherwise the text of the resource stands,
    // even over another title that PreCreateWindow put in.
    if (!m_strTitle.IsEmpty() || name.empty())
        m_strTitle = name.c_str();
    // The menu and the keys of the same resource id, where the resources have them.
    const LPCWSTR resource = MAKEINTRESOURCEW(static_cast<WORD>(resourceId));
    if (HMENU menu = LoadMenuW(AfxGetResourceHandle(), resource))
        ::SetMenu(m_hWnd, menu);
    // A table set before this call is kept.
    if (!m_hAccelTable)
        m_hAccelTable = LoadAcceleratorsW(AfxGetResourceHandle(), resource);
    return TRUE;
}

// Returning -1 to WM_CREATE makes the window's creation fail, so a frame whose view can't be made
// does not come up. Without a context or a view class the frame starts empty.
int CFrameWnd::OnCreate(CREATESTRUCTW*) {
    if (creating_ && creating_->m_pNewViewClass && !CreateView(creating_, AFX_IDW_PANE_FIRST))
        return -1;
    return 0;
}

// The first view made becomes the active one, without a notice to it. Later views leave the active
// one as it is.
CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    if (!context || !context->m_pNewViewClass)
        return nullptr;
    auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view)
        return nullptr;
    RECT none{0, 0, 0, 0};
    if (!view->Create(WS_CHILD | WS_VISIBLE, none, this, id, context))
        return nullptr; // the view deleted itself with its window
    if (!activeView_)
        activeView_ = view;
    return view;
}

// The new view is stored before either view hears of it, so a handler that asks for the active
// view gets the new one. The old view is told first, then the new one. With notify FALSE only the
// pointer changes, as a view being destroyed needs.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* previous = activeView_;
    if (view == previous)
        return;
    activeView_ = view;
    if (!notify)
        return;
    if (previous && ::IsWindow(previous->m_hWnd))
        previous->OnActivateView(FALSE, view, previous);
    if (view)
        view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// Begins above this window and steps over windows that are no frames. From a document frame the
// walk passes the MDI client and ends at the main frame.
CFrameWnd* CFrameWnd::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h)))
            return frame;
    return nullptr;
}

// Gives the views of this document that are direct children their first update before the frame is
// shown, so they appear with their content. Views of other documents in the same frame are left
// out.
void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (auto* view = dynamic_cast<CView*>(FromHandlePermanent(c)); view && view->GetDocument() == document)
            view->OnInitialUpdate();
    if (makeVisible) {
        // Showing the frame does not by itself tell the view that it is active. The view is passed
        // as both the new and the old one, since no other view gives way.
        ActivateFrame();
        if (activeView_)
            activeView_->OnActivateView(TRUE, activeView_, activeView_);
    }
    OnUpdateFrameTitle(TRUE);
}

// A command of -1 means a plain show. Layout follows, so bars and pane fit the size the frame has
// once shown.
void CFrameWnd::ActivateFrame(int command) {
    ::ShowWindow(m_hWnd, command == -1 ? SW_SHOW : command);
    RecalcLayout();
}

// With m_strTitle "App", document "Notes" and window number 2 the title is "Notes:2 - App". A
// number of 0 leaves out ":2", an empty m_strTitle leaves "Notes:2", and a null or empty document
// name leaves "App".
void CFrameWnd::UpdateFrameTitleForDocument(LPCWSTR documentName) {
    CString title = m_strTitle;
    if (documentName && *documentName) {
        CString withDocument = documentName;
        if (m_nWindow > 0) {
            withDocument += CString(u":" + Utf8ToUtf16(std::to_string(m_nWindow)));
        }
        title = title.IsEmpty() ? withDocument : withDocument + CString(u" - ") + title;
    }
    SetWindowText(title);
}

// Needs the FWS_ADDTOTITLE style bit; a frame without it keeps the text it has. With addToTitle
// FALSE or no active document, the frame's own title stands alone.
void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & FWS_ADDTOTITLE))
        return;
    CDocument* document = GetActiveDocument();
    UpdateFrameTitleForDocument(addToTitle && document ? static_cast<LPCWSTR>(document->GetTitle()) : nullptr);
}

// Takes the part of the resource string before the first line break. "Open a file\nOpen" gives
// "Open a file", and a string without a break is taken whole.
void CFrameWnd::GetMessageString(UINT id, CString& message) const {
    CString text;
    text.LoadString(id);
    const std::u16string& s = text.Str();
    message = CString(s.substr(0, s.find(u'\n')));
}

// The text goes to the first pane of the status bar, found by its control id. A frame without one
// drops the text.
void CFrameWnd::SetMessageText(LPCWSTR text) {
    if (auto* bar = dynamic_cast<CStatusBar*>(GetControlBar(AFX_IDW_STATUS_BAR)))
        bar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT id) {
    CString text;
    GetMessageString(id, text);
    SetMessageText(text);
}

// Flags of 0xFFFF with no menu are how Windows says that the menu has closed, which brings the
// idle text back. Pop-ups and separators leave the last text standing. The text goes by message,
// so that messageId_ follows what is shown.
void CFrameWnd::OnMenuSelect(UINT id, UINT flags, HMENU menu) {
    if (flags == 0xFFFF && !menu)
        ::SendMessageW(m_hWnd, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    else if (id && !(flags & (MF_POPUP | MF_SEPARATOR)))
        ::SendMessageW(m_hWnd, WM_SETMESSAGESTRING, id, 0);
}

// Looks among the direct children by control id. A window with that id that is no control bar
// gives null.
CControlBar* CFrameWnd::GetControlBar(UINT id) const {
    return dynamic_cast<CControlBar*>(FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(id))));
}

// LayoutBars counts visible bars only, so the new layout gives a hidden bar's room to the pane or
// takes it back. The bar is shown without being activated. A bar without a window is left alone.
void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL /*delay*/) {
    if (!bar || !bar->m_hWnd)
        return;
    ::ShowWindow(bar->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

// Docking is a matter of style bits: the side is written into m_dwStyle and LayoutBars does the
// placing. A named dock bar decides the side outright. Otherwise both dock styles are consulted, a
// style of 0 counting as any side. A bar allowing left and right in a frame allowing all goes
// left.
void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT*) {
    if (!bar)
        return;
    DWORD side = 0;
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        side = CBRS_ALIGN_TOP;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        side = CBRS_ALIGN_BOTTOM;
        break;
    case AFX_IDW_DOCKBAR_LEFT:
        side = CBRS_ALIGN_LEFT;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        side = CBRS_ALIGN_RIGHT;
        break;
    default: {
        // The first side that both the bar and the frame allow, top first.
        const DWORD allowed =
            (bar->m_dwDockStyle ? bar->m_dwDockStyle : CBRS_ALIGN_ANY) & (dockStyle_ ? dockStyle_ : CBRS_ALIGN_ANY);
        for (DWORD s : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
            if (allowed & s) {
                side = s;
                break;
            }
    }
    }
    // With no side in common the bar keeps the one it had. The old alignment is cleared first,
    // because a bar with two sides would be laid out twice.
    if (side)
        bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | side;
    RecalcLayout();
}

namespace {

// The profile key of a bar's value: "Bar#ID" and what it holds.
std::u16string BarKey(HWND bar, const char16_t* what) {
    // A bar with control id 100 gets "Bar#100 Visible" and "Bar#100 Side". The ids must therefore
    // differ between the bars of a frame and stay the same from one run to the next.
    return u"Bar#" + Utf8ToUtf16(std::to_string(::GetDlgCtrlID(bar))) + what;
}

} // namespace

// Hidden bars are saved too, with the side they would return to. LoadBarState reads the same two
// values for each bar.
void CFrameWnd::SaveBarState(LPCWSTR section) const {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(c))) {
            app->WriteProfileInt(section, BarKey(c, u" Visible").c_str(), bar->IsVisible() ? 1 : 0);
            app->WriteProfileInt(section, BarKey(c, u" Side").c_str(),
                                 static_cast<int>(bar->m_dwStyle & CBRS_ALIGN_ANY));
        }
}

// The bars must already exist, since the walk goes over the frame's windows and not over the
// stored keys. One layout at the end serves all the changes.
void CFrameWnd::LoadBarState(LPCWSTR section) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(c))) {
            // The defaults stand for nothing stored: -1 for visibility, because 0 means hidden,
            // and 0 for the side, because no side has that value.
            const int visible = static_cast<int>(app->GetProfileIntW(section, BarKey(c, u" Visible").c_str(), -1));
            const auto side = static_cast<DWORD>(app->GetProfileIntW(section, BarKey(c, u" Side").c_str(), 0));
            if (visible >= 0)
                ::ShowWindow(c, visible ? SW_SHOWNA : SW_HIDE);
            // The profile can hold any number, so the value is taken only if it is exactly one
            // alignment bit. Two bits would put the bar on two sides, and other bits would spill
            // into the rest of the style.
            if (side && (side & CBRS_ALIGN_ANY) == side && __builtin_popcount(side) == 1)
                bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | side;
        }
    RecalcLayout();
}

// An active view that sits deeper, inside another window, must not be stretched over the whole
// frame. In that case the child with the first pane id is laid out, which in an MDI main frame is
// the client window.
HWND CFrameWnd::PaneWindow() const {
    if (activeView_ && activeView_->m_hWnd && ::GetParent(activeView_->m_hWnd) == m_hWnd)
        return activeView_->m_hWnd;
    return ::GetDlgItem(m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST));
}

// Each bar cuts its strip off the rectangle left by those before it. Top and bottom come first and
// get the full width, and the side bars share the height between them. In an 800 by 600 client a
// top bar of 30, a bottom bar of 20 and a left bar of 100 leave 100, 30 to 800, 580.
RECT CFrameWnd::LayoutBars(const RECT& client, BOOL) {
    RECT rest = client;
    // Tests the bar's own visible bit, so bars count while the frame itself is still hidden. The
    // list is gathered before any bar is moved.
    auto visibleBars = [&](DWORD side) {
        std::vector<CControlBar*> bars;
        for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
            if (auto* bar = dynamic_cast<CControlBar*>(FromHandlePermanent(c));
                bar && (::GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) && (bar->m_dwStyle & side))
                bars.push_back(bar);
        return bars;
    };
    for (CControlBar* bar : visibleBars(CBRS_ALIGN_TOP)) {
        const int h = bar->CalcFixedLayout(TRUE, TRUE).cy;
        ::SetWindowPos(bar->m_hWnd, nullptr, rest.left, rest.top, rest.right - rest.left, h,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        rest.top += h;
    }
    for (CControlBar* bar : visibleBars(CBRS_ALIGN_BOTTOM)) {
        const int h = bar->CalcFixedLayout(TRUE, TRUE).cy;
        // The edge moves first here and for right bars, since the bar's place starts at the new
        // edge. Top and left bars are placed before their edge moves.
        rest.bottom -= h;
        ::SetWindowPos(bar->m_hWnd, nullptr, rest.left, rest.bottom, rest.right - rest.left, h,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (CControlBar* bar : visibleBars(CBRS_ALIGN_LEFT)) {
        const int w = bar->CalcFixedLayout(TRUE, FALSE).cx;
        ::SetWindowPos(bar->m_hWnd, nullptr, rest.left, rest.top, w, rest.bottom - rest.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        rest.left += w;
    }
    for (CControlBar* bar : visibleBars(CBRS_ALIGN_RIGHT)) {
        const int w = bar->CalcFixedLayout(TRUE, FALSE).cx;
        rest.right -= w;
        ::SetWindowPos(bar->m_hWnd, nullptr, rest.right, rest.top, w, rest.bottom - rest.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Bars larger than the frame would leave a negative size; the pane gets an empty one.
    rest.right = std::max(rest.right, rest.left);
    rest.bottom = std::max(rest.bottom, rest.top);
    return rest;
}

// The area that bars and pane share. A document frame overrides this to leave out its drawn border
// and caption.
RECT CFrameWnd::ContentArea() const {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    return client;
}

// Measuring or moving a bar or the pane can lead back here, for instance through WM_SIZE. The flag
// drops such a nested call, since the layout under way already covers it.
void CFrameWnd::RecalcLayout(BOOL notify) {
    if (!m_hWnd || inRecalc_)
        return;
    inRecalc_ = true;
    const RECT rest = LayoutBars(ContentArea(), notify);
    if (HWND pane = PaneWindow())
        ::SetWindowPos(pane, nullptr, rest.left, rest.top, rest.right - rest.left, rest.bottom - rest.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    inRecalc_ = false;
}

// Runs each time a menu is about to open. The recent files are listed before the items are
// counted, so that they are updated too.
void CFrameWnd::UpdateMenuItems(HMENU menu) {
    if (CWinApp* app = AfxGetApp())
        app->ListRecentFiles(menu);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == static_cast<UINT>(-1))
            continue; // separators and sub-menus
        CMenuCmdUI ui;
        ui.m_nID = id;
        ui.m_pMenu = menu;
        ui.m_nIndex = static_cast<UINT>(i);
        // An item no update handler answered for is enabled only if the command route finds a
        // handler. The probe code asks for one without carrying out the command. With
        // m_bAutoMenuEnable off the item keeps its state.
        if (ui.DoUpdate(this) || !m_bAutoMenuEnable)
            continue;
        ui.Enable(OnCmdMsg(id, CN_PROBE_HANDLER, nullptr));
    }
}

// The first taker ends the route. The view passes the command on to its document before the frame
// itself is asked.
BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    // A document frame offers what it does not take to its main frame's own handlers.
    CFrameWnd* parent = GetParentFrame();
    // The call names CWnd's version on purpose. An MDI main frame's own override hands commands to
    // its active document frame, so a virtual call would come straight back here without end.
    if (parent && parent->CWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr);
}

// A key found in the table reaches this frame as WM_COMMAND and so enters the command route. TRUE
// means the message is used up and must not be dispatched again.
BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg);
    return FALSE;
}

// The base class and the message map go first, so a handler in the map takes the place of the
// virtual method called here. Messages answered FALSE go on to default handling.
BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnWndMsg(message, wParam, lParam, result))
        return TRUE;
    switch (message) {
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        return TRUE;
    case WM_CLOSE:
        OnClose();
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        return TRUE;
    case WM_ERASEBKGND:
        *result = DefWindowProc(message, wParam, lParam);
        return TRUE;
    case WM_INITMENUPOPUP:
        UpdateMenuItems(reinterpret_cast<HMENU>(wParam));
        return TRUE;
    case WM_IDLEUPDATECMDUI:
        OnIdleUpdateCmdUI();
        return TRUE;
    case WM_MENUSELECT:
        OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
        return TRUE;
    // Text in lParam wins over an id in wParam and sets the current id to 0. With neither, the bar
    // is left as it is. The answer is the id shown before, so a sender can put it back later.
    case WM_SETMESSAGESTRING: {
        const UINT previous = messageId_;
        if (lParam) {
            messageId_ = 0;
            SetMessageText(reinterpret_cast<LPCWSTR>(lParam));
        } else if (wParam) {
            messageId_ = static_cast<UINT>(wParam);
            CString text;
            GetMessageString(messageId_, text);
            SetMessageText(text);
        }
        *result = previous;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A plain frame passes nothing on; the MDI main frame overrides this.
void CFrameWnd::OnIdleUpdateCmdUI() {}

void CFrameWnd::OnSize(UINT, int, int) {
    RecalcLayout();
}

// Keys should reach the view and not the frame around it, so the focus is passed straight on.
void CFrameWnd::OnSetFocus(HWND) {
    if (activeView_ && activeView_->m_hWnd)
        ::SetFocus(activeView_->m_hWnd);
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    // Closing the main window ends the application, so all changed documents are offered for
    // saving first. A refusal there leaves everything open.
    if (app && app->m_pMainWnd == this) {
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have closed the frame already.
        if (m_hWnd)
            DestroyWindow();
        return;
    }
    // Any other frame asks its own document. If this holds the last view, closing is left to the
    // document; with more views only this window goes and the document stays open.
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    if (document && document->Views().size() <= 1) {
        document->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

// Windows destroys the parent before its children, so the views still exist here but are about to
// go. With the pointer cleared, no later message is passed to them.
void CFrameWnd::OnDestroy() {
    activeView_ = nullptr;
}

// The last thing to run for the frame, which must have been made with new. For the main frame it
// also ends the message loop, and it clears the application's pointer before the object is gone.
void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    delete this;
}

// ---------------------------------------------------------------------------------------------------------------
// MDI frames

int CMDIFrameWnd::OnCreate(CREATESTRUCTW* cs) {
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    // The client carries the first pane id, so PaneWindow finds it and the layout gives it its
    // size. It can start at zero size for that reason.
    m_hWndMDIClient =
        CreateWindowExW(0, kMdiClientClass, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    return m_hWndMDIClient ? 0 : -1;
}

// Windows lists children by z-order, which changes with each activation. Sorting by madeNumber_
// gives a steady order for the window menu, its commands, the cascade and stepping from frame to
// frame. The list is built anew on each call, so it holds no frame that has gone.
std::vector<CMDIChildWnd*> CMDIFrameWnd::Children() const {
    std::vector<CMDIChildWnd*> children;
    if (!m_hWndMDIClient)
        return children;
    for (HWND c = ::GetWindow(m_hWndMDIClient, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (auto* child = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(c)))
            children.push_back(child);
    std::sort(children.begin(), children.end(),
              [](const CMDIChildWnd* a, const CMDIChildWnd* b) { return a->madeNumber_ < b->madeNumber_; });
    return children;
}

// Reports maximised only when there is an active frame to fill the client.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    if (maximized)
        *maximized = active_ != nullptr && maximized_;
    return active_;
}

// Puts all document frames where the shared state wants them. It runs after a change of client
// size, of active frame or of the maximised state.
void CMDIFrameWnd::ArrangeFrames() {
    if (!m_hWndMDIClient)
        return;
    RECT client;
    ::GetClientRect(m_hWndMDIClient, &client);
    const std::vector<CMDIChildWnd*> children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        CMDIChildWnd* child = children[i];
        // While maximised, the active frame covers the client and the others are hidden. Their
        // restored_ places are not touched, so they come back where they were.
        if (maximized_) {
            if (child != active_) {
                ::ShowWindow(child->m_hWnd, SW_HIDE);
                continue;
            }
            ::SetWindowPos(child->m_hWnd, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            // A frame gets its first place once; after that restored_ belongs to the user's moving
            // and sizing. In an 800 by 600 client the frame at index 9 is offset by 9 % 8 * 24 =
            // 24 and gets 24, 24 to 624, 474.
            if (!child->placed_) {
                const int offset = static_cast<int>(i % kCascadeSteps) * kCascadeStep;
                child->restored_ = RECT{offset, offset, offset + client.right * kRestoredShareNum / kRestoredShareDen,
                                        offset + client.bottom * kRestoredShareNum / kRestoredShareDen};
                child->placed_ = true;
            }
            const RECT& r = child->restored_;
            ::SetWindowPos(child->m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // The caption and border come and go with the maximised state, not with the size alone.
        child->RecalcLayout();
        ::InvalidateRect(child->m_hWnd, nullptr, TRUE);
        ::ShowWindow(child->m_hWnd, SW_SHOWNA);
    }
    // The active frame in front of the others (no z-order flag: to the top).
    if (active_ && active_->m_hWnd)
        ::SetWindowPos(active_->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Null, or a window that is no document frame, leaves no frame active. Asking for the frame that
// is active already changes nothing, not even the arrangement.
void CMDIFrameWnd::MDIActivate(CWnd* window) {
    auto* child = dynamic_cast<CMDIChildWnd*>(window);
    if (child == active_)
        return;
    CMDIChildWnd* previous = active_;
    // The old frame is told while active_ still names it. The field must change before
    // ArrangeFrames, which reads it to choose which frame to show and which to put in front.
    if (previous && previous->m_hWnd)
        previous->OnMDIActivate(FALSE, child, previous);
    active_ = child;
    if (child) {
        ArrangeFrames();
        child->OnMDIActivate(TRUE, child, previous);
    }
    // The title update sets no text without FWS_ADDTOTITLE, so the caption is refreshed as well to
    // show the new frame's title.
    OnUpdateFrameTitle(TRUE);
    RefreshCaption();
}

// Catches each new window text, keeps it as the frame's own and shows it with the active title
// added. "App" with "Notes" active shows as "App - [Notes]". Reading the window's text back
// therefore gives the long form, and ownText_ holds the short one.
LRESULT CMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SETTEXT)
        return CFrameWnd::WindowProc(message, wParam, lParam);
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    ownText_ = text ? text : u"";
    std::u16string caption = ownText_;
    if (active_ && active_->m_hWnd) {
        const CString title = active_->GetWindowText();
        if (!title.IsEmpty())
            caption += u" - [" + title.Str() + u"]";
    }
    return CFrameWnd::WindowProc(message, wParam, reinterpret_cast<LPARAM>(caption.c_str()));
}

void CMDIFrameWnd::RefreshCaption() {
    if (!m_hWnd)
        return;
    // Setting the text comes back through WindowProc, which assigns to ownText_. The copy keeps
    // that assignment from reading out of the string it is writing.
    const std::u16string own = ownText_;
    ::SetWindowTextW(m_hWnd, own.c_str());
}

// The document frame passes the focus on to its view. Without one, the frame's own active view is
// tried.
void CMDIFrameWnd::OnSetFocus(HWND previous) {
    if (active_ && active_->m_hWnd)
        ::SetFocus(active_->m_hWnd);
    else
        CFrameWnd::OnSetFocus(previous);
}

void CMDIFrameWnd::MDINext() {
    MDIStep(1);
}

void CMDIFrameWnd::MDIPrev() {
    MDIStep(-1);
}

// Wraps at both ends. From index 0 of three frames one step back gives (0 + 3 - 1) % 3 = 2;
// without the added count the remainder would be negative. With no active frame, a step forward
// takes the first and a step back the last.
void CMDIFrameWnd::MDIStep(int direction) {
    const std::vector<CMDIChildWnd*> children = Children();
    if (children.size() < 2)
        return;
    const auto count = static_cast<ptrdiff_t>(children.size());
    const auto at = std::find(children.begin(), children.end(), active_);
    const ptrdiff_t next =
        at == children.end() ? (direction > 0 ? 0 : count - 1) : (at - children.begin() + count + direction) % count;
    MDIActivate(children[static_cast<size_t>(next)]);
}

// Rebuilds the list at the end of the window menu each time it opens, so titles, order and check
// mark are current. That menu is known by the command m_nWindowMenuCommand, and 0 there turns the
// list off.
void CMDIFrameWnd::ListFrames(HMENU menu) {
    if (!m_nWindowMenuCommand || GetMenuState(menu, m_nWindowMenuCommand, MF_BYCOMMAND) == static_cast<UINT>(-1))
        return;
    auto listed = [](UINT id) { return id >= kFirstFrameCommand && id < kFirstFrameCommand + kListedFrames; };
    int count = GetMenuItemCount(menu);
    bool hadList = false;
    // Removes the old entries from the end and stops at the first item outside the range.
    // Separators and sub-menus have ids outside it.
    while (count > 0 && listed(GetMenuItemID(menu, count - 1))) {
        DeleteMenu(menu, static_cast<UINT>(--count), MF_BYPOSITION);
        hadList = true;
    }
    // The separator goes only if a list stood below it, so one that belongs to the menu itself is
    // kept.
    if (hadList && count > 0 && (GetMenuState(menu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR))
        DeleteMenu(menu, static_cast<UINT>(--count), MF_BYPOSITION);
    const std::vector<CMDIChildWnd*> children = Children();
    if (children.empty())
        return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Frames after the ninth get no entry and are reached by stepping or clicking.
    for (size_t i = 0; i < children.size() && i < kListedFrames; ++i) {
        const std::u16string text =
            u"&" + Utf8ToUtf16(std::to_string(static_cast<int>(i + 1))) + u" " + children[i]->GetWindowText().Str();
        AppendMenuW(menu, MF_STRING | (children[i] == active_ ? MF_CHECKED : MF_UNCHECKED),
                    kFirstFrameCommand + static_cast<UINT>(i), text.c_str());
    }
}

// The list must be in the menu before the base class updates the items, or the new entries would
// miss their check mark and enabling.
BOOL CMDIFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITMENUPOPUP)
        ListFrames(reinterpret_cast<HMENU>(wParam));
    return CFrameWnd::OnWndMsg(message, wParam, lParam, result);
}

// Called while the child is being destroyed. If it was not the active frame, nothing needs to
// change.
void CMDIFrameWnd::ChildGone(CMDIChildWnd* child) {
    if (active_ != child)
        return;
    // Cleared first, so that MDIActivate has no previous frame to notify; the one leaving must not
    // be called again.
    active_ = nullptr;
    std::vector<CMDIChildWnd*> children = Children();
    // The window of the child can still be among the client's children here, so it is taken out by
    // hand. Of those left, the one made last becomes active.
    std::erase(children, child);
    if (!children.empty())
        MDIActivate(children.back());
    else {
        // MDIActivate would have renewed title and caption; with no frame left it is done here,
        // and the bracketed part goes away.
        OnUpdateFrameTitle(TRUE);
        RefreshCaption();
    }
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    return active_ ? static_cast<CFrameWnd*>(active_) : this;
}

// The listed frames are answered here, counted in the same order as ListFrames uses: 0xFF02 is the
// third. A number past the last frame is not taken.
BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra) {
    if (id >= kFirstFrameCommand && id < kFirstFrameCommand + kListedFrames) {
        const std::vector<CMDIChildWnd*> children = Children();
        const size_t n = id - kFirstFrameCommand;
        if (n >= children.size())
            return FALSE;
        // Other codes, such as the probe for a handler, do nothing but still get TRUE, which keeps
        // the menu entry enabled.
        if (code == CN_COMMAND)
            MDIActivate(children[n]);
        else if (code == CN_UPDATE_COMMAND_UI && extra)
            static_cast<CCmdUI*>(extra)->SetCheck(children[n] == active_);
        return TRUE;
    }
    // The active document frame routes through its view and document to this frame and the application.
    if (active_ && active_->m_hWnd)
        return active_->OnCmdMsg(id, code, extra);
    return CFrameWnd::OnCmdMsg(id, code, extra);
}

// The active document frame's keys win over the main frame's. Then come the fixed MDI keys, with
// Ctrl down and Alt up: F6 or Tab steps, Shift reverses, F4 closes.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    if (active_ && active_->m_hWnd && active_->PreTranslateMessage(msg))
        return TRUE;
    if (msg->message == WM_KEYDOWN && ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0) {
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) {
            MDIStep(shift ? -1 : 1);
            return TRUE;
        }
        // The close is posted and not sent, so the frame is destroyed after this message has been
        // dealt with and not in the middle of it.
        if (msg->wParam == VK_F4 && !shift && active_ && active_->m_hWnd) {
            ::PostMessageW(active_->m_hWnd, WM_CLOSE, 0, 0);
            return TRUE;
        }
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL) {
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & FWS_ADDTOTITLE))
        return;
    // Document frames draw no caption of their own, maximised or not: the active one's title follows the frame's own
    // in brackets (the caption), so the frame's own text leaves the document out.
    UpdateFrameTitleForDocument(nullptr);
}

// Passes the idle update to the direct children of the active document frame, which is where its
// bars are.
void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    if (!active_ || !active_->m_hWnd)
        return;
    for (HWND c = ::GetWindow(active_->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ::SendMessageW(c, WM_IDLEUPDATECMDUI, TRUE, 0);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    // Without a parent the application's main window is used. It must be an MDI frame whose client
    // window already exists.
    auto* frame = dynamic_cast<CMDIFrameWnd*>(parent ? parent : AfxGetMainWnd());
    if (!frame || !frame->m_hWndMDIClient)
        return FALSE;
    mdiFrame_ = frame;
    // The counter goes up and no number is given twice, so a frame made later sorts after the
    // earlier ones even when some have been closed.
    madeNumber_ = ++frame->madeFrames_;
    CString title;
    title.LoadString(resourceId);
    const std::u16string& text = title.Str();
    const std::u16string name = text.substr(0, text.find(u'\n'));
    RECT client;
    ::GetClientRect(frame->m_hWndMDIClient, &client);
    CREATESTRUCTW cs{};
    cs.lpszName = name.c_str();
    // The frame must be a child of the client and stays hidden; ArrangeFrames shows it when it is
    // activated. It starts at the client's full size until then.
    cs.style = static_cast<LONG>((style | WS_CHILD) & ~WS_VISIBLE);
    cs.cx = client.right;
    cs.cy = client.bottom;
    cs.hwndParent = frame->m_hWndMDIClient;
    if (!PreCreateWindow(cs))
        return FALSE;
    m_strTitle = cs.lpszName;
    creating_ = context;
    // The client window is no framework window: the frame is created below it by handle.
    CWnd client_;
    // The handle is lent for the length of the call. It is taken out again below, so that the
    // temporary object ends without holding a window that is not its own.
    client_.m_hWnd = frame->m_hWndMDIClient;
    const BOOL made = CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style) & ~FWS_ADDTOTITLE,
                               RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy}, &client_, 0);
    client_.m_hWnd = nullptr;
    creating_ = nullptr;
    if (!made)
        return FALSE;
    if (static_cast<DWORD>(cs.style) & FWS_ADDTOTITLE)
        ::SetWindowLongW(m_hWnd, GWL_STYLE, ::GetWindowLongW(m_hWnd, GWL_STYLE) | FWS_ADDTOTITLE);
    return TRUE;
}

// The show command is ignored, since the main frame's state decides how a document frame appears.
// The layout is done first, so the view has its size when it becomes active.
void CMDIChildWnd::ActivateFrame(int) {
    RecalcLayout();
    MDIActivate();
}

void CMDIChildWnd::MDIActivate() {
    if (mdiFrame_)
        mdiFrame_->MDIActivate(this);
}

// The state is the main frame's and covers all document frames: whichever is active fills the
// client, also after a later switch.
void CMDIChildWnd::MDIMaximize() {
    if (!mdiFrame_)
        return;
    mdiFrame_->maximized_ = true;
    mdiFrame_->ArrangeFrames();
}

// Activating another frame arranges them all anyway. The active frame needs the call made
// directly, because MDIActivate would return at once for it.
void CMDIChildWnd::MDIRestore() {
    if (!mdiFrame_)
        return;
    mdiFrame_->maximized_ = false;
    if (mdiFrame_->active_ == this)
        mdiFrame_->ArrangeFrames();
    else
        mdiFrame_->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}

// Hands the change to the frame's active view, as the new view when coming forward and as the old
// one when giving way. A frame without a view window has nothing to tell.
void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
    CView* view = GetActiveView();
    if (!view || !view->m_hWnd)
        return;
    view->OnActivateView(activate, activate ? view : nullptr, activate ? nullptr : view);
}

// m_strTitle is emptied so that the document frame is called "Notes" or "Notes:2" with nothing
// after it. Setting that text makes WindowProc refresh the main caption if this frame is active.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (mdiFrame_)
        mdiFrame_->OnUpdateFrameTitle(addToTitle);
    if (!(::GetWindowLongW(m_hWnd, GWL_STYLE) & FWS_ADDTOTITLE))
        return;
    CDocument* document = GetActiveDocument();
    if (addToTitle && document) {
        m_strTitle.Empty();
        UpdateFrameTitleForDocument(document->GetTitle());
    }
}

// False also without a main frame. It decides whether the frame has a drawn border and caption,
// and so governs layout, hit testing and painting alike.
bool CMDIChildWnd::IsRestored() const {
    return mdiFrame_ && !mdiFrame_->maximized_;
}

// Border and caption are drawn inside the client area, so bars and view must be kept off them. A
// frame too small for both gets an empty area, not a negative one.
RECT CMDIChildWnd::ContentArea() const {
    RECT area = CFrameWnd::ContentArea();
    if (IsRestored()) {
        area.left += kBorder;
        area.right = std::max(area.left, area.right - kBorder);
        area.top += kBorder + kCaptionHeight;
        area.bottom = std::max(area.top, area.bottom - kBorder);
    }
    return area;
}

namespace {
namespace Held {
// One bit each, so that a corner is two edges together. HitFrame gives Caption by itself, without
// an edge.
constexpr unsigned Caption = 1, Left = 2, Right = 4, Top = 8, Bottom = 16;
} // namespace Held
// The corners take hold of both edges this far along them.
constexpr int kCornerReach = 16;
constexpr char kCaptionFace[] = "Liberation Sans";
constexpr double kCaptionTextHeight = 12;
} // namespace

// Gives 0 for the content, for points outside and for a maximised frame. The border is tested
// before the caption, so the strip above the caption sizes the frame. A point on the left edge 10
// below the top is within the reach of 16 and gives Left and Top, 2 + 8 = 10.
unsigned CMDIChildWnd::HitFrame(POINT p) const {
    if (!IsRestored())
        return 0;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom)
        return 0;
    const bool left = p.x < kBorder, right = p.x >= client.right - kBorder;
    const bool top = p.y < kBorder, bottom = p.y >= client.bottom - kBorder;
    unsigned edges = 0;
    if (left || right || top || bottom) {
        // On one edge near a corner, the other edge of the corner too.
        const bool nearLeft = p.x < kCornerReach, nearRight = p.x >= client.right - kCornerReach;
        const bool nearTop = p.y < kCornerReach, nearBottom = p.y >= client.bottom - kCornerReach;
        edges |= (left || ((top || bottom) && nearLeft)) ? Held::Left : 0;
        edges |= (right || ((top || bottom) && nearRight)) ? Held::Right : 0;
        edges |= (top || ((left || right) && nearTop)) ? Held::Top : 0;
        edges |= (bottom || ((left || right) && nearBottom)) ? Held::Bottom : 0;
        return edges;
    }
    return p.y < kBorder + kCaptionHeight ? Held::Caption : 0;
}

// Draws the border and caption straight into the client area, coloured by whether the frame is
// active. WindowProc calls it after the normal painting, so that it ends up on top.
void CMDIChildWnd::PaintCaption() {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HDC dc = GetDC(m_hWnd);
    if (!dc)
        return;
    const bool active = mdiFrame_ && mdiFrame_->active_ == this;
    const COLORREF band = active ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW);
    const COLORREF ink = active ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNFACE);
    const COLORREF edge = GetSysColor(COLOR_BTNFACE);
    WindowCore::FillSolid(dc, RECT{0, 0, client.right, kBorder}, edge);
    WindowCore::FillSolid(dc, RECT{0, client.bottom - kBorder, client.right, client.bottom}, edge);
    WindowCore::FillSolid(dc, RECT{0, 0, kBorder, client.bottom}, edge);
    WindowCore::FillSolid(dc, RECT{client.right - kBorder, 0, client.right, client.bottom}, edge);
    WindowCore::FillSolid(dc, RECT{kBorder, kBorder, client.right - kBorder, kBorder + kCaptionHeight}, band);
    WCHAR title[256] = {};
    const int length = ::GetWindowTextW(m_hWnd, title, 256);
    // The title is cut at 255 characters by the buffer, and a failed read counts as an empty
    // title.
    const std::string text = Utf16ToUtf8(std::u16string_view(title, static_cast<size_t>(std::max(length, 0))));
    WindowCore::DrawText(dc, kBorder + 6, kBorder + kCaptionHeight - 5, text.c_str(), kCaptionFace, kCaptionTextHeight,
                         ink);
    ReleaseDC(m_hWnd, dc);
}

// The result is in the coordinates of the MDI client, the same as restored_, and does not shift
// when the frame itself moves.
POINT CMDIChildWnd::PointerInClient() const {
    // The pointer where it is now: a press's client point is gone stale once the frame moved under it.
    POINT pointer{};
    ::GetCursorPos(&pointer);
    ::ScreenToClient(::GetParent(m_hWnd), &pointer);
    return pointer;
}

// Works from the place and pointer at the press and not from the last move, so limits on the way
// add no drift. A frame at 24, 24 to 624, 474 held by its caption and moved by 30, -10 goes to 54,
// 14 to 654, 464.
void CMDIChildWnd::TrackFrame() {
    const POINT now = PointerInClient();
    HWND parent = ::GetParent(m_hWnd);
    const int dx = now.x - pressed_.x, dy = now.y - pressed_.y;
    RECT r = pressedPlace_;
    if (held_ & Held::Caption) {
        // The caption stays where it can be held again.
        RECT client{};
        ::GetClientRect(parent, &client);
        // The inner maximum keeps the upper bound from falling below 0 in a very low client, where
        // std::clamp would be undefined. Sideways there is no limit.
        const LONG top = std::clamp(r.top + dy, LONG{0}, std::max(LONG{0}, client.bottom - kBorder - kCaptionHeight));
        r = RECT{r.left + dx, top, r.right + dx, top + (r.bottom - r.top)};
    } else {
        // The edge across from the held one stays put, and the held one stops at the smallest
        // size. At a corner one horizontal and one vertical test both apply.
        if (held_ & Held::Left)
            r.left = std::min(r.left + dx, r.right - kSmallestWidth);
        if (held_ & Held::Right)
            r.right = std::max(r.right + dx, r.left + kSmallestWidth);
        if (held_ & Held::Top)
            r.top = std::min(r.top + dy, r.bottom - kSmallestHeight);
        if (held_ & Held::Bottom)
            r.bottom = std::max(r.bottom + dy, r.top + kSmallestHeight);
    }
    // ArrangeFrames places the frame from this field, so the new place outlasts the next
    // arrangement.
    restored_ = r;
    // The frame held stays in front of the others.
    ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

LRESULT CMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts to short keep the sign: during a capture the pointer can be left of or above the
    // frame, and 0xFFFB must be read as -5.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_LBUTTONDOWN:
        // A press on the content gives 0 and goes on to the normal handling. The frame is
        // activated before its place is noted, because the arrangement may still be giving it one.
        if ((held_ = HitFrame(point)) != 0) {
            if (mdiFrame_ && mdiFrame_->active_ != this)
                mdiFrame_->MDIActivate(this);
            pressedPlace_ = restored_;
            pressed_ = PointerInClient();
            ::SetCapture(m_hWnd);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (held_ != 0) {
            TrackFrame();
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (held_ != 0) {
            // The release is followed like a last move, so the frame ends where the pointer was
            // let go. Releasing the capture brings WM_CAPTURECHANGED, by which time nothing is
            // held.
            TrackFrame();
            held_ = 0;
            ::ReleaseCapture();
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK:
        // Edges and corners do not answer to a double click. A maximised frame has no caption
        // here, so this maximises and does not restore.
        if (HitFrame(point) == Held::Caption) {
            MDIMaximize();
            return 0;
        }
        break;
    // Another window taking the capture ends the move, and the frame stays where it last was.
    case WM_CAPTURECHANGED:
        held_ = 0;
        break;
    default:
        break;
    }
    // The normal handling comes first: painting must be done before the caption is drawn over it,
    // and a new title must be stored before the main frame reads it. A message that closes the
    // frame can delete this object in here, so the tests below look at the message before any
    // member.
    const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    if (message == WM_PAINT && IsRestored())
        PaintCaption();
    // A click into a document frame behind the active one brings it forward first.
    if (message == WM_MOUSEACTIVATE && mdiFrame_ && mdiFrame_->active_ != this)
        mdiFrame_->MDIActivate(this);
    if (message == WM_SETTEXT && mdiFrame_ && mdiFrame_->active_ == this)
        mdiFrame_->RefreshCaption();
    return result;
}

// The base class lets go of the view first; then the main frame picks the next active frame.
void CMDIChildWnd::OnDestroy() {
    CFrameWnd::OnDestroy();
    if (mdiFrame_)
        mdiFrame_->ChildGone(this);
}

// ---------------------------------------------------------------------------------------------------------------
// Views

CView::~CView() {
    // The document must not keep a view that is gone.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCTW& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = kFrameClass;
    return TRUE;
}

// The view must come from new: on failure it deletes itself, and the caller must not touch it
// again after FALSE.
BOOL CView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, CCreateContext* context) {
    CREATESTRUCTW cs{};
    cs.style = static_cast<LONG>(style);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    if (!PreCreateWindow(cs)) {
        delete this;
        return FALSE;
    }
    // The view joins its document before the window exists, so the document can already be reached
    // while WM_CREATE is handled.
    if (context && context->m_pCurrentDoc)
        context->m_pCurrentDoc->AddView(this);
    if (!CreateEx(cs.dwExStyle, cs.lpszClass, u"", static_cast<DWORD>(cs.style) | WS_CHILD,
                  RECT{cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy}, parent, id)) {
        // A view whose window failed was never attached: it goes here.
        if (!m_hWnd)
            delete this;
        return FALSE;
    }
    return TRUE;
}

int CView::OnCreate(CREATESTRUCTW*) {
    return 0;
}

// The nearest frame above, stepping over windows in between. In an MDI application that is the
// document frame and not the main frame.
CFrameWnd* CView::GetParentFrame() const {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h)))
            return frame;
    return nullptr;
}

// The plain answer to a change in the document is to redraw the whole view; the hints are ignored
// here and are there for derived views.
void CView::OnUpdate(CView*, LPARAM, CCmdTarget*) {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Becoming active takes the focus, and with it the keys. Giving way needs nothing, since the next
// view takes the focus itself.
void CView::OnActivateView(BOOL activate, CView*, CView*) {
    if (activate && m_hWnd)
        ::SetFocus(m_hWnd);
}

// BeginPaint marks the damaged area as painted; without it Windows would keep sending WM_PAINT.
// OnDraw gets a ready context and must not release it.
void CView::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    OnDraw(dc);
    EndPaint(m_hWnd, &ps);
}

// The view's own handlers come before the document's. This is the first stretch of the route that
// starts in the frame.
BOOL CView::OnCmdMsg(UINT id, int code, void* extra) {
    if (CWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra);
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnWndMsg(message, wParam, lParam, result))
        return TRUE;
    switch (message) {
    case WM_CREATE:
        *result = OnCreate(reinterpret_cast<CREATESTRUCTW*>(lParam));
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click makes the view the active one of its frame.
        if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this)
            frame->SetActiveView(this);
        // FALSE lets the click go on to its normal handling after the view has become active.
        return FALSE;
    default:
        return FALSE;
    }
}

// The frame drops its pointer without a notice, because a view on its way out must not be called
// about activation. Deleting it then takes it off the document's list.
void CView::PostNcDestroy() {
    if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
        frame && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    delete this;
}
