// The application's pre-processing of every message of the thread, and the services it gives the dialog layer.

#include "Scv/Playback/ScrubPlayback.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ViewInput.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Prefs/ShortcutTables.h"
#include "Scv/Win/Shell/ScorvoApp.h"
#include "Scv/Win/Shell/ScorvoView.h"
#include "Scv/Win/Shell/WindowAccessors.h"

namespace {

// The program-wide list of the shortcut table.
constexpr int kScoreWindowShortcuts = 0;

// A modifier pressed alone is not offered as a shortcut; its state counts through the ctrl and
// shift fields of the next key's record.
bool IsModifier(WPARAM key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

} // namespace

// The current tool has first claim on the key; the shortcut table is asked only when the tool
// declines. The command is posted, not sent, so it runs after this key message has been dealt
// with. A key found in the table counts as consumed even without a main window.
bool SVScorvoApp::OfferScoreViewKey(const MSG& msg) {
    TM_KEYDOWN_DATA record = MakeKeyRecord(msg.hwnd, kVirtualKeyMark | static_cast<int32_t>(msg.wParam));
    if (SendToCurrentTool(&ScorvoTool::OnAppKeyDown, &record))
        return true;
    SVCommandShortcut shortcut = SVCommandShortcut::FromKeyDown(record.key, record.ctrl, record.shift);
    if (!CurrentShortcutTable().FindCommandForKey(shortcut, kScoreWindowShortcuts))
        return false;
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, static_cast<WPARAM>(shortcut.command), 0);
    return true;
}

BOOL SVScorvoApp::PreTranslateMessage(MSG* msg) {
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    // The flag lives for one message: it is read, then cleared, before anything else. A consumed
    // key-down sets it, and if the very next message is the character made from that key, it is
    // swallowed here so the key does not act twice.
    const bool swallowed = keyConsumed_ && character;
    keyConsumed_ = false;
    if (swallowed)
        return TRUE;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && !IsModifier(msg->wParam) && msg->hwnd &&
        msg->hwnd == GetCurrentWindowItem(kScorePaneItem))
        // The key-down itself still goes on to its dispatch.
        keyConsumed_ = OfferScoreViewKey(*msg);
    // FALSE lets the key-down be dispatched, while the tool, the modeless dialogs and the base
    // class are passed over.
    if (keyConsumed_)
        return FALSE;
    if (m_pMainWnd && SendToCurrentTool(&ScorvoTool::PreTranslateMessage, msg))
        return TRUE;
    // Scrub playback follows the pointer over the score view.
    if (CScorvoView* view = GetActiveScoreView()) {
        // The pointer's present position is used, not the one stored in the message, since
        // messages of other kinds also get here.
        POINT at{};
        GetCursorPos(&at);
        ScreenToClient(view->m_hWnd, &at);
        ScrubAtPoint(at);
    }
    if (IsModelessDialogMessage(msg))
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

// The callbacks capture nothing and look up the application, view, frame and tool at each call, so
// they hold no window that may since have closed.
void SVScorvoApp::InstallDialogLayerServices() {
    DialogLayerServices& services = GetDialogLayerServices();
    services.openHelpTopic = [](int topic) {
        if (SVScorvoApp* app = GetScorvoApp())
            app->OpenHelpTopic(topic);
    };
    services.toolPreTranslate = [](MSG* msg) { return SendToCurrentTool(&ScorvoTool::PreTranslateMessage, msg); };
    services.activeScoreView = []() -> HWND {
        CScorvoView* view = GetActiveScoreView();
        return view ? view->m_hWnd : nullptr;
    };
    services.activeDocumentFrame = []() -> HWND {
        CFrameWnd* frame = GetActiveChildFrame();
        return frame ? frame->m_hWnd : nullptr;
    };
    // Without a document window the tool is left alone and the answer is false. A pause is ended
    // by a second call with false.
    services.pauseCurrentTool = [](bool pause) {
        if (!GetCurrentDocumentWindow())
            return false;
        if (pause)
            GetCurrentTool().DeactivateTool(ToolMode::Temporary);
        else
            GetCurrentTool().ActivateTool(ToolMode::Temporary);
        return true;
    };
}
