// The window core: handles, classes, the message queue, timers, key state, capture, focus and destruction.

#include "WindowTestSupport.h"

#include "Platform/Mfc/Accelerators.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Mfc/WindowInternals.h"
#include "Platform/Mfc/WindowPaint.h"

#include "Platform/Win32/UserInterface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWindow>

#include <cairo.h>

#include <thread>

using WindowCoreTest = WindowTest;

namespace {

// Sends a Qt mouse press to the widget of a window, as the window system would.
void QtClick(HWND window, int x, int y, QEvent::Type type = QEvent::MouseButtonPress) {
    // The event is handed to the widget directly, so its handler has run when this returns. The
    // window message it makes then waits in the queue until the test reads it.
    QWidget* widget = WindowCore::Find(window)->widget;
    QPointF local(x, y);
    QPointF global = widget->mapToGlobal(local);
    // Qt's list of held buttons describes the state after the event, so a release carries none
    // while a press includes the left button.
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Sends a press only. A test that needs the key up again sets the key state itself.
void QtKey(HWND window, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* widget = WindowCore::Find(window)->widget;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(widget, &press);
}

} // namespace

TEST_F(WindowCoreTest, ClassesKeepTheirExtraBytesAndNamesCompareWithoutCase) {
    HWND w = MakeWindow(0, 0, 50, 50);
    ASSERT_TRUE(IsWindow(w));
    // The call answers the value before, zero in a new window. Eight bytes at offset 8 fill the
    // extra space exactly up to 16.
    EXPECT_EQ(SetWindowLongPtrW(w, 8, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, 8), 1234);
    // Eight bytes from offset 9 would end at 17, one past the space the class asked for, so the
    // read answers zero.
    EXPECT_EQ(GetWindowLongPtrW(w, 9), 0) << "past the 16 extra bytes";
    EXPECT_EQ(SetWindowLongPtrW(w, 12, 5), 0);
    WNDCLASSW wc{};
    // The class was registered in mixed case and is found here in lower case.
    EXPECT_TRUE(GetClassInfoW(nullptr, u"scvtestrecorder", &wc));
    EXPECT_EQ(wc.cbWndExtra, 16);
    WCHAR name[32];
    // The answer is the length without the terminator, and the 15 letters fit the buffer of 32.
    EXPECT_EQ(GetClassNameW(w, name, 32), 15);
    EXPECT_EQ(std::u16string(name), u"ScvTestRecorder");
    // The structure has just been filled from the registered class, so it describes the same class
    // again.
    EXPECT_EQ(RegisterClassW(&wc), 0) << "a second registration of the same class fails";
}

TEST_F(WindowCoreTest, AClassClonedFromStaticKeepsTheStaticBehaviourBehindItsOwnProcedure) {
    // The window procedure must be a plain function pointer, so the lambda cannot capture the old
    // procedure and reads it from this static variable.
    static WNDPROC staticProc = nullptr;
    WNDCLASSW wc{};
    ASSERT_TRUE(GetClassInfoW(nullptr, u"static", &wc));
    staticProc = wc.lpfnWndProc;
    // Without the global flag the copy is registered as an ordinary class with a name of its own.
    wc.style &= ~CS_GLOBALCLASS;
    // Adds room for one LONG to whatever the static class already asks for.
    wc.cbWndExtra += 4;
    wc.lpszClassName = u"ScvStaticClone";
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_GETDLGCODE)
            return 0x77;
        // Everything but the one message goes on to the procedure of the static class, which is
        // what gives the clone its text handling.
        return CallWindowProcW(staticProc, h, m, w, l);
    };
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND parent = MakeWindow(0, 0, 100, 100);
    HWND clone = CreateWindowExW(0, u"ScvStaticClone", u"label", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(clone);
    EXPECT_EQ(SendMessageW(clone, WM_GETDLGCODE, 0, 0), 0x77);
    WCHAR text[16];
    // Five is the length of the word label, which the clone holds because the static procedure saw
    // its creation.
    EXPECT_EQ(GetWindowTextW(clone, text, 16), 5);
    EXPECT_EQ(SetWindowLongW(clone, 0, 9), 0) << "the clone's own extra word";
    EXPECT_EQ(GetWindowLongW(clone, 0), 9);
    // Unregistering succeeds although the clone window still stands.
    EXPECT_TRUE(UnregisterClassW(u"ScvStaticClone", nullptr));
}

// Only a layered window takes an opacity; it keeps the alpha it was given.
TEST_F(WindowCoreTest, ALayeredWindowKeepsItsOpacity) {
    HWND window = MakeWindow(0, 0, 100, 80);
    BYTE alpha = 0;
    // The window has no layered style yet, so setting and reading the opacity both fail.
    EXPECT_FALSE(SetLayeredWindowAttributes(window, 0, 100, LWA_ALPHA));
    EXPECT_FALSE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr));
    // The style is added to those already there; writing WS_EX_LAYERED alone would clear the
    // others.
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 255) << "opaque until told";
    EXPECT_TRUE(SetLayeredWindowAttributes(window, 0, 102, LWA_ALPHA));
    ASSERT_TRUE(GetLayeredWindowAttributes(window, nullptr, &alpha, nullptr));
    // The byte comes back exactly as set: 102 of 255, an opacity of 40 percent.
    EXPECT_EQ(alpha, 102);
    EXPECT_FALSE(SetLayeredWindowAttributes(nullptr, 0, 1, LWA_ALPHA));
    DestroyWindow(window);
}

