/*
 * Answers the program's questions from a queue of scripted steps, in place of a user. A chooser,
 * message box or dialog describes itself in a text and hands it to Next, which takes the front
 * answer when its kind fits and otherwise records a fault and gives null; the caller then behaves
 * as if cancelled, or takes the box's default button. Next's result points into one shared slot,
 * so an answer must be read before another question is asked. Messages, addresses and faults
 * gather in lists for the robot to read later, while focus, enabling and closing act on the real
 * windows.
 */
#include "RoadUiService.h"

#include "Platform/Mfc/AfxWin.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

const char* KindName(RoadStep::Kind kind) {
    switch (kind) {
    case RoadStep::Kind::AnswerFile:
        return "answer-file";
    case RoadStep::Kind::AnswerFolder:
        return "answer-folder";
    case RoadStep::Kind::AnswerAudioFile:
        return "answer-audio-file";
    case RoadStep::Kind::AnswerMessage:
        return "answer-message";
    case RoadStep::Kind::AnswerColor:
        return "answer-color";
    default:
        return "answer-dialog";
    }
}

} // namespace

std::vector<RoadStep> RoadUiService::TakeUnused() {
    // The queue is emptied along with the copy, so a leftover answer cannot be taken by a question
    // of a later step.
    std::vector<RoadStep> unused(answers_.begin(), answers_.end());
    answers_.clear();
    return unused;
}

std::vector<std::string> RoadUiService::TakeFaults() {
    std::vector<std::string> faults;
    faults.swap(faults_);
    return faults;
}

// An answer of another kind stays at the front, so one unexpected question does not shift the
// answers meant for later ones. The pointer given back stays good until the next call that
// succeeds, which overwrites taken_.
const RoadStep* RoadUiService::Next(RoadStep::Kind kind, const std::string& question) {
    if (answers_.empty()) {
        faults_.push_back(question + " came with no answer waiting");
        return nullptr;
    }
    if (answers_.front().kind != kind) {
        faults_.push_back(question + " came while the next answer is " + KindName(answers_.front().kind) + " (line " +
                          std::to_string(answers_.front().line) + ")");
        return nullptr;
    }
    // Copied before the pop, which destroys the queue's own element.
    taken_ = answers_.front();
    answers_.pop_front();
    return &taken_;
}

bool RoadUiService::PathOf(const RoadStep& answer, std::u16string& chosen) const {
    if (answer.text == "cancel")
        return false;
    // On "cancel" chosen keeps what the caller had in it; only a real path is resolved and
    // written.
    chosen = Utf8ToUtf16(resolve_(answer.text));
    return true;
}

