#pragma once
// The one road by which the system talks to its user: message boxes, beeps, questions, debug output and
// the few window states that a modal alert touches. The program installs its windowed implementation; tests
// and headless runs use the recording one, which answers with the default button and keeps what was shown.

#include "Platform/Win32/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // The program's open or save dialog of a dialog kind, starting from a file; true with the chosen path, false
    // when the user cancels. A service without dialogs cancels.
    virtual bool ChooseFile(HWND owner, int dialogKind, bool save, std::u16string_view start, std::u16string& chosen);
    // The folder browser with a title, selecting the initial folder; true with the chosen folder, false when the
    // user cancels.
    virtual bool ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                              std::u16string& chosen);
    // The save dialog of an audio file, with the choice between a standard audio file (kind 1) and a
    // compressed MP3 file (kind 3), which starts on the standard one. True with the chosen path and kind;
    // false when the user cancels. A service without dialogs cancels.
    struct AudioFileQuestion {
        std::u16string title;
        std::u16string filter; // "text|pattern|text|pattern"
        std::u16string initialFolder;
        std::u16string initialName;
    };
    virtual bool ChooseAudioFile(HWND owner, const AudioFileQuestion& question, std::u16string& chosen, int& kind);
    // Opens an address (a web page) in the user's browser; false when it cannot be opened. A service without a
    // desktop opens nothing.
    virtual bool OpenAddress(std::u16string_view address);
    // A modeless progress window with a bar (0-100) and a Cancel button; null when none can be shown.
    virtual HWND OpenProgressWindow(HWND owner, std::u16string_view title, std::u16string_view text);
    // Sets the bar and lets the calling thread's pending input be handled; false once Cancel was pressed.
    virtual bool SetProgress(HWND window, int percent);
    virtual void CloseProgressWindow(HWND window);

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

    StatusBarState statusBar;
    HWND scoreWindow = nullptr;
};

UiService& GetUiService();
// Installs the service (null puts the process-wide recording service back); returns the previous one.
UiService* SetUiService(UiService* service);

// The button a message box of this type answers when the user just presses Enter.
int DefaultMessageBoxButton(UINT type);

class RecordingUiService : public UiService {
public:
    struct Shown {
        HWND owner;
        std::u16string text;
        std::u16string caption;
        UINT type;
    };

    std::vector<Shown> messages;
    std::vector<UINT> beeps;
    std::vector<std::u16string> questions;
    std::vector<std::u16string> debugOutput;
    // Answers given instead of the default button, first to last; empty means the default.
    std::vector<int> answers;
    bool retryAnswer = false;

    // Simulated windows: the main window exists when hasMainWindow is set.
    bool hasMainWindow = false;
    bool hasInstrumentListWindow = false;
    bool mainEnabled = true;
    bool instrumentListEnabled = true;
    HWND focus = nullptr;
    int closeRequests = 0;

    // File and folder questions: each is kept and answered with the set path, or cancelled when none is set.
    struct FileQuestion {
        HWND owner;
        int dialogKind;
        bool save;
        std::u16string start;
    };
    struct FolderQuestion {
        HWND owner;
        std::u16string title;
        std::u16string initial;
    };
    std::vector<FileQuestion> fileQuestions;
    std::vector<FolderQuestion> folderQuestions;
    std::optional<std::u16string> fileAnswer;
    std::optional<std::u16string> folderAnswer;
    std::vector<std::u16string> openedAddresses;
    // Audio save dialogs: each question is kept; the answer is the set path (else the proposed folder and
    // name) and kind, unless cancelAudioFile is set.
    std::vector<AudioFileQuestion> audioFileQuestions;
    std::u16string audioFileAnswer;
    int audioKindAnswer = 1;
    bool cancelAudioFile = false;
    // Progress windows: every value shown; Cancel is pressed once a value of at least cancelProgressAt is shown.
    std::vector<int> progressValues;
    int progressWindowsOpened = 0;
    int progressWindowsOpen = 0;
    int cancelProgressAt = -1;
    bool progressCancelled = false;

    static HWND MainHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)); }
    static HWND InstrumentListHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x20)); }

    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override;
    void Beep(UINT type) override;
    bool AskContinueOrRetry(std::u16string_view text) override;
    void DebugOutput(std::u16string_view text) override;
    [[noreturn]] void FatalExit(std::u16string_view text) override;
    HWND GetFocusWindow() override { return focus; }
    void SetFocusWindow(HWND window) override { focus = window; }
    HWND MainWindow() override { return hasMainWindow ? MainHandle() : nullptr; }
    unsigned DisableMainWindows(HWND owner) override;
    void EnableMainWindows(unsigned mask) override;
    void CloseMainWindow() override { ++closeRequests; }
    bool ChooseFile(HWND owner, int dialogKind, bool save, std::u16string_view start, std::u16string& chosen) override;
    bool ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                      std::u16string& chosen) override;
    bool ChooseAudioFile(HWND owner, const AudioFileQuestion& question, std::u16string& chosen, int& kind) override;
    // Keeps the address and answers that it opened.
    bool OpenAddress(std::u16string_view address) override;
    HWND OpenProgressWindow(HWND owner, std::u16string_view title, std::u16string_view text) override;
    bool SetProgress(HWND window, int percent) override;
    void CloseProgressWindow(HWND window) override;
    static HWND ProgressHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x30)); }

    void Clear();
};

// The process-wide recording service, reset to its initial state.
RecordingUiService& ResetRecordingUiService();
