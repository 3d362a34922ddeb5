// Renders a MIDI file to a WAV file through the audio library, as the program's audio export does:
//   sonarel_render MIDI-FILE SOUNDFONT OUTPUT.wav [RATE]
// The library's save dialog is answered with the name it proposes (the output named), as a user keeping it would.
#include "audio/Sonarel.h"

#include "Platform/Win32/UiService.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A run without windows: the save question takes the proposed name as a WAV file; progress is not shown.
class ProposedNameUi : public UiService {
public:
    int MessageBox(HWND, std::u16string_view, std::u16string_view, UINT type) override {
        return DefaultMessageBoxButton(type);
    }
    void Beep(UINT) override {}
    bool AskContinueOrRetry(std::u16string_view) override { return false; }
    void DebugOutput(std::u16string_view) override {}
    [[noreturn]] void FatalExit(std::u16string_view) override { std::_Exit(3); }
    HWND GetFocusWindow() override { return nullptr; }
    void SetFocusWindow(HWND) override {}
    HWND MainWindow() override { return nullptr; }
    unsigned DisableMainWindows(HWND) override { return 0; }
    void EnableMainWindows(unsigned) override {}
    void CloseMainWindow() override {}
    bool ChooseFile(HWND, const FileQuestion&, FileChoice&) override { return false; }
    bool ChooseFolder(HWND, std::u16string_view, std::u16string_view, std::u16string&) override { return false; }
    bool ChooseAudioFile(HWND, const AudioFileQuestion& question, std::u16string& chosen, int&) override {
        chosen = question.initialFolder.empty() ? question.initialName
                                                : question.initialFolder + u"/" + question.initialName;
        return true;
    }
    bool OpenAddress(std::u16string_view) override { return false; }
    HWND OpenProgressWindow(HWND, std::u16string_view, std::u16string_view) override { return nullptr; }
    bool SetProgress(HWND, int) override { return true; }
    void CloseProgressWindow(HWND) override {}
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sonarel_render MIDI-FILE SOUNDFONT OUTPUT.wav [RATE]\n");
        return 2;
    }
    ProposedNameUi ui;
    SetUiService(&ui);
    int rate = argc > 4 ? std::atoi(argv[4]) : 44100;
    int32_t result = SONAREL_SaveAsWave(argv[1], argv[3], argv[2], rate);
    SetUiService(nullptr);
    if (result != SONAREL_SUCCESS) {
        std::fprintf(stderr, "rendering failed: %d\n", result);
        return 1;
    }
    return 0;
}
