// Window handles, classes, creation and destruction, window words, geometry, text, focus, capture and key
// state. Handles come from the process's handle registry: a destroyed window's handle is never a window again.

#include "Platform/Mfc/WindowInternals.h"

#include "Platform/Mfc/Menus.h"

#include "Platform/Win32/CharCase.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/HandleRegistry.h"
#include "Platform/Win32/UserInterface.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <vector>

namespace WindowCore {
namespace {

using WindowRegistry = HandleRegistry<WindowPtr>;

// One instance serves the whole process. The two atomic arrays are there for callers on other
// threads; the other members have no lock around them, so they belong to the thread that runs the
// windows.
struct State {
    WindowRegistry windows;
    // Searched from the front: application classes are inserted at the front and system classes
    // appended, so an application class is found before a system class of the same name.
    std::vector<std::shared_ptr<ClassInfo>> classes;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    // What GetKeyState tells (the keys of the input message retrieved last) and the keys now.
    KeyStates keys{};
    KeyStates liveKeys{};
    // The keys held now, as GetAsyncKeyState tells them to any thread (the MIDI driver's timer polls the Space bar).
    std::array<std::atomic<bool>, 256> held{};
    // The keys pressed since GetAsyncKeyState last asked about them (its low bit).
    std::array<std::atomic<bool>, 256> pressedSinceAsked{};
    bool systemClassesRegistered = false;
};

// A function-local static is built on first use, so global objects whose constructors run before
// main can already reach it.
State& S() {
    static State state;
    return state;
}

// The desktop's handle lies above the handle space, so no window has it; its rectangle is the screen's work area.
constexpr uintptr_t kDesktopWindowValue = 0xFFFF0000u;
static_assert(kDesktopWindowValue >= HandleSpace::kHandleLimit);

HWND AsWindow(WindowRegistry::Handle handle) {
    return static_cast<HWND>(WindowRegistry::AsPointer(handle));
}

// Every live window, oldest first; a handler may make or destroy windows meanwhile.
std::vector<HWND> LiveWindows() {
    // The handles are copied out first, so a loop that sends messages does not walk the registry
    // while handlers change it. A handle in the list may be dead by the time its turn comes, so
    // callers look it up again.
    std::vector<HWND> windows;
    for (WindowRegistry::Handle handle : S().windows.Handles())
        windows.push_back(AsWindow(handle));
    return windows;
}

// The comparison ignores ASCII case, so "BUTTON" finds "Button". The result is shared: a window
// that holds it keeps the class data even after the class is unregistered.
std::shared_ptr<ClassInfo> FindClass(std::u16string_view name) {
    RegisterSystemClasses();
    for (auto& c : S().classes)
        if (EqualsNoCaseAscii(c->name, name))
            return c;
    return nullptr;
}

// Focus as the window core keeps it, behind the platform's GetFocus and SetFocus.
class CoreFocusKeeper : public FocusKeeper {
public:
    HWND Get() override { return S().focus; }
    HWND Set(HWND window) override;
};

CoreFocusKeeper& Keeper() {
    static CoreFocusKeeper keeper;
    return keeper;
}

void InstallKeeper() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        SetFocusKeeper(&Keeper());
    }
}

