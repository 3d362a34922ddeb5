// Renders a MIDI file to a WAV file through the audio library, as the program's audio export does:
//   sonarel_render MIDI-FILE SOUNDFONT OUTPUT.wav [RATE]
// The library's save dialog is answered with the name it proposes (the output named), as a user keeping it would.
#include "audio/Sonarel.h"

#include "Platform/Win32/UiService.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A run without windows: the save question takes the proposed name as a WAV file; progress is not shown.
class ProposedNameUi : public WindowlessUiService {
public:
    bool ChooseAudioFile(HWND, const AudioFileQuestion& question, std::u16string& chosen, int&) override {
        chosen = question.initialFolder.empty() ? question.initialName
                                                : question.initialFolder + u"/" + question.initialName;
        return true;
    }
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
