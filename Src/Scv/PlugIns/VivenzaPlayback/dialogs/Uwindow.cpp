#include "Scv/PlugIns/VivenzaPlayback/dialogs/Uwindow.h"

#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowFonts.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Cursors.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DialogControls.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace vzp {
namespace {

constexpr uint32_t kRunningFlags = WindowFlag::kKeyFilter | WindowFlag::kSystemKeys | WindowFlag::kDestroyOnClose;
constexpr WPARAM kLargestItemId = 0xFFFF;
constexpr int kNotifyClicked = 0, kNotifySelection = 1, kNotifyEditChange = 0x300;
// A plain click this near the tree's left edge (on no item's text) empties the selection.
constexpr int kBrowserClickMargin = 12;
// A drop on an item counts from this far inside the tree's left edge.
constexpr int kDropMargin = 9;
// A header bar: its height, how far it reaches past its browser, its window's id past its place's, and its last
// column's width.
constexpr int kHeaderHeight = 20, kHeaderOverhang = 2000, kHeaderIdOffset = 10000, kLastColumnWidth = 1000;
// Toolbar buttons and their pictures are this square; a separator this wide.
constexpr int kToolbarButtonSize = 32, kToolbarSeparatorWidth = 16;
// A toolbar button's part flag: the button is disabled.
constexpr int32_t kDisabledToolbarButton = 0x2;

HTREEITEM Relative(HWND tree, UINT relation, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

HTREEITEM ItemAt(HWND tree, POINT point) {
    TVHITTESTINFO hit{};
    hit.pt = point;
    SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit.hItem;
}

// A client point of one window in another's client coordinates.
POINT Between(HWND from, HWND to, POINT point) {
    ClientToScreen(from, &point);
    ScreenToClient(to, &point);
    return point;
}

POINT MessagePoint() {
    const DWORD at = GetMessagePos();
    return POINT{static_cast<int16_t>(LOWORD(at)), static_cast<int16_t>(HIWORD(at))};
}

std::map<HWND, Uwindow*>& UwindowRegistry() {
    static std::map<HWND, Uwindow*> windows;
    return windows;
}

// Trivially destroyed, so that a window closed at the plug-in's unloading still finds it.
struct KeyFilterState {
    HHOOK hook = nullptr;
    MSG lastConsumed{};
};
KeyFilterState keyFilter;
HHOOK mouseHook = nullptr;

constexpr int kClassNameUnits = 24;

std::u16string ClassOf(HWND window) {
    WCHAR name[kClassNameUnits] = {};
    GetClassNameW(window, name, kClassNameUnits);
    return name;
}

bool SameMessage(const MSG& a, const MSG& b) {
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam &&
           a.time == b.time && a.pt.x == b.pt.x && a.pt.y == b.pt.y;
}

// The modifiers of a key as the layer tells them.
constexpr uint32_t kAltDown = 0x800, kShiftDown = 0x200, kControlDown = 0x1000;
uint32_t Modifiers() {
    return (GetKeyState(VK_MENU) < 0 ? kAltDown : 0) | (GetKeyState(VK_SHIFT) < 0 ? kShiftDown : 0) |
           (GetKeyState(VK_CONTROL) < 0 ? kControlDown : 0);
}

// A key of a dialog that leaves its keys to the layer; true when the filter acted on it.
bool FilterDialogKey(const MSG& m, Uwindow& window, HWND dialog) {
    if (m.message == WM_KEYDOWN) {
        const std::u16string focus = ClassOf(GetFocus());
        if (focus == u"RICHEDIT" || focus == u"RichEdit20A")
            return false;
        switch (m.wParam) {
        case VK_TAB:
            SetFocus(GetNextDlgTabItem(dialog, GetFocus(), FALSE));
            return true;
        case VK_RETURN:
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            return true;
        case VK_ESCAPE:
            return window.CancelBrowserDrag();
        case VK_DELETE:
            if (ClassOf(m.hwnd) != WC_TREEVIEW)
                return false;
            SendMessageW(dialog, WM_CLEAR, 1, 0);
            return true;
        default:
            return false;
        }
    }
    if (m.message != WM_KEYUP || ClassOf(m.hwnd) != WC_EDIT || Modifiers() != kControlDown)
        return false;
    switch (m.wParam) {
    case 'A':
        SendMessageW(m.hwnd, EM_SETSEL, 0, -1);
        return true;
    case 'C':
        SendMessageW(m.hwnd, WM_COPY, 0, 0);
        return true;
    case 'V':
        SendMessageW(m.hwnd, WM_PASTE, 0, 0);
        return true;
    case 'X':
        SendMessageW(m.hwnd, WM_CUT, 0, 0);
        return true;
    default:
        return false;
    }
}

} // namespace

void InstallKeyFilter(bool on) {
    if (on && !keyFilter.hook) {
        keyFilter.hook = SetWindowsHookExW(WH_MSGFILTER, KeyFilterProc, nullptr, GetCurrentThreadId());
    } else if (!on && keyFilter.hook) {
        UnhookWindowsHookEx(keyFilter.hook);
        keyFilter.hook = nullptr;
    }
}

LRESULT KeyFilterProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_DIALOGBOX && m && m->hwnd) {
        if (SameMessage(*m, keyFilter.lastConsumed))
            return 1;
        HWND dialog = GetParent(m->hwnd);
        Uwindow* window = WindowFromHandle(m->hwnd) ? nullptr : WindowFromHandle(dialog);
        if (window && !(window->Flags() & WindowFlag::kSystemKeys) && FilterDialogKey(*m, *window, dialog)) {
            keyFilter.lastConsumed = *m;
            return 1;
        }
    }
    return CallNextHookEx(keyFilter.hook, code, wParam, lParam);
}

