// Keys and clicks handed to Qt as the window system hands them: they take Qt's own paths (the menu bar's mnemonics
// and popup menus) and arrive as the queued messages of mouse and keys.

#include "WindowTestSupport.h"

#include "Platform/Mfc/Menus.h"

#include <gtest/gtest.h>

// These tests put keys and mouse buttons in at the window system's end through SendSystemKey and
// SendSystemMouse, then call Pump to let Qt and the message queue work. What the window procedures
// got is read back with Of, by message number. Because input is queued, nothing may be expected
// before Pump has run. Keys go to whichever window has the keyboard, so the key tests set the
// focus first, while a mouse call names its window and a client point. The mouse hook test shares
// its record and hook handles with its hook procedures through variables at file scope.
class SystemInputTest : public WindowTest {};

// Alt+F opens the popup, then a plain O picks the item whose mnemonic it is. The command must
// arrive once, at the window that owns the bar, with id 102 and not the 101 of the first item.
TEST_F(SystemInputTest, AltAndAMnemonicOpenTheMenuBarsMenuAndItsItemsLetterChoosesTheCommand) {
    HWND w = MakeWindow(10, 10, 300, 200);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 101, u"&New");
    // The text after the tab is the shortcut shown beside the item; the mnemonic is the letter
    // after the ampersand.
    AppendMenuW(file, MF_STRING, 102, u"&Open...\tCtrl+O");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    ASSERT_TRUE(SetMenu(w, bar));
    SetFocus(w);
    Pump();
    ASSERT_TRUE(WindowCore::SendSystemKey('F', true, WindowCore::kSystemInputAlt, u'f'));
    WindowCore::SendSystemKey('F', false, WindowCore::kSystemInputAlt, u'f');
    Pump();
    EXPECT_TRUE(Of(WM_SYSKEYDOWN).empty()) << "the menu bar took Alt+F";
    // No Alt this time: with the popup open, a bare letter is enough to choose from it.
    ASSERT_TRUE(WindowCore::SendSystemKey('O', true, 0, u'o'));
    WindowCore::SendSystemKey('O', false, 0, u'o');
    Pump();
    const std::vector<Received> commands = Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].window, w);
    EXPECT_EQ(LOWORD(commands[0].wParam), 102);
}

// A palette shown without activation (the mixer beside a score) leaves the keyboard with the window that had it: its
// menu bar still takes Alt and a mnemonic.
TEST_F(SystemInputTest, AWindowShownWithoutActivationLeavesTheKeyboardWithTheActiveWindow) {
    HWND w = MakeWindow(10, 10, 300, 200);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 101, u"&New");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    ASSERT_TRUE(SetMenu(w, bar));
    SetFocus(w);
    Pump();
    for (const int show : {SW_SHOWNA, SW_SHOWNOACTIVATE}) {
        // Each round starts with an empty record, so the count of one command below holds for this
        // show command alone.
        received.clear();
        // Made without WS_VISIBLE, so the ShowWindow below is what brings it up. It uses the
        // recording class too, so a command sent to the palette by mistake would show in the
        // window check.
        HWND palette = CreateWindowExW(0, u"ScvTestRecorder", u"palette", WS_POPUP, 320, 10, 100, 100, w, nullptr,
                                       nullptr, nullptr);
        ShowWindow(palette, show);
        Pump();
        ASSERT_TRUE(WindowCore::SendSystemKey('F', true, WindowCore::kSystemInputAlt, u'f'));
        WindowCore::SendSystemKey('F', false, WindowCore::kSystemInputAlt, u'f');
        Pump();
        ASSERT_TRUE(WindowCore::SendSystemKey('N', true, 0, u'n'));
        WindowCore::SendSystemKey('N', false, 0, u'n');
        Pump();
        const std::vector<Received> commands = Of(WM_COMMAND);
        ASSERT_EQ(commands.size(), 1u) << "show command " << show;
        EXPECT_EQ(commands[0].window, w);
        EXPECT_EQ(LOWORD(commands[0].wParam), 101);
        // The palette goes before the next round, which then starts with the score window alone
        // again.
        DestroyWindow(palette);
        Pump();
    }
}

TEST_F(SystemInputTest, AKeyWithoutAShortcutReachesTheFocusAsKeyDownAndItsCharacter) {
    HWND w = MakeWindow(10, 10, 300, 200);
    SetFocus(w);
    Pump();
    // Delete is given without a character, so it must make a key down and a key up but no WM_CHAR.
    ASSERT_TRUE(WindowCore::SendSystemKey(VK_DELETE, true, 0, 0));
    WindowCore::SendSystemKey(VK_DELETE, false, 0, 0);
    // A key with code 0 stands for one known only by its character. It still makes a key down, and
    // its slash becomes the single WM_CHAR. It is not released, so only the key up of Delete is
    // counted below.
    ASSERT_TRUE(WindowCore::SendSystemKey(0, true, MK_SHIFT, u'/'));
    Pump();
    const std::vector<Received> downs = Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_DELETE));
    ASSERT_EQ(Of(WM_KEYUP).size(), 1u);
    const std::vector<Received> chars = Of(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u) << "Delete types nothing";
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(u'/'));
}