// The desktop handle is a special case: it is not null and GetWindowRect answers for it, but
// IsWindow does not count it as a window.
TEST_F(WindowCoreTest, TheDesktopIsNoWindowAndItsRectangleIsTheWorkArea) {
    const HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(IsWindow(desktop));
    RECT r{};
    ASSERT_TRUE(GetWindowRect(desktop, &r));
    const RECT area = WindowCore::WorkArea();
    EXPECT_EQ(r.left, area.left);
    EXPECT_EQ(r.top, area.top);
    EXPECT_EQ(r.right, area.right);
    EXPECT_EQ(r.bottom, area.bottom);
    EXPECT_GT(r.right - r.left, 0) << "a window's stored place is kept on it";
    EXPECT_GT(r.bottom - r.top, 0);
}

TEST_F(WindowCoreTest, SentMessagesRunAtOncePostedOnesWaitInTheQueue) {
    HWND w = MakeWindow(0, 0, 50, 50);
    received.clear();
    SendMessageW(w, WM_USER + 1, 1, 2);
    ASSERT_EQ(Of(WM_USER + 1).size(), 1u);
    // Posting only queues the message, so the procedure has recorded nothing by the next line.
    PostMessageW(w, WM_USER + 2, 3, 4);
    EXPECT_TRUE(Of(WM_USER + 2).empty());
    MSG msg;
    // PM_NOREMOVE leaves the message in place, and the next call finds it again and takes it out.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 4);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));
    // The queue is empty now, and the copy in msg is what gets dispatched; its window handle leads
    // it to the procedure.
    DispatchMessageW(&msg);
    ASSERT_EQ(Of(WM_USER + 2).size(), 1u);
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x999990), WM_USER, 0, 0)) << "no such window";
}

// Follows one click through the queue: looked at with a filter, taken out, and only then
// delivered.
TEST_F(WindowCoreTest, AQueuedClickCanBePeekedBeforeItIsDispatched) {
    HWND w = MakeWindow(100, 100, 200, 150);
    received.clear();
    QtClick(w, 30, 40);
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty()) << "input reaches the procedure only at dispatch";
    MSG msg;
    // The message is found by window and number and stays queued, so a program can look ahead
    // without losing the click.
    ASSERT_TRUE(PeekMessageW(&msg, w, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, w);
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 40);
    EXPECT_TRUE(msg.wParam & MK_LBUTTON);
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
    DispatchMessageW(&msg);
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    // A negative value means the button is down. The key state follows the messages read, and the
    // press has been read by now.
    EXPECT_EQ(GetKeyState(VK_LBUTTON) < 0, true);
}

// The click is queued first and the posted message second, yet they are read in the opposite
// order.
TEST_F(WindowCoreTest, PostedMessagesComeBeforeInput) {
    HWND w = MakeWindow(0, 0, 100, 100);
    QtClick(w, 5, 5);
    PostMessageW(w, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_LBUTTONDOWN);
}

TEST_F(WindowCoreTest, KeysAreTranslatedAndTheNextCharacterCanBeSwallowed) {
    HWND w = MakeWindow(0, 0, 100, 100);
    SetFocus(w);
    Pump();
    received.clear();
    QtKey(w, Qt::Key_A, "a");
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    ASSERT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('A'));
    // TranslateMessage does not change msg; it queues a WM_CHAR of its own, which the next lines
    // take out.
    EXPECT_TRUE(TranslateMessage(&msg));
    // Pre-processing took the key: the character it made is removed unseen.
    MSG ch;
    ASSERT_TRUE(PeekMessageW(&ch, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(ch.wParam, static_cast<WPARAM>(u'a'));
    // Nothing was left to deliver. The key down had been read but never dispatched, so the window
    // saw neither it nor its character.
    EXPECT_EQ(Pump(), 0);
    EXPECT_TRUE(Of(WM_CHAR).empty());

    // Without pre-processing the character reaches the window after the key.
    QtKey(w, Qt::Key_B, "B", Qt::ShiftModifier);
    Pump();
    // Only the second key is counted, as the first was never dispatched.
    ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
    ASSERT_EQ(Of(WM_CHAR).size(), 1u);
    EXPECT_EQ(Of(WM_CHAR)[0].wParam, static_cast<WPARAM>(u'B'));
}

TEST_F(WindowCoreTest, KeyStateIsOurOwnAndTestsCanSetIt) {
    // The state is a signed value whose top bit means down, so a negative number is a held key and
    // zero or more is a released one.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    WindowCore::SetKeyDown(VK_CONTROL, true);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    WindowCore::SetKeyDown(VK_CONTROL, false);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    // Caps Lock is pressed and let go: it is up again, but the low bit, which flips at each press,
    // stays on.
    WindowCore::SetKeyDown(VK_CAPITAL, true);
    WindowCore::SetKeyDown(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "Caps Lock toggled on";
}

TEST_F(WindowCoreTest, AKeyReadLateStillHasTheModifiersItWasPressedWith) {
    HWND w = MakeWindow(0, 0, 100, 100);
    SetFocus(w);
    Pump();
    // Ctrl+S pressed and Ctrl let go before the program reads the key.
    QtKey(w, Qt::Key_S, "\x13", Qt::ControlModifier);
    // The key state changes at once, while the key press made above is still unread in the queue.
    WindowCore::SetKeyDown(VK_CONTROL, false);
    WindowCore::SetKeyDown('S', false);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('S'));
    // GetKeyState answers for the moment of the message last read, when Ctrl was held.
    // GetAsyncKeyState answers for the present, when it is up again.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0) << "the key's own moment";
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0) << "the keys now";
    // The filter above took only the key down, so whatever else is queued is cleared away here.
    Pump();
}