namespace {
// The window the next dialog window made belongs to.
Uwindow* pendingWindow = nullptr;
bool creationHook = false;
HHOOK messageHook = nullptr;
} // namespace

void InstallCreationHook(bool on, Uwindow* window) {
    if (on && !creationHook) {
        pendingWindow = window;
        creationHook = window != nullptr;
    } else if (!on) {
        pendingWindow = nullptr;
        creationHook = false;
    }
}

bool CreationHookProc(HWND created) {
    if (!creationHook || !pendingWindow || !created)
        return false;
    Uwindow* window = pendingWindow;
    RegisterWindow(created, window);
    if (window->Flags() & WindowFlag::kKeyFilter)
        InstallKeyFilter(true);
    InstallCreationHook(false, nullptr);
    return true;
}

void InstallMessageHook(bool on) {
    if (on && !messageHook) {
        messageHook = SetWindowsHookExW(WH_MSGFILTER, MessageHookProc, nullptr, GetCurrentThreadId());
    } else if (!on && messageHook) {
        UnhookWindowsHookEx(messageHook);
        messageHook = nullptr;
    }
}

LRESULT MessageHookProc(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(messageHook, code, wParam, lParam);
}

void InstallMouseHook(bool on) {
    if (on && !mouseHook) {
        mouseHook = SetWindowsHookExW(WH_MOUSE_LL, MouseHookProc, nullptr, GetCurrentThreadId());
    } else if (!on && mouseHook) {
        UnhookWindowsHookEx(mouseHook);
        mouseHook = nullptr;
    }
}

LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
    const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && wParam == WM_LBUTTONDOWN && event) {
        HWND under = WindowFromPoint(event->pt);
        Uwindow* window = under ? WindowFromHandle(GetParent(under)) : nullptr;
        // The click rules of a data browser run before the tree sees the button; a change keeps it from the tree.
        if (window && window->BrowserClick(under, event->pt))
            return 0;
    }
    return CallNextHookEx(mouseHook, code, wParam, lParam);
}

UbrowserNotice& ItemNotice() {
    static UbrowserNotice notice;
    return notice;
}

UbrowserNotice& DropNotice() {
    static UbrowserNotice notice;
    return notice;
}

void RegisterWindow(HWND handle, Uwindow* window) {
    if (handle && window)
        UwindowRegistry().emplace(handle, window);
}

void UnregisterWindow(HWND handle) {
    UwindowRegistry().erase(handle);
}

Uwindow* WindowFromHandle(HWND window) {
    if (!window)
        return nullptr;
    const auto found = UwindowRegistry().find(window);
    return found == UwindowRegistry().end() ? nullptr : found->second;
}

bool Uevent::Fill(HWND dialog, UINT what, WPARAM first, LPARAM second) {
    hwnd = dialog;
    message = what;
    wParam = first;
    lParam = second;
    return FromMessage();
}