// Returns the window that had the focus before. A handle that is not a live window leaves the
// focus alone and gives null, while null itself is accepted and takes the focus away from all
// windows.
HWND CoreFocusKeeper::Set(HWND window) {
    State& s = S();
    HWND previous = s.focus;
    if (window && !Find(window))
        return nullptr;
    if (window == previous)
        return previous;
    // Stored before WM_KILLFOCUS goes out, so a handler that asks for the focus already sees the
    // new window.
    s.focus = window;
    if (previous && Find(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the new window. If A loses
    // the focus to B and A's handler gives it to C, s.focus is C here and B gets no WM_SETFOCUS.
    if (window && s.focus == window) {
        if (Window* w = Find(window))
            FocusWidget(*w);
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

void ResetAll() {
    Reset();
}

const GlobalReset kWindowCoreReset(ResetAll);

// Tears down a window with its children and the windows it owns. WM_DESTROY reaches a parent
// before its children, and WM_NCDESTROY comes after all of them are gone, so a handler can still
// use its children in the former but not in the latter.
void DestroyTree(HWND handle) {
    // The shared pointer keeps the Window object alive to the end of this function, past the Free
    // that drops the registry's reference.
    WindowPtr hold = Hold(handle);
    if (!hold || hold->destroying)
        return;
    Window& w = *hold;
    // Set before the first message, so a WM_DESTROY handler that destroys the same window again
    // returns at the check above instead of recursing.
    w.destroying = true;
    State& s = S();
    if (s.capture == handle)
        ReleaseCapture();
    SendMessageW(handle, WM_DESTROY, 0, 0);
    // A copy, because each child erases itself from w.children as it is destroyed.
    std::vector<HWND> children = w.children;
    for (HWND child : children)
        DestroyTree(child);
    // Owned top-level windows go with their owner.
    std::vector<HWND> owned;
    for (HWND h : LiveWindows())
        if (WindowPtr other = Hold(h); other && other->owner == handle && !other->destroying)
            owned.push_back(h);
    for (HWND h : owned)
        DestroyTree(h);
    SendMessageW(handle, WM_NCDESTROY, 0, 0);
    // The second test also catches a focus handle whose window has already been freed.
    if (s.focus == handle || (s.focus && !Find(s.focus)))
        s.focus = nullptr;
    if (s.active == handle)
        s.active = nullptr;
    // A parent that is itself being destroyed is still found, because its destroyed flag is set
    // only after its children are done.
    if (Window* parent = Find(w.parent))
        std::erase(parent->children, handle);
    KillTimersOf(handle);
    RemoveMessagesOf(handle);
    ForgetEditFeedbackOf(handle);
    // A top-level window's menu goes with it.
    if (!(w.style & WS_CHILD) && w.menu)
        DestroyMenu(w.menu);
    ReleaseWidget(w);
    // From here on Find gives null, even for code that reaches the entry before it is freed.
    // Everything above needs Find to succeed, since the handlers of WM_DESTROY and WM_NCDESTROY
    // still ask about the window.
    w.destroyed = true;
    s.windows.Free(WindowRegistry::FromPointer(handle));
}

} // namespace

// Gives a borrowed pointer, or null for a window that is gone. A window in the middle of its
// destruction is still found. Sending a message can run a handler that destroys the window, so
// look it up again afterwards or keep a Hold on it.
Window* Find(HWND window) {
    const WindowPtr* w = S().windows.Get(WindowRegistry::FromPointer(window));
    return !w || (*w)->destroyed ? nullptr : w->get();
}

void SendToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam) {
    std::vector<HWND> topLevel;
    for (HWND handle : LiveWindows())
        if (Window* w = Find(handle); w && !(w->style & WS_CHILD))
            topLevel.push_back(handle);
    // A handler may make or destroy windows: each is looked up again as its turn comes.
    for (HWND handle : topLevel)
        if (Find(handle))
            SendMessageW(handle, message, wParam, lParam);
}

// Shares ownership, so the object outlives its destruction for as long as the caller keeps the
// pointer. Unlike Find it does not look at the destroyed flag.
WindowPtr Hold(HWND window) {
    return S().windows.Find(WindowRegistry::FromPointer(window)).value_or(nullptr);
}

Kind KindOf(HWND window) {
    Window* w = Find(window);
    return w ? w->cls->kind : Kind::Custom;
}

std::u16string TextOf(LPCWSTR text) {
    return text ? std::u16string(text) : std::u16string();
}

// Sends WM_COMMAND with the control's id in the low word and the code in the high word: id 1001
// (0x3E9) with code 5 gives a wParam of 0x000503E9. The id is cut to 16 bits. A window without a
// parent notifies no one.
void NotifyParent(HWND control, WORD code) {
    Window* w = Find(control);
    if (!w || !w->parent)
        return;
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Adds the class without looking for duplicates, so it must run once per name; the flag in
// RegisterSystemClasses sees to that.
void RegisterSystemClass(std::u16string_view name, WNDPROC proc, Kind kind, int extra) {
    auto c = std::make_shared<ClassInfo>();
    c->name = name;
    c->proc = proc;
    c->kind = kind;
    c->windowExtra = extra;
    c->style = CS_GLOBALCLASS | CS_DBLCLKS;
    c->system = true;
    S().classes.push_back(std::move(c));
}

void RegisterSystemClasses() {
    State& s = S();
    if (s.systemClassesRegistered)
        return;
    s.systemClassesRegistered = true;
    // Creating a window looks up its class and so passes through here first, which puts the focus
    // keeper in place before the first window exists.
    InstallKeeper();
    RegisterSystemClass(WC_BUTTON, ButtonProc, Kind::Button, 0);
    RegisterSystemClass(WC_EDIT, EditProc, Kind::Edit, 0);
    RegisterSystemClass(WC_STATIC, StaticProc, Kind::Static, 0);
    RegisterSystemClass(WC_COMBOBOX, ComboBoxProc, Kind::ComboBox, 0);
    RegisterSystemClass(WC_LISTBOX, ListBoxProc, Kind::ListBox, 0);
    RegisterSystemClass(WC_SCROLLBAR, ScrollBarProc, Kind::ScrollBar, 0);
    RegisterSystemClass(UPDOWN_CLASS, UpDownProc, Kind::UpDown, 0);
    RegisterSystemClass(PROGRESS_CLASS, ProgressProc, Kind::Progress, 0);
    RegisterSystemClass(TRACKBAR_CLASS, TrackbarProc, Kind::Trackbar, 0);
    RegisterSystemClass(WC_LISTVIEW, ListViewProc, Kind::ListView, 0);
    RegisterSystemClass(WC_TREEVIEW, TreeViewProc, Kind::TreeView, 0);
    RegisterSystemClass(WC_TABCONTROL, TabControlProc, Kind::Tab, 0);
    RegisterSystemClass(WC_HEADER, HeaderControlProc, Kind::Header, 0);
    RegisterSystemClass(TOOLBARCLASSNAME, ToolbarProc, Kind::Toolbar, 0);
    RegisterSystemClass(kMenuPopupClass, MenuPopupProc, Kind::MenuPopup, 0);
    RegisterSystemClass(TOOLTIPS_CLASS, ToolTipProc, Kind::ToolTip, 0);
    // The one system class with extra bytes: dialogs keep their per-window values there, reached
    // through the window-long functions.
    RegisterSystemClass(WC_DIALOG, DialogClassProc, Kind::Dialog, DLGWINDOWEXTRA);
}

// Bit 0x80 means held and bit 0x01 is the toggle. From 0x00 a press gives 0x81, an auto-repeat
// leaves 0x81, the release gives 0x01, and the next press and release give 0x80 and 0x00. The test
// for 0x80 is what keeps auto-repeat from flipping the toggle.
void SetKeyDown(int key, bool down) {
    BYTE& k = S().liveKeys[key & 0xFF];
    if (down && !(k & 0x80))
        k ^= 0x01; // the toggle bit flips on each press
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
    S().keys[key & 0xFF] = k;
    // Relaxed order is enough: each flag stands alone and no other data is published through it.
    S().held[key & 0xFF].store(down, std::memory_order_relaxed);
    // A release does not clear this, so a press that ends between two polls is still reported once
    // by GetAsyncKeyState.
    if (down)
        S().pressedSinceAsked[key & 0xFF].store(true, std::memory_order_relaxed);
}

void ResetKeyState() {
    S().keys.fill(0);
    S().liveKeys.fill(0);
    for (std::atomic<bool>& key : S().held)
        key.store(false, std::memory_order_relaxed);
    for (std::atomic<bool>& key : S().pressedSinceAsked)
        key.store(false, std::memory_order_relaxed);
}

const KeyStates& CurrentKeyStates() {
    return S().liveKeys;
}

// Replaces what GetKeyState answers without touching the live keys, so a handler sees the keys as
// they were for its message even if they have changed since.
void SetMessageKeyStates(const KeyStates& keys) {
    S().keys = keys;
}

int WindowCount() {
    return static_cast<int>(S().windows.Count());
}

// Goes by the missing parent and not by the WS_CHILD style, so owned windows such as dialogs are
// listed too.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> tops;
    for (HWND h : LiveWindows())
        if (Window* w = Find(h); w && !w->parent)
            tops.push_back(h);
    return tops;
}

// Returns the window core to its starting state. Windows go first, while their classes and
// procedures are still in place to handle the destruction messages.
void Reset() {
    State& s = S();
    std::vector<HWND> tops;
    for (HWND h : LiveWindows())
        if (WindowPtr w = Hold(h); w && !w->parent)
            tops.push_back(h);
    // A window owned by an earlier one in the list may already be gone; DestroyTree returns at
    // once for it.
    for (HWND h : tops)
        DestroyTree(h);
    // Drops entries that are still left, such as windows that handlers made during the loop above.
    s.windows.Clear();
    // System classes stay, because systemClassesRegistered stays true and they would not be
    // registered a second time.
    std::erase_if(s.classes, [](const auto& c) { return !c->system; });
    s.focus = s.capture = s.active = nullptr;
    ResetKeyState();
    ResetCaret();
    ResetQueue();
}

} // namespace WindowCore

using namespace WindowCore;

// Returns 0 on failure. A class is a duplicate when both its name, ignoring ASCII case, and its
// instance match an application class. System classes are left out of that test, so a program may
// register its own "Button".
ATOM RegisterClassW(const WNDCLASSW* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbWndExtra > 4096)
        return 0;
    // Must come before the search for a system procedure below, which would otherwise find nothing
    // when this is the first call.
    RegisterSystemClasses();
    for (auto& c : S().classes)
        if (!c->system && EqualsNoCaseAscii(c->name, wc->lpszClassName) && c->instance == wc->hInstance)
            return 0; // already registered
    auto c = std::make_shared<ClassInfo>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->classExtra = wc->cbClsExtra;
    c->windowExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    // A class cloned from a system control keeps its kind, so that the control's procedure can serve it.
    for (auto& other : S().classes)
        if (other->system && other->proc == wc->lpfnWndProc)
            c->kind = other->kind;
    // Newer registrations hide the system class of the same name.
    S().classes.insert(S().classes.begin(), c);
    // Nonzero to tell success. With the 17 system classes in place, the first application class
    // gives 0xC000 + 18 = 0xC012. The number is not stored, and FindClass goes by name.
    return static_cast<ATOM>(0xC000 + S().classes.size());
}

