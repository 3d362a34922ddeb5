// Menu commands and printing for plug-ins: a command of the program's menus run as if the user had chosen it.

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/ExportGuard.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/PlugIns/Host/Exports/PlugInPrintServices.h"
#include "Scv/PlugIns/Host/PlugInCallFrames.h"
#include "Scv/PlugIns/Host/PlugInShellServices.h"
#include "Scv/PlugIns/PlugInApi.h"
#include "Scv/Tools/ScorvoTool.h"

#include <algorithm>

namespace {

// The commands that run although the menu holds no item for them.
constexpr int32_t kCommandsWithoutItem[] = {10515, 12106, 12120, 12122, 32771, 33000};

// Searches depth first through nested popups, so an item at any depth counts. An entry that opens
// a popup is searched, not compared by its own identifier. A null menu has no positive count, so
// the loop is skipped and the answer is false.
bool HoldsItem(HMENU menu, UINT id) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (HoldsItem(sub, id))
                return true;
        } else if (GetMenuItemID(menu, i) == id) {
            return true;
        }
    }
    return false;
}

// The item's state in the menu bar that was brought up to date: neither greyed nor disabled.
bool ItemEnabled(HMENU bar, UINT id) {
    // A lookup by command also searches the popups below the bar, so the bar's handle is enough
    // for a nested item.
    const UINT state = GetMenuState(bar, id, MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

// The framework's update of every popup that holds the item, as opening the popup would run it.
void UpdatePopupsHolding(HWND main, HMENU menu, UINT id) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        // The message is sent, not posted: the item states must be current before ItemEnabled
        // reads them. With nested popups the outer one is updated before the inner one.
        if (HoldsItem(sub, id))
            SendMessageW(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), i);
        UpdatePopupsHolding(main, sub, id);
    }
}

int16_t ExecuteMenuItem(int32_t command) {
    // A refused command leaves before EndPlugInChange, so it has no effect on the plug-in's
    // change.
    if (command == kCmdPlugInRefused)
        return 0;
    // Mapped before the menu is searched, so that the lookups below and the message use the same
    // identifier.
    if (command == kCmdSelectionToolAlias)
        command = kCmdSelectionTool;
    // Runs before the menus are updated and before the command is carried out, also for commands
    // that then answer 0.
    EndPlugInChange(false);
    CWnd* mainWindow = AfxGetMainWnd();
    HWND main = mainWindow ? mainWindow->m_hWnd : nullptr;
    HMENU bar = main ? GetMenu(main) : nullptr;
    if (bar && command > 0)
        UpdatePopupsHolding(main, bar, static_cast<UINT>(command));
    // The tool comes after the popups' own update, so its settings are the last ones made before
    // the state is read.
    if (main)
        SendToCurrentTool(&ScorvoTool::UpdateMenus, main);
    // Saving goes to the shell service without a look at the menu item or the window, and answers
    // whether the save succeeded.
    if (command == kCmdFileSave || command == kCmdFileSaveAs) {
        return Subsystem<PlugInShellServices>().SaveCurrentDocument(command == kCmdFileSaveAs) ? 1 : 0;
    }
    if (command == kCmdFileNewDefaultDocumentAlias)
        return Subsystem<PlugInShellServices>().OpenDefaultFileChecked() ? 1 : 0;
    if (command == 0 || !main)
        return 0;
    const UINT id = static_cast<UINT>(command);
    // An item in the menu is decided by its state alone; the list counts just for commands the
    // menu lacks. So 10515 greyed in the menu answers 0, while 10515 with no item runs.
    const bool runs = bar && HoldsItem(bar, id)
                          ? ItemEnabled(bar, id)
                          : std::find(std::begin(kCommandsWithoutItem), std::end(kCommandsWithoutItem), command) !=
                                std::end(kCommandsWithoutItem);
    if (!runs)
        return 0;
    // Sent the way a menu choice arrives, with a zero high word and no control handle. The call
    // returns after the handler has finished, and the 1 below says that the command was delivered,
    // not that it succeeded.
    SendMessageW(main, WM_COMMAND, id, 0);
    return 1;
}

} // namespace

SX_EXPORT int16_t SX_ExecuteMenuItem(int32_t command, uint32_t) {
    return GuardExport("SX_ExecuteMenuItem", int16_t{0}, [&] { return ExecuteMenuItem(command); });
}

// Printing for plug-ins, as the program's printing answers it (PlugInPrintServices.h).

SX_EXPORT int32_t SX_GetPrintSettings(PluginPrintSettings* settings, uint32_t) {
    if (!settings)
        return 0;
    return Subsystem<PlugInPrintServices>().StorePrintSettings(*settings);
}

SX_EXPORT int16_t SX_PrintDocument(int16_t document, const PluginPrintSettings* settings, uint32_t) {
    return GuardExport("SX_PrintDocument", int16_t{0}, [&]() -> int16_t {
        const int16_t printed = Subsystem<PlugInPrintServices>().PrintFromView(document, settings);
        // Zero and negative answers from the service both become 0.
        return printed > 0 ? 1 : 0;
    });
}

SX_EXPORT int16_t SX_PrintCurrentDocument(const PluginPrintSettings* settings, uint32_t version) {
    return SX_PrintDocument(Subsystem<PlugInShellServices>().CurrentDocumentKey(), settings, version);
}

SX_EXPORT void SX_PrintDocuments(const int16_t* documents, int16_t count, const PluginPrintSettings* settings,
                                 uint32_t) {
    GuardExport("SX_PrintDocuments", 0, [&] {
        // A null list prints nothing. The answer for one document is dropped, so one that does not
        // print does not stop those after it.
        for (int i = 0; documents && i < count; ++i)
            Subsystem<PlugInPrintServices>().PrintFromView(documents[i], settings);
        return 0;
    });
}
