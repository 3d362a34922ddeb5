/*
 * Passes each Windows-shaped call to the service GetUiService returns at that moment, with its
 * text as UTF-16. The focus calls go to the registered FocusKeeper instead while one is set.
 */
#include "Platform/Win32/UserInterface.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/UiService.h"

#include <cstdlib>
#include <string>

namespace {
// A view must not be built from a null pointer, so null becomes an empty text.
std::u16string_view View(LPCWSTR text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}
} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return GetUiService().MessageBox(owner, View(text), View(caption), type);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    return GetUiService().MessageBox(owner, AnsiToWide(text), AnsiToWide(caption), type);
}

BOOL MessageBeep(UINT type) {
    GetUiService().Beep(type);
    return TRUE;
}

void OutputDebugStringW(LPCWSTR text) {
    GetUiService().DebugOutput(View(text));
}

void OutputDebugStringA(LPCSTR text) {
    GetUiService().DebugOutput(AnsiToWide(text));
}

void FatalAppExitW(UINT, LPCWSTR text) {
    GetUiService().FatalExit(View(text));
    std::abort(); // a service that returned anyway
}

namespace {
FocusKeeper* focusKeeper = nullptr;
}

void SetFocusKeeper(FocusKeeper* keeper) {
    // Not owned; null hands the focus back to the service.
    focusKeeper = keeper;
}

HWND GetFocus() {
    return focusKeeper ? focusKeeper->Get() : GetUiService().GetFocusWindow();
}

HWND SetFocus(HWND window) {
    if (focusKeeper)
        return focusKeeper->Set(window);
    // SetFocusWindow returns nothing, so the previous window has to be read before the change.
    HWND previous = GetUiService().GetFocusWindow();
    GetUiService().SetFocusWindow(window);
    return previous;
}
