#include "Scv/Tools/ToolHost.h"

#include "Platform/Win32/GlobalResets.h"
#include "Scv/Tools/ToolManager.h"

namespace {

ToolHost* toolHost = nullptr;

const GlobalReset hostReset([] { toolHost = nullptr; });

} // namespace

ToolHost* GetToolHost() {
    return toolHost;
}

ToolHost* SetToolHost(ToolHost* host) {
    ToolHost* before = toolHost;
    toolHost = host;
    return before;
}

int GetCurrentToolID() {
    return toolHost ? toolHost->ToolManager().GetEffectiveToolID() : 0;
}

bool SelectToolByID(int toolId) {
    return toolHost && toolHost->ToolManager().SelectTool(toolId);
}
