#pragma once
// The window core's own records: windows, classes and the control state the control procedures keep. Only the
// files of this folder include it.

#include "Platform/Mfc/WinUser.h"
#include "Platform/Mfc/WindowPaint.h"
#include "Platform/Win32/FontTypes.h"
#include "Platform/Win32/HandleRegistry.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _cairo_surface;
class QPainter;
class QRect;

namespace WindowCore {

enum class Kind {
    Custom,
    Dialog,
    Button,
    Edit,
    Static,
    ComboBox,
    ListBox,
    ScrollBar,
    UpDown,
    Progress,
    Trackbar,
    ListView,
    TreeView,
    MenuPopup,
    ToolTip,
    Tab,
    Header,
    Toolbar
};

struct ClassInfo {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    Kind kind = Kind::Custom;
    bool system = false;
};

struct ListEntry {
    std::u16string text;
    LPARAM data = 0;
    bool selected = false;
    // A header's column.
    int width = 0;
};

// A list view in report mode: columns in display order, rows with a text a column.
struct ListViewColumn {
    std::u16string title;
    int width = 50;
    int format = 0;
};
struct ListViewRow {
    std::vector<std::u16string> cells;
    LPARAM data = 0;
    UINT state = 0;
};
struct ListViewState {
    std::vector<ListViewColumn> columns;
    std::vector<ListViewRow> rows;
    DWORD exStyle = 0;
    int selectionMark = -1;
    int scrollX = 0;
    // The row a left button went down on (owner-drawn lists report a drag from it once).
    int pressedRow = -1;
    POINT pressPoint{};
    bool dragReported = false;
    // Fixed heights, so that hit tests and the widget's drawing agree.
    static constexpr int kRowHeight = 18;
    static constexpr int kHeaderHeight = 22;
};

// A tree view: items by handle, each with its children in order. The handles are the process's, so a tree refuses
// another tree's items and a deleted item as it refuses a made-up value.
using TreeItemHandle = HandleSpace::Handle;
struct TreeViewItem {
    std::u16string text;
    LPARAM data = 0;
    UINT state = 0;
    int image = 0, selectedImage = 0;
    TreeItemHandle parent = 0;
    std::vector<TreeItemHandle> children;
};
using TreeItemRegistry = HandleRegistry<TreeViewItem>;
struct TreeViewState {
    TreeItemRegistry items;
    std::vector<TreeItemHandle> roots;
    TreeItemHandle caret = 0;
    // The item shown as the target of a drag (TVGN_DROPHILITE).
    TreeItemHandle dropTarget = 0;
    // The items' images (the owner's list, TVSIL_NORMAL) and the background colour (CLR_INVALID: the system's).
    HIMAGELIST images = nullptr;
    COLORREF background = CLR_INVALID;
    int itemHeight = 16;
    // The item the left button went down on, and where: moved far enough with the button held, it starts a drag.
    TreeItemHandle pressed = 0;
    POINT pressPoint{};
};

struct ControlState {
    // Buttons.
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool tracking = false;
    // Edits (and the edit field of a combo box): selection as [start, end) in UTF-16 units.
    int selStart = 0, selEnd = 0;
    int limit = 30000;
    // The text before the last cut, paste or clear, which EM_UNDO brings back.
    std::u16string undoText;
    bool canUndo = false;
    // Statics shown as a colour swatch (ColorSwatch.h).
    bool swatch = false;
    COLORREF swatchColour = 0;
    // Lists and combo boxes.
    std::vector<ListEntry> entries;
    int current = -1;
    int top = 0;
    int itemHeight = 16;
    // List boxes of extended selection: the row a Shift+click extends from.
    int anchor = -1;
    bool redraw = true;
    // Ranges: scroll bars, up-down controls, progress bars and trackbars.
    int minimum = 0, maximum = 100, position = 0;
    // Scroll bars: the page the bar shows (its thumb's size) and the thumb's place while it is dragged.
    unsigned page = 0;
    int trackPosition = 0;
    HWND buddy = nullptr;
    ListViewState listView;
    TreeViewState treeView;
    // Tooltip windows: the tools registered.
    std::vector<HWND> tools;
    // Toolbars: the buttons in order, their pictures, a button's size and the button under the mouse.
    std::vector<TBBUTTON> buttons;
    HIMAGELIST images = nullptr;
    int buttonWidth = 24, buttonHeight = 22;
    int hovered = -1;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<ClassInfo> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    // A layered window's opacity.
    BYTE alpha = 255;
    LONG_PTR id = 0;
    HWND parent = nullptr;
    HWND owner = nullptr;
    std::vector<HWND> children; // z-order, top first
    std::u16string text;
    RECT rect{}; // in the parent's client coordinates; on the screen for top-level windows
    std::vector<uint8_t> extra;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    HFONT font = nullptr;
    // The text a tooltip window shows while the mouse rests on this window.
    std::u16string toolTip;
    // Top-level windows: shown maximized or minimized, with the rectangle a restore returns to.
    bool maximized = false;
    bool minimized = false;
    RECT normalRect{};
    bool destroying = false;
    bool destroyed = false;
    // Painting: an invalid area waits for WM_PAINT; self-drawn windows paint into their backing image.
    bool invalid = false;
    bool erase = false;
    RECT invalidRect{};
    _cairo_surface* backing = nullptr;
    // Dialogs.
    int templateId = 0;
    int defaultId = 0;
    SIZE baseUnits{}; // dialog units: from the dialog's font, 0 until a template made the dialog
    bool dialogEnded = false;
    intptr_t dialogResult = 0;
    ControlState control;
    QPointer<QWidget> widget;
    QPointer<QWidget> menuBar; // top-level windows with a menu
    bool syncing = false;      // true while the core itself changes the Qt widget
    bool showInactive = false; // shown by SW_SHOWNA or SW_SHOWNOACTIVATE: the active window keeps the keyboard
};

using WindowPtr = std::shared_ptr<Window>;

// The live window of a handle; null for a handle that is not (or no longer) a window.
Window* Find(HWND window);
WindowPtr Hold(HWND window);
// Sends the message to every top-level window.
void SendToTopLevelWindows(UINT message, WPARAM wParam, LPARAM lParam);
Kind KindOf(HWND window);
// Copies a text into a caller's buffer of size units, cut and NUL-ended; the units copied (0 without room).
int CopyTextToBuffer(std::u16string_view text, LPWSTR buffer, int size);

// A top-level window's menu bar lies above its client area, this high (SM_CYMENU); the client area is the rest.
inline constexpr int kMenuBarHeight = 22;
// The grey of a control's face and of its frame lines, as the window core draws its own controls.
inline constexpr double kControlFaceGrey = 0.94, kControlLineGrey = 0.55;
int MenuBarHeight(const Window& w);
RECT ClientRect(const Window& w);
// Shows the window's menu (or none) as its widget's menu bar.
void SyncMenuBar(Window& w);

// The Qt side: a window's widget and its updates (the QApplication: WinUser.h).
void CreateWidget(Window& w);
// Moves a window's widget, with the widgets of its children, under the widget of its new parent.
void ReparentWidget(Window& w);
void SyncGeometry(Window& w);
// A child's widget in front of its siblings' when the child is first in its parent's list.
void SyncStacking(Window& w);
void SyncVisible(Window& w);
// The platform's screen area for windows; false without a platform screen.
bool PlatformWorkArea(RECT& area);
void SyncEnabled(Window& w);
void SyncText(Window& w);
void SyncToolTip(Window& w);
void SyncControl(Window& w);
// The row of a list box under a point of its client area, as its widget shows the rows; -1 for none.
int ListRowAt(const Window& w, int x, int y);
void ReleaseWidget(Window& w);
void FocusWidget(Window& w);
// The focus moved by a key: the window of a control shows its focus mark from now on, as Qt shows it after Tab.
void ShowKeyboardFocus(Window& w);
// The widget draws in the window's font object (WM_SETFONT); no font object leaves it the parent's font.
void SyncFont(Window& w);
// The average character width and the cell height of a font object as the widgets draw it (the default font
// object for null): the base of dialog units.
SIZE FontBaseUnits(HFONT font);
void RepaintWidget(Window& w);

// Qt's keys and the virtual keys, both ways (0: no such key).
// keypad: the key is one of the keypad's (Qt's keypad modifier); a keypad virtual key says so through keypad.
int VirtualKeyOfQtKey(int key, bool keypad = false);
int QtKeyOfVirtualKey(int virtualKey, bool* keypad = nullptr);

// The queue side.
void ResetQueue();
// A new window takes posted messages until its messages are removed at its destruction.
void AcceptPostsFor(HWND window);
void RemoveMessagesOf(HWND window);
void KillTimersOf(HWND window);
// The keys as they are now, and the keys as GetKeyState tells them: as they were when the input message retrieved
// last was made, so that a key pressed and let go before its message is read still has its modifiers.
using KeyStates = std::array<BYTE, 256>;
const KeyStates& CurrentKeyStates();
void SetMessageKeyStates(const KeyStates& keys);
// Posts an input message made from a Qt event, keeping the event for the control's default handling and the keys of
// that moment.
void PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, QEvent* event);
// Tells the newest low-level mouse hook of a mouse message at a screen point; true when it keeps it from the queue.
bool MouseHookTakes(UINT message, POINT screen);
// The Qt event behind a retrieved input message (null: behind the message now dispatched), or null.
QEvent* CurrentInputEvent(const MSG* msg);
// Sends a Qt event to a widget past the input filter.
void DeliverToWidget(QWidget* widget, QEvent* event);
bool PassesThrough(QObject* object);
void SetLastCursor(POINT screenPoint);
// Puts a window whose area became invalid in line for WM_PAINT.
void RequestPaint(HWND window);

