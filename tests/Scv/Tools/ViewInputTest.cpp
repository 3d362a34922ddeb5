// The score view's input as tool messages: click, key and modifier records, the first button of a gesture, the
// temporary hand grabber and zoom, Space-click playback and the keys that no tool handles.

#include "ToolTestHost.h"

#include "Mensor/Util/CommandIds.h"
#include "Scv/Tools/ToolMessageRecords.h"

#include <gtest/gtest.h>

namespace {

// The last click, key and modifier records a procedure received.
TM_MOUSECLICK_DATA lastClick;
TM_KEYDOWN_DATA lastKey;
TM_MODKEY_DATA lastModifier;

// Keeps the records; the tool takes the right button only when rightButtonTaken.
bool rightButtonTaken = false;
// The tool takes key-downs only when keysTaken.
bool keysTaken = true;
// Stands in for a tool's message procedure. The parameter is just a pointer to the sender's
// record, so the record is copied here for the tests to read after Send has returned. The result
// tells the view whether the tool took the message.
bool KeepRecords(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::OnMouseDown:
    case ToolMessage::OnRightMouseDown:
    case ToolMessage::OnContextMenu:
        lastClick = *reinterpret_cast<TM_MOUSECLICK_DATA*>(param);
        break;
    case ToolMessage::OnKeyDown:
    // Key-down and key-up share lastKey; a test that must tell them apart looks at the message in
    // received.
    case ToolMessage::OnKeyUp:
        lastKey = *reinterpret_cast<TM_KEYDOWN_DATA*>(param);
        break;
    case ToolMessage::OnModifierKey:
        lastModifier = *reinterpret_cast<TM_MODKEY_DATA*>(param);
        break;
    default:
        break;
    }
    if (message == ToolMessage::OnKeyDown)
        return keysTaken;
    // Messages other than a key-down and a right press are answered as taken.
    return message != ToolMessage::OnRightMouseDown || rightButtonTaken;
}

} // namespace

class ViewInputTest : public ToolWindowTest {
protected:
    // Three tools are recorded: the text tool as the current one, 33060 as the hand grabber and
    // 33061 as the zoom tool. The two switches are globals that outlive a test, so they are set
    // again here.
    void SetUp() override {
        ToolWindowTest::SetUp();
        Record<kCmdTextTool>();
        Record<33060>();
        Record<33061>();
        rightButtonTaken = false;
        keysTaken = true;
        onMessage = [](int, int message, ToolParam param) { answer = KeepRecords(message, param); };
        ASSERT_TRUE(SelectToolByID(kCmdTextTool));
        // Selecting the tool sends messages of its own; they are dropped so that received starts
        // with the test's input.
        received.clear();
    }
};

TEST_F(ViewInputTest, AClickReachesTheCurrentToolAsARecord) {
    WindowCore::SetKeyDown(VK_SHIFT, true);
    // Pressing and releasing Caps Lock leaves it toggled on with the key up, and the record must
    // report the toggle.
    WindowCore::SetKeyDown(VK_CAPITAL, true);
    WindowCore::SetKeyDown(VK_CAPITAL, false);
    // A negative coordinate, as in a drag beyond the view's edge: -5 travels as the word 0xFFFB
    // and must come out signed.
    EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_SHIFT, MAKELPARAM(120, static_cast<WORD>(-5))), 0);
    // The parameter is compared with itself because the record's address cannot be known
    // beforehand; the tool and the message are what is checked.
    EXPECT_EQ(received.back(), (ReceivedMessage{kCmdTextTool, ToolMessage::OnMouseDown, received.back().param}));
    EXPECT_EQ(lastClick.window, host->view);
    EXPECT_TRUE(lastClick.doubleClick);
    EXPECT_EQ(lastClick.x, 120);
    EXPECT_EQ(lastClick.y, -5);
    EXPECT_TRUE(lastClick.shift);
    EXPECT_FALSE(lastClick.ctrl);
    EXPECT_TRUE(lastClick.capsLock);
    // Shift is still down here, but a modifier does not count as the held key.
    EXPECT_EQ(lastClick.heldKey, 0);
}

TEST_F(ViewInputTest, TheKeyHeldWhileClicking) {
    struct Case {
        int key;
        int32_t held;
    };
    // A numeric keypad digit arrives as its character, so 0x67 gives '7'. The minus key has
    // virtual code 0xBD and arrives marked, 0x10000 + 0xBD = 0x100BD. Letters and digits arrive as
    // themselves.
    for (const Case& c : {Case{0x67, '7'}, Case{VK_OEM_MINUS, 0x100BD}, Case{'Q', 'Q'}, Case{'3', '3'}}) {
        WindowCore::SetKeyDown(c.key, true);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
        // Released before the next case, so that one key at a time is down.
        WindowCore::SetKeyDown(c.key, false);
        EXPECT_EQ(lastClick.heldKey, c.held) << c.key;
    }
}