TEST_F(WindowCoreTest, TimersArriveOnceWhileWaitingAndStopWhenKilled) {
    HWND w = MakeWindow(0, 0, 10, 10);
    // Timed from before the timer is set, so that a pause of the test between the two cannot make it look early.
    auto start = std::chrono::steady_clock::now();
    EXPECT_NE(SetTimer(w, 7, 15, nullptr), 0u);
    MSG msg;
    // Waits until the timer is due. The filter keeps other messages of the window from ending the
    // wait.
    ASSERT_TRUE(GetMessageW(&msg, w, WM_TIMER, WM_TIMER));
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(15));
    // The next is due a whole interval after the first was taken.
    EXPECT_TRUE(!PeekMessageW(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE) ||
                std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(30))
        << "the next is not due yet";
    EXPECT_TRUE(KillTimer(w, 7));
    // Twice the interval of 15 milliseconds, so a timer that had survived KillTimer would be due
    // by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(PeekMessageW(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
    // The timer is already gone, so killing it a second time fails.
    EXPECT_FALSE(KillTimer(w, 7));
}

TEST_F(WindowCoreTest, CaptureAndFocusTellTheWindowsThatLoseThem) {
    HWND a = MakeWindow(0, 0, 10, 10);
    HWND b = MakeWindow(20, 0, 10, 10);
    EXPECT_EQ(SetCapture(a), nullptr);
    // SetCapture answers the window that held the capture before, and that window alone is told of
    // the loss.
    EXPECT_EQ(SetCapture(b), a);
    ASSERT_EQ(Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(Of(WM_CAPTURECHANGED)[0].window, a);
    EXPECT_EQ(GetCapture(), b);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);

    SetFocus(a);
    // Setting the focus on the first window made messages of its own, which must not mix with
    // those counted below.
    received.clear();
    EXPECT_EQ(SetFocus(b), a);
    ASSERT_EQ(Of(WM_KILLFOCUS).size(), 1u);
    EXPECT_EQ(Of(WM_KILLFOCUS)[0].window, a);
    // Each message names the other window: the one losing the focus is told who gets it, and the
    // one gaining it is told who had it.
    EXPECT_EQ(Of(WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
    ASSERT_EQ(Of(WM_SETFOCUS).size(), 1u);
    EXPECT_EQ(Of(WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(GetFocus(), b);
    DestroyWindow(b);
    // The destroyed window had the focus, and it does not pass back to the one that had it before.
    EXPECT_EQ(GetFocus(), nullptr);
}

// A handler destroys its own window and goes on running. The handles must be dead at once, while
// the Qt widgets may be deleted only later, since their code may still be on the stack.
TEST_F(WindowCoreTest, DestroyWindowInsideItsOwnHandlerDetachesAtOnce) {
    HWND w = MakeWindow(0, 0, 100, 100);
    HWND child = MakeWindow(0, 0, 10, 10, w, 5);
    bool stillWindowInside = true;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h == w && m == WM_USER) {
            DestroyWindow(h);
            // Read inside the handler, right after the call, to show that parent and child are
            // both gone before the procedure returns.
            stillWindowInside = IsWindow(h) || IsWindow(child);
            // The procedure goes on running with its window gone: nothing it calls may crash.
            SetWindowTextW(h, u"gone");
            // Posting to the destroyed handle must add nothing; the Pump further down finds an
            // empty queue.
            PostMessageW(h, WM_USER + 1, 0, 0);
            return true;
        }
        return false;
    };
    // This message is queued before the window is destroyed and must vanish with it.
    PostMessageW(w, WM_USER + 2, 0, 0);
    SendMessageW(w, WM_USER, 0, 0);
    EXPECT_FALSE(stillWindowInside);
    EXPECT_FALSE(IsWindow(w));
    ASSERT_EQ(Of(WM_DESTROY).size(), 2u);
    EXPECT_EQ(Of(WM_DESTROY)[0].window, w) << "the parent hears of it first";
    EXPECT_EQ(Of(WM_DESTROY)[1].window, child);
    // WM_DESTROY goes from parent to child, while WM_NCDESTROY ends with the parent, so a parent
    // can still reach its children when it first hears of the end.
    EXPECT_EQ(Of(WM_NCDESTROY).back().window, w) << "and is the last to go";
    EXPECT_EQ(Pump(), 0) << "its queued messages went with it";
    WindowCore::ProcessPlatformEvents(); // the deferred deletion of its widgets runs clean
}

TEST_F(WindowCoreTest, ChildCoordinatesAddUpToTheScreen) {
    HWND top = MakeWindow(100, 50, 300, 200);
    HWND child = MakeWindow(10, 20, 50, 50, top, 1);
    HWND inner = MakeWindow(3, 4, 10, 10, child, 2);
    POINT p{1, 1};
    ClientToScreen(inner, &p);
    // The positions add up: 100 + 10 + 3 + 1 = 114 across and 50 + 20 + 4 + 1 = 75 down.
    EXPECT_EQ(p.x, 114);
    EXPECT_EQ(p.y, 75);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, 110);
    // The child's top is 50 + 20 = 70 on the screen, and its height of 50 puts the bottom at 120.
    EXPECT_EQ(r.bottom, 120);
    ScreenToClient(top, &p);
    // Back from the screen, 114 - 100 = 14 is the same point in the top window's coordinates.
    EXPECT_EQ(p.x, 14);
    EXPECT_EQ(GetParent(inner), child);
    EXPECT_TRUE(IsChild(top, inner));
    EXPECT_EQ(GetAncestor(inner, GA_ROOT), top);
    // The point lies in all three windows, and the innermost one is answered.
    EXPECT_EQ(WindowFromPoint(POINT{115, 76}), inner);
}

TEST_F(WindowCoreTest, AWindowMovedUnderAnotherParentTakesItsChildrenAlong) {
    // A dialog made as a window of its own becomes a bar inside a frame: its controls go with it on screen.
    HWND frame = MakeWindow(0, 0, 300, 200);
    HWND bar = MakeWindow(0, 0, 100, 20);
    HWND control = MakeWindow(5, 5, 30, 10, bar, 7);
    // The popup style is exchanged for the child style before the new parent is set; the other
    // style bits are kept.
    SetWindowLongW(bar, GWL_STYLE, static_cast<LONG>((GetWindowLongW(bar, GWL_STYLE) & ~WS_POPUP) | WS_CHILD));
    // The answer is the parent before, and a window that stood on its own had none.
    EXPECT_EQ(SetParent(bar, frame), nullptr);
    WindowCore::ProcessPlatformEvents(); // a widget given up would be deleted now
    // The widgets are looked up only after the move and the pending deletions, so these pointers
    // are the ones in use now.
    QWidget* frameWidget = WindowCore::Find(frame)->widget;
    QWidget* barWidget = WindowCore::Find(bar)->widget;
    QWidget* controlWidget = WindowCore::Find(control)->widget;
    ASSERT_NE(barWidget, nullptr);
    ASSERT_NE(controlWidget, nullptr) << "the control keeps its widget";
    EXPECT_EQ(barWidget->parentWidget(), frameWidget);
    EXPECT_EQ(controlWidget->parentWidget(), barWidget);
    EXPECT_FALSE(barWidget->isWindow());
    // Asks whether the control would be seen if the frame were, so the answer does not depend on
    // the frame being on the screen.
    EXPECT_TRUE(controlWidget->isVisibleTo(frameWidget));
    EXPECT_EQ(GetParent(bar), frame);
}

// Follows one menu through its life: loaded from the resources, set on a frame, opened, used for a
// command and taken off again. The client area shrinks and grows with the bar, so positions are
// checked on both sides.
TEST_F(WindowCoreTest, AMenuOfTheResourcesBecomesTheMenuBarAboveTheClientArea) {
    InstallTestDialogs();
    HWND frame = MakeWindow(100, 50, 300, 200);
    HWND child = MakeWindow(0, 0, 40, 20, frame, 7);
    HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(300));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(301)), nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(GetMenuItemID(file, 0), 10u);
    // Entry 1 is looked up by position, as a separator has no id of its own to search by.
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(GetSubMenu(file, 2), 0), 20u);
    EXPECT_EQ(GetMenuItemID(menu, 1), 30u);

    // Cleared just before the menu is set, so the one WM_SIZE below comes from the bar taking its
    // strip.
    received.clear();
    ASSERT_TRUE(SetMenu(frame, menu));
    EXPECT_EQ(GetMenu(frame), menu);
    // The bar's height is asked for and not written as a number, and every position below is
    // worked out from it.
    const int bar = GetSystemMetrics(SM_CYMENU);
    ASSERT_GT(bar, 0);
    RECT client{};
    GetClientRect(frame, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200 - bar);
    ASSERT_EQ(Of(WM_SIZE).size(), 1u) << "the window learns its smaller client area";
    EXPECT_EQ(HIWORD(Of(WM_SIZE)[0].lParam), 200 - bar);
    // The children keep their client coordinates, which now start below the bar.
    RECT placed{};
    GetWindowRect(child, &placed);
    EXPECT_EQ(placed.top, 50 + bar);
    // In Qt the frame's widget includes the bar, so a child at client y 0 stands at y equal to the
    // bar's height. The two counts differ by that amount as long as a menu is set.
    EXPECT_EQ(WindowCore::Find(child)->widget->y(), bar);
    // The point is 5 below the bar, inside the child, which is 20 high.
    EXPECT_EQ(WindowFromPoint(POINT{105, 50 + bar + 5}), child);

    auto* qbar = qobject_cast<QMenuBar*>(WindowCore::Find(frame)->menuBar.data());
    ASSERT_NE(qbar, nullptr);
    ASSERT_EQ(qbar->actions().size(), 2);
    EXPECT_EQ(qbar->actions()[0]->text(), QString("&File"));
    EXPECT_EQ(qbar->height(), bar);
    // A popup that opens asks its owner for its items' states first, and shows them.
    handler = [file](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == file)
            EnableMenuItem(file, 10, MF_BYCOMMAND | MF_GRAYED);
        // The handler changes the item but lets the default handling go on, so the message is not
        // swallowed.
        return false;
    };
    QMenu* qfile = qbar->actions()[0]->menu();
    ASSERT_NE(qfile, nullptr);
    // Emitting the signal runs what happens when the popup opens, without putting a menu on the
    // screen.
    emit qfile->aboutToShow();
    ASSERT_EQ(Of(WM_INITMENUPOPUP).size(), 1u);
    // The value 0 fits a popup at position 0 of the bar that is not the window menu.
    EXPECT_EQ(Of(WM_INITMENUPOPUP)[0].lParam, 0);
    ASSERT_EQ(qfile->actions().size(), 3);
    EXPECT_EQ(qfile->actions()[0]->text(), QString("&Open\tCtrl+O"));
    // The item was greyed by the handler during WM_INITMENUPOPUP, so the Qt actions must be
    // brought up to date after that message and not before it.
    EXPECT_FALSE(qfile->actions()[0]->isEnabled());
    EXPECT_TRUE(qfile->actions()[1]->isSeparator());
    EXPECT_NE(qfile->actions()[2]->menu(), nullptr);
    // A chosen item is a command to the window.
    qbar->actions()[1]->trigger();
    // The command is looked for only after the queue has been emptied.
    Pump();
    ASSERT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(LOWORD(Of(WM_COMMAND)[0].wParam), 30u);

    ASSERT_TRUE(SetMenu(frame, nullptr));
    GetClientRect(frame, &client);
    EXPECT_EQ(client.bottom, 200);
    GetWindowRect(child, &placed);
    EXPECT_EQ(placed.top, 50);
    EXPECT_EQ(WindowCore::Find(frame)->menuBar, nullptr);
    // The menu was taken off the frame above, so the frame no longer answers for it and the test
    // destroys it.
    EXPECT_TRUE(DestroyMenu(menu));
}

