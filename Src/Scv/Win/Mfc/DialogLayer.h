#pragma once
// The layer that runs the program's plain dialogs: one shared dialog procedure for every dialog made from a
// template, a stack of dialog records through which it finds the caller's callback and data, modal and modeless
// creation, the end rule of the default callback, anchored items, message pumps for long operations, the
// message-filter hook (F1 help and dialog accelerators) and the display window class.

#include "Platform/Mfc/AfxWin.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

using DialogCallback = int (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// One anchored control: the distances of its edges to the same edges of its window, measured when the entry
// was made (kNoDistance when the control did not exist then).
class DlgItem {
public:
    virtual ~DlgItem() = default;
    int32_t id = 0;
    uint16_t anchors = 0; // kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};
inline constexpr uint16_t kAnchorLeft = 1;
inline constexpr uint16_t kAnchorTop = 2;
inline constexpr uint16_t kAnchorRight = 4;
inline constexpr uint16_t kAnchorBottom = 8;
inline constexpr int16_t kNoDistance = -32768;
using DlgItemMap = std::map<int, DlgItem>;

// Adds the low four flag bits to a control's entry, making the entry (with its distances) when there is none.
void AddAnchor(DlgItemMap& map, int controlId, uint16_t flags, HWND window);
// Moves the anchored controls after the window changed size and invalidates what they left and reached.
void ApplyAnchors(DlgItemMap& map, HWND window);

struct DialogRecord {
    DialogRecord* next = nullptr;
    HWND window = nullptr;
    DialogCallback callback = nullptr;
    void* userData = nullptr;
    int32_t templateId = 0;
    int modeless = 0;
    std::unique_ptr<DlgItemMap> items;
};

// The commands of the dialog layer's conventions.
inline constexpr int kHelpCommand = 32000;
inline constexpr int kChainOKCommand = 32020;
inline constexpr int kChainCancelCommand = 32021;
// The message that asks for help: to a dialog, help at its template id; to the main window, context help.
inline constexpr UINT kHelpRequestMessage = 32000;
// The framework's idle prompt, restored on the status bar after a modal dialog.
inline constexpr WPARAM kIdlePromptId = 0xE001;
// Dialogs that keep the position of their template.
inline constexpr int kUncentredTemplates[] = {23100, 270, 6103, 57106};
// The owner windows a modal dialog disables: the main window and the instrument-list window.
inline constexpr unsigned kOwnerMainWindow = 1;
inline constexpr unsigned kOwnerInstrumentList = 16;
inline constexpr unsigned kOwnerWindows = kOwnerMainWindow | kOwnerInstrumentList;

// Modal depth: the modal dialogs now running, common dialogs included.
extern int16_t ModalDepth;
// The help id of the active property page (0 when none) and a help id that code sets around an operation.
extern uint32_t LastActivePageId;
extern int HelpOverrideId;
// Set while the toolbar customisation runs: F1 is swallowed.
extern bool ToolbarCustomizing;
// Set when help was asked for from a dialog (the main frame reads and clears it).
extern bool HelpFromDialog;

int RunModalDialog(WORD templateId, DialogCallback callback, HWND parent, void* userData, HINSTANCE module);
bool RunModalDialogBool(WORD templateId, DialogCallback callback, HWND parent, void* userData, HINSTANCE module);
HWND CreateModelessDialog(HWND parent, WORD templateId, DialogCallback callback, void* userData, HINSTANCE module);
void EndDialogBool(HWND dialog, int value);
void EndDialogWithResult(HWND dialog, int value);
void CloseModelessWindow(HWND window);
int DefaultDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// User data: an int that receives the id of each command.
int CommandCatcherCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
void* FindDialogUserData(HWND window);
bool IsModelessDialogMessage(MSG* msg);
int PumpPendingMessages();
bool PumpUntilLeftClick();
bool OfferMessageToCurrentTool(MSG* msg);
// A dialog with a smaller and a larger size: buttons 32003 and 32004 toggle between them (32004 stands for the larger
// size and shows only while the dialog is small), and the top-left corners of markers 32001 and 32002 are the
// bottom-right corners of the small and the large client area. Controls that end outside the shown area are
// disabled; those inside it are enabled again when the dialog grows. With moveFocus the focus leaves a control that
// was disabled, and the pressed button's focus goes to the one shown in its place. True when the dialog is shown large.
namespace ExpandedDialog {
inline constexpr int kSmallMarker = 32001, kLargeMarker = 32002, kShrinkButton = 32003, kExpandButton = 32004;
} // namespace ExpandedDialog
bool ToggleDialogExpansion(HWND dialog, int command, bool moveFocus);
// The dialog made its large (expanded) or small size, the controls outside it disabled and those inside enabled.
void SetDialogExpanded(HWND dialog, bool expanded, bool moveFocus = true);
void SetDlgItemAnchor(HWND dialog, int controlId, uint16_t bits);
void LimitDlgItemText(HWND dialog, int controlId, int maxCharacters);
HWND ReplaceDlgItemWithDispWindow(HWND* dialog, int controlId, DialogCallback callback, void* userData);
void* GetDispWindowUserData(HWND window);
void SetDispWindowUserData(HWND window, void* userData);
unsigned DisableOwnerWindows(HWND spare, unsigned set);
void RestoreOwnerWindows(unsigned set);
HWND GetTopLevelAncestor(HWND window);
// Centres a dialog over its top-level owner, on an 8-unit column, never above the screen.
void CentreOverAncestor(HWND dialog);
void InstallMessageFilterHook();
void RemoveMessageFilterHook();
void EnterModalState();
void LeaveModalState();
intptr_t SharedDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT MessageFilterHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT DispWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers the display window class (string 2007); the application does it at start-up.
bool RegisterDispWindowClass(HINSTANCE instance);
void UnregisterDispWindowClass(HINSTANCE instance);
// The extra words of a display window: its callback and its user data (8 bytes each here).
inline constexpr int kDispCallbackWord = 0;
inline constexpr int kDispUserDataWord = 8;

// The callback of a dialog over a record: Data::Init(dialog) fills the items, Data::Read(dialog) takes them back on
// OK (false keeps the dialog open), Data::Command(dialog, id, code) handles the items' other commands (1 when taken).
// The dialog ends with IDOK or IDCANCEL.
template <class Data> int RecordDialogCallback(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData) {
    auto* data = static_cast<Data*>(userData);
    if (!data)
        return 0;
    if (message == WM_INITDIALOG) {
        data->Init(dialog);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    const int id = LOWORD(wParam);
    if (id == IDOK && data->Read(dialog))
        EndDialogWithResult(dialog, IDOK);
    else if (id == IDCANCEL)
        EndDialogWithResult(dialog, IDCANCEL);
    else if (id != IDOK)
        return data->Command(dialog, id, HIWORD(wParam));
    return 1;
}

// The OK and Cancel commands of a dialog that RunModalDialogBool runs: on OK accept takes the items back and the
// dialog ends with TRUE; on Cancel cancel runs and the dialog ends with FALSE. 1 when the command was one of them,
// else 0.
template <class Accept, class Cancel>
int EndDialogOnOkOrCancel(HWND dialog, WPARAM wParam, Accept&& accept, Cancel&& cancel) {
    if (LOWORD(wParam) == IDOK) {
        accept();
        EndDialogBool(dialog, TRUE);
        return 1;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        cancel();
        EndDialogBool(dialog, FALSE);
        return 1;
    }
    return 0;
}
template <class Accept> int EndDialogOnOkOrCancel(HWND dialog, WPARAM wParam, Accept&& accept) {
    return EndDialogOnOkOrCancel(dialog, wParam, accept, [] {});
}

// The text of a string id (a window-class name, a caption) as a wide string.
std::u16string LoadWideString(UINT id);

// What the layer asks of subsystems built later (the application frame, the tools, playback): each is empty until
// its owner installs it, and the layer then does the least its callers need.
struct DialogLayerServices {
    void (*openHelpTopic)(int topic) = nullptr;            // the application's help
    bool (*toolPreTranslate)(MSG* msg) = nullptr;          // the current tool, when it takes messages
    bool (*simpleEntryCaret)(bool show) = nullptr;         // hides (false) or shows the caret; true if hidden
    void (*playbackHoverCheck)(POINT viewPoint) = nullptr; // the playback engine's hover check
    HWND (*activeScoreView)() = nullptr;                   // the score view of the active document
    HWND (*activeDocumentFrame)() = nullptr;               // the active document frame
    bool (*translateMdiSysAccel)(MSG* msg) = nullptr;      // the main frame's MDI client
    // The current tool of a document window steps aside (true) or comes back (false); true when it stepped aside.
    bool (*pauseCurrentTool)(bool pause) = nullptr;
};
DialogLayerServices& GetDialogLayerServices();
