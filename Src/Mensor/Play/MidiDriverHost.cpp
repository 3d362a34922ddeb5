// The program's side of the MIDI driver's callbacks that the movie window and the audio layer own (the player
// places packets and answers approvals, MidiPlayer.cpp): no movie plays and no offline renderer supplies a time;
// the SoundFont the synthesizer slot names is kept for audio rendering.
#include "Mensor/MidiDriver/MidiCallbacks.h"

#include <string>

namespace {
std::string soundFontPath;
}

extern "C" {

[[gnu::visibility("default")]] void QMCB_StartMovie(int32_t, int32_t) {}

[[gnu::visibility("default")]] int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time) {
    return time;
}

[[gnu::visibility("default")]] bool QMCB_GetScvTimeMIDIForOffline(int32_t*) {
    return false;
}

[[gnu::visibility("default")]] void QMCB_SetSoundFont(const char* path) {
    soundFontPath = path ? path : "";
}

} // extern "C"