TEST_F(WindowCoreTest, TheKeysOfAnAcceleratorResourceSendTheirCommands) {
    InstallTestDialogs();
    HWND frame = MakeWindow(0, 0, 100, 100);
    HACCEL keys = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(300));
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(301)), nullptr);
    EXPECT_EQ(LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(417)), nullptr) << "a dialog is no table";
    // Each case is a key with the exact modifiers held. Ctrl+O is in the table but a bare O is
    // not, and Shift+F2 is but Ctrl+Shift+F2 is not, so an extra modifier must spoil a match.
    const struct {
        int key;
        bool control, shift;
        UINT command; // 0: not a key of the table
    } cases[] = {
        {'O', true, false, 10}, {'O', false, false, 0}, {VK_F1 + 1, false, true, 40}, {VK_F1 + 1, true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The message carries only the key; the modifiers are read from the key state, so they are
        // set before each translation.
        WindowCore::SetKeyDown(VK_CONTROL, c.control);
        WindowCore::SetKeyDown(VK_SHIFT, c.shift);
        received.clear();
        MSG msg{};
        msg.hwnd = frame;
        msg.message = WM_KEYDOWN;
        msg.wParam = static_cast<WPARAM>(c.key);
        // The result tells whether the key was used up. For a key outside the table it is 0 and no
        // command may be sent.
        EXPECT_EQ(TranslateAcceleratorW(frame, keys, &msg), c.command ? 1 : 0);
        ASSERT_EQ(Of(WM_COMMAND).size(), c.command ? 1u : 0u);
        if (c.command) {
            // The high word 1 marks a command that came from an accelerator and not from a menu.
            EXPECT_EQ(Of(WM_COMMAND)[0].wParam, MAKEWPARAM(c.command, 1));
        }
    }
    // Both modifiers are let go at the end, so the last case does not leave them held.
    WindowCore::SetKeyDown(VK_CONTROL, false);
    WindowCore::SetKeyDown(VK_SHIFT, false);
    EXPECT_TRUE(DestroyAcceleratorTable(keys));
}

