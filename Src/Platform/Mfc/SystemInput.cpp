// Keys and mouse buttons handed to Qt as the window system hands them (the road robot's input), and the one table
// between Qt's keys and the virtual keys that the input filter and the robot share.

#include "Platform/Mfc/WindowInternals.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <iterator>

// Qt's entry points of window-system input (exported by Qt GUI for its test library): the event goes through the
// platform's handling as a desktop event does, shortcuts and popups included.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autorepeat, ushort count);
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers modifiers, int timestamp);

namespace WindowCore {
namespace {

struct KeyPair {
    int qt;
    int vk;
};

constexpr int kKeypadMultiplyKey = 0x6A, kKeypadDecimalKey = 0x6E, kKeypadDivideKey = 0x6F, kOemPeriodKey = 0xBE,
              kOemSlashKey = 0xBF, kOemGraveKey = 0xC0, kOemBackslashKey = 0xDC;

// Where two Qt keys give one virtual key, the first is the one a virtual key becomes.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},        {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},   {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},       {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},        {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},          {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Insert, VK_INSERT},  {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Menu, VK_APPS},
};

// The main keyboard's punctuation by its key caps (a US keyboard's), also as Shift names it.
constexpr KeyPair kPunctuationKeys[] = {
    {Qt::Key_Period, kOemPeriodKey},
    {Qt::Key_Greater, kOemPeriodKey},
    {Qt::Key_Slash, kOemSlashKey},
    {Qt::Key_Question, kOemSlashKey},
    {Qt::Key_QuoteLeft, kOemGraveKey},
    {Qt::Key_AsciiTilde, kOemGraveKey},
    {Qt::Key_Backslash, kOemBackslashKey},
    {Qt::Key_Bar, kOemBackslashKey},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
};

// The keypad's keys: Qt names them as the main keyboard's with the keypad modifier.
constexpr KeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, kKeypadMultiplyKey}, {Qt::Key_Plus, VK_ADD},
    {Qt::Key_Minus, VK_SUBTRACT},           {Qt::Key_Period, kKeypadDecimalKey},
    {Qt::Key_Comma, kKeypadDecimalKey},     {Qt::Key_Slash, kKeypadDivideKey},
};

Qt::KeyboardModifiers QtModifiers(UINT modifiers) {
    Qt::KeyboardModifiers qt;
    if (modifiers & MK_SHIFT)
        qt |= Qt::ShiftModifier;
    if (modifiers & MK_CONTROL)
        qt |= Qt::ControlModifier;
    if (modifiers & kSystemInputAlt)
        qt |= Qt::AltModifier;
    return qt;
}

// The window that takes the keys: an open popup menu, else the window with the focus, else the active one.
QWindow* KeyboardWindow() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    // A dialog just closed may still be Qt's focus window while it waits to be deleted: hidden, it takes no keys.
    if (QWindow* focus = QGuiApplication::focusWindow(); focus && focus->isVisible())
        return focus;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active->windowHandle();
    if (Window* w = Find(::GetFocus()); w && w->widget)
        return w->widget->window()->windowHandle();
    return nullptr;
}

// Input events of one process are apart in time, so that two clicks never make a double click.
// Presses lie further apart than a double-click, unless a press is to make one with the press before it; the other
// events follow at once.
int NextTimestamp(bool farApart) {
    static int timestamp = 0;
    timestamp += farApart ? QApplication::doubleClickInterval() + 1 : 1;
    return timestamp;
}

} // namespace

int VirtualKeyOfQtKey(int key, bool keypad) {
    if (keypad) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + (key - Qt::Key_0);
        for (const KeyPair& k : kKeypadKeys)
            if (k.qt == key)
                return k.vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    for (const KeyPair& k : kKeys)
        if (k.qt == key)
            return k.vk;
    for (const KeyPair& k : kPunctuationKeys)
        if (k.qt == key)
            return k.vk;
    return 0;
}

int QtKeyOfVirtualKey(int vk, bool* keypad) {
    if (keypad)
        *keypad = true;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    for (const KeyPair& k : kKeypadKeys)
        if (k.vk == vk)
            return k.qt;
    if (keypad)
        *keypad = false;
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 24)
        return Qt::Key_F1 + (vk - VK_F1);
    for (const KeyPair& k : kKeys)
        if (k.vk == vk)
            return k.qt;
    for (const KeyPair& k : kPunctuationKeys)
        if (k.vk == vk)
            return k.qt;
    return 0;
}

bool SendSystemKey(int virtualKey, bool down, UINT modifiers, char16_t character) {
    EnsureApplication();
    // Qt names a printable character's key by the character's capital.
    const bool printable = character >= u' ' && character < 0x7F;
    bool keypad = false;
    const int key = virtualKey  ? QtKeyOfVirtualKey(virtualKey, &keypad)
                    : printable ? (character >= u'a' && character <= u'z' ? character - u'a' + u'A' : character)
                                : 0;
    QWindow* window = KeyboardWindow();
    if (!key || !window)
        return false;
    const QString text = character ? QString(QChar(character)) : QString();
    const Qt::KeyboardModifiers qtModifiers = QtModifiers(modifiers) | (keypad ? Qt::KeypadModifier : Qt::NoModifier);
    qt_handleKeyEvent(window, down ? QEvent::KeyPress : QEvent::KeyRelease, key, qtModifiers, text, false, 1);
    ProcessPlatformEvents();
    return true;
}

// WM_LBUTTONDBLCLK is a left press at once after the last, which the window system makes a double-click.
bool SendSystemMouse(HWND window, UINT message, POINT client, UINT modifiers) {
    Window* w = Find(window);
    if (!w || !w->widget || !w->widget->isVisible())
        return false;
    QWindow* top = w->widget->window()->windowHandle();
    if (!top)
        return false;
    POINT screen = client;
    ClientToScreen(window, &screen);
    const QPointF global(screen.x, screen.y);
    const QPointF local = top->mapFromGlobal(global.toPoint());
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons held;
    QEvent::Type type = QEvent::MouseMove;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        button = Qt::LeftButton, held = Qt::LeftButton, type = QEvent::MouseButtonPress;
        break;
    case WM_LBUTTONUP:
        button = Qt::LeftButton, type = QEvent::MouseButtonRelease;
        break;
    case WM_RBUTTONDOWN:
        button = Qt::RightButton, held = Qt::RightButton, type = QEvent::MouseButtonPress;
        break;
    case WM_RBUTTONUP:
        button = Qt::RightButton, type = QEvent::MouseButtonRelease;
        break;
    case WM_MOUSEMOVE:
        // A move with a button held drags: the window system tells the buttons still down.
        if (modifiers & MK_LBUTTON)
            held |= Qt::LeftButton;
        if (modifiers & MK_RBUTTON)
            held |= Qt::RightButton;
        break;
    default:
        return false;
    }
    qt_handleMouseEvent(top, local, global, held, button, type, QtModifiers(modifiers),
                        NextTimestamp(type == QEvent::MouseButtonPress && message != WM_LBUTTONDBLCLK));
    ProcessPlatformEvents();
    return true;
}

} // namespace WindowCore
