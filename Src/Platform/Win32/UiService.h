#pragma once
// The one road by which the system talks to its user: message boxes, beeps, questions, the file, folder and
// colour choosers, progress windows, debug output and the few window states that a modal alert touches. The program
// installs its windowed implementation and tests their recording one; while none is installed, each question fails
// the check (a test that reaches it fails, the program reports it) and gets its default answer.

#include "Platform/Win32/WinTypes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What an open or save dialog shows: its title, its filters with the extension each gives a typed name, the folder
// and the name it starts with.
struct FileQuestion {
    struct Filter {
        std::u16string description; // as shown, without the patterns
        std::u16string patterns;    // "*.mus", several joined by ';'
        std::u16string extension;   // the extension a save dialog gives the name while this filter is chosen (no dot)
    };
    int dialogKind = 0;
    bool save = false;
    bool multiSelect = false;
    std::u16string title;
    std::vector<Filter> filters;
    // The filter chosen when the dialog opens (0-based).
    int filter = 0;
    std::u16string folder;
    std::u16string name;
    // The text of the OK button; empty: the dialog's own.
    std::u16string acceptLabel;
    // A check box under the file list (none when its text is empty) and its state when the dialog opens.
    std::u16string optionText;
    bool optionChecked = false;
    // Asked with the chosen paths and filter when the user confirms: false refuses them (it has told the user why) and
    // the dialog stays open. None: every choice is taken.
    std::function<bool(const std::vector<std::u16string>& paths, int filter)> accept;
};

// What the user chose in the dialog.
struct FileChoice {
    std::vector<std::u16string> paths;
    int filter = 0;
    bool optionChecked = false;
};

class UiService {
public:
    virtual ~UiService() = default;

    // A modal message box; returns the IDxxx code of the button chosen.
    virtual int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) = 0;
    virtual void Beep(UINT type) = 0;
    // The continue-or-retry question: true when the user chose to retry.
    virtual bool AskContinueOrRetry(std::u16string_view text) = 0;
    virtual void DebugOutput(std::u16string_view text) = 0;
    // Shows the text and ends the process; never returns.
    [[noreturn]] virtual void FatalExit(std::u16string_view text) = 0;

    // Window states around modal alerts.
    virtual HWND GetFocusWindow() = 0;
    virtual void SetFocusWindow(HWND window) = 0;
    virtual HWND MainWindow() = 0;
    // Disables the main window (bit 0 of the result) and the instrument-list window (bit 4), each unless it is
    // the owner itself; returns the mask of the windows it disabled.
    virtual unsigned DisableMainWindows(HWND owner) = 0;
    virtual void EnableMainWindows(unsigned mask) = 0;
    // Asks the main window to close through its normal close.
    virtual void CloseMainWindow() = 0;

    // The open or save dialog of the question; true with the user's choice, false when the user cancels (or no
    // dialog can be shown).
    virtual bool ChooseFile(HWND owner, const FileQuestion& question, FileChoice& choice) = 0;
    // The folder browser with a title, selecting the initial folder; true with the chosen folder, false when the
    // user cancels.
    virtual bool ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                              std::u16string& chosen) = 0;
    // The save dialog of an audio file, with the choice between a standard audio file (kind 1) and a
    // compressed MP3 file (kind 3), which starts on the standard one. True with the chosen path and kind;
    // false when the user cancels.
    struct AudioFileQuestion {
        std::u16string title;
        std::u16string filter; // "text|pattern|text|pattern"
        std::u16string initialFolder;
        std::u16string initialName;
        // The two choices of kind.
        std::u16string standardLabel;
        std::u16string compressedLabel;
    };
    virtual bool ChooseAudioFile(HWND owner, const AudioFileQuestion& question, std::u16string& chosen, int& kind) = 0;
    // The colour dialog starting on the colour (COLORREF, red in the low byte), with the user's own colours, which
    // the dialog may change (count of them). True with the chosen colour, false when the user cancels.
    virtual bool ChooseColor(HWND owner, COLORREF initial, COLORREF* custom, int customCount, COLORREF& chosen) = 0;
    // Opens an address (a web page) in the user's browser; false when it cannot be opened.
    virtual bool OpenAddress(std::u16string_view address) = 0;
    // Why the last address could not be opened, as the desktop said it; empty when it said nothing.
    virtual std::u16string OpenAddressFailure() { return {}; }
    // A modeless progress window with a bar (0-100) and a Cancel button; null when none can be shown.
    virtual HWND OpenProgressWindow(HWND owner, std::u16string_view title, std::u16string_view text) = 0;
    // Sets the bar and lets the calling thread's pending input be handled; false once Cancel was pressed.
    virtual bool SetProgress(HWND window, int percent) = 0;
    virtual void CloseProgressWindow(HWND window) = 0;

    // The main frame's status bar: the progress range and position of a long edit and its text (the idle message
    // when idle is set). A service without windows keeps it here.
    struct StatusBarState {
        int32_t progressRange = 0;
        int32_t progressPosition = 0;
        std::u16string text;
        bool idle = true;
    };
    virtual StatusBarState GetStatusBar() { return statusBar; }
    virtual void SetStatusBar(const StatusBarState& state) { statusBar = state; }
    // The score window the user clicks in to stop a long edit; null when none is open.
    virtual HWND ScoreWindow() { return scoreWindow; }
    // A window's place on the screen, its move to a new top-left corner (its size kept) and the primary screen's
    // size; a service without windows has none of them (false, 0 x 0).
    virtual bool GetWindowPlace(HWND /*window*/, RECT& /*place*/) { return false; }
    virtual bool MoveWindowTo(HWND /*window*/, int /*x*/, int /*y*/) { return false; }
    virtual SIZE PrimaryScreenSize() { return SIZE{}; }

    StatusBarState statusBar;
    HWND scoreWindow = nullptr;
};

// The installed service, else the one that answers every question by failing the check.
UiService& GetUiService();
// Installs the service (null: none); returns the one installed before (null when none was).
UiService* SetUiService(UiService* service);

// The button a message box of this type answers when the user just presses Enter.
int DefaultMessageBoxButton(UINT type);

// Answers as a run without windows does: each message gets its default button, nothing is chosen or opened, a
// fatal error is printed to the standard error before the process ends.
class WindowlessUiService : public UiService {
public:
    int MessageBox(HWND, std::u16string_view, std::u16string_view, UINT type) override {
        return DefaultMessageBoxButton(type);
    }
    void Beep(UINT) override {}
    bool AskContinueOrRetry(std::u16string_view) override { return false; }
    void DebugOutput(std::u16string_view) override {}
    [[noreturn]] void FatalExit(std::u16string_view text) override;
    HWND GetFocusWindow() override { return nullptr; }
    void SetFocusWindow(HWND) override {}
    HWND MainWindow() override { return nullptr; }
    unsigned DisableMainWindows(HWND) override { return 0; }
    void EnableMainWindows(unsigned) override {}
    void CloseMainWindow() override {}
    bool ChooseFile(HWND, const FileQuestion&, FileChoice&) override { return false; }
    bool ChooseFolder(HWND, std::u16string_view, std::u16string_view, std::u16string&) override { return false; }
    bool ChooseAudioFile(HWND, const AudioFileQuestion&, std::u16string&, int&) override { return false; }
    bool ChooseColor(HWND, COLORREF, COLORREF*, int, COLORREF&) override { return false; }
    bool OpenAddress(std::u16string_view) override { return false; }
    HWND OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) override { return nullptr; }
    bool SetProgress(HWND, int) override { return true; }
    void CloseProgressWindow(HWND) override {}
};