TEST_F(WindowCoreTest, ARightButtonReleaseAsksForTheContextMenuUpThroughTheParents) {
    HWND frame = MakeWindow(100, 50, 300, 200);
    HWND child = MakeWindow(10, 20, 40, 20, frame, 7);
    received.clear();
    // The recording class leaves both to the default handling: the child's request reaches its parent.
    SendMessageW(child, WM_RBUTTONUP, 0, MAKELPARAM(5, 6));
    const std::vector<Received> asked = Of(WM_CONTEXTMENU);
    ASSERT_EQ(asked.size(), 2u);
    for (const Received& r : asked) {
        EXPECT_EQ(reinterpret_cast<HWND>(r.wParam), child);
        // The point is on the screen: 100 + 10 + 5 = 115 across and 50 + 20 + 6 = 76 down. It
        // stays the same when the request is passed up, and so does the child named in wParam.
        EXPECT_EQ(GET_X_LPARAM(r.lParam), 115);
        EXPECT_EQ(GET_Y_LPARAM(r.lParam), 76);
    }
    EXPECT_EQ(asked[0].window, child);
    EXPECT_EQ(asked[1].window, frame);
}

// Two ways of asking for a paint are tried while the frame is hidden, and both must do nothing
// until ShowWindow.
TEST_F(WindowCoreTest, AHiddenWindowIsPaintedOnlyOnceItIsShown) {
    HWND frame = MakeWindow(0, 0, 100, 80);
    ShowWindow(frame, SW_HIDE);
    // The child is visible by its own style and hidden only through its parent.
    HWND child = MakeWindow(10, 10, 40, 30, frame, 3);
    Pump();
    received.clear();
    InvalidateRect(child, nullptr, TRUE);
    UpdateWindow(frame);
    Pump();
    EXPECT_TRUE(Of(WM_PAINT).empty()) << "neither the hidden window nor the child inside it";
    EXPECT_EQ(WindowCore::BackingPixel(frame, 1, 1), 0u) << "no backing image made";
    // The invalidation made while hidden is not lost: frame and child are both painted now.
    ShowWindow(frame, SW_SHOW);
    Pump();
    std::vector<HWND> painted;
    for (const Received& r : Of(WM_PAINT))
        painted.push_back(r.window);
    EXPECT_NE(std::find(painted.begin(), painted.end(), frame), painted.end());
    EXPECT_NE(std::find(painted.begin(), painted.end(), child), painted.end());
}

