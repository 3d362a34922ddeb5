#pragma once
// The user-interface service of the running program: message boxes, questions, the desktop's file and folder
// choosers and progress windows over its windows on a display. On Qt's offscreen platform (a run without a display)
// each message is printed as one line on the standard error and answered with its default button, and a file or
// folder that would have to be chosen in a dialog is not: the command that needs it ends after one line that says
// so. The main window is the application's.

#include "Platform/Win32/UiService.h"

#include <memory>

class WindowUiService : public UiService {
public:
    WindowUiService();
    ~WindowUiService() override;
    WindowUiService(const WindowUiService&) = delete;
    WindowUiService& operator=(const WindowUiService&) = delete;

    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override;
    void Beep(UINT type) override;
    bool AskContinueOrRetry(std::u16string_view text) override;
    // Debug output goes where the system's goes without a debugger: nowhere.
    void DebugOutput(std::u16string_view) override {}
    [[noreturn]] void FatalExit(std::u16string_view text) override;
    HWND GetFocusWindow() override;
    void SetFocusWindow(HWND window) override;
    HWND MainWindow() override;
    unsigned DisableMainWindows(HWND owner) override;
    void EnableMainWindows(unsigned mask) override;
    void CloseMainWindow() override;
    bool ChooseFile(HWND owner, const FileQuestion& question, FileChoice& choice) override;
    bool ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                      std::u16string& chosen) override;
    bool ChooseAudioFile(HWND owner, const AudioFileQuestion& question, std::u16string& chosen, int& kind) override;
    // Without a display no colour is chosen (one line says so).
    bool ChooseColor(HWND owner, COLORREF initial, COLORREF* custom, int customCount, COLORREF& chosen) override;
    // On a display, in the desktop's browser; without one nothing opens. The desktop's opener is watched for a
    // moment: one that ends at once with a failure (no program for the address) has its words kept as the reason.
    bool OpenAddress(std::u16string_view address) override;
    std::u16string OpenAddressFailure() override { return openFailure_; }
    // Without a display the window is not shown and its Cancel never pressed.
    HWND OpenProgressWindow(HWND owner, std::u16string_view title, std::u16string_view text) override;
    bool SetProgress(HWND window, int percent) override;
    void CloseProgressWindow(HWND window) override;
    bool GetWindowPlace(HWND window, RECT& place) override;
    bool MoveWindowTo(HWND window, int x, int y) override;
    SIZE PrimaryScreenSize() override;
    // Whether windows are shown (false on the offscreen platform).
    static bool HasDisplay();

private:
    struct Progress;
    std::unique_ptr<Progress> progress_;
    std::u16string openFailure_;
};

// Whether the environment gives the windows a place to show: a display (DISPLAY or WAYLAND_DISPLAY) or a platform
// that QT_QPA_PLATFORM names. Without one (empty values count as unset) the windows go to the offscreen platform.
bool EnvironmentNamesDisplay();
