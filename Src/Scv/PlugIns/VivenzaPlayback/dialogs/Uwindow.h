#pragma once
// The plug-in's small dialog layer: a dialog is a Uwindow whose system messages reach its owner as events (a
// class, a kind and the control concerned) through one handler; controls are addressed by their item ids.

#include "Platform/Win32/WinTypes.h"
#include "Scv/PlugIns/Support/PdkRecords.h"
#include "Scv/PlugIns/VivenzaPlayback/DynString.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/DataBrowser.h"
#include "Scv/PlugIns/VivenzaPlayback/dialogs/Ucontrol.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vzp {

namespace EventClass {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t wind = pdk::FourCC('w', 'i', 'n', 'd');
inline constexpr uint32_t cntl = pdk::FourCC('c', 'n', 't', 'l');
inline constexpr uint32_t cmds = pdk::FourCC('c', 'm', 'd', 's');
} // namespace EventClass

namespace EventKind {
inline constexpr int32_t kOther = 0;
inline constexpr int32_t kHit = 1;
inline constexpr int32_t kContext = 12;
inline constexpr int32_t kCreated = 1004;
inline constexpr int32_t kDestroyed = 1005;
} // namespace EventKind

namespace EventCommand {
inline constexpr uint32_t clea = pdk::FourCC('c', 'l', 'e', 'a');
inline constexpr uint32_t copy = pdk::FourCC('c', 'o', 'p', 'y');
inline constexpr uint32_t past = pdk::FourCC('p', 'a', 's', 't');
inline constexpr uint32_t spce = pdk::FourCC('s', 'p', 'c', 'e');
inline constexpr uint32_t sall = pdk::FourCC('s', 'a', 'l', 'l');
inline constexpr uint32_t undo = pdk::FourCC('u', 'n', 'd', 'o');
inline constexpr uint32_t redo = pdk::FourCC('r', 'e', 'd', 'o');
} // namespace EventCommand

namespace WindowFlag {
inline constexpr uint32_t kKeyFilter = 0x1;
inline constexpr uint32_t kSystemKeys = 0x2;
inline constexpr uint32_t kDestroyOnClose = 0x10;
// A data browser's items are being dragged (all of them containers).
inline constexpr uint32_t kDragging = 0x100;
inline constexpr uint32_t kDraggingContainers = 0x200;
inline constexpr uint32_t kShown = 0x2000;
inline constexpr uint32_t kUpdating = 0x4000;
} // namespace WindowFlag

class Uwindow;

// A column of a browser's header bar.
struct BrowserColumn {
    DynString title;
    int32_t width = 0;
};

struct Uevent {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    Uwindow* window = nullptr;
    void* data = nullptr;
    int32_t kind = 0;
    uint32_t eventClass = EventClass::kNone;
    uint32_t command = 0;
    // The control the event concerns.
    Ucontrol target;

    // Copies the message and translates it; true when the layer handled it itself (no event).
    bool Fill(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool FromMessage();
    // The control the event concerns: the target's id when it has no window, else wParam when it is an item id,
    // else the target window's id.
    int32_t TargetControlId() const;
    // The target's window (the message's lParam when the target has none); the target is read from it.
    HWND ReadTarget();
    HWND TargetWindow() const { return target.window; }
};

// The owner's handler: non-zero when it handled the event (what the dialog procedure answers).
using UeventHandler = int (*)(Uevent* event);

inline constexpr int kGoOnWithHit = -1;
// The start every dialog handler shares: at the window's creation the window takes its handle and `open` fills it
// (answer 1); any other window event, and a control event other than a hit, answer 0. kGoOnWithHit: a control was
// hit, which the handler goes on with.
int DialogEventPreamble(Uevent* event, void (*open)(Uwindow& window));

class Uwindow {
public:
    Uwindow() = default;
    Uwindow(const Uwindow&) = delete;
    Uwindow& operator=(const Uwindow&) = delete;
    virtual ~Uwindow();