TEST_F(WindowCoreTest, TheMessageFilterHookSeesMessagesAndChains) {
    // The hook procedures cannot capture, so the record and the handle passed to the next hook are
    // static. The record is emptied because it outlives the test.
    static std::vector<int> calls;
    static HHOOK first = nullptr;
    calls.clear();
    HHOOK inner = SetWindowsHookExW(
        WH_MSGFILTER,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            calls.push_back(1);
            return CallNextHookEx(nullptr, code, w, l);
        },
        nullptr, GetCurrentThreadId());
    // This hook is installed second and so is called first; its record entry 2 comes before the 1
    // of the other.
    first = SetWindowsHookExW(
        WH_MSGFILTER,
        [](int code, WPARAM w, LPARAM l) -> LRESULT {
            calls.push_back(2);
            auto* msg = reinterpret_cast<MSG*>(l);
            // A non-zero answer without a call to the next hook ends the chain and tells the
            // caller that the message was taken.
            if (msg->message == WM_KEYDOWN)
                return 1;
            return CallNextHookEx(first, code, w, l);
        },
        nullptr, GetCurrentThreadId());
    MSG key{nullptr, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}, 0};
    MSG other{nullptr, WM_CHAR, 'x', 0, 0, {0, 0}, 0};
    EXPECT_TRUE(CallMsgFilterW(&key, MSGF_DIALOGBOX));
    EXPECT_FALSE(CallMsgFilterW(&other, MSGF_DIALOGBOX));
    // The key stops at the newer hook and gives 2; the character passes through both and gives 2
    // and then 1.
    EXPECT_EQ(calls, (std::vector<int>{2, 2, 1}));
    EXPECT_TRUE(UnhookWindowsHookEx(first));
    EXPECT_TRUE(UnhookWindowsHookEx(inner));
    // The same key that was taken before now finds no hook.
    EXPECT_FALSE(CallMsgFilterW(&key, MSGF_DIALOGBOX));
}

// Draws once inside WM_PAINT and once outside it, then repaints, to show that all three work on
// one image that is never started afresh.
TEST_F(WindowCoreTest, SelfDrawnWindowsPaintIntoAPersistentBackingImage) {
    HWND w = MakeWindow(0, 0, 40, 30);
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_PAINT)
            return false;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // The device context stands for a cairo context, which lets the test draw without any GDI
        // calls. It is used only until EndPaint.
        auto* cr = reinterpret_cast<cairo_t*>(WindowCore::CairoOf(dc));
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_rectangle(cr, 0, 0, 10, 10);
        cairo_fill(cr);
        EndPaint(h, &ps);
        return true;
    };
    Pump();
    ASSERT_FALSE(Of(WM_PAINT).empty());
    EXPECT_EQ(WindowCore::BackingPixel(w, 5, 5), 0xFF0000u);
    // Drawing outside WM_PAINT lands in the same image and stays there.
    HDC dc = GetDC(w);
    auto* cr = reinterpret_cast<cairo_t*>(WindowCore::CairoOf(dc));
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 20, 20, 5, 5);
    cairo_fill(cr);
    ReleaseDC(w, dc);
    received.clear();
    EXPECT_EQ(Pump(), 0) << "drawing asks for no WM_PAINT";
    EXPECT_EQ(WindowCore::BackingPixel(w, 22, 22), 0x0000FFu);
    EXPECT_EQ(WindowCore::BackingPixel(w, 5, 5), 0xFF0000u);
    // With FALSE no erasing is asked for, so the blue square drawn between the paints must survive
    // the next one.
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_TRUE(Of(WM_PAINT).empty());
    // UpdateWindow paints before it returns, while the invalidation alone had sent nothing.
    UpdateWindow(w);
    EXPECT_EQ(Of(WM_PAINT).size(), 1u);
    EXPECT_EQ(WindowCore::BackingPixel(w, 22, 22), 0x0000FFu) << "painting again keeps the image";
}

// The window is destroyed two calls deep: the outer handler runs a loop, and a message dispatched
// there destroys the window the outer handler belongs to. The outer handler must still be able to
// return.
TEST_F(WindowCoreTest, DestroyWindowInsideANestedLoopLeavesTheOuterHandlerSafe) {
    HWND w = MakeWindow(0, 0, 100, 100);
    HWND child = MakeWindow(5, 5, 20, 20, w, 3);
    bool outerReturned = false;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h == w && m == WM_USER) {
            // A modal loop inside the handler: the message it dispatches destroys the window.
            PostMessageW(w, WM_USER + 1, 0, 0);
            MSG msg;
            // IsWindow is asked first, so the loop ends once the window is gone and reads no
            // further message.
            while (IsWindow(w) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
            EXPECT_FALSE(IsWindow(w));
            EXPECT_FALSE(IsWindow(child));
            EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 0) << "a gone window answers nothing";
            outerReturned = true;
            return true;
        }
        if (h == w && m == WM_USER + 1) {
            DestroyWindow(w);
            return true;
        }
        return false;
    };
    SendMessageW(w, WM_USER, 0, 0);
    EXPECT_TRUE(outerReturned);
    WindowCore::ProcessPlatformEvents(); // the widgets are deleted now, after every handler returned
    EXPECT_EQ(WindowCore::WindowCount(), 0);
}

