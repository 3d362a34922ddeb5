#pragma once
// The user-interface service of the road robot: the program's questions (file, folder and audio file choosers,
// message boxes, the program's own dialogs) are answered from the script's answer steps, first to last; a question
// that finds no answer of its kind is a fault of the road, answered as the user's Cancel (a message box: its default
// button). Every message box shown is kept; the window states are the real windows'.

#include "RoadScript.h"

#include "Platform/Win32/UiService.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class RoadUiService : public UiService {
public:
    // Turns a script's path into the file system's.
    explicit RoadUiService(std::function<std::string(const std::string&)> resolve) : resolve_(std::move(resolve)) {}

    void Queue(const RoadStep& answer) { answers_.push_back(answer); }
    // The answers not taken yet, and the faults seen since the last call (both emptied).
    std::vector<RoadStep> TakeUnused();
    std::vector<std::string> TakeFaults();
    const std::vector<std::u16string>& Messages() const { return messages_; }
    // The program's own modal dialog: the button of the next answer-dialog step, else a fault and Cancel.
    int AnswerDialog(int templateId, std::vector<RoadDialogItem>* items = nullptr,
                     std::vector<std::pair<int, std::string>>* texts = nullptr);

    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override;
    void Beep(UINT) override {}
    bool AskContinueOrRetry(std::u16string_view text) override;
    void DebugOutput(std::u16string_view) override {}
    [[noreturn]] void FatalExit(std::u16string_view text) override;
    HWND GetFocusWindow() override;
    void SetFocusWindow(HWND window) override;
    HWND MainWindow() override;
    unsigned DisableMainWindows(HWND owner) override;
    void EnableMainWindows(unsigned mask) override;
    void CloseMainWindow() override;
    // The answer is checked as the dialog checks a choice: a file the dialog refuses is a fault of the road.
    bool ChooseFile(HWND owner, const FileQuestion& question, FileChoice& choice) override;
    bool ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                      std::u16string& chosen) override;
    bool ChooseAudioFile(HWND owner, const AudioFileQuestion& question, std::u16string& chosen, int& kind) override;
    // The next answer-color step's colour ("#RRGGBB"), or Cancel.
    bool ChooseColor(HWND owner, COLORREF initial, COLORREF* custom, int customCount, COLORREF& chosen) override;
    // The robot's desktop has a browser and nothing else: an address of an HTML or text page that exists is opened (and
    // kept), any other is refused.
    bool OpenAddress(std::u16string_view address) override;
    const std::vector<std::u16string>& Addresses() const { return addresses_; }
    const std::vector<std::u16string>& RefusedAddresses() const { return refused_; }
    // No progress window is shown, and none is cancelled: the work that waits for one gets a hidden window.
    HWND OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) override;
    bool SetProgress(HWND, int) override { return true; }
    void CloseProgressWindow(HWND window) override;

private:
    // The next answer when it is of the kind; else null, with a fault naming the question.
    const RoadStep* Next(RoadStep::Kind kind, const std::string& question);
    // A path answer: false for "cancel".
    bool PathOf(const RoadStep& answer, std::u16string& chosen) const;

    std::function<std::string(const std::string&)> resolve_;
    std::deque<RoadStep> answers_;
    RoadStep taken_;
    std::vector<std::string> faults_;
    std::vector<std::u16string> messages_;
    std::vector<std::u16string> addresses_;
    std::vector<std::u16string> refused_;
};
