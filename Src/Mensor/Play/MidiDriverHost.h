#pragma once
// The program's answers to the MIDI driver's questions (MidiCallbacks.h): registered with the driver at start-up
// (MidiDriverHost.cpp), and kept under the names that the driver module looks up in its host program.

#include "Mensor/MidiDriver/MidiPacket.h"

#include <cstdint>

extern "C" {
// The player places the due packets (MidiPlayer.cpp).
void QMCB_PlacePacketsOnMIDIQueue();
bool QMCB_ApproveXmitToMididrvr(const MIDIPACKET* packet);
void QMCB_StartMovie(int32_t rate, int32_t time);
int32_t QMCB_GetScvTimeMIDIForMovieSync(int32_t time);
bool QMCB_GetScvTimeMIDIForOffline(int32_t* time);
// The bank that the synthesizer slot loaded (SoundFontPath.cpp).
void QMCB_SetSoundFont(const char* path);
}