TEST_F(WindowCoreTest, AScrollBarKeepsItsPageAndMovesOnlyWhenItsOwnerSetsItsPosition) {
    HWND owner = MakeWindow(0, 0, 200, 100);
    HWND bar = CreateWindowExW(0, WC_SCROLLBAR, u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 150, 16, owner,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(7)), nullptr, nullptr);
    ASSERT_TRUE(IsWindow(bar));
    // A range of 0-109 with a page of 10 leaves positions 0-100; positions beyond are kept inside.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 109, 10, 500, 0};
    // The position asked for, 500, is held at 109 - 10 + 1 = 100, the last one at which a full
    // page still fits.
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 100);
    SCROLLINFO read{sizeof(SCROLLINFO), SIF_ALL, -1, -1, 0, -1, -1};
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &read));
    EXPECT_EQ(read.nMin, 0);
    EXPECT_EQ(read.nMax, 109);
    EXPECT_EQ(read.nPage, 10u);
    EXPECT_EQ(read.nPos, 100);
    EXPECT_EQ(SendMessageW(bar, SBM_SETPOS, 150, TRUE), 100) << "the position before";
    // The 150 sent just before was held at 100 as well, and so the position did not change.
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 100);
    // A position away from both ends, so that a step or a drag that moved the bar by itself would
    // show.
    SendMessageW(bar, SBM_SETPOS, 40, TRUE);
    EXPECT_FALSE(GetScrollInfo(owner, SB_CTL, &read)) << "not a scroll bar";

    // A click on the arrow tells the owner and leaves the position to it; a dragged thumb keeps its place as the
    // track position and its release tells the owner where it was let go.
    auto* slider = qobject_cast<QScrollBar*>(WindowCore::Find(bar)->widget.data());
    ASSERT_NE(slider, nullptr);
    received.clear();
    // Runs the slider's own step action, the same one a click on the arrow starts.
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(Of(WM_HSCROLL).size(), 1u);
    EXPECT_EQ(LOWORD(Of(WM_HSCROLL)[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(reinterpret_cast<HWND>(Of(WM_HSCROLL)[0].lParam), bar);
    // The owner in this test does not answer the scroll message, so the position stays where it
    // was set.
    EXPECT_EQ(SendMessageW(bar, SBM_GETPOS, 0, 0), 40);
    received.clear();
    // Down, moved and up again is a whole drag, and it makes three messages in this order: track,
    // final position, end of scroll.
    slider->setSliderDown(true);
    slider->setSliderPosition(70);
    slider->setSliderDown(false);
    const std::vector<Received> scrolls = Of(WM_HSCROLL);
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_THUMBTRACK);
    EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_THUMBPOSITION);
    EXPECT_EQ(HIWORD(scrolls[1].wParam), 70);
    EXPECT_EQ(LOWORD(scrolls[2].wParam), SB_ENDSCROLL);
    read = SCROLLINFO{sizeof(SCROLLINFO), SIF_TRACKPOS | SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &read);
    // The two values part here: the thumb was left at 70, but the position remains 40 until the
    // owner sets it.
    EXPECT_EQ(read.nTrackPos, 70);
    EXPECT_EQ(read.nPos, 40) << "the owner did not move it";
}

namespace {

// Presses and releases the left button on a row of a list box's widget, where the user sees that row.
void ClickRow(HWND list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    auto* widget = qobject_cast<QListWidget*>(WindowCore::Find(list)->widget.data());
    ASSERT_NE(widget, nullptr);
    ASSERT_LT(row, widget->count());
    // An item view takes mouse events on its viewport, so the press and release are sent there and
    // not to the list widget itself.
    QWidget* viewport = widget->viewport();
    // The rectangle is in viewport coordinates, which suits the events sent below. The row has to
    // be in view for its centre to be a point that can be clicked.
    QPointF local = widget->visualItemRect(widget->item(row)).center();
    QPointF global = viewport->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, mods);
    QCoreApplication::sendEvent(viewport, &release);
}

std::vector<int> Selected(HWND list) {
    // Room for every row, the most that can be selected, so the answer cannot be cut short.
    std::vector<int> rows(static_cast<size_t>(SendMessageW(list, LB_GETCOUNT, 0, 0)));
    LRESULT n = SendMessageW(list, LB_GETSELITEMS, rows.size(), reinterpret_cast<LPARAM>(rows.data()));
    // A negative answer is an error, as from a list of single selection, and counts as no rows.
    rows.resize(n < 0 ? 0 : static_cast<size_t>(n));
    // The control's own count must agree with the rows it listed.
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), static_cast<LRESULT>(rows.size()));
    return rows;
}

} // namespace