TEST_F(SystemInputTest, AClickArrivesAtTheClientPointOfTheWindowUnderIt) {
    HWND parent = MakeWindow(40, 30, 300, 200);
    HWND child = MakeWindow(50, 60, 100, 80, parent, 7);
    Pump();
    // The point is relative to the child, so (12, 34) must come back unchanged although the child
    // stands at (50, 60) in a parent that is itself at (40, 30).
    ASSERT_TRUE(WindowCore::SendSystemMouse(child, WM_LBUTTONDOWN, POINT{12, 34}, MK_SHIFT));
    ASSERT_TRUE(WindowCore::SendSystemMouse(child, WM_LBUTTONUP, POINT{12, 34}, 0));
    Pump();
    const std::vector<Received> downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].window, child);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 34);
    EXPECT_TRUE(downs[0].wParam & MK_SHIFT);
    ASSERT_EQ(Of(WM_LBUTTONUP).size(), 1u);
    // The call answers false for a button it does not handle, so a caller can tell this from a
    // press that was handed on.
    EXPECT_FALSE(WindowCore::SendSystemMouse(child, WM_MBUTTONDOWN, POINT{1, 1}, 0))
        << "only the left and right buttons";
}

TEST_F(SystemInputTest, ClicksInARowStayClicksAndAQuickSecondPressIsADoubleClick) {
    HWND window = MakeWindow(40, 30, 300, 200);
    Pump();
    // Two full clicks on the same point, sent as plain presses. The second must not be turned into
    // a double click merely because it follows quickly.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP})
        ASSERT_TRUE(WindowCore::SendSystemMouse(window, message, POINT{20, 20}, 0));
    Pump();
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 2u) << "two clicks on one point";
    EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty());
    // The double click takes the place of a press, so the count of WM_LBUTTONDOWN stays at two
    // afterwards.
    for (UINT message : {WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        ASSERT_TRUE(WindowCore::SendSystemMouse(window, message, POINT{20, 20}, 0));
    Pump();
    EXPECT_EQ(Of(WM_LBUTTONDBLCLK).size(), 1u) << "the press at once after the last click";
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 2u);
}

namespace {
struct MouseHookSeen {
    UINT message;
    POINT screen;
};
// The hook procedures are plain function pointers and cannot capture, so their record and the
// handles have to live outside the test.
std::vector<MouseHookSeen> mouseHookSeen;
HHOOK olderMouseHook = nullptr, newerMouseHook = nullptr;
} // namespace

// Installs two hooks, sends a left click and a right press through them, then removes both and
// sends the right press again to show that the hook alone had held it back.
TEST_F(SystemInputTest, AMouseHookSeesEachPressAtItsScreenPointAndAnswersWhetherItIsQueued) {
    HWND window = MakeWindow(40, 30, 300, 200);
    Pump();
    mouseHookSeen.clear();
    // The older hook records the buttons; the newer one takes the right button's presses and passes on the rest.
    olderMouseHook = SetWindowsHookExW(
        WH_MOUSE_LL,
        [](int code, WPARAM message, LPARAM event) -> LRESULT {
            // Moves are left out, so the length of the record counts button messages only.
            if (code == HC_ACTION && message != WM_MOUSEMOVE)
                mouseHookSeen.push_back({static_cast<UINT>(message), reinterpret_cast<MSLLHOOKSTRUCT*>(event)->pt});
            // Zero lets the message go on to the queue. The chain ends here, as this hook was
            // installed first and is called last.
            return 0;
        },
        nullptr, 0);
    // The hook installed last is called first, so it decides whether the older one hears of a
    // message at all.
    newerMouseHook = SetWindowsHookExW(
        WH_MOUSE_LL,
        [](int code, WPARAM message, LPARAM event) -> LRESULT {
            // For the right press it answers -1 without calling the next hook, which both stops
            // the chain and keeps the press from the queue.
            return message == WM_RBUTTONDOWN ? -1 : CallNextHookEx(newerMouseHook, code, message, event);
        },
        nullptr, 0);
    ASSERT_NE(olderMouseHook, nullptr);
    ASSERT_NE(newerMouseHook, nullptr);
    // The two kinds of hook form separate chains: with only mouse hooks installed, the message
    // filter finds nobody to ask and answers false.
    EXPECT_FALSE(CallMsgFilterW(nullptr, MSGF_DIALOGBOX)) << "a mouse hook is no message filter";

    ASSERT_TRUE(WindowCore::SendSystemMouse(window, WM_LBUTTONDOWN, POINT{12, 34}, 0));
    ASSERT_TRUE(WindowCore::SendSystemMouse(window, WM_LBUTTONUP, POINT{12, 34}, 0));
    // The call answers true even though a hook then swallows the press; its result does not tell
    // whether a message was queued.
    ASSERT_TRUE(WindowCore::SendSystemMouse(window, WM_RBUTTONDOWN, POINT{20, 20}, 0));
    Pump();
    ASSERT_EQ(mouseHookSeen.size(), 2u) << "the right press went no further than the newer hook";
    EXPECT_EQ(mouseHookSeen[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    POINT screen{12, 34};
    // The hook reports screen points, so the client point sent above is converted before the two
    // are compared.
    ClientToScreen(window, &screen);
    EXPECT_EQ(mouseHookSeen[0].screen.x, screen.x);
    EXPECT_EQ(mouseHookSeen[0].screen.y, screen.y);
    EXPECT_EQ(mouseHookSeen[1].message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_TRUE(Of(WM_RBUTTONDOWN).empty()) << "a hook's non-zero answer keeps the press from the queue";

    EXPECT_TRUE(UnhookWindowsHookEx(newerMouseHook));
    EXPECT_TRUE(UnhookWindowsHookEx(olderMouseHook));
    ASSERT_TRUE(WindowCore::SendSystemMouse(window, WM_RBUTTONDOWN, POINT{20, 20}, 0));
    Pump();
    EXPECT_EQ(Of(WM_RBUTTONDOWN).size(), 1u) << "without hooks the press is queued";
    // Still two entries: the last press was made after the hooks were removed, so it went
    // unrecorded.
    EXPECT_EQ(mouseHookSeen.size(), 2u);
}
