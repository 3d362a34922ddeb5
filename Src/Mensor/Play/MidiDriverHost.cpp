// The program's side of the MIDI driver's callbacks that the movie window and the audio layer own (the player
// places packets and answers approvals, MidiPlayer.cpp; the SoundFont, SoundFontPath.cpp): no movie plays and no
// offline renderer supplies a time.
#include "Mensor/MidiDriver/MidiCallbacks.h"

extern "C" {

[[gnu::visibility("default")]] void QMCB_StartMovie(int32_t, int32_t) {}

[[gnu::visibility("default")]] int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time) {
    return time;
}

[[gnu::visibility("default")]] bool QMCB_GetScvTimeMIDIForOffline(int32_t*) {
    return false;
}

} // extern "C"