TEST_F(WindowCoreTest, ClicksOnAListBoxOfManySelectionsToggleOrExtendTheRowsTheUserSees) {
    // One list style, the clicks made on it in order, and the rows that should be selected at the
    // end. A style of 0 is a list of single selection, whose expected rows are not looked at.
    struct Case {
        DWORD style;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
        std::vector<int> selected;
    };
    // A multiple list toggles each row clicked, so 1, 4, 1 leaves only 4. An extended list starts
    // anew at a plain click, toggles with Ctrl and takes the whole range with Shift, so 1 and then
    // Shift+3 gives 1, 2, 3.
    const std::vector<Case> cases = {
        {LBS_MULTIPLESEL, {{1, Qt::NoModifier}, {4, Qt::NoModifier}}, {1, 4}},
        {LBS_MULTIPLESEL, {{1, Qt::NoModifier}, {4, Qt::NoModifier}, {1, Qt::NoModifier}}, {4}},
        {LBS_EXTENDEDSEL, {{1, Qt::NoModifier}, {4, Qt::NoModifier}}, {4}},
        {LBS_EXTENDEDSEL, {{1, Qt::NoModifier}, {4, Qt::ControlModifier}}, {1, 4}},
        {LBS_EXTENDEDSEL, {{1, Qt::NoModifier}, {4, Qt::ControlModifier}, {1, Qt::ControlModifier}}, {4}},
        {LBS_EXTENDEDSEL, {{1, Qt::NoModifier}, {3, Qt::ShiftModifier}}, {1, 2, 3}},
        {0, {{1, Qt::NoModifier}, {4, Qt::ControlModifier}}, {}},
    };
    // Every case gets a list of its own, since a selection left over from the case before would
    // change what the clicks do.
    for (const Case& c : cases) {
        HWND owner = MakeWindow(0, 0, 300, 300);
        HWND list =
            CreateWindowExW(0, WC_LISTBOX, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | c.style, 10, 10, 200,
                            200, owner, reinterpret_cast<HMENU>(static_cast<uintptr_t>(9)), nullptr, nullptr);
        ASSERT_TRUE(IsWindow(list));
        for (const char16_t* text : {u"one", u"two", u"three", u"four", u"five", u"six"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        Pump();
        // Adding the strings and the first paint are forgotten, so only the notifications of the
        // clicks are counted.
        received.clear();
        for (const auto& [row, mods] : c.clicks) {
            ClickRow(list, row, mods);
            // The queue is emptied after each click, so the next one meets a list that has
            // settled.
            Pump();
        }
        std::vector<Received> changes;
        for (const Received& r : Of(WM_COMMAND))
            if (HIWORD(r.wParam) == LBN_SELCHANGE && LOWORD(r.wParam) == 9 && reinterpret_cast<HWND>(r.lParam) == list)
                changes.push_back(r);
        // A notification is due even for a click that takes a row out of the selection again.
        EXPECT_EQ(changes.size(), c.clicks.size()) << "the owner hears of every click, style " << c.style;
        if (c.style) {
            EXPECT_EQ(Selected(list), c.selected) << "style " << c.style;
        } else {
            // In a single list the last click wins whatever the modifier, so after row 1 and Ctrl
            // with row 4 the current row is 4.
            EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 4);
        }
        // What the widget shows is what the messages answer.
        auto* widget = qobject_cast<QListWidget*>(WindowCore::Find(list)->widget.data());
        // Goes through every row, so one that is marked only in the widget or only in the
        // control's answer is found.
        for (int i = 0; i < widget->count(); ++i)
            EXPECT_EQ(widget->item(i)->isSelected(), SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(i), 0) == 1)
                << "row " << i << ", style " << c.style;
        // Destroying the owner takes the list with it.
        DestroyWindow(owner);
        Pump();
    }
}

TEST_F(WindowCoreTest, AnOwnedWindowIsShownInFrontOfItsOwner) {
    HWND owner = MakeWindow(0, 0, 400, 300);
    HWND owned = CreateWindowExW(0, u"ScvTestRecorder", u"owned", WS_POPUP | WS_CAPTION, 20, 20, 100, 80, owner,
                                 nullptr, nullptr, nullptr);
    HWND alone = MakeWindow(50, 50, 100, 80);
    // Shown only now, as it was created without the visible style.
    ShowWindow(owned, SW_SHOW);
    QWidget* ownedWidget = WindowCore::Find(owned)->widget;
    // The native window has to exist before a transient parent can be read from it.
    ASSERT_NE(ownedWidget->windowHandle(), nullptr);
    // Qt keeps a window in front of its transient parent, so ownership has to be carried over to
    // this link.
    EXPECT_EQ(ownedWidget->windowHandle()->transientParent(), WindowCore::Find(owner)->widget->windowHandle());
    QWindow* aloneWindow = WindowCore::Find(alone)->widget->windowHandle();
    // The unowned window may have no native window yet, which is accepted as well: then there is
    // no link either.
    EXPECT_TRUE(!aloneWindow || !aloneWindow->transientParent()) << "a window of its own has no owner to stay before";
}

TEST_F(WindowCoreTest, AWindowShownKeepsTheMinimumSizeItAnswers) {
    // The handler is set before the window is made, because the limit is asked for while
    // MakeWindow creates and shows it.
    handler = [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_GETMINMAXINFO)
            return false;
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{180, 120};
        result = 0;
        return true;
    };
    HWND limited = MakeWindow(0, 0, 300, 200);
    EXPECT_EQ(WindowCore::Find(limited)->widget->minimumSize(), QSize(180, 120));
    // Taken off before the second window is made, so its request goes unanswered and the limit of
    // the first cannot carry over.
    handler = nullptr;
    HWND free = MakeWindow(0, 0, 300, 200);
    EXPECT_EQ(WindowCore::Find(free)->widget->minimumSize(), QSize(0, 0)) << "no answer, no limit";
}