// Removes the first match from the front, which is the newest registration; the instance plays no
// part. System classes cannot be removed. Windows of the class live on, since each holds its own
// reference to the class data.
BOOL UnregisterClassW(LPCWSTR name, HINSTANCE) {
    if (!name)
        return FALSE;
    auto& classes = S().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (!(*it)->system && EqualsNoCaseAscii((*it)->name, name)) {
            classes.erase(it);
            return TRUE;
        }
    return FALSE;
}

// Finds the same class that CreateWindowExW would use for this name. Fields that ClassInfo is not
// copied into stay zero.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR name, WNDCLASSW* wc) {
    if (!name || !wc)
        return FALSE;
    auto c = FindClass(name);
    if (!c)
        return FALSE;
    *wc = WNDCLASSW{};
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->classExtra;
    wc->cbWndExtra = c->windowExtra;
    wc->hInstance = c->instance;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // Points into the class's own string, so it is good only while the class data lives. A caller
    // who unregisters the class should copy the name first.
    wc->lpszClassName = c->name.c_str();
    return TRUE;
}

// The size counts the terminator: "Static" into a buffer of 4 gives "Sta" and returns 3. A missing
// buffer or a size of 0 or less writes nothing.
int WindowCore::CopyTextToBuffer(std::u16string_view text, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    const int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
    Window* w = Find(window);
    return w ? CopyTextToBuffer(w->cls->name, buffer, size) : 0;
}

