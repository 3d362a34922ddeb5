#pragma once
// What the MIDI driver calls in its host: inside the program the program's exports of these names, inside the
// driver module the module's bindings to them (looked up by name on first use).

#include "Mensor/MidiDriver/MidiPacket.h"

#include <cstdint>

extern "C" {
// Once per timer tick, before the output queues are played: the playback engine tops them up.
void QMCB_PlacePacketsOnMIDIQueue();
// For packets that need approval; true sends.
bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET* packet);
void QMCB_StartMovie(int32_t rate, int32_t time);
int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time);
// False when the offline renderer supplies no time.
bool QMCB_GetScvTimeMIDIForOffline(int32_t* time);
// Rewrites the copy of an input packet in place into its echo; the driver ignores the result.
int16_t QMCB_GetEchoPacket(MIDIPACKET* packet);
}

#ifndef SCV_MIDI_MODULE
extern "C" {
// The SoundFont that the synthesizer uses, for the program's own audio rendering (a UTF-8 path).
void QMCB_SetSoundFont(const char* path);
}
// The playback capture hook of ScvXmit: true (go on queueing) when no capture is active.
bool CapturePacketForQueue(int16_t queue, const MIDIPACKET& packet);
#endif