    // Runs the dialog resource modally over `parent` until its window is gone.
    void RunModal(int32_t resourceId, UeventHandler handler, HINSTANCE module, HWND parent);
    // RunModal unless the window is open already; then the owner, while its window takes input, has the focus.
    void RunOver(int32_t resourceId, UeventHandler handler, HINSTANCE module, HWND owner);
    // Ends the window: its timer stopped, out of the registry (unless final), destroyed, then cleared.
    void Close(bool final);
    void Clear();
    void SetHandle(HWND window);
    HWND Handle() const { return handle_; }
    HWND Parent() const { return parent_; }
    uint32_t Flags() const { return flags_; }
    UeventHandler Handler() const { return handler_; }
    // The handler of a window run by other means than RunModal.
    void SetHandler(UeventHandler handler) { handler_ = handler; }
    Uwindow& Show();
    // Moves the window to the middle of its parent's top window (of the screen without one), kept on the screen.
    void CentreOverParent();
    Uwindow& SetUpdating(bool on);
    void SetTitle(const DynString& title);
    // The timer that Close stops; its owner starts it.
    uint32_t& TimerId() { return timer_; }

    bool HasControl(int32_t id) const;
    HWND ControlHandle(int32_t id) const;
    // The system's answer; without such a control the toolbar's button of that command is enabled or disabled (0
    // for no such button, -1 without a toolbar).
    int Enable(int32_t id, bool on);
    int ShowControl(int32_t id, bool on);
    double GetValue(int32_t id) const;
    bool SetValue(int32_t id, float value);
    bool SetSlider(int32_t id, int position);
    DynString GetText(int32_t id) const;
    void SetText(int32_t id, const DynString& text);
    void Focus(int32_t id);
    bool HasFocus(int32_t id) const;

    // Registers the controls of a description table (up to its entry of kind 0), its toolbar first.
    void AddControls(const UcontrolDesc* table);
    // The toolbar of the table's first `tbar` entry, with the button entries after it (ControlFlag::kToolbarButton);
    // nothing without one.
    void MakeToolbar(const UcontrolDesc* table);
    // The ':'-joined items of the string list become the tips of the toolbar's buttons, in order.
    void SetToolTips(int32_t textId);
    // The tip of the toolbar button of the command; empty for none.
    DynString ToolTipText(int32_t command) const;
    // The first registered control that is a toolbar; -1 for none.
    int ToolbarIndex() const;
    // The tree control `id` is a data browser of the flags (BrowserFlag).
    void AttachBrowser(int32_t id, uint32_t flags);
    // An id of the window's control list that has no window of its own (a header bar's place, kind `head`).
    void AddPlaceholder(int32_t id, uint32_t kind);
    Ucontrol* FindControl(int32_t id);
    Ucontrol* FindControlByHandle(HWND window);
    int ControlIndex(int32_t id) const;
    Ucontrol* ControlAt(int index);
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    // The lower bounds (width, height in pixels) of Resize; the owner sets them.
    int32_t* MinimumSize() { return minimumSize_; }
    // The sizing rule: the proposed rectangle (screen) clamped to the minimum and to 900 × 1000 pixels, and the
    // registered controls moved or grown by their anchors; `current` gets the window's rectangle. 0 when the
    // proposal is the current rectangle.
    int Resize(RECT& current, RECT& proposed);
    void RevealBrowserItem(int32_t id, int32_t item);
    // Options (HeaderOption) and pictures of the browser, and a header bar of the columns just above it, when the
    // control registered just before it is a header's place; the last column reaches far to the right.
    void AttachHeader(int32_t id, const std::vector<BrowserColumn>& columns, uint32_t options);
    void ClearBrowser(int32_t id);
    // The owner's handler is asked at once to insert or refresh the item (a request notice as the event's data);
    // adding item 0 asks nothing.
    void AddBrowserItem(int32_t id, int32_t parameter, int32_t item);
    void UpdateBrowserItem(int32_t id, int32_t parameter, int32_t item);
    void RemoveBrowserItem(int32_t id, int32_t item);
    void MarkBrowserItem(int32_t id, int32_t item, bool on);
    // A container opened by the browser itself: never on this platform, where the owner expands it.
    bool OpenBrowserContainer(int32_t id, int32_t item);
    // The browser's item pictures (BrowserImage) and its background; with kPageImage the third picture is a page.
    void SetBrowserImages(int32_t id, uint32_t options);
    // The click rules of a data browser (Shift and Ctrl extend or toggle its marks); true when they changed its
    // selection. The tree goes on to make the clicked item its caret.
    bool BrowserClick(HWND browser, POINT screen);
    // The begin-drag notice of a data browser: false when the drag is refused.
    bool BeginBrowserDrag(const NMTREEVIEWW& notice);
    // A mouse move over the window (client point) during a drag: the item under it is the drop target.
    bool TrackBrowserDrag(POINT point);
    // The button released (client point): the drag ends; true with the drop notice filled when the drop counts.
    bool DropBrowserDrag(POINT point, UbrowserNotice& drop);
    // A drag given up: no drop; false without a drag.
    bool CancelBrowserDrag();
    void RemoveKeyHooks();

private:
    // The registered data browser `id`; null for another id.
    HWND Browser(int32_t id) const;
    // The registered data browser of a window; null for another window.
    Ucontrol* BrowserControl(HWND browser);
    void RequestBrowserItem(HWND browser, int32_t parameter, int32_t item);
    void EndBrowserDrag();