bool Uevent::FromMessage() {
    switch (message) {
    case WM_INITDIALOG:
        eventClass = EventClass::wind;
        kind = EventKind::kCreated;
        return false;
    case WM_DESTROY:
        eventClass = EventClass::wind;
        kind = EventKind::kDestroyed;
        return false;
    case WM_COMMAND: {
        eventClass = EventClass::cntl;
        ReadTarget();
        const int code = HIWORD(wParam);
        kind = code == kNotifyClicked || code == kNotifySelection || code == kNotifyEditChange ? EventKind::kHit
                                                                                               : EventKind::kOther;
        return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // A slider moved: a hit on it.
        if (lParam == 0)
            return false;
        eventClass = EventClass::cntl;
        kind = EventKind::kHit;
        wParam = static_cast<WPARAM>(GetDlgCtrlID(ReadTarget()));
        return false;
    case WM_NOTIFY: {
        // A tree control's new selection is a hit on it; a double click and its keys of the clipboard, Delete and Space
        // are commands.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header)
            return false;
        HWND sender = header->hwndFrom;
        target.window = sender;
        if (header->code == NM_CLICK) {
            // The browser's marks follow the click; a change is a hit on it.
            if (window && window->BrowserClick(sender, MessagePoint())) {
                eventClass = EventClass::cntl;
                kind = EventKind::kHit;
            }
        } else if (header->code == TVN_BEGINDRAGW) {
            const auto* begun = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            if (!window || !window->BeginBrowserDrag(*begun))
                return true;
            ItemNotice() =
                UbrowserNotice{sender, BrowserNoticeKind::kDragBegun, 0, static_cast<int32_t>(begun->itemNew.lParam)};
            eventClass = EventClass::cntl;
            kind = EventKind::kHit;
            data = &ItemNotice();
        } else if (header->code == TVN_SELCHANGEDW) {
            const auto* changed = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            UbrowserNotice& notice = ItemNotice();
            notice = UbrowserNotice{sender,
                                    BrowserNoticeKind::kItemMessage,
                                    0,
                                    static_cast<int32_t>(changed->itemOld.lParam),
                                    BrowserMessage::kSelectionChanged,
                                    static_cast<int32_t>(changed->itemNew.lParam)};
            eventClass = EventClass::cntl;
            kind = EventKind::kHit;
            data = &notice;
        } else if (header->code == TTN_GETDISPINFOA) {
            // A toolbar button's tip, cut to the request's buffer.
            auto* request = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            const std::string tip = window ? window->ToolTipText(static_cast<int32_t>(header->idFrom)).Text() : "";
            const size_t length = std::min(tip.size(), sizeof request->szText - 1);
            std::memcpy(request->szText, tip.data(), length);
            request->szText[length] = 0;
            request->uFlags |= TTF_DI_SETITEM;
            return true;
        } else if (header->code == NM_DBLCLK) {
            // The items of the notice stay as the last one left them.
            ItemNotice().browser = sender;
            ItemNotice().kind = BrowserNoticeKind::kItemMessage;
            ItemNotice().message = BrowserMessage::kDoubleClicked;
            eventClass = EventClass::cntl;
            kind = EventKind::kHit;
            data = &ItemNotice();
        } else if (header->code == TVN_KEYDOWN) {
            const WORD key = reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey;
            const uint32_t held = Modifiers();
            const bool control = held == kControlDown;
            command = control && key == 'A'                                  ? EventCommand::sall
                      : control && key == 'C'                                ? EventCommand::copy
                      : control && key == 'V'                                ? EventCommand::past
                      : control && key == 'Z'                                ? EventCommand::undo
                      : control && key == 'Y'                                ? EventCommand::redo
                      : key == VK_DELETE && held == 0                        ? EventCommand::clea
                      : key == VK_SPACE && (held == 0 || held == kShiftDown) ? EventCommand::spce
                                                                             : 0;
            if (command != 0) {
                eventClass = EventClass::cmds;
                kind = EventKind::kHit;
            }
        }
        return false;
    }
    case WM_MOUSEMOVE:
        return window && window->TrackBrowserDrag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_LBUTTONUP: {
        if (!window || !(window->Flags() & WindowFlag::kDragging))
            return false;
        // A drop that does not count is consumed without an event.
        if (!window->DropBrowserDrag(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, DropNotice()))
            return true;
        eventClass = EventClass::cntl;
        kind = EventKind::kHit;
        data = &DropNotice();
        target.window = DropNotice().browser;
        wParam = 0;
        return false;
    }
    case WM_CONTEXTMENU: {
        // From the keyboard (a point of -1) the menu is for the focus window, else for the window under the point.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        eventClass = EventClass::cntl;
        kind = EventKind::kContext;
        target.window = at.x == -1 || at.y == -1 ? GetFocus() : WindowFromPoint(at);
        ReadTarget();
        return false;
    }
    case WM_SIZING: {
        auto* proposed = reinterpret_cast<RECT*>(lParam);
        if (window && proposed) {
            RECT current{};
            window->Resize(current, *proposed);
        }
        return true;
    }
    case WM_CLEAR:
        eventClass = EventClass::cmds;
        kind = EventKind::kHit;
        command = EventCommand::clea;
        return false;
    default:
        return false;
    }
}

int32_t Uevent::TargetControlId() const {
    if (!target.window && target.id != 0)
        return target.id;
    if (wParam != 0 && wParam <= kLargestItemId)
        return static_cast<int32_t>(wParam);
    return target.window ? GetDlgCtrlID(target.window) : 0;
}

HWND Uevent::ReadTarget() {
    HWND from = target.window ? target.window : reinterpret_cast<HWND>(lParam);
    target.ReadFromWindow(&from);
    return target.window;
}

int DialogEventPreamble(Uevent* event, void (*open)(Uwindow& window)) {
    if (event->eventClass == EventClass::wind) {
        if (event->kind != EventKind::kCreated)
            return 0;
        event->window->SetHandle(event->hwnd);
        open(*event->window);
        return 1;
    }
    if (event->eventClass != EventClass::cntl || event->kind != EventKind::kHit)
        return 0;
    return kGoOnWithHit;
}

intptr_t DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window being opened is registered with its dialog window before that window's first message is handled.
    if (!WindowFromHandle(dialog))
        CreationHookProc(dialog);
    Uwindow* window = WindowFromHandle(dialog);
    if (!window || !window->Handler())
        return 0;
    Uevent event;
    event.window = window;
    if (event.Fill(dialog, message, wParam, lParam))
        return 1;
    if (event.eventClass == EventClass::kNone)
        return 0;
    const int answer = window->Handler()(&event);
    if (message == WM_DESTROY)
        UnregisterWindow(dialog);
    return answer;
}

