/*
 * Turns the score view's window messages into records for the current tool and does some of the
 * work that the tool leaves. DispatchViewInput picks a handler, which notes the modifier keys of
 * the moment and sends the record through SendToCurrentTool. Mouse presses pass FirstButtonRule,
 * so that overlapping buttons count as one gesture. The right and middle buttons can bring in a
 * temporary tool, which stays until EndTemporaryTool selects the former one again. The shared
 * input state remembers that exchange, the first button and the cursor replaced while Space is
 * held.
 */
#include "Scv/Tools/ViewInput.h"

#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"

namespace {

constexpr int32_t kMinusKeyCode = kVirtualKeyMark | VK_OEM_MINUS;
// The program's cursor while Space is held over the score view.
constexpr UINT kSpaceCursorId = 16;

// The point of a context menu asked for from the keyboard.
constexpr int kKeyboardMenuPoint = 0xFFFF;

// A temporaryToolId of 0 means that no temporary tool runs; toolBeforeTemporary keeps its old
// value after one ends. A non-null rememberedCursor means that the Space cursor is showing.
// firstButton holds the button-down message of the gesture's first button, or 0.
struct InputState {
    UINT firstButton = 0;
    int temporaryToolId = 0;
    int toolBeforeTemporary = 0;
    bool spaceCursorEnabled = true;
    HCURSOR rememberedCursor = nullptr;
};
InputState input;

const GlobalReset inputReset([] { input = InputState{}; });

// The high bit means held. GetKeyState answers for the moment of the last message taken from the
// queue, so the modifiers match the message being handled.
bool KeyHeld(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x8000) != 0;
}

bool KeyToggled(int virtualKey) {
    return (GetKeyState(virtualKey) & 0x0001) != 0;
}

TM_MOUSECLICK_DATA ClickRecord(HWND window, bool doubleClick, int x, int y) {
    TM_MOUSECLICK_DATA record;
    record.window = window;
    record.doubleClick = doubleClick;
    record.x = x;
    record.y = y;
    record.heldKey = GetHeldKeyForClick();
    record.ctrl = QueryKeyState(KeyStateKind::Ctrl);
    record.shift = QueryKeyState(KeyStateKind::Shift);
    record.capsLock = QueryKeyState(KeyStateKind::CapsLock);
    // Clicks refresh the cursor as well as keys, so a Space release that the view never received
    // is made good at the next click.
    UpdateSpaceScrollCursor(window);
    return record;
}

// A new gesture starts with the first button pressed; while several are held only the first button's handler
// goes on. The right and middle buttons end a temporary tool of an earlier gesture first.
bool FirstButtonRule(UINT ownButton, WPARAM buttons, bool endsTemporary) {
    // The mask already includes the button just pressed. With the left button held, a right press
    // counts 2, and firstButton is still WM_LBUTTONDOWN, so the right handler stops.
    const int held = ((buttons & MK_LBUTTON) != 0) + ((buttons & MK_RBUTTON) != 0) + ((buttons & MK_MBUTTON) != 0);
    if (held <= 1) {
        // Has to come before firstButton is set, because EndTemporaryTool clears it.
        if (endsTemporary)
            EndTemporaryTool();
        input.firstButton = ownButton;
        return true;
    }
    return input.firstButton == ownButton;
}

void SendCommandToMainWindow(UINT command) {
    if (ToolHost* host = GetToolHost())
        if (HWND main = host->MainWindow())
            SendMessageW(main, WM_COMMAND, command, 0);
}

// Home and End.
void ScrollForKey(bool end) {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    // The order ranks the modifiers: Ctrl beats Shift and Shift beats Alt. Outside view mode 0
    // they make no difference, and the keys go to the document's edge.
    if (host->CurrentViewMode() != 0 || QueryKeyState(KeyStateKind::Ctrl))
        host->ScrollToDocumentEdge(end, false);
    else if (QueryKeyState(KeyStateKind::Shift))
        host->ScrollToDocumentEdge(end, true);
    else if (QueryKeyState(KeyStateKind::Alt))
        host->ScrollOneScreen(!end);
    else
        host->TurnPage(!end);
}