// Each UTF-16 unit becomes one char by a plain cast, without a code page, which is exact for ASCII
// class names.
int GetClassNameA(HWND window, LPSTR buffer, int size) {
    Window* w = Find(window);
    if (!w || !buffer || size <= 0)
        return 0;
    int n = 0;
    for (char16_t c : w->cls->name) {
        if (n >= size - 1)
            break;
        buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = 0;
    return n;
}

// Registers the handle and fills in the Window before any message is sent, because handlers may
// use the handle at once. The local shared pointer keeps the object valid even if a handler
// destroys the window.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    auto cls = className ? FindClass(className) : nullptr;
    if (!cls)
        return nullptr;
    if (parent && !Find(parent))
        return nullptr;
    if ((style & WS_CHILD) && !parent)
        return nullptr;
    State& s = S();
    auto w = std::make_shared<Window>();
    w->handle = AsWindow(s.windows.Register(w));
    if (!w->handle)
        return nullptr;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = TextOf(title);
    // Zero-filled, so a window long that was never set reads as 0.
    w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    // The menuOrId argument has two meanings: the control's id for a child, a menu handle for a
    // top-level window.
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = reinterpret_cast<LONG_PTR>(menuOrId);
    } else {
        // The owner is always a top-level window: a popup created with a button as its parent is
        // owned by the window around that button and is destroyed with it.
        w->owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        w->menu = menuOrId;
    }
    // The default marker in x also discards y, and the one in width also discards height.
    if (x == CW_USEDEFAULT)
        x = y = 0;
    if (width == CW_USEDEFAULT)
        width = height = 0;
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    HWND handle = w->handle;
    AcceptPostsFor(handle);
    // Linked before WM_NCCREATE, so the handlers can already find the new window among its
    // parent's children. New children go to the end of the list.
    if (Window* p = Find(parent); p && (style & WS_CHILD))
        p->children.push_back(handle);
    CreateWidget(*w);

    CREATESTRUCTW cs{param, instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                     title, className, exStyle};
    LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
    // WM_NCCREATE refuses with 0 and WM_CREATE with -1. After a refused WM_NCCREATE the second
    // message is not sent, but the window still gets its destruction messages.
    if (!SendMessageW(handle, WM_NCCREATE, 0, csParam) || SendMessageW(handle, WM_CREATE, 0, csParam) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    // A handler may have destroyed the window and yet reported success.
    if (!Find(handle))
        return nullptr;
    SendMessageW(handle, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
    // Left until after WM_CREATE and WM_SIZE, so the handlers can make and lay out their children
    // first.
    if (style & WS_VISIBLE)
        SyncVisible(*w);
    InvalidateRect(handle, nullptr, TRUE);
    return handle;
}

// Also returns TRUE for a window whose destruction is already under way; DestroyTree then does
// nothing.
BOOL DestroyWindow(HWND window) {
    if (!Find(window))
        return FALSE;
    DestroyTree(window);
    return TRUE;
}

BOOL IsWindow(HWND window) {
    return Find(window) != nullptr;
}

// Climbs from the window through its parents and stops at the first one without WS_CHILD. An owned
// window is therefore not a child of its owner, and a window is not its own child.
BOOL IsChild(HWND parent, HWND window) {
    Window* w = Find(window);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent)
            return TRUE;
        w = Find(w->parent);
    }
    return FALSE;
}