Uwindow::~Uwindow() {
    Close(true);
}

void Uwindow::RunModal(int32_t resourceId, UeventHandler handler, HINSTANCE module, HWND parent) {
    if (!module_)
        module_ = module;
    flags_ = kRunningFlags;
    InstallCreationHook(true, this);
    handler_ = handler;
    parent_ = parent;
    DialogBoxParamW(module_, MAKEINTRESOURCEW(resourceId), parent, DialogProc, 0);
    // A dialog that could not be made leaves no window waiting for the next one.
    InstallCreationHook(false, nullptr);
    if (handle_)
        UnregisterWindow(handle_);
    Clear();
}

void Uwindow::RunOver(int32_t resourceId, UeventHandler handler, HINSTANCE module, HWND owner) {
    if (handle_)
        return;
    RunModal(resourceId, handler, module, owner);
    // The modal run gave the owner back its input; a window under another modal dialog keeps waiting.
    if (owner && IsWindowEnabled(GetAncestor(owner, GA_ROOT)))
        SetFocus(owner);
}

void Uwindow::Close(bool final) {
    if (timer_ != 0 && handle_)
        StopTimer(timer_, handle_);
    timer_ = 0;
    if (!final && handle_)
        UnregisterWindow(handle_);
    if ((flags_ & WindowFlag::kDestroyOnClose) && handle_)
        EndDialog(handle_, 0);
    // The filter leaves with the run: nothing of the plug-in stays in the host's own dialogs.
    InstallMouseHook(false);
    RemoveKeyHooks();
    Clear();
}

void Uwindow::RemoveKeyHooks() {
    InstallKeyFilter(false);
    InstallMessageHook(false);
}

void Uwindow::Clear() {
    for (void* list : imageLists_)
        ImageList_Destroy(static_cast<HIMAGELIST>(list));
    imageLists_.clear();
    handle_ = nullptr;
    flags_ = 0;
    controls_.clear();
    dragBrowser_ = nullptr;
    dragItem_ = 0;
}

void Uwindow::SetHandle(HWND window) {
    if (window)
        handle_ = window;
}

Uwindow& Uwindow::Show() {
    if (handle_)
        ShowWindow(handle_, SW_SHOW);
    flags_ |= WindowFlag::kShown;
    return *this;
}

