#include "Platform/Win32/UiService.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"

#include <cstdio>
#include <cstdlib>

namespace {
RecordingUiService& ProcessRecordingService() {
    static RecordingUiService service;
    return service;
}
UiService* installed = nullptr;
const GlobalReset uiServiceReset([] { installed = nullptr; });
} // namespace

UiService& GetUiService() {
    return installed ? *installed : ProcessRecordingService();
}

UiService* SetUiService(UiService* service) {
    UiService* previous = &GetUiService();
    installed = service;
    return previous;
}

RecordingUiService& ResetRecordingUiService() {
    RecordingUiService& service = ProcessRecordingService();
    service.Clear();
    return service;
}

bool UiService::ChooseFile(HWND, int, bool, std::u16string_view, std::u16string&) {
    return false;
}

bool UiService::ChooseFolder(HWND, std::u16string_view, std::u16string_view, std::u16string&) {
    return false;
}

bool UiService::OpenAddress(std::u16string_view) {
    return false;
}

int DefaultMessageBoxButton(UINT type) {
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    unsigned kind = type & MB_TYPEMASK;
    unsigned def = (type & MB_DEFMASK) >> 8;
    if (kind > 6)
        kind = 0;
    if (def > 2)
        def = 0;
    return buttons[kind][def];
}

int RecordingUiService::MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) {
    messages.push_back({owner, std::u16string(text), std::u16string(caption), type});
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
    std::fflush(stderr);
    std::_Exit(3);
}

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
    return true;
}

bool RecordingUiService::ChooseFile(HWND owner, int dialogKind, bool save, std::u16string_view start,
                                    std::u16string& chosen) {
    fileQuestions.push_back({owner, dialogKind, save, std::u16string(start)});
    if (!fileAnswer)
        return false;
    chosen = *fileAnswer;
    return true;
}

bool RecordingUiService::ChooseFolder(HWND owner, std::u16string_view title, std::u16string_view initial,
                                      std::u16string& chosen) {
    folderQuestions.push_back({owner, std::u16string(title), std::u16string(initial)});
    if (!folderAnswer)
        return false;
    chosen = *folderAnswer;
    return true;
}

bool UiService::ChooseAudioFile(HWND, const AudioFileQuestion&, std::u16string&, int&) {
    return false;
}
HWND UiService::OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) {
    return nullptr;
}
bool UiService::SetProgress(HWND, int) {
    return true;
}
void UiService::CloseProgressWindow(HWND) {}

bool RecordingUiService::ChooseAudioFile(HWND, const AudioFileQuestion& question, std::u16string& chosen, int& kind) {
    audioFileQuestions.push_back(question);
    if (cancelAudioFile)
        return false;
    if (!audioFileAnswer.empty()) {
        chosen = audioFileAnswer;
    } else {
        chosen = question.initialFolder;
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
    if (cancelProgressAt >= 0 && percent >= cancelProgressAt)
        progressCancelled = true;
    return !progressCancelled;
}

void RecordingUiService::CloseProgressWindow(HWND) {
    if (progressWindowsOpen > 0)
        --progressWindowsOpen;
}

void RecordingUiService::Clear() {
    *this = RecordingUiService();
}