// A key the current tool did not handle; false when it falls to the default window procedure.
bool UnhandledKey(int virtualKey) {
    const bool ctrl = QueryKeyState(KeyStateKind::Ctrl);
    switch (virtualKey) {
    case VK_END:
    case VK_HOME:
        ScrollForKey(virtualKey == VK_END);
        return true;
    case '0':
    case '4':
    case '5':
    case VK_OEM_PLUS:
    case VK_OEM_MINUS:
        // Without Ctrl, plus and minus count as handled though nothing is done, while the digits
        // fall to the default window procedure.
        if (!ctrl)
            return virtualKey == VK_OEM_PLUS || virtualKey == VK_OEM_MINUS;
        SendCommandToMainWindow(virtualKey == '0'           ? kCmdViewZoomOther
                                : virtualKey == '4'         ? kCmdUtilitiesApplyMusicSpacing
                                : virtualKey == '5'         ? kCmdRegionNoHandler53180
                                : virtualKey == VK_OEM_PLUS ? kCmdViewZoomIn
                                                            : kCmdViewZoomOut);
        return true;
    default:
        return false;
    }
}

bool IsModifierKey(WPARAM key) {
    return key == VK_SHIFT || key == VK_CONTROL;
}

// Any key but Shift is recorded as Ctrl, so callers must check IsModifierKey first.
TM_MODKEY_DATA ModifierRecord(HWND window, WPARAM key, bool down) {
    TM_MODKEY_DATA record;
    record.window = window;
    record.which = key == VK_SHIFT ? kModifierShift : kModifierCtrl;
    record.down = down;
    return record;
}

} // namespace

// The key is stored as given, and the caller adds kVirtualKeyMark to virtual keys. The mark keeps
// equal codes apart: 0x25 is both VK_LEFT and the character '%'.
TM_KEYDOWN_DATA MakeKeyRecord(HWND window, int32_t key) {
    TM_KEYDOWN_DATA record;
    record.window = window;
    record.key = key;
    record.ctrl = QueryKeyState(KeyStateKind::Ctrl);
    record.shift = QueryKeyState(KeyStateKind::Shift);
    record.capsLock = QueryKeyState(KeyStateKind::CapsLock);
    record.numLock = QueryKeyState(KeyStateKind::NumLock);
    record.alt = QueryKeyState(KeyStateKind::Alt);
    UpdateSpaceScrollCursor(window);
    return record;
}

bool QueryKeyState(KeyStateKind kind) {
    switch (kind) {
    case KeyStateKind::Shift:
        return KeyHeld(VK_SHIFT);
    case KeyStateKind::Ctrl:
        return KeyHeld(VK_CONTROL);
    case KeyStateKind::Space:
        return KeyHeld(VK_SPACE);
    case KeyStateKind::Alt:
        return KeyHeld(VK_MENU);
    case KeyStateKind::CapsLock:
        return KeyToggled(VK_CAPITAL);
    case KeyStateKind::Insert:
        return KeyToggled(VK_INSERT);
    case KeyStateKind::NumLock:
        return KeyToggled(VK_NUMLOCK);
    }
    return false;
}

bool IsKeyDown(int virtualKey) {
    return KeyHeld(virtualKey);
}

bool IsCharKeyDown(char16_t character) {
    // Virtual key codes of letters are the capitals' codes. Unfolded, 'a' (0x61) would ask for
    // VK_NUMPAD1.
    if (character >= u'a' && character <= u'z')
        character = static_cast<char16_t>(character - u'a' + u'A');
    if ((character >= u'0' && character <= u'9') || (character >= u'A' && character <= u'Z') || character == u' ')
        return KeyHeld(character);
    if (character == u'=' || character == u'+')
        return KeyHeld(VK_OEM_PLUS);
    if (character == u'-')
        return KeyHeld(VK_OEM_MINUS);
    return false;
}

// The first match wins, in the order digits, keypad, letters, minus: with 3 and A held the answer
// is '3'. Keypad digits are found only when Num Lock makes them VK_NUMPAD codes.
int32_t GetHeldKeyForClick() {
    for (int key = '0'; key <= '9'; ++key)
        if (KeyHeld(key))
            return key;
    for (int key = 0; key <= 9; ++key)
        if (KeyHeld(VK_NUMPAD0 + key))
            return '0' + key;
    for (int key = 'A'; key <= 'Z'; ++key)
        if (KeyHeld(key))
            return key;
    return KeyHeld(VK_OEM_MINUS) ? kMinusKeyCode : 0;
}