void Uwindow::CentreOverParent() {
    if (!handle_)
        return;
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, self{};
    const HWND top = parent_ ? GetAncestor(parent_, GA_ROOT) : nullptr;
    RECT owner{};
    if (top && IsWindowVisible(top) && GetWindowRect(top, &owner) && owner.right > owner.left)
        over = owner;
    GetWindowRect(handle_, &self);
    const LONG width = self.right - self.left, height = self.bottom - self.top;
    const LONG x = std::clamp<LONG>((over.left + over.right - width) / 2, 0,
                                    std::max<LONG>(GetSystemMetrics(SM_CXSCREEN) - width, 0));
    const LONG y = std::clamp<LONG>((over.top + over.bottom - height) / 2, 0,
                                    std::max<LONG>(GetSystemMetrics(SM_CYSCREEN) - height, 0));
    SetWindowPos(handle_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Uwindow& Uwindow::SetUpdating(bool on) {
    flags_ = on ? flags_ | WindowFlag::kUpdating : flags_ & ~WindowFlag::kUpdating;
    return *this;
}

void Uwindow::SetTitle(const DynString& title) {
    SetControlText(handle_, title);
}

bool Uwindow::HasControl(int32_t id) const {
    return ControlHandle(id) != nullptr;
}

HWND Uwindow::ControlHandle(int32_t id) const {
    if (!handle_)
        return nullptr;
    if (HWND control = GetDlgItem(handle_, id))
        return control;
    // The controls of the pages made inside the window.
    for (HWND child = GetWindow(handle_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (WindowCore::DialogTemplateId(child) != 0)
            if (HWND control = GetDlgItem(child, id))
                return control;
    return nullptr;
}

int Uwindow::Enable(int32_t id, bool on) {
    if (HWND control = ControlHandle(id))
        return EnableWindow(control, on);
    Ucontrol* toolbar = ControlAt(ToolbarIndex());
    if (!toolbar)
        return -1;
    UcontrolPart* button = toolbar->PartByKey(id);
    if (!button)
        return 0;
    button->flags = on ? button->flags & ~kDisabledToolbarButton : button->flags | kDisabledToolbarButton;
    return static_cast<int>(SendMessageW(toolbar->window, TB_ENABLEBUTTON, static_cast<WPARAM>(id), on ? 1 : 0));
}

int Uwindow::ShowControl(int32_t id, bool on) {
    HWND control = ControlHandle(id);
    if (!control)
        return 0;
    EnableWindow(control, on);
    return ShowWindow(control, on ? SW_SHOW : SW_HIDE);
}

double Uwindow::GetValue(int32_t id) const {
    HWND control = ControlHandle(id);
    return control ? GetControlValue(control) : 0;
}

bool Uwindow::SetValue(int32_t id, float value) {
    HWND control = ControlHandle(id);
    return control && SetControlValue(control, value);
}

bool Uwindow::SetSlider(int32_t id, int position) {
    return SetSliderPosition(ControlHandle(id), position);
}

DynString Uwindow::GetText(int32_t id) const {
    HWND control = ControlHandle(id);
    return control ? ControlText(control) : DynString();
}

void Uwindow::SetText(int32_t id, const DynString& text) {
    SetControlText(ControlHandle(id), text);
}

void Uwindow::Focus(int32_t id) {
    if (HWND control = ControlHandle(id))
        SetFocus(control);
}

bool Uwindow::HasFocus(int32_t id) const {
    HWND control = ControlHandle(id);
    return control && GetFocus() == control;
}

void Uwindow::AddControls(const UcontrolDesc* table) {
    MakeToolbar(table);
    for (const UcontrolDesc* entry = table; entry && entry->kind != 0; ++entry) {
        if (entry->kind == ControlKindCode::tbar || (entry->flags & ControlFlag::kToolbarButton))
            continue;
        Ucontrol control;
        control.kind = entry->kind;
        control.id = entry->id;
        control.flags = entry->flags;
        control.window = ControlHandle(entry->id);
        // A rich-text field reports its keys through the thread's message hook.
        if (control.kind == ControlKindCode::etxt && control.window)
            InstallMessageHook(true);
        controls_.push_back(control);
    }
}

void Uwindow::MakeToolbar(const UcontrolDesc* table) {
    const UcontrolDesc* entry = table;
    while (entry && entry->kind != 0 && entry->kind != ControlKindCode::tbar)
        ++entry;
    if (!entry || entry->kind != ControlKindCode::tbar)
        return;
    const UcontrolDesc* first = entry + 1;
    const UcontrolDesc* end = first;
    while (end->kind != 0 && (end->flags & ControlFlag::kToolbarButton))
        ++end;

    Ucontrol toolbar;
    toolbar.id = entry->id;
    toolbar.flags = entry->flags | ControlFlag::kToolbar;
    // The pictures of the buttons that have one; a button whose picture is missing keeps its place in the count.
    HIMAGELIST images = ImageList_Create(
        kToolbarButtonSize, kToolbarButtonSize, ILC_COLOR32,
        static_cast<int>(std::count_if(first, end, [](const UcontrolDesc& button) { return button.icon != 0; })), 0);
    imageLists_.push_back(images);
    for (const UcontrolDesc* button = first; button != end; ++button)
        if (button->icon != 0)
            ImageList_AddIcon(images, LoadIconW(module_, MAKEINTRESOURCEW(button->icon)));
    const DWORD toolbarStyle =
        TBSTYLE_TOOLTIPS | TBSTYLE_FLAT | ((entry->flags & ControlFlag::kWrappingToolbar) ? TBSTYLE_WRAPABLE : 0);
    toolbar.window =
        CreateWindowExW(0, TOOLBARCLASSNAME, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | toolbarStyle, 0, 0, 0, 0, handle_,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(entry->id)), module_, nullptr);
    SendMessageW(toolbar.window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);

    DynString texts;
    JoinedStringList(texts, entry->textId);
    int image = 0;
    int32_t n = 0;
    for (const UcontrolDesc* button = first; button != end; ++button) {
        UcontrolPart part;
        part.kind = button->kind;
        part.text = texts.Field(++n, ':');
        TBBUTTON added{};
        if (button->kind == ControlKindCode::push) {
            added.iBitmap = image++;
            added.idCommand = button->id;
            added.fsState = TBSTATE_ENABLED;
            added.fsStyle = BTNS_BUTTON;
            part.key = button->id;
        } else if (button->kind == ControlKindCode::sepa || button->kind == ControlKindCode::spce ||
                   button->kind == ControlKindCode::flsp) {
            added.iBitmap = kToolbarSeparatorWidth;
            added.fsStyle = BTNS_SEP;
        }
        SendMessageW(toolbar.window, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&added));
        toolbar.AddPart(part);
    }
    controls_.push_back(toolbar);
    SetToolTips(entry->toolTipId);
    SendMessageW(toolbar.window, TB_SETBUTTONSIZE, 0, MAKELPARAM(kToolbarButtonSize, kToolbarButtonSize));
    SendMessageW(toolbar.window, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    SendMessageW(toolbar.window, TB_AUTOSIZE, 0, 0);
    UpdateWindow(toolbar.window);
}

void Uwindow::SetToolTips(int32_t textId) {
    Ucontrol* toolbar = ControlAt(ToolbarIndex());
    if (!toolbar)
        return;
    DynString tips;
    JoinedStringList(tips, textId);
    const int32_t count = tips.CountFields(':');
    for (int32_t n = 1; n <= count; ++n)
        if (UcontrolPart* button = toolbar->PartAt(n))
            button->toolTip = tips.Field(n, ':');
}

DynString Uwindow::ToolTipText(int32_t command) const {
    const int index = ToolbarIndex();
    if (index < 0)
        return DynString();
    const UcontrolPart* button = controls_[static_cast<size_t>(index)].PartByKey(command);
    return button ? button->toolTip : DynString();
}

int Uwindow::ToolbarIndex() const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].flags & ControlFlag::kToolbar)
            return static_cast<int>(i);
    return -1;
}