HWND GetParent(HWND window) {
    Window* w = Find(window);
    if (!w)
        return nullptr;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

// Moves the window to the end of the new parent's list and returns the old parent. Null can mean
// failure or that there was no parent before. The WS_CHILD style is left as it is, and GetParent
// and the coordinate functions go by that style.
HWND SetParent(HWND window, HWND parent) {
    Window* w = Find(window);
    if (!w || (parent && !Find(parent)))
        return nullptr;
    HWND old = w->parent;
    if (Window* p = Find(old))
        std::erase(p->children, window);
    w->parent = parent;
    if (Window* p = Find(parent))
        p->children.push_back(window);
    ReparentWidget(*w);
    return old;
}

// Siblings are told from the order of the parent's child list. The next window after the last and
// the previous one before the first are null.
HWND GetWindow(HWND window, UINT relation) {
    Window* w = Find(window);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    Window* p = Find(w->parent);
    if (!p)
        return nullptr; // top-level siblings are not kept in an order
    auto& list = p->children;
    auto it = std::find(list.begin(), list.end(), window);
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return (it == list.end() || it + 1 == list.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return (it == list.begin() || it == list.end()) ? nullptr : *(it - 1);
    default:
        return nullptr;
    }
}

// GA_PARENT gives the direct parent; with any other flag the climb ends at the first window
// without WS_CHILD, which can be the window itself.
HWND GetAncestor(HWND window, UINT flags) {
    Window* w = Find(window);
    if (!w)
        return nullptr;
    if (flags == GA_PARENT)
        return w->parent;
    while ((w->style & WS_CHILD) && Find(w->parent))
        w = Find(w->parent);
    return w->handle;
}

HWND GetDesktopWindow() {
    return reinterpret_cast<HWND>(kDesktopWindowValue);
}

// Visits each child before that child's own children. The list is copied because proc may create
// or destroy windows, and a child that is gone when its turn comes is skipped.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    Window* w = Find(parent);
    if (!w || !proc)
        return FALSE;
    std::vector<HWND> children = w->children;
    for (HWND child : children) {
        if (!Find(child))
            continue;
        if (!proc(child, lParam))
            return FALSE;
        // The inner call also returns FALSE when proc has destroyed the child. The further tests
        // keep that from being taken for a request to stop.
        if (!EnumChildWindows(child, proc, lParam) && Find(child) && !Find(child)->children.empty())
            return FALSE;
    }
    return TRUE;
}

