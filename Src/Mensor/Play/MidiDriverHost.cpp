// The program's side of the MIDI driver's callbacks: the player places packets, answers approvals and captures
// (MidiPlayer.cpp), the SoundFont path hears the bank (SoundFontPath.cpp), the program's MIDI code echoes input
// (Scv/Midi), the movie window registered with playback starts its movie and keeps the clock. The audio layer owns
// the rest: no offline renderer supplies a time.
#include "Mensor/Play/MidiDriverHost.h"

#include "Mensor/MidiDriver/MidiCallbacks.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackMovie.h"

extern "C" {

[[gnu::visibility("default")]] void QMCB_StartMovie(int32_t rate, int32_t time) {
    if (PlaybackMovie* movie = GetPlaybackMovie())
        movie->StartMovie(rate, time);
}

[[gnu::visibility("default")]] int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time) {
    PlaybackMovie* movie = GetPlaybackMovie();
    return movie ? movie->TimeForMovieSync(time) : time;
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