void Uwindow::AttachBrowser(int32_t id, uint32_t flags) {
    HWND browser = ControlHandle(id);
    if (!browser)
        return;
    if (Ucontrol* known = FindControl(id); known && known->kind == ControlKindCode::datb) {
        known->window = browser;
        known->flags |= flags;
        return;
    }
    Ucontrol control;
    control.window = browser;
    control.id = id;
    control.flags = flags;
    control.kind = ControlKindCode::datb;
    controls_.push_back(control);
}

void Uwindow::AddPlaceholder(int32_t id, uint32_t kind) {
    Ucontrol control;
    control.id = id;
    control.kind = kind;
    controls_.push_back(control);
}

Ucontrol* Uwindow::FindControl(int32_t id) {
    for (Ucontrol& control : controls_)
        if (control.id == id)
            return &control;
    return nullptr;
}

Ucontrol* Uwindow::FindControlByHandle(HWND window) {
    if (!window)
        return nullptr;
    for (Ucontrol& control : controls_)
        if (control.window == window)
            return &control;
    return nullptr;
}

int Uwindow::ControlIndex(int32_t id) const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

Ucontrol* Uwindow::ControlAt(int index) {
    return index < 0 || index >= ControlCount() ? nullptr : &controls_[static_cast<size_t>(index)];
}

Ucontrol* Uwindow::BrowserControl(HWND browser) {
    Ucontrol* control = FindControlByHandle(browser);
    return control && control->kind == ControlKindCode::datb ? control : nullptr;
}

HWND Uwindow::Browser(int32_t id) const {
    HWND browser = ControlHandle(id);
    if (!browser)
        return nullptr;
    for (const Ucontrol& control : controls_)
        if (control.window == browser && control.kind == ControlKindCode::datb)
            return browser;
    return nullptr;
}

int Uwindow::Resize(RECT& current, RECT& proposed) {
    current = RECT{};
    if (!handle_)
        return 0;
    GetWindowRect(handle_, &current);
    if (current.left == proposed.left && current.top == proposed.top && current.right == proposed.right &&
        current.bottom == proposed.bottom)
        return 0;
    constexpr LONG kWidest = 900, kTallest = 1000;
    LONG width = proposed.right - proposed.left, height = proposed.bottom - proposed.top;
    if (width < minimumSize_[0])
        width = minimumSize_[0];
    else if (width > kWidest)
        width = kWidest;
    if (height < minimumSize_[1])
        height = minimumSize_[1];
    else if (height > kTallest)
        height = kTallest;
    proposed.right = proposed.left + width;
    proposed.bottom = proposed.top + height;
    const int dx = static_cast<int>(width - (current.right - current.left));
    const int dy = static_cast<int>(height - (current.bottom - current.top));
    for (Ucontrol& control : controls_) {
        if (!control.window)
            continue;
        RECT r{};
        GetWindowRect(control.window, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(GetParent(control.window), &corner);
        int x = corner.x, y = corner.y, w = static_cast<int>(r.right - r.left), h = static_cast<int>(r.bottom - r.top);
        if (control.flags & ControlFlag::kFollowWidth)
            (control.flags & ControlFlag::kSizeByWidth ? w : x) += dx;
        if (control.flags & ControlFlag::kFollowHeight)
            (control.flags & ControlFlag::kSizeByHeight ? h : y) += dy;
        PlaceWindow(control.window, x, y, w, h);
    }
    return UpdateWindow(handle_);
}

void Uwindow::RevealBrowserItem(int32_t id, int32_t item) {
    HWND browser = Browser(id);
    if (HTREEITEM found = browser ? FindTreeItem(browser, item) : nullptr)
        SendMessageW(browser, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(found));
}

void Uwindow::AttachHeader(int32_t id, const std::vector<BrowserColumn>& columns, uint32_t options) {
    HWND browser = Browser(id);
    if (!browser)
        return;
    SetBrowserImages(id, options);
    Ucontrol* control = BrowserControl(browser);
    if (options & HeaderOption::kMultipleSelection)
        control->flags |= BrowserFlag::kMultipleSelection;
    if (options & HeaderOption::kUniformDrag)
        control->flags |= BrowserFlag::kUniformDrag;
    const int at = static_cast<int>(control - controls_.data());
    const Ucontrol* before = ControlAt(at - 1);
    if (!before || before->kind != ControlKindCode::head)
        return;
    const int32_t headerId = before->id;
    control->flags |= BrowserFlag::kHasHeader;
    // The bar lies just above the browser, in the window (or page) that holds it.
    HWND holder = GetParent(browser);
    RECT bounds{};
    GetWindowRect(browser, &bounds);
    POINT topLeft{bounds.left, bounds.top};
    ScreenToClient(holder, &topLeft);
    const int width = static_cast<int>(bounds.right - bounds.left);
    HWND frame = CreateWindowExW(0, WC_STATIC, u"", WS_CHILD | WS_VISIBLE, topLeft.x, topLeft.y - kHeaderHeight, width,
                                 kHeaderHeight, holder, reinterpret_cast<HMENU>(static_cast<intptr_t>(headerId)),
                                 nullptr, nullptr);
    // Wider than the browser, so that following a horizontal scroll never shows its end.
    HWND header =
        frame ? CreateWindowExW(0, WC_HEADER, u"", WS_CHILD | WS_VISIBLE | WS_DISABLED | HDS_NOSIZING | HDS_FULLDRAG, 0,
                                0, width + kHeaderOverhang, kHeaderHeight, frame,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(headerId + kHeaderIdOffset)), nullptr,
                                nullptr)
              : nullptr;
    if (!header)
        return;
    UcontrolPart framePart, headerPart;
    framePart.window = frame;
    framePart.key = headerId;
    framePart.kind = kHeaderFramePart;
    headerPart.window = header;
    headerPart.key = headerId + kHeaderIdOffset;
    headerPart.kind = ControlKindCode::head;
    control->AddPart(framePart);
    control->AddPart(headerPart);
    SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(GetDefaultFontObject()), FALSE);
    for (size_t c = 0; c < columns.size(); ++c) {
        std::u16string title = AnsiToWide(columns[c].title.Text());
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = title.data();
        item.cxy = c + 1 == columns.size() ? kLastColumnWidth : columns[c].width;
        item.fmt = HDF_LEFT | HDF_STRING;
        SendMessageW(header, HDM_INSERTITEMW, c, reinterpret_cast<LPARAM>(&item));
    }
}

