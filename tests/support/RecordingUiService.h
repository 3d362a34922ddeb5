#pragma once
// The tests' user-interface service: it answers from the test's script (else with the default button, a cancelled
// dialog) and keeps everything that was shown. CleanState installs one, reset, for every test.

#include "Platform/Win32/UiService.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class RecordingUiService : public UiService {
public:
    struct Shown {
        HWND owner;
        std::u16string text;
        std::u16string caption;
        UINT type;
    };

    std::vector<Shown> messages;
    // Called with each message while it is shown, before it is answered.
    std::function<void(const Shown&)> onMessage;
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

    // File dialogs: every question is kept; each is answered from the queue of choices, first to last, as the user
    // would choose: a choice the question's check refuses is used up and the next one is tried; an empty queue
    // cancels.
    std::vector<FileQuestion> fileQuestions;
    std::deque<FileChoice> fileAnswers;
    // Queues the choice of one path (in the filter of that index).
    void AnswerFile(std::u16string path, int filter = 0) { fileAnswers.push_back({{std::move(path)}, filter, false}); }
    // Folder questions: each is kept and answered with the set folder, or cancelled when none is set.
    struct FolderQuestion {
        HWND owner;
        std::u16string title;
        std::u16string initial;
    };
    std::vector<FolderQuestion> folderQuestions;
    std::optional<std::u16string> folderAnswer;
    std::vector<std::u16string> openedAddresses;
    // Whether the desktop opens an address (every one when not set); a refused address is kept all the same.
    std::function<bool(std::u16string_view)> acceptAddress;
    // Colour questions: the colour each started on; answered with the set colour, or cancelled when none is set.
    std::vector<COLORREF> colorQuestions;
    std::optional<COLORREF> colorAnswer;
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

    // Every state the status bar was given, first to last.
    std::vector<StatusBarState> statusBars;
    void SetStatusBar(const StatusBarState& state) override {
        statusBars.push_back(state);
        UiService::SetStatusBar(state);
    }

    static HWND MainHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10)); }
    static HWND InstrumentListHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x20)); }
    static HWND ProgressHandle() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x30)); }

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
    bool ChooseFile(HWND owner, const FileQuestion& question, FileChoice& choice) override;
    bool ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                      std::u16string& chosen) override;
    bool ChooseAudioFile(HWND owner, const AudioFileQuestion& question, std::u16string& chosen, int& kind) override;
    bool ChooseColor(HWND owner, COLORREF initial, COLORREF* custom, int customCount, COLORREF& chosen) override;
    // Keeps the address and answers that it opened.
    bool OpenAddress(std::u16string_view address) override;
    HWND OpenProgressWindow(HWND owner, std::u16string_view title, std::u16string_view text) override;
    bool SetProgress(HWND window, int percent) override;
    void CloseProgressWindow(HWND window) override;

    void Clear();
};

// The process's recording service, reset to its initial state and installed.
RecordingUiService& ResetRecordingUiService();
