/*
 * Forwards three C-callable requests to the current tool, each body run through GuardExport.
 * Switching on and off uses normal mode, and the tool's own answer becomes TRUE or FALSE.
 */
#include "Scv/Win/Shell/ToolHookExports.h"

#include "Platform/Win32/ExportGuard.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Win/Shell/WindowAccessors.h"

extern "C" BOOL InitCurrentTool() {
    return GuardExport("InitCurrentTool", FALSE, [] {
        // Item 0 is the current document window itself, so a closed window also ends the call
        // here.
        if (!GetCurrentWindowItem(0))
            return FALSE;
        return GetCurrentTool().ActivateTool(ToolMode::Normal) ? TRUE : FALSE;
    });
}

extern "C" BOOL ExitCurrentTool() {
    return GuardExport("ExitCurrentTool", FALSE,
                       [] { return GetCurrentTool().DeactivateTool(ToolMode::Normal) ? TRUE : FALSE; });
}

extern "C" BOOL AdjustCurrentToolMenus() {
    return GuardExport("AdjustCurrentToolMenus", FALSE, [] {
        ScorvoTool& tool = GetCurrentTool();
        if (!tool.CanReceiveMessages(false, false))
            return FALSE;
        return tool.UpdateMenus(nullptr) ? TRUE : FALSE;
    });
}
