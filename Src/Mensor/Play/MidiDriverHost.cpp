// The program's side of the MIDI driver's callbacks: the player places packets, answers approvals and captures
// (MidiPlayer.cpp), the SoundFont path hears the bank (SoundFontPath.cpp), the program's MIDI code echoes input
// (Scv/Midi). The movie window and the audio layer own the rest: no movie plays and no offline renderer supplies a
// time.
#include "Mensor/Play/MidiDriverHost.h"

#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/Play/MidiPlayer.h"

extern "C" {

[[gnu::visibility("default")]] void QMCB_StartMovie(int32_t, int32_t) {}

[[gnu::visibility("default")]] int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time) {
    return time;
}

[[gnu::visibility("default")]] bool QMCB_GetScvTimeMIDIForOffline(int32_t*) {
    return false;
}

} // extern "C"

namespace {

// Registered while the program's static objects are built, before the driver's timer can run.
[[maybe_unused]] const bool driverHostRegistered = [] {
    RegisterMidiDriverHost({.placePacketsOnMIDIQueue = QMCB_PlacePacketsOnMIDIQueue,
                            .approveXmit = QMCB_ApproveXmitToMididrvr,
                            .startMovie = QMCB_StartMovie,
                            .getTimeForMovieSync = QMCB_GetScvTimeMIDIForMovieSync,
                            .getTimeForOffline = QMCB_GetScvTimeMIDIForOffline,
                            .setSoundFont = QMCB_SetSoundFont,
                            .capturePacketForQueue = CapturePacketForQueue});
    return true;
}();

} // namespace
