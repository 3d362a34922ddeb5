/*
 * Keeps the one pointer through which the tools reach the main frame; the helpers here test it
 * before use, so without a host they do nothing or answer 0 or false.
 */
#include "Scv/Tools/ToolHost.h"

#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/ScoreDialogs/GraphicAttributesDlg.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Views/PageView.h"

namespace {

ToolHost* toolHost = nullptr;

// The reset only drops the pointer; the host is not deleted here.
const GlobalReset hostReset([] { toolHost = nullptr; });

} // namespace

ToolHost* GetToolHost() {
    return toolHost;
}

void RepaintActiveScoreView() {
    if (HWND view = toolHost ? toolHost->ActiveScoreView() : nullptr)
        InvalidateRect(view, nullptr, FALSE);
}

// Accepts null to withdraw the host.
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

bool InPageView() {
    ToolHost* host = GetToolHost();
    return host && host->CurrentViewMode() == ViewMode::Page;
}
// The graphic attributes dialog offers the page view's staves in the page view.
const GraphicAttributesPageViewRegistration graphicAttributesPageView(&InPageView);
