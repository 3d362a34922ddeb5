/*
 * Stands in for the real user interface in tests: messages, questions and progress values are
 * recorded in public lists and answered from fields the test fills in beforehand.
 * ResetRecordingUiService clears and installs one shared instance, so a test scripts its answers
 * after that call. Windows are only flags and fixed handles, but FatalExit really ends the
 * process.
 */
#include "support/RecordingUiService.h"

#include "Platform/Win32/CodePages.h"

#include <cstdio>
#include <cstdlib>

RecordingUiService& ResetRecordingUiService() {
    static RecordingUiService service;
    service.Clear();
    SetUiService(&service);
    return service;
}

int RecordingUiService::MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    messages.push_back({owner, std::u16string(text), std::u16string(caption), type});
    // Runs before the answers are read, so the callback can still queue the answer to this very
    // message.
    if (onMessage)
        onMessage(messages.back());
    if (!answers.empty()) {
        int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    return DefaultMessageBoxButton(type);
}

void RecordingUiService::Beep(UINT type) {
    beeps.push_back(type);
}

bool RecordingUiService::AskContinueOrRetry(std::u16string_view text) {
    questions.emplace_back(text);
    return retryAnswer;
}

void RecordingUiService::DebugOutput(std::u16string_view text) {
    debugOutput.emplace_back(text);
}

void RecordingUiService::FatalExit(std::u16string_view text) {
    std::string utf8;
    WideToMultiByteText(CP_UTF8, 0, text, utf8);
    std::fprintf(stderr, "fatal: %s\n", utf8.c_str());
    // _Exit runs no destructors or atexit handlers and may leave streams unflushed, so the text is
    // flushed first.
    std::fflush(stderr);
    std::_Exit(3);
}

// A bit is set only for a window this call itself disabled. With both windows present and enabled
// and a null owner the first call returns 0x11 and a nested one 0, so the nested
// EnableMainWindows(0) leaves them disabled until the outer mask is passed back.
unsigned RecordingUiService::DisableMainWindows(HWND owner) {
    unsigned mask = 0;
    if (hasMainWindow && owner != MainHandle() && mainEnabled) {
        mainEnabled = false;
        mask |= 1;
    }
    if (hasInstrumentListWindow && owner != InstrumentListHandle() && instrumentListEnabled) {
        instrumentListEnabled = false;
        mask |= 0x10;
    }
    return mask;
}

void RecordingUiService::EnableMainWindows(unsigned mask) {
    if (mask & 1)
        mainEnabled = true;
    if (mask & 0x10)
        instrumentListEnabled = true;
}

bool RecordingUiService::OpenAddress(std::u16string_view address) {
    openedAddresses.emplace_back(address);
    return !acceptAddress || acceptAddress(address);
}

bool RecordingUiService::ChooseFile(HWND, const FileQuestion& question, FileChoice& choice) {
    fileQuestions.push_back(question);
    // The check lives only as long as the dialog.
    fileQuestions.back().accept = nullptr;
    while (!fileAnswers.empty()) {
        FileChoice next = std::move(fileAnswers.front());
        fileAnswers.pop_front();
        // Asks the caller's check, as the stored copy's was cleared above; choice stays untouched
        // unless an answer passes.
        if (question.accept && !question.accept(next.paths, next.filter))
            continue;
        choice = std::move(next);
        return true;
    }
    return false;
}

bool RecordingUiService::ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                                      std::u16string& chosen) {
    folderQuestions.push_back({owner, std::u16string(title), std::u16string(initial)});
    if (!folderAnswer)
        return false;
    chosen = *folderAnswer;
    return true;
}

bool RecordingUiService::ChooseColor(HWND, COLORREF initial, COLORREF*, int, COLORREF& chosen) {
    colorQuestions.push_back(initial);
    if (!colorAnswer)
        return false;
    chosen = *colorAnswer;
    return true;
}

bool RecordingUiService::ChooseAudioFile(HWND, const AudioFileQuestion& question, std::u16string& chosen, int& kind) {
    audioFileQuestions.push_back(question);
    if (cancelAudioFile)
        return false;
    if (!audioFileAnswer.empty()) {
        chosen = audioFileAnswer;
    } else {
        chosen = question.initialFolder;
        // Folder "/a" and name "b.wav" give "/a/b.wav", "/a/" gets no second slash, and an empty
        // folder leaves the bare name.
        if (!chosen.empty() && chosen.back() != u'/')
            chosen += u'/';
        chosen += question.initialName;
    }
    kind = audioKindAnswer;
    return true;
}

HWND RecordingUiService::OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) {
    ++progressWindowsOpened;
    ++progressWindowsOpen;
    return ProgressHandle();
}

bool RecordingUiService::SetProgress(HWND, int percent) {
    progressValues.push_back(percent);
    // A negative limit never cancels. Cancelling sticks, even for later windows, until Clear: with
    // a limit of 50, the values 40, 60, 45 return true, false, false.
    if (cancelProgressAt >= 0 && percent >= cancelProgressAt)
        progressCancelled = true;
    return !progressCancelled;
}

void RecordingUiService::CloseProgressWindow(HWND) {
    if (progressWindowsOpen > 0)
        --progressWindowsOpen;
}

// Assigning a fresh object returns every field to its initializer in the class, so a new field
// needs no line here.
void RecordingUiService::Clear() {
    *this = RecordingUiService();
}
