// The tooltip control: it shows nothing itself; each tool window it registers shows the tool's text through its
// widget while the mouse rests on it, until the tool is taken off or the tooltip window is destroyed.

#include "Platform/Mfc/WindowInternals.h"

#include "Platform/Win32/Modules.h"

#include <algorithm>

namespace WindowCore {
namespace {

// The longest tooltip text a resource id gives.
constexpr int kToolTextUnits = 256;

std::u16string ToolText(const TOOLINFOW& info) {
    if (!info.lpszText)
        return {};
    if (!IS_INTRESOURCE(info.lpszText))
        return info.lpszText;
    WCHAR text[kToolTextUnits] = {};
    LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), text, kToolTextUnits);
    return text;
}

// Only window tools are kept: a tool of a rectangle has no window to show it.
Window* ToolOf(const TOOLINFOW* info) {
    if (!info || !(info->uFlags & TTF_IDISHWND))
        return nullptr;
    return Find(reinterpret_cast<HWND>(info->uId));
}

void TakeOff(Window& tip, HWND tool) {
    std::erase(tip.control.tools, tool);
    if (Window* t = Find(tool)) {
        t->toolTip.clear();
        SyncToolTip(*t);
    }
}

} // namespace

LRESULT ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = Find(window);
    if (!w)
        return 0;
    const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    switch (message) {
    case TTM_ADDTOOLW: {
        Window* tool = ToolOf(info);
        if (!tool)
            return FALSE;
        tool->toolTip = ToolText(*info);
        SyncToolTip(*tool);
        if (std::find(w->control.tools.begin(), w->control.tools.end(), tool->handle) == w->control.tools.end())
            w->control.tools.push_back(tool->handle);
        return TRUE;
    }
    case TTM_DELTOOLW:
        if (info && (info->uFlags & TTF_IDISHWND))
            TakeOff(*w, reinterpret_cast<HWND>(info->uId));
        return 0;
    case TTM_GETTEXTW: {
        if (!info || !info->lpszText)
            return 0;
        Window* tool = ToolOf(info);
        const bool registered =
            tool && std::find(w->control.tools.begin(), w->control.tools.end(), tool->handle) != w->control.tools.end();
        // The caller's buffer holds at least the longest text a tool is given.
        CopyTextToBuffer(registered ? tool->toolTip : std::u16string(), info->lpszText, kToolTextUnits);
        return 0;
    }
    case WM_DESTROY:
        for (HWND tool : std::vector<HWND>(w->control.tools))
            TakeOff(*w, tool);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace WindowCore