namespace {
// The window's extra bytes at index as a T; false, with nothing read or written, where they are not all there.
template <class T> bool ReadExtra(const Window& w, int index, T& value) {
    // With 8 extra bytes a LONG at index 4 fits (4 + 4 = 8) and one at index 5 does not. The sign
    // is tested first, since a negative index would become a huge size_t.
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size())
        return false;
    // Copied bytewise because the index need not be aligned for T.
    std::memcpy(&value, w.extra.data() + index, sizeof value);
    return true;
}
template <class T> bool WriteExtra(Window& w, int index, const T& value) {
    if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size())
        return false;
    std::memcpy(w.extra.data() + index, &value, sizeof value);
    return true;
}
} // namespace

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    Window* w = Find(window);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(window));
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        // The cast through LONG carries the sign: a style with the top bit set, such as WS_POPUP,
        // comes back negative where LONG_PTR has 64 bits.
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default: {
        LONG_PTR value = 0;
        return ReadExtra(*w, index, value) ? value : 0;
    }
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    Window* w = Find(window);
    if (!w)
        return 0;
    // Read before the switch changes anything, because the old value is the result.
    LONG_PTR old = GetWindowLongPtrW(window, index);
    switch (index) {
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWL_STYLE: {
        // The XOR leaves the bits that changed, so the widget is synchronised only when visibility
        // or the disabled state really differs. This path sends neither WM_SHOWWINDOW nor
        // WM_ENABLE itself, unlike ShowWindow and EnableWindow.
        DWORD before = w->style;
        w->style = static_cast<DWORD>(value);
        if ((before ^ w->style) & WS_VISIBLE)
            SyncVisible(*w);
        if ((before ^ w->style) & WS_DISABLED)
            SyncEnabled(*w);
        break;
    }
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (!WriteExtra(*w, index, value))
            return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND window, int index) {
    Window* w = Find(window);
    if (!w)
        return 0;
    // Extra bytes are read as 4 bytes here, so values at 0 and 4 are separate. The LONG_PTR
    // version takes 8 bytes in a 64-bit build and would span both.
    if (index >= 0) {
        LONG value = 0;
        return ReadExtra(*w, index, value) ? value : 0;
    }
    return static_cast<LONG>(GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    Window* w = Find(window);
    if (!w)
        return 0;
    if (index >= 0) {
        LONG old = 0;
        // The read fails before anything is written if the bytes are not there. A result of 0 can
        // mean failure or an old value of 0.
        return ReadExtra(*w, index, old) && WriteExtra(*w, index, value) ? old : 0;
    }
    return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

WORD GetWindowWord(HWND window, int index) {
    Window* w = Find(window);
    WORD value = 0;
    return w && ReadExtra(*w, index, value) ? value : 0;
}

WORD SetWindowWord(HWND window, int index, WORD value) {
    Window* w = Find(window);
    WORD old = 0;
    return w && ReadExtra(*w, index, old) && WriteExtra(*w, index, value) ? old : 0;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// Goes through WM_SETTEXT instead of setting the text directly, so the window's procedure decides
// what happens with it.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
    return Find(window) ? static_cast<BOOL>(SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)))
                        : FALSE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    std::u16string wide = text ? AnsiToWide(text) : std::u16string();
    return SetWindowTextW(window, wide.c_str());
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // The buffer holds an empty string even if the window turns out to be gone.
    buffer[0] = 0;
    if (!Find(window))
        return 0;
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// Fetches the whole wide text first and cuts only after the conversion, because the ANSI length
// can differ from the UTF-16 length. "Volume" into a buffer of 5 gives "Volu" and returns 4.
int GetWindowTextA(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    int length = GetWindowTextLengthW(window);
    // One more unit than the text, for the terminator that GetWindowTextW writes; the resize below
    // takes it off again.
    std::u16string wide(static_cast<size_t>(length) + 1, u'\0');
    GetWindowTextW(window, wide.data(), length + 1);
    wide.resize(static_cast<size_t>(length));
    std::string ansi = WideToAnsi(wide);
    int n = std::min<int>(static_cast<int>(ansi.size()), size - 1);
    std::memcpy(buffer, ansi.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

int GetWindowTextLengthW(HWND window) {
    return Find(window) ? static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// Returns whether the window was disabled before, not whether the call succeeded. Enabling an
// enabled window returns FALSE and sends no WM_ENABLE.
BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (static_cast<bool>(enable) == !wasDisabled)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    SyncEnabled(*w);
    SendMessageW(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

// Looks at the window's own style alone; a disabled parent does not count.
BOOL IsWindowEnabled(HWND window) {
    Window* w = Find(window);
    return w && !(w->style & WS_DISABLED);
}

namespace {

// Maximizing, minimizing and restoring a top-level window; the rectangle goes to the work area and back.
void ApplyShowState(HWND window, int command) {
    Window* w = Find(window);
    if (!w || (w->style & WS_CHILD))
        return;
    if (command == SW_SHOWMAXIMIZED) {
        w->minimized = false;
        // Without this return a second maximize would save the maximized rectangle as normalRect,
        // and the size to restore would be lost.
        if (w->maximized)
            return;
        w->normalRect = w->rect;
        w->maximized = true;
        const RECT area = WorkArea();
        SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED) {
        // Minimizing sets only the flag; the rectangle stays, so GetWindowPlacement can still
        // report it.
        w->minimized = true;
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        w->minimized = false;
        if (!w->maximized)
            return;
        w->maximized = false;
        const RECT r = w->normalRect;
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

// Client coordinates start at 0,0 and the menu bar comes off the height: a window 300 by 200 with
// a bar of 20 has a client area of 300 by 180. The height does not go below 0 when the window is
// smaller than its bar.
RECT WindowCore::ClientRect(const Window& w) {
    const int menu = MenuBarHeight(w);
    return RECT{0, 0, w.rect.right - w.rect.left, std::max<LONG>(0, w.rect.bottom - w.rect.top - menu)};
}

RECT WindowCore::WorkArea() {
    RECT area{};
    if (PlatformWorkArea(area))
        return area;
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
    Window* w = Find(window);
    if (!w || !placement)
        return FALSE;
    placement->flags = 0;
    // Minimized wins over maximized, since both flags can be set at once.
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    placement->rcNormalPosition = w->maximized ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
    Window* w = Find(window);
    if (!w || !placement)
        return FALSE;
    const RECT& r = placement->rcNormalPosition;
    // While maximized, only the rectangle to go back to is changed. If the command then asks for
    // the normal state, ApplyShowState moves the window to this new rectangle.
    if (w->maximized) {
        w->normalRect = r;
    } else {
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const int command = static_cast<int>(placement->showCmd);
    ApplyShowState(window, command == SW_SHOWNORMAL ? SW_RESTORE : command);
    if (command != SW_HIDE && (Find(window)->style & WS_VISIBLE))
        ShowWindow(window, command);
    return TRUE;
}

// A window that was maximized and then minimized does not count as zoomed until the minimized flag
// is cleared.
BOOL IsZoomed(HWND window) {
    Window* w = Find(window);
    return w && w->maximized && !w->minimized;
}

BOOL IsIconic(HWND window) {
    Window* w = Find(window);
    return w && w->minimized;
}

// Returns whether the window was visible before. The window is looked up again after each step
// that can run handlers, since they may destroy it.
BOOL ShowWindow(HWND window, int command) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    ApplyShowState(window, command);
    if ((w = Find(window)) == nullptr)
        return wasVisible;
    bool show = command != SW_HIDE;
    if (show == static_cast<bool>(wasVisible))
        return wasVisible;
    // Sent before the style changes, so the handler still sees the old visibility.
    SendMessageW(window, WM_SHOWWINDOW, show, 0);
    if ((w = Find(window)) == nullptr)
        return wasVisible;
    if (show)
        w->style |= WS_VISIBLE;
    else
        w->style &= ~WS_VISIBLE;
    // Set before SyncVisible, so the flag is already right when the widget is synchronised.
    w->showInactive = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE;
    SyncVisible(*w);
    if (show && !(w->style & WS_CHILD) && !w->showInactive)
        S().active = window;
    return wasVisible;
}

// A window counts as visible only if each parent up to its top-level window is too. For a dead
// handle the loop does not run and the last line gives FALSE.
BOOL IsWindowVisible(HWND window) {
    for (Window* w = Find(window); w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr)
        if (!(w->style & WS_VISIBLE))
            return FALSE;
    return Find(window) != nullptr;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    // Tested first because the desktop's handle is not in the registry and Find would reject it.
    if (window == GetDesktopWindow() && rect) {
        *rect = WindowCore::WorkArea();
        return TRUE;
    }
    Window* w = Find(window);
    if (!w || !rect)
        return FALSE;
    // A child's rectangle is relative to its parent's client area. With the parent at (100,50), a
    // menu bar of 20 and a child at (10,5)-(60,25), the origin is (100,70) and the result
    // (110,75)-(160,95).
    POINT origin{0, 0};
    if ((w->style & WS_CHILD) && w->parent)
        ClientToScreen(w->parent, &origin);
    *rect = RECT{w->rect.left + origin.x, w->rect.top + origin.y, w->rect.right + origin.x, w->rect.bottom + origin.y};
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    Window* w = Find(window);
    if (!w || !rect)
        return FALSE;
    *rect = ClientRect(*w);
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND window, COLORREF, BYTE alpha, DWORD flags) {
    Window* w = Find(window);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (flags & LWA_ALPHA)
        w->alpha = alpha;
    // Opacity runs from 0.0 to 1.0, so alpha 255 is fully opaque and 128 about half. It is applied
    // only to a widget that is a window of its own.
    if (w->widget && w->widget->isWindow())
        w->widget->setWindowOpacity(w->alpha / 255.0);
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags) {
    const Window* w = Find(window);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return FALSE;
    if (key)
        *key = 0;
    if (alpha)
        *alpha = w->alpha;
    if (flags)
        *flags = LWA_ALPHA;
    return TRUE;
}

// Works on a copy of the rectangle, stores it, and only then sends messages, so handlers that ask
// for the position get the new one. WM_MOVE and WM_SIZE go out only for a real change.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* w = Find(window);
    if (!w)
        return FALSE;
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
        // Right and bottom must shift before left and top are overwritten, because the shift is
        // taken from the old values. Moving (10,10)-(110,60) to x = 30 makes right 110 + 20 = 130
        // and keeps the width of 100.
        r.right += x - r.left;
        r.bottom += y - r.top;
        r.left = x;
        r.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(width, 0);
        r.bottom = r.top + std::max(height, 0);
    }
    if (!(flags & SWP_NOZORDER) && w->parent) {
        Window* p = Find(w->parent);
        auto& list = p->children;
        std::erase(list, window);
        auto it = std::find(list.begin(), list.end(), insertAfter);
        // The front of the list is the top. The window goes right behind insertAfter when that is
        // a sibling, and to the front for null, which is HWND_TOP.
        list.insert(it == list.end() ? list.begin() : it + 1, window);
        SyncStacking(*w);
    }
    // Compared before w->rect is replaced; afterwards there would be no difference to see.
    bool moved = r.left != w->rect.left || r.top != w->rect.top;
    bool sized =
        (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    w->rect = r;
    SyncGeometry(*w);
    // SW_SHOWNA shows the window without making it the active one.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOWNA);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(window, SW_HIDE);
    if (moved)
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
    // The WM_MOVE handler may have destroyed the window, so it is checked before w is used again.
    // WM_SIZE carries the client size, without the menu bar.
    if (sized && Find(window)) {
        const RECT client = ClientRect(*w);
        SendMessageW(window, WM_SIZE, 0, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (!(flags & SWP_NOREDRAW) && Find(window))
        InvalidateRect(window, nullptr, TRUE);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | (repaint ? 0 : SWP_NOREDRAW));
}

// Adds up the offsets from the window to its top-level window, at each level with the menu bar
// that pushes the client area down.
BOOL ClientToScreen(HWND window, POINT* point) {
    Window* w = Find(window);
    if (!w || !point)
        return FALSE;
    for (; w; w = (w->style & WS_CHILD) ? Find(w->parent) : nullptr) {
        point->x += w->rect.left;
        point->y += w->rect.top + MenuBarHeight(*w);
    }
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    if (!Find(window) || !point)
        return FALSE;
    // Converting the client origin gives the total offset, which is then subtracted; this keeps
    // the function the exact inverse of ClientToScreen.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen and has offset 0. From a client origin of (100,70) to one of
// (40,30), each point moves by (60,40). The result holds the same shift, x in the low word and y
// in the high word, each cut to 16 bits.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from)
        ClientToScreen(from, &a);
    if (to)
        ClientToScreen(to, &b);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return MAKELONG(static_cast<WORD>(a.x - b.x), static_cast<WORD>(a.y - b.y));
}

HWND WindowFromPoint(POINT point) {
    // The deepest visible window under the point, newest top-level window first.
    HWND best = nullptr;
    for (HWND h : LiveWindows()) {
        const Window* w = Find(h);
        if (!w || (w->style & WS_CHILD) || !IsWindowVisible(h))
            continue;
        RECT r;
        GetWindowRect(h, &r);
        if (point.x < r.left || point.x >= r.right || point.y < r.top || point.y >= r.bottom)
            continue;
        // No break here: the list runs oldest first, so the last match is the newest window. Right
        // and bottom edges lie outside, so a point on a shared edge belongs to one window.
        best = h;
    }
    for (HWND current = best; current;) {
        HWND next = nullptr;
        // Children are tried from the front of the list, its top, and the first hit is followed
        // downwards until no child contains the point.
        for (HWND child : Find(current)->children) {
            RECT r;
            GetWindowRect(child, &r);
            if (IsWindowVisible(child) && point.x >= r.left && point.x < r.right && point.y >= r.top &&
                point.y < r.bottom) {
                next = child;
                break;
            }
        }
        if (!next)
            return current;
        current = next;
    }
    return nullptr;
}

// The held bit becomes the sign bit, so callers can test for a value below 0. A state of 0x81
// gives 0x8001.
SHORT GetKeyState(int key) {
    BYTE k = S().keys[key & 0xFF];
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int key) {
    // The exchange reads and clears in one step, so a press arriving from another thread at that
    // moment is not lost. A key pressed and released between two polls gives 1 and then 0.
    const bool pressed = S().pressedSinceAsked[key & 0xFF].exchange(false, std::memory_order_relaxed);
    return static_cast<SHORT>((S().held[key & 0xFF].load(std::memory_order_relaxed) ? 0x8000 : 0) | (pressed ? 1 : 0));
}

// A handle that is not a live window leaves the capture as it is. The new window is stored before
// the old one hears of it, and setting the same window again sends nothing.
HWND SetCapture(HWND window) {
    State& s = S();
    HWND previous = s.capture;
    if (!Find(window))
        return previous;
    s.capture = window;
    if (previous && previous != window)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture() {
    State& s = S();
    HWND previous = s.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
    // release and the calls do not recurse.
    s.capture = nullptr;
    if (previous && Find(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return S().capture;
}

HWND GetActiveWindow() {
    return Find(S().active) ? S().active : nullptr;
}

// Makes the top-level window around the given one active, so passing a control activates its
// dialog or frame. It sends no message, and a dead handle changes nothing.
HWND SetActiveWindow(HWND window) {
    HWND previous = GetActiveWindow();
    if (Find(window))
        S().active = GetAncestor(window, GA_ROOT);
    return previous;
}

HWND GetForegroundWindow() {
    return GetActiveWindow();
}

// Fixed values, with 0 for an index that is not listed. The screen size also serves WorkArea when
// the platform gives no rectangle.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return 1920;
    case SM_CYSCREEN:
        return 1080;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CYMENU:
        return kMenuBarHeight;
    case SM_CXVSCROLL:
        return 17;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    default:
        return 0;
    }
}

// The colours are COLORREF values, with blue in the high byte and red in the low one: 0xD77800 is
// red 0x00, green 0x78 and blue 0xD7. An unlisted index gives 0, which is also black.
DWORD GetSysColor(int index) {
    switch (index) {
    case COLOR_WINDOW:
        return 0xFFFFFF;
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_BTNTEXT:
    case COLOR_3DDKSHADOW:
        return 0x000000;
    case COLOR_HIGHLIGHT:
        return 0xD77800;
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
        return 0xFFFFFF;
    case COLOR_BTNFACE:
    case COLOR_MENU:
        return 0xF0F0F0;
    case COLOR_3DLIGHT:
        return 0xE3E3E3;
    case COLOR_BTNSHADOW:
        return 0xA0A0A0;
    case COLOR_GRAYTEXT:
        return 0x6D6D6D;
    default:
        return 0;
    }
}
