#pragma once
// The plain window a plug-in's editor is shown in: one window class record shared by every such window, registered
// when a window is made and unregistered when it goes, so that two windows of one class name never live at once.
#include "Platform/Mfc/WinUser.h"

#include <string>

class MTWnd_VST {
public:
    MTWnd_VST(UINT classStyle, WNDPROC procedure, LPCWSTR className);
    ~MTWnd_VST();
    MTWnd_VST(const MTWnd_VST&) = delete;
    MTWnd_VST& operator=(const MTWnd_VST&) = delete;

    // False when a window exists already (it is kept) or the class or window cannot be made.
    bool CreateWnd(HWND parent);
    // Shown normally and brought to the top.
    BOOL Show();
    // 0 without a window; else the result of unregistering the class.
    BOOL DestroyWnd();

    // The record every editor window is made from (its owner sets the style, procedure and class name).
    static WNDCLASSW& WindowClass();

    HWND m_hWindow = nullptr;
    DWORD m_windowStyle = 0;

private:
    // The class the window was made with: the shared record may name another by the time it goes.
    std::u16string registered_;
};
