#include "Scv/Tools/ToolKeys.h"

#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Accelerators.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Modules.h"
#include "Scv/Tools/ToolHost.h"

#include <map>

namespace {

// The tables read so far by id; they go with the accelerator tables when the process starts afresh.
std::map<int, HACCEL> toolKeys;
const GlobalReset toolKeysReset([] { toolKeys.clear(); });

HACCEL KeysOf(int tableId) {
    HACCEL& keys = toolKeys[tableId];
    if (!keys)
        keys = LoadAcceleratorsW(ResourceLibraryHandle, MAKEINTRESOURCEW(static_cast<WORD>(tableId)));
    return keys;
}

} // namespace

bool TranslateToolKeys(int tableId, MSG* message) {
    ToolHost* host = GetToolHost();
    HWND main = host ? host->MainWindow() : nullptr;
    if (!message || !main)
        return false;
    HACCEL keys = KeysOf(tableId);
    return keys && TranslateAcceleratorW(main, keys, message) != 0;
}