// The caret and the edit feedback (Caret.h): what a window leaves at its destruction, the state a reset leaves,
// the painting over a window's image (top: the client area's top in the widget) and the caret's rectangle in the
// widget (empty when the window does not own the caret).
void ForgetEditFeedbackOf(HWND window);
void ResetCaret();
void PaintEditFeedback(HWND window, QPainter& painter, int top);
QRect CaretRectFor(HWND window);

// The control procedures.
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ScrollBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TrackbarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TreeViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT HeaderControlProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolbarProc(HWND, UINT, WPARAM, LPARAM);
// A tree view's indentation per level and its visible rows in order (item handle, depth), as the widget shows them.
int TreeViewIndent();
std::vector<std::pair<TreeItemHandle, int>> TreeViewRows(const Window& w);
LRESULT MenuPopupProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProc(HWND, UINT, WPARAM, LPARAM);
// The class of the core's own popup menus.
inline constexpr char16_t kMenuPopupClass[] = u"#32768";
void RegisterSystemClasses();
LRESULT DialogClassProc(HWND, UINT, WPARAM, LPARAM);

// The members of a dialog control's group (WS_GROUP), itself included, in z-order.
std::vector<HWND> DialogGroup(HWND control);

// Sends WM_COMMAND with a notification to a control's parent.
void NotifyParent(HWND control, WORD code);

// Fills a device context with the window class's background brush.
void EraseWithClassBackground(HWND window, HDC dc);

// Text helpers.
std::u16string TextOf(LPCWSTR text);

// The font object selected into a device context; null for an unknown context.
HFONT* SelectedFontOf(HDC dc);
// The text colour of a device context (a scratch value for an unknown context).
COLORREF* TextColourOf(HDC dc);
// The description of a font object; null for an unknown one.
const LOGFONTW* FontDescriptionOf(HFONT font);

} // namespace WindowCore