// True means the message is finished, with a result of 0 in every case. The coordinates are
// unpacked before the message is known and mean something only for mouse and context menu
// messages.
bool DispatchViewInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_CONTEXTMENU:
        OnViewContextMenu(x, y, window);
        return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Shift and Ctrl go out as modifier records and do not reach OnKeyDown; held keys repeat,
        // so a down record can come more than once.
        if (IsModifierKey(wParam)) {
            TM_MODKEY_DATA record = ModifierRecord(window, wParam, true);
            return ScorvoTool::ModifierKey(&record);
        }
        // The menu key and Shift+F10 ask for the context menu from the keyboard, as the system's default does.
        if (wParam == VK_APPS || (wParam == VK_F10 && KeyHeld(VK_SHIFT))) {
            OnViewContextMenu(kKeyboardMenuPoint, kKeyboardMenuPoint, window);
            return true;
        }
        TM_KEYDOWN_DATA record = MakeKeyRecord(window, kVirtualKeyMark | static_cast<int32_t>(wParam));
        // UnhandledKey runs only if the tool declines the key. If both decline, the default window
        // procedure gets it, which keeps the system's Alt keys working.
        return SendToCurrentTool(&ScorvoTool::OnKeyDown, &record) || UnhandledKey(static_cast<int>(wParam));
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        if (IsModifierKey(wParam)) {
            TM_MODKEY_DATA record = ModifierRecord(window, wParam, false);
            return ScorvoTool::ModifierKey(&record);
        }
        TM_KEYDOWN_DATA record = MakeKeyRecord(window, kVirtualKeyMark | static_cast<int32_t>(wParam));
        return ScorvoTool::KeyUp(&record);
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
        TM_KEYDOWN_DATA record = MakeKeyRecord(window, static_cast<int32_t>(wParam & 0xFFFF));
        // Characters arrive at the same OnKeyDown as virtual keys, but without the mark. The
        // tool's answer is not used: a character does not go on to the default window procedure.
        SendToCurrentTool(&ScorvoTool::OnKeyDown, &record);
        return true;
    }
    case WM_MOUSEMOVE:
        OnViewMouseMove(x, y);
        return true;
    case WM_TIMER: {
        // The view's timers are the current tool's (Simple Entry polls the MIDI input on one) while the view is
        // active; a view that lost activation drops the timer it still has.
        ToolHost* host = GetToolHost();
        if (host && host->ActiveScoreView() != window) {
            KillTimer(window, wParam);
            return true;
        }
        SendToCurrentTool(&ScorvoTool::OnTimer, static_cast<ToolParam>(wParam));
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        OnViewMouseDown(window, message == WM_LBUTTONDBLCLK, x, y, wParam);
        return true;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        // The answer is turned round: a click that the tool took itself goes on to the default
        // window procedure, while one given to a temporary tool or stopped by the first-button
        // rule ends here.
        return !OnViewRightMouseDown(window, message == WM_RBUTTONDBLCLK, x, y, wParam);
    case WM_RBUTTONUP:
        // Ending a temporary tool consumes the release. Otherwise the default window procedure
        // gets it and makes WM_CONTEXTMENU from it, so a right drag with the temporary tool does
        // not open a menu.
        return EndTemporaryTool();
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        OnViewMiddleMouseDown(window, message == WM_MBUTTONDBLCLK, x, y, wParam);
        return true;
    case WM_MBUTTONUP:
        EndTemporaryTool();
        return true;
    default:
        return false;
    }
}

void OnViewMouseDown(HWND window, bool doubleClick, int x, int y, WPARAM buttons) {
    GetGridsAndGuides().SetRulerMarks(false);
    // Space-click playback comes before the first-button rule and leaves the gesture state alone.
    // The tool is deactivated around the playback call and the same tool is activated again; both
    // calls must stay paired.
    if (QueryKeyState(KeyStateKind::Space) && !QueryKeyState(KeyStateKind::Ctrl)) {
        ScorvoTool& tool = GetCurrentTool();
        tool.DeactivateTool(ToolMode::Temporary);
        if (ToolHost* host = GetToolHost())
            host->PlayFromPoint(window, POINT{x, y}, (buttons & MK_SHIFT) != 0);
        tool.ActivateTool(ToolMode::Temporary);
        return;
    }
    if (!FirstButtonRule(WM_LBUTTONDOWN, buttons, false))
        return;
    // A click on a guide is the guides'; elsewhere they drop their selection and the tool has the click.
    if (ClickGuideInView(window, POINT{x, y}, (buttons & MK_SHIFT) != 0, doubleClick))
        return;
    TM_MOUSECLICK_DATA record = ClickRecord(window, doubleClick, x, y);
    SendToCurrentTool(&ScorvoTool::OnMouseDown, &record);
}