int RoadUiService::MessageBox(HWND, std::u16string_view text, std::u16string_view caption, UINT type) {
    // Kept before an answer is looked for, so a box that found none can still be checked
    // afterwards.
    messages_.emplace_back(text);
    std::fprintf(stderr, "  message box \"%s\": %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
    const RoadStep* answer = Next(RoadStep::Kind::AnswerMessage, "the message box \"" + Utf16ToUtf8(text) + "\"");
    return answer ? answer->number : DefaultMessageBoxButton(type);
}

bool RoadUiService::OpenAddress(std::u16string_view address) {
    std::string path = Utf16ToUtf8(address);
    constexpr std::string_view kFileScheme = "file://";
    if (!path.starts_with(kFileScheme)) {
        refused_.emplace_back(address);
        std::fprintf(stderr, "  address %s: refused\n", path.c_str());
        return false;
    }
    path = path.substr(kFileScheme.size(),
                       path.find('#') == std::string::npos ? std::string::npos : path.find('#') - kFileScheme.size());
    for (size_t at = path.find("%20"); at != std::string::npos; at = path.find("%20", at))
        path.replace(at, 3, " ");
    std::error_code error;
    // The error code keeps a missing or unreadable path from throwing; it then counts as no page.
    const bool page = (path.ends_with(".htm") || path.ends_with(".html") || path.ends_with(".txt")) &&
                      std::filesystem::is_regular_file(path, error);
    if (page)
        addresses_.emplace_back(address);
    else
        refused_.emplace_back(address);
    std::fprintf(stderr, "  address %s: %s\n", Utf16ToUtf8(address).c_str(), page ? "opened" : "refused");
    return page;
}

bool RoadUiService::AskContinueOrRetry(std::u16string_view text) {
    messages_.emplace_back(text);
    const RoadStep* answer = Next(RoadStep::Kind::AnswerMessage, "the question \"" + Utf16ToUtf8(text) + "\"");
    return answer && answer->number == IDRETRY;
}

void RoadUiService::FatalExit(std::u16string_view text) {
    std::fprintf(stderr, "the program ended with: %s\n", Utf16ToUtf8(text).c_str());
    // Ends the process at once with status 3, without destructors or exit handlers, so no more of
    // the program's code runs.
    std::_Exit(3);
}

HWND RoadUiService::GetFocusWindow() {
    return ::GetFocus();
}

void RoadUiService::SetFocusWindow(HWND window) {
    ::SetFocus(window);
}

HWND RoadUiService::MainWindow() {
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

unsigned RoadUiService::DisableMainWindows(HWND owner) {
    HWND main = MainWindow();
    // Zero means that nothing was changed here. A main window already disabled by an outer dialog
    // is therefore not enabled again when the inner one hands its mask back.
    if (!main || main == owner || !IsWindowEnabled(main))
        return 0;
    EnableWindow(main, FALSE);
    return 1;
}

void RoadUiService::EnableMainWindows(unsigned mask) {
    if (HWND main = MainWindow(); main && (mask & 1))
        EnableWindow(main, TRUE);
}

void RoadUiService::CloseMainWindow() {
    // Posted, so the close is handled by the message loop after the caller has returned.
    if (HWND main = MainWindow())
        PostMessageW(main, WM_CLOSE, 0, 0);
}

namespace {

// The dialog's starting filter lists the file: one of its patterns ("*.ext", "*.*") takes the file's name, the
// extension in either case as the desktop's dialogs compare it.
bool FilterShows(const FileQuestion& question, const std::u16string& path) {
    // An index outside the list means that no filter is in force, which hides nothing.
    if (question.filter < 0 || question.filter >= static_cast<int>(question.filters.size()))
        return true;
    std::string name = std::filesystem::path(Utf16ToUtf8(path)).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    std::string patterns = Utf16ToUtf8(question.filters[static_cast<size_t>(question.filter)].patterns);
    std::transform(patterns.begin(), patterns.end(), patterns.begin(), [](unsigned char c) { return std::tolower(c); });
    // Walks the patterns between semicolons. For "*.mid;*.midi" the pieces end at 5 and at 12, the
    // text's length, and start then becomes 13, which ends the loop.
    for (size_t start = 0; start <= patterns.size();) {
        const size_t end = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = patterns.substr(start, end - start);
        if (pattern == "*.*" || pattern == "*")
            return true;
        // Compares the ends: "song.mid" against "*.mid" sets the name's last 4 characters beside
        // the pattern without its star.
        if (pattern.size() > 1 && pattern[0] == '*' && name.size() >= pattern.size() - 1 &&
            name.compare(name.size() - (pattern.size() - 1), std::string::npos, pattern, 1) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

} // namespace

bool RoadUiService::ChooseFile(HWND, const FileQuestion& question, FileChoice& choice) {
    const std::string asked = std::string(question.save ? "a save" : "an open") + " dialog (kind " +
                              std::to_string(question.dialogKind) + ", \"" + Utf16ToUtf8(question.title) + "\")";
    const RoadStep* answer = Next(RoadStep::Kind::AnswerFile, asked);
    // The starting folder is checked only when the step names one, and a wrong folder is recorded
    // without stopping the answer. Both paths are normalised as text first, so "a/./b" equals
    // "a/b".
    if (answer && !answer->folder.empty()) {
        const std::filesystem::path wanted = std::filesystem::path(resolve_(answer->folder)).lexically_normal();
        const std::filesystem::path shown = std::filesystem::path(Utf16ToUtf8(question.folder)).lexically_normal();
        if (wanted != shown)
            faults_.push_back(asked + " started in " + shown.string() + ", not in " + wanted.string());
        else if (!std::filesystem::is_directory(shown))
            faults_.push_back(asked + " started in " + shown.string() + ", which does not exist");
    }
    std::u16string chosen;
    if (!answer || !PathOf(*answer, chosen))
        return false;
    if (answer->shownAtOpen && !FilterShows(question, chosen))
        faults_.push_back(asked + " does not list " + answer->text + " until another filter is chosen");
    choice = FileChoice{{chosen}, question.filter, question.optionChecked};
    // The answer is kept: the refusal's message takes an answer of its own.
    const std::string file = answer->text;
    // Read before accept runs, because answer points into taken_ and a message box shown by accept
    // replaces what is there.
    const bool refusal = answer->refusedAtOpen;
    if (question.accept && !question.accept(choice.paths, choice.filter)) {
        if (!refusal)
            faults_.push_back(asked + " refused " + file);
        return false;
    }
    if (refusal) {
        faults_.push_back(asked + " took " + file + ", which it should have refused");
        return false;
    }
    return true;
}

bool RoadUiService::ChooseFolder(HWND, std::u16string_view title, std::u16string_view, std::u16string& chosen) {
    const RoadStep* answer = Next(RoadStep::Kind::AnswerFolder, "the folder question \"" + Utf16ToUtf8(title) + "\"");
    return answer && PathOf(*answer, chosen);
}

bool RoadUiService::ChooseColor(HWND, COLORREF, COLORREF*, int, COLORREF& chosen) {
    const RoadStep* answer = Next(RoadStep::Kind::AnswerColor, "the colour question");
    // A negative number stands for Cancel and leaves chosen untouched.
    if (!answer || answer->number < 0)
        return false;
    chosen = static_cast<COLORREF>(answer->number);
    return true;
}

bool RoadUiService::ChooseAudioFile(HWND, const AudioFileQuestion& question, std::u16string& chosen, int& kind) {
    const RoadStep* answer =
        Next(RoadStep::Kind::AnswerAudioFile, "the audio file dialog \"" + Utf16ToUtf8(question.title) + "\"");
    if (!answer || !PathOf(*answer, chosen))
        return false;
    kind = answer->audioKind;
    return true;
}

int RoadUiService::AnswerDialog(int templateId, std::vector<RoadDialogItem>* items,
                                std::vector<std::pair<int, std::string>>* texts) {
    const RoadStep* answer = Next(RoadStep::Kind::AnswerDialog, "the dialog " + std::to_string(templateId));
    // Both lists are optional, and without an answer they keep what the caller put in them.
    if (answer && items)
        *items = answer->dialogItems;
    if (answer && texts)
        *texts = answer->dialogTexts;
    return answer ? answer->number : IDCANCEL;
}

HWND RoadUiService::OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) {
    // Created without the visible style, so it is a real handle that never appears;
    // CloseProgressWindow destroys it.
    return CreateWindowExW(0, u"Static", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

void RoadUiService::CloseProgressWindow(HWND window) {
    if (window)
        DestroyWindow(window);
}