TEST_F(ViewInputTest, TheLeftButtonIsIgnoredWhileARightButtonGestureRuns) {
    // The text tool declines the press, which starts the hand grabber; until the right button
    // comes up, a left press reaches no tool.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    ASSERT_EQ(GetTemporaryToolID(), 33060);
    received.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(12, 10));
    EXPECT_TRUE(received.empty());
}

TEST_F(ViewInputTest, ARightClickRunsTheHandGrabberUntilTheButtonComesUp) {
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(GetCurrentToolID(), 33060);
    EXPECT_EQ(GetToolBeforeTemporary(), kCmdTextTool);
    EXPECT_EQ(Send(WM_RBUTTONUP, 0, MAKELPARAM(30, 40)), 0);
    EXPECT_EQ(GetCurrentToolID(), kCmdTextTool);
    EXPECT_EQ(GetTemporaryToolID(), 0);
    // The current tool is asked first. As it declines, it is suspended and deactivated, and the
    // hand grabber is activated and given the same record as an ordinary press. The button's
    // release runs the switch backwards, ending with OnResume.
    const std::vector<ReceivedMessage> expected = {{kCmdTextTool, ToolMessage::OnRightMouseDown, received[0].param},
                                                   {kCmdTextTool, ToolMessage::OnSuspend, 0},
                                                   {kCmdTextTool, ToolMessage::Deactivate, 0},
                                                   {33060, ToolMessage::Activate, 0},
                                                   {33060, ToolMessage::OnMouseDown, received[0].param},
                                                   {33060, ToolMessage::Deactivate, 0},
                                                   {kCmdTextTool, ToolMessage::Activate, 0},
                                                   {kCmdTextTool, ToolMessage::OnResume, 0}};
    EXPECT_EQ(received, expected);
    EXPECT_FALSE(host->manager.IsTemporarySwitch());
    // Neither button message goes to the default procedure, which would turn the release into a
    // WM_CONTEXTMENU.
    EXPECT_TRUE(defaults.empty());
}