bool OnViewRightMouseDown(HWND window, bool doubleClick, int x, int y, WPARAM buttons) {
    GetGridsAndGuides().SetRulerMarks(false);
    ClearGuideHighlight();
    if (!FirstButtonRule(WM_RBUTTONDOWN, buttons, true))
        return false;
    TM_MOUSECLICK_DATA record = ClickRecord(window, doubleClick, x, y);
    // The tool has first refusal. Only when it declines does the hand grabber, or with Shift the
    // zoom tool, come in.
    if (SendToCurrentTool(&ScorvoTool::OnRightMouseDown, &record))
        return true;
    if (input.temporaryToolId == 0)
        BeginTemporaryTool((buttons & MK_SHIFT) ? kCmdZoomTool : kCmdHandGrabberTool);
    // The current tool may now be the temporary one; it gets the same record as an ordinary press,
    // so its drag starts with this click.
    SendToCurrentTool(&ScorvoTool::OnMouseDown, &record);
    return false;
}

void OnViewMiddleMouseDown(HWND window, bool doubleClick, int x, int y, WPARAM buttons) {
    GetGridsAndGuides().SetRulerMarks(false);
    ClearGuideHighlight();
    if (!FirstButtonRule(WM_MBUTTONDOWN, buttons, true))
        return;
    TM_MOUSECLICK_DATA record = ClickRecord(window, doubleClick, x, y);
    if (input.temporaryToolId == 0)
        BeginTemporaryTool(kCmdZoomTool);
    SendToCurrentTool(&ScorvoTool::OnMouseDown, &record);
}

void OnViewMouseMove(int x, int y) {
    POINT point{x, y};
    SendToCurrentTool(&ScorvoTool::OnMouseMove, &point);
}

void OnViewContextMenu(int screenX, int screenY, HWND window) {
    POINT point{screenX, screenY};
    // For a keyboard menu this converts the marker value, so the record's x and y are no real
    // place in the view and keyboardMenu has to be checked first.
    ScreenToClient(window, &point);
    TM_MOUSECLICK_DATA record = ClickRecord(window, false, point.x, point.y);
    // Tests the screen values, since the converted point no longer shows the marker. Masking makes
    // the -1 of a system WM_CONTEXTMENU and the 0xFFFF passed by the key handler equal.
    record.keyboardMenu = (screenX & 0xFFFF) == kKeyboardMenuPoint && (screenY & 0xFFFF) == kKeyboardMenuPoint;
    SendToCurrentTool(&ScorvoTool::OnContextMenu, &record);
}

void BeginTemporaryTool(int toolId) {
    // Temporary tools do not nest: a second one would overwrite toolBeforeTemporary with the
    // first, and the user's own tool would be lost.
    if (input.temporaryToolId != 0)
        return;
    ScorvoTool::Suspend();
    // Must be read before SelectToolByID changes the current tool.
    input.toolBeforeTemporary = GetCurrentToolID();
    input.temporaryToolId = toolId;
    SelectToolByID(toolId);
}

bool EndTemporaryTool() {
    if (input.temporaryToolId == 0)
        return false;
    input.firstButton = 0;
    SelectToolByID(input.toolBeforeTemporary);
    ScorvoTool::Resume();
    // Cleared last, so while the former tool is selected and resumed GetTemporaryToolID still
    // names the temporary one and BeginTemporaryTool does nothing.
    input.temporaryToolId = 0;
    return true;
}

int GetTemporaryToolID() {
    return input.temporaryToolId;
}

int GetToolBeforeTemporary() {
    return input.toolBeforeTemporary;
}

void UpdateSpaceScrollCursor(HWND view) {
    ToolHost* host = GetToolHost();
    if (!host)
        return;
    // The check for a remembered cursor keeps a repeating Space key from storing the Space cursor
    // over the one to be restored.
    if (QueryKeyState(KeyStateKind::Space) && input.spaceCursorEnabled && !input.rememberedCursor)
        input.rememberedCursor = host->SetViewCursor(view, host->LoadProgramCursor(kSpaceCursorId));
    else if (!QueryKeyState(KeyStateKind::Space) && input.rememberedCursor) {
        host->SetViewCursor(view, input.rememberedCursor);
        input.rememberedCursor = nullptr;
    }
}

// Turning it off only prevents a new showing. A Space cursor already up is still taken back when
// Space is released, since that branch does not look at this flag.
void EnableSpaceCursor(bool enable) {
    input.spaceCursorEnabled = enable;
}