    HWND handle_ = nullptr;
    UeventHandler handler_ = nullptr;
    HINSTANCE module_ = nullptr;
    uint32_t timer_ = 0;
    uint32_t flags_ = 0;
    HWND parent_ = nullptr;
    std::vector<Ucontrol> controls_;
    int32_t minimumSize_[2] = {0, 0};
    // The browsers' picture lists, destroyed with the window's run.
    std::vector<void*> imageLists_;
    HWND dragBrowser_ = nullptr;
    int32_t dragItem_ = 0;
};

// The dialog procedure of every Uwindow.
intptr_t DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The notices of data browsers that reach the owner as an event's data: the last of an item (a drag begun, a new
// selection, a double click), the last drop.
UbrowserNotice& ItemNotice();
UbrowserNotice& DropNotice();
// The thread's dialog message filter (installed once): the keys of a dialog that leaves them to the layer (Tab,
// Enter, Esc ending a drag, Delete in a tree, the clipboard keys of an edit), each message acted on once.
void InstallKeyFilter(bool on);
LRESULT KeyFilterProc(int code, WPARAM wParam, LPARAM lParam);
// The window being opened is registered with the first window made after this (its dialog window), before that
// window's first message: our window layer's event filter stands in for the system's creation hook, the dialog
// procedure telling it of each window it meets first. Off: the pending window is forgotten.
void InstallCreationHook(bool on, Uwindow* window);
// A window made: with a pending window, the pair is registered, the key filter installed when the window asks for
// it, and the hook switched off; true when it registered.
bool CreationHookProc(HWND created);
// The thread's get-message hook (installed once), which rich-text fields need for their keys; it only passes each
// message on. Our window layer's message filter stands in for the system's get-message hook.
void InstallMessageHook(bool on);
LRESULT MessageHookProc(int code, WPARAM wParam, LPARAM lParam);
// The thread's mouse hook (installed once): a left button pressed on a registered data browser runs its click rules
// first. No dialog of the plug-in installs it; a window's close removes it.
void InstallMouseHook(bool on);
LRESULT MouseHookProc(int code, WPARAM wParam, LPARAM lParam);
// The registered window of a system window; null for none.
Uwindow* WindowFromHandle(HWND window);
void RegisterWindow(HWND handle, Uwindow* window);
void UnregisterWindow(HWND handle);

} // namespace vzp