TEST_F(ViewInputTest, ARightClickTheToolTakesShowsNoHandGrabber) {
    rightButtonTaken = true;
    Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(GetTemporaryToolID(), 0);
    EXPECT_EQ(Messages(), (std::vector<int>{ToolMessage::OnRightMouseDown}));
    // A press the tool takes is still passed on, and so is the release: Windows makes the context
    // menu message from that release.
    EXPECT_EQ(defaults, (std::vector<UINT>{WM_RBUTTONDOWN}));
    Send(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(defaults, (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
}

TEST_F(ViewInputTest, ShiftRightAndMiddleClicksStartTheZoomTool) {
    Send(WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(1, 1));
    EXPECT_EQ(GetTemporaryToolID(), 33061);
    // The release ends the first gesture, so the middle button starts from the text tool again.
    Send(WM_RBUTTONUP, MK_SHIFT, MAKELPARAM(1, 1));
    Send(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(1, 1));
    EXPECT_EQ(GetCurrentToolID(), 33061);
    Send(WM_MBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(GetCurrentToolID(), kCmdTextTool);
}

TEST_F(ViewInputTest, SpaceClickPlaysAndNeverReachesTheTool) {
    WindowCore::SetKeyDown(VK_SPACE, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(50, 60));
    EXPECT_EQ(host->log.back(), "play 50,60 staff");
    // The current tool is not given the click; it just sees itself deactivated and activated
    // again, the first with the temporary mode as parameter.
    EXPECT_EQ(Messages(), (std::vector<int>{ToolMessage::Deactivate, ToolMessage::Activate}));
    EXPECT_EQ(received[0].param, ToolMode::Temporary);
    // With Ctrl it is an ordinary click.
    received.clear();
    // Space is still down from above, so Ctrl alone makes the difference.
    WindowCore::SetKeyDown(VK_CONTROL, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(50, 60));
    EXPECT_EQ(Messages(), (std::vector<int>{ToolMessage::OnMouseDown}));
    EXPECT_TRUE(lastClick.ctrl);
}

TEST_F(ViewInputTest, KeyAndCharacterCodes) {
    Send(WM_KEYDOWN, 'A', 0);
    // A key-down carries the mark 0x10000, so 'A' gives 0x10000 + 0x41 = 0x10041. A character
    // comes unmarked: without the mark, 0x61 could be 'a' or the virtual code of keypad 1.
    EXPECT_EQ(lastKey.key, 0x10041);
    Send(WM_CHAR, 'a', 0);
    EXPECT_EQ(lastKey.key, 0x61);
    Send(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(received.back().message, ToolMessage::OnKeyUp);
    EXPECT_EQ(lastKey.key, kEscapeKeyCode);
    // Modifier keys travel in a record of their own and leave lastKey alone.
    Send(WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_EQ(lastModifier.which, kModifierShift);
    EXPECT_TRUE(lastModifier.down);
    Send(WM_KEYUP, VK_CONTROL, 0);
    EXPECT_EQ(lastModifier.which, kModifierCtrl);
    EXPECT_FALSE(lastModifier.down);
}

TEST_F(ViewInputTest, KeysNoToolHandles) {
    keysTaken = false;
    struct Case {
        WPARAM key;
        bool ctrl;
        std::vector<UINT> commands;
        bool toDefault;
    };
    // With Ctrl, five keys become frame commands. The plus key without Ctrl gives no command and
    // stops at the view, while a key without a meaning here goes to the default procedure.
    const Case cases[] = {{VK_OEM_PLUS, true, {10716}, false},
                          {VK_OEM_MINUS, true, {10717}, false},
                          {'0', true, {10624}, false},
                          {'4', true, {12106}, false},
                          {'5', true, {53180}, false},
                          {VK_OEM_PLUS, false, {}, false},
                          {'6', true, {}, true},
                          {'0', false, {}, true}};
    for (const Case& c : cases) {
        commands.clear();
        defaults.clear();
        // Sets Ctrl up as well as down, so no case inherits it from the one before.
        WindowCore::SetKeyDown(VK_CONTROL, c.ctrl);
        Send(WM_KEYDOWN, c.key, 0);
        EXPECT_EQ(commands, c.commands) << c.key << " " << c.ctrl;
        EXPECT_EQ(!defaults.empty(), c.toDefault) << c.key << " " << c.ctrl;
    }
    // A key the tool handles goes nowhere else.
    keysTaken = true;
    commands.clear();
    Send(WM_KEYDOWN, VK_OEM_PLUS, 0);
    EXPECT_TRUE(commands.empty());
}

TEST_F(ViewInputTest, HomeAndEndScroll) {
    keysTaken = false;
    struct Case {
        int viewMode;
        int modifier;
        WPARAM key;
        const char* action;
    };
    // The view mode decides too: End alone goes to the next page in mode 0 and to the end of the
    // document in mode 1. A modifier of 0 means none.
    const Case cases[] = {{0, 0, VK_HOME, "previous page"},
                          {0, 0, VK_END, "next page"},
                          {0, VK_SHIFT, VK_END, "end of page"},
                          {0, VK_MENU, VK_HOME, "screen up"},
                          {0, VK_CONTROL, VK_HOME, "start of document"},
                          {1, 0, VK_END, "end of document"}};
    for (const Case& c : cases) {
        host->viewMode = c.viewMode;
        if (c.modifier)
            WindowCore::SetKeyDown(c.modifier, true);
        Send(WM_KEYDOWN, c.key, 0);
        if (c.modifier)
            WindowCore::SetKeyDown(c.modifier, false);
        EXPECT_EQ(host->log.back(), c.action) << c.action;
    }
}

TEST_F(ViewInputTest, AContextMenuFromTheKeyboardIsMarked) {
    // Both coordinates 0xFFFF, read as (-1, -1), are how Windows marks a context menu asked for
    // from the keyboard.
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(host->view), MAKELPARAM(0xFFFF, 0xFFFF));
    EXPECT_EQ(received.back().message, ToolMessage::OnContextMenu);
    EXPECT_TRUE(lastClick.keyboardMenu);
    POINT screen{40, 50};
    // WM_CONTEXTMENU carries screen coordinates and the tool's record holds the view's, so the
    // point must come back as (40, 50).
    ClientToScreen(host->view, &screen);
    Send(WM_CONTEXTMENU, 0, MAKELPARAM(screen.x, screen.y));
    EXPECT_FALSE(lastClick.keyboardMenu);
    EXPECT_EQ(lastClick.x, 40);
    EXPECT_EQ(lastClick.y, 50);

    // The menu key and Shift+F10 ask for it from the keyboard; F10 alone is a key for the tool.
    struct Case {
        WPARAM key;
        bool shift;
        bool menu;
    } cases[] = {{VK_APPS, false, true}, {VK_F10, true, true}, {VK_F10, false, false}};
    for (const Case& c : cases) {
        received.clear();
        WindowCore::SetKeyDown(VK_SHIFT, c.shift);
        Send(WM_KEYDOWN, c.key, 0);
        WindowCore::SetKeyDown(VK_SHIFT, false);
        ASSERT_FALSE(received.empty()) << c.key;
        EXPECT_EQ(received.back().message, c.menu ? ToolMessage::OnContextMenu : ToolMessage::OnKeyDown) << c.key;
        // A plain key-down does not touch lastClick, so the mark is checked for the menu cases
        // alone.
        if (c.menu) {
            EXPECT_TRUE(lastClick.keyboardMenu) << c.key;
        }
    }
}

TEST_F(ViewInputTest, TheSpaceCursorShowsWhileSpaceIsHeld) {
    // The cursor handles are bare numbers to compare: 7 is the cursor before Space, which the
    // release must bring back.
    host->cursor = reinterpret_cast<HCURSOR>(7);
    WindowCore::SetKeyDown(VK_SPACE, true);
    Send(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(16));
    WindowCore::SetKeyDown(VK_SPACE, false);
    Send(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(7));
    EnableSpaceCursor(false);
    WindowCore::SetKeyDown(VK_SPACE, true);
    Send(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(host->cursor, reinterpret_cast<HCURSOR>(7));
}
