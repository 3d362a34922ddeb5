// Renders a MIDI file to a WAV file through the audio library, as the program's audio export does:
//   sonarel_render MIDI-FILE SOUNDFONT OUTPUT.wav [RATE]
// The library's save dialog, with no user interface installed, takes the proposed name.
#include "audio/Sonarel.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: sonarel_render MIDI-FILE SOUNDFONT OUTPUT.wav [RATE]\n");
        return 2;
    }
    int rate = argc > 4 ? std::atoi(argv[4]) : 44100;
    int32_t result = SONAREL_SaveAsWave(argv[1], argv[3], argv[2], rate);
    if (result != SONAREL_SUCCESS) {
        std::fprintf(stderr, "rendering failed: %d\n", result);
        return 1;
    }
    return 0;
}