void Uwindow::ClearBrowser(int32_t id) {
    if (HWND browser = Browser(id))
        SendMessageW(browser, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void Uwindow::RequestBrowserItem(HWND browser, int32_t parameter, int32_t item) {
    if (!browser || !handler_)
        return;
    UbrowserNotice request{browser, BrowserNoticeKind::kItemRequest, parameter, item};
    Uevent event;
    event.hwnd = handle_;
    event.window = this;
    event.eventClass = EventClass::cntl;
    event.kind = EventKind::kHit;
    event.data = &request;
    event.target.window = browser;
    event.target.id = GetDlgCtrlID(browser);
    handler_(&event);
}

void Uwindow::AddBrowserItem(int32_t id, int32_t parameter, int32_t item) {
    if (item != 0)
        RequestBrowserItem(Browser(id), parameter, item);
}

void Uwindow::UpdateBrowserItem(int32_t id, int32_t parameter, int32_t item) {
    RequestBrowserItem(Browser(id), parameter, item);
}

void Uwindow::RemoveBrowserItem(int32_t id, int32_t item) {
    HWND browser = Browser(id);
    if (HTREEITEM found = browser ? FindTreeItem(browser, item) : nullptr)
        SendMessageW(browser, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(found));
}

void Uwindow::MarkBrowserItem(int32_t id, int32_t item, bool on) {
    if (HWND browser = Browser(id))
        MarkTreeItem(browser, item, on);
}

bool Uwindow::OpenBrowserContainer(int32_t, int32_t) {
    return false;
}

void Uwindow::SetBrowserImages(int32_t id, uint32_t options) {
    HWND browser = ControlHandle(id);
    if (!browser)
        return;
    constexpr int kInitial = 3, kGrowth = 3;
    constexpr WORD kContainer = 4, kOpenContainer = 5, kPage = 274, kPlain = 152, kUsed = 10, kUnused = 11, kLast = 155;
    HIMAGELIST list = ImageList_Create(BrowserImage::kSide, BrowserImage::kSide, ILC_COLOR32, kInitial, kGrowth);
    if (!list)
        return;
    for (const WORD picture :
         {kContainer, kOpenContainer, (options & BrowserImage::kPageImage) ? kPage : kPlain, kUsed, kUnused, kLast})
        if (HICON icon = LoadIconW(module_, MAKEINTRESOURCEW(picture))) {
            ImageList_AddIcon(list, icon);
            DestroyIcon(icon);
        }
    SendMessageW(browser, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list));
    imageLists_.push_back(list);
    constexpr COLORREF kBackground = 0xF0 | (0xFF << 8) | (0xFD << 16);
    SendMessageW(browser, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(kBackground));
}

bool Uwindow::BrowserClick(HWND browser, POINT screen) {
    const Ucontrol* registered = BrowserControl(browser);
    if (!registered)
        return false;
    UdatabrowserControl working(*registered);
    working.RefreshBounds();
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0, control = GetAsyncKeyState(VK_CONTROL) < 0;
    POINT point = screen;
    ScreenToClient(browser, &point);
    const HTREEITEM hit = ItemAt(browser, point);
    if (!shift && !control) {
        const size_t before = CollectSelectedTreeItems(browser).size();
        const bool away = !hit || point.x < kBrowserClickMargin;
        if (away)
            working.ClearCaret();
        working.ClearItemMarks();
        return away || CollectSelectedTreeItems(browser).size() != before;
    }
    if (!working.AllowsMultipleSelection() || !hit)
        return false;
    const HTREEITEM caret = Relative(browser, TVGN_CARET);
    if (control) {
        const bool marked = hit != caret && working.ItemMarked(hit);
        working.ClearCaret();
        working.SetItemMark(hit, !marked);
        working.SetItemMark(caret, true);
        return true;
    }
    // Shift: the siblings from the clicked item to the caret item, on whichever side it is.
    for (const UINT way : {TVGN_NEXT, TVGN_PREVIOUS}) {
        std::vector<HTREEITEM> run;
        for (HTREEITEM item = Relative(browser, way, hit); item; item = Relative(browser, way, item)) {
            run.push_back(item);
            if (item == caret)
                break;
        }
        if (run.empty() || run.back() != caret)
            continue;
        working.ClearCaret();
        for (HTREEITEM item : run)
            working.SetItemMark(item, true);
        break;
    }
    return true;
}

bool Uwindow::BeginBrowserDrag(const NMTREEVIEWW& notice) {
    HWND browser = notice.hdr.hwndFrom;
    const Ucontrol* registered = BrowserControl(browser);
    if (!registered || !handle_)
        return false;
    const UdatabrowserControl working(*registered);
    const std::vector<UselectedItem> selection = CollectSelectedTreeItems(browser);
    if (working.DragNeedsUniformSelection() && SelectionMixed(selection))
        return false;
    const bool containers =
        !selection.empty() && std::all_of(selection.begin(), selection.end(), [](const UselectedItem& s) {
            return (s.flags & UselectedItem::kContainer) != 0;
        });
    SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
    SetCapture(handle_);
    dragBrowser_ = browser;
    dragItem_ = static_cast<int32_t>(notice.itemNew.lParam);
    flags_ |= WindowFlag::kDragging | (containers ? WindowFlag::kDraggingContainers : 0);
    return true;
}

bool Uwindow::TrackBrowserDrag(POINT point) {
    if (!(flags_ & WindowFlag::kDragging) || !dragBrowser_)
        return false;
    point = Between(handle_, dragBrowser_, point);
    RECT bounds{};
    GetClientRect(dragBrowser_, &bounds);
    const HTREEITEM under = ItemAt(dragBrowser_, point);
    if (point.x <= bounds.right && point.y >= 0 && point.y <= bounds.bottom &&
        under != FindTreeItem(dragBrowser_, dragItem_)) {
        SendMessageW(dragBrowser_, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(under));
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    } else {
        SetCursor(LoadCursorW(nullptr, IDC_NO));
    }
    // Beyond the tree's top or bottom the rows beyond come into view.
    if (const HTREEITEM edge = ItemAt(dragBrowser_, POINT{bounds.right / 2, point.y < 0 ? 0 : bounds.bottom - 1});
        edge && (point.y < 0 || point.y > bounds.bottom)) {
        if (HTREEITEM beyond = Relative(dragBrowser_, point.y < 0 ? TVGN_PREVIOUS : TVGN_NEXT, edge))
            SendMessageW(dragBrowser_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(beyond));
    }
    return true;
}

bool Uwindow::CancelBrowserDrag() {
    if (!(flags_ & WindowFlag::kDragging) || !dragBrowser_)
        return false;
    EndBrowserDrag();
    return true;
}

void Uwindow::EndBrowserDrag() {
    flags_ &= ~(WindowFlag::kDragging | WindowFlag::kDraggingContainers);
    SendMessageW(dragBrowser_, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    ReleaseCapture();
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

bool Uwindow::DropBrowserDrag(POINT point, UbrowserNotice& drop) {
    if (!(flags_ & WindowFlag::kDragging) || !dragBrowser_)
        return false;
    const HTREEITEM target = Relative(dragBrowser_, TVGN_DROPHILITE);
    drop = UbrowserNotice{dragBrowser_, BrowserNoticeKind::kDrop};
    point = Between(handle_, dragBrowser_, point);
    RECT bounds{};
    GetClientRect(dragBrowser_, &bounds);
    const bool inside = point.y > 0 && point.y < bounds.bottom;
    const bool counts = target ? inside && point.x >= kDropMargin && point.x < bounds.right : inside;
    drop.item = target ? TreeItemId(dragBrowser_, target) : 0;
    drop.secondItem = dragItem_;
    EndBrowserDrag();
    return counts;
}

} // namespace vzp
