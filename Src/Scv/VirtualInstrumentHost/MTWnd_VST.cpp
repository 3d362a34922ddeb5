/*
 * Keeps one editor window and its window class alive together. The constructor only fills the
 * shared class record; CreateWnd registers that record and makes the window, Show displays it, and
 * DestroyWnd undoes both steps, also from the destructor. The record is read when CreateWnd runs,
 * so the object constructed last decides the class that is registered.
 */
#include "Scv/VirtualInstrumentHost/MTWnd_VST.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/UserInterface.h"

#include <cstdio>

WNDCLASSW& MTWnd_VST::WindowClass() {
    static WNDCLASSW record{};
    return record;
}

MTWnd_VST::MTWnd_VST(UINT classStyle, WNDPROC procedure, LPCWSTR className) {
    WNDCLASSW& record = WindowClass();
    record = WNDCLASSW{};
    record.style = classStyle;
    record.lpfnWndProc = procedure;
    record.lpszClassName = className;
}

MTWnd_VST::~MTWnd_VST() {
    DestroyWnd();
}

bool MTWnd_VST::CreateWnd(HWND parent) {
    if (m_hWindow) {
        OutputDebugStringA("MTWnd_VST::CreateWnd() - m_hWindow != NULL\n");
        return false;
    }
    char line[96];
    if (!RegisterClassW(&WindowClass())) {
        std::snprintf(line, sizeof line, "MTWnd_VST::CreateWnd() - RegisterClass() - failed: %u\n",
                      static_cast<unsigned>(GetLastError()));
        OutputDebugStringA(line);
        return false;
    }
    // Copied before the window is made, so creation, the failure path and DestroyWnd all use the
    // same name.
    registered_ = WindowClass().lpszClassName ? WindowClass().lpszClassName : u"";
    m_hWindow = CreateWindowExW(0, registered_.c_str(), u"", m_windowStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_hWindow) {
        std::snprintf(line, sizeof line, "MTWnd_VST::CreateWnd() - CreateWindow() - failed: %u\n",
                      static_cast<unsigned>(GetLastError()));
        OutputDebugStringA(line);
        // The class was registered above, so it is taken back here; otherwise the next CreateWnd
        // would fail at registration.
        UnregisterClassW(registered_.c_str(), nullptr);
    }
    return m_hWindow != nullptr;
}

BOOL MTWnd_VST::Show() {
    if (!m_hWindow)
        return FALSE;
    ShowWindow(m_hWindow, SW_SHOWNORMAL);
    return SetWindowPos(m_hWindow, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL MTWnd_VST::DestroyWnd() {
    if (!m_hWindow)
        return 0;
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    DestroyWindow(m_hWindow);
    m_hWindow = nullptr;
    return UnregisterClassW(registered_.c_str(), nullptr);
}
