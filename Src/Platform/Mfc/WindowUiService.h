#pragma once
// The user-interface service of the running program: message boxes over its windows on a display, and on Qt's
// offscreen platform (a run without a display) each message printed as one line on the standard error and answered
// with its default button. The main window is the application's.

#include "Platform/Win32/UiService.h"

class WindowUiService : public RecordingUiService {
public:
    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override;
    HWND MainWindow() override;
    unsigned DisableMainWindows(HWND owner) override;
    void EnableMainWindows(unsigned mask) override;
    void CloseMainWindow() override;
    HWND GetFocusWindow() override;
    void SetFocusWindow(HWND window) override;
    // On a display, in the desktop's browser.
    bool OpenAddress(std::u16string_view address) override;
    // Whether message boxes are shown (false on the offscreen platform).
    static bool HasDisplay();
};

// Whether the environment gives the windows a place to show: a display (DISPLAY or WAYLAND_DISPLAY) or a platform
// that QT_QPA_PLATFORM names. Without one (empty values count as unset) the windows go to the offscreen platform.
bool EnvironmentNamesDisplay();
