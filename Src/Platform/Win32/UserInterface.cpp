#include "Platform/Win32/UserInterface.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UiService.h"

#include <cstdlib>
#include <string>

namespace {
std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

std::u16string FromAnsi(LPCSTR text) {
    if (!text || !*text)
        return {};
    int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
    if (!out.empty())
        out.pop_back(); // the converted NUL
    return out;
}
} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return GetUiService().MessageBox(owner, View(text), View(caption), type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return GetUiService().MessageBox(owner, FromAnsi(text), FromAnsi(caption), type);
}

BOOL MessageBeep(UINT type) {
    GetUiService().Beep(type);
    return TRUE;
}

void OutputDebugStringW(LPCWSTR text) { GetUiService().DebugOutput(View(text)); }

void OutputDebugStringA(LPCSTR text) { GetUiService().DebugOutput(FromAnsi(text)); }

void FatalAppExitW(UINT, LPCWSTR text) {
    GetUiService().FatalExit(View(text));
    std::abort(); // a service that returned anyway
}

HWND GetFocus() { return GetUiService().GetFocusWindow(); }

HWND SetFocus(HWND window) {
    HWND previous = GetUiService().GetFocusWindow();
    GetUiService().SetFocusWindow(window);
    return previous;
}
