#pragma once
// What the MIDI driver asks of its host. The host registers its answers at start-up: inside the program the
// playback engine and the program's MIDI code (the echo), inside the driver module the module's bindings to the host
// program's exports (looked up by name on first use), in the driver's tests their recording host.

#include "Mensor/MidiDriver/MidiPacket.h"

#include <cstdint>

struct MidiDriverHost {
    // Once per timer tick, before the output queues are played: the playback engine tops them up.
    void (*placePacketsOnMIDIQueue)() = nullptr;
    // For packets that need approval; true sends.
    bool (*approveXmit)(const MIDIPACKET* packet) = nullptr;
    void (*startMovie)(int32_t rate, int32_t time) = nullptr;
    int32_t (*getTimeForMovieSync)(int32_t time) = nullptr;
    // False when the offline renderer supplies no time.
    bool (*getTimeForOffline)(int32_t* time) = nullptr;
    // Rewrites the copy of an input packet in place into its echo; the driver ignores the result.
    int16_t (*getEchoPacket)(MIDIPACKET* packet) = nullptr;
#ifndef SCV_MIDI_MODULE
    // The SoundFont that the synthesizer uses, for the program's own audio rendering (a UTF-8 path).
    void (*setSoundFont)(const char* path) = nullptr;
    // The playback capture hook of ScvXmit: true (go on queueing) when no capture is active.
    bool (*capturePacketForQueue)(int16_t queue, const MIDIPACKET& packet) = nullptr;
    // A packet due for the output: true when the virtual instruments play its channel, and no port then gets it.
    // Optional: without it every packet goes to the ports.
    bool (*sendToInstruments)(const MIDIPACKET& packet) = nullptr;
#endif
};

// Each answer given replaces the one registered before; an answer left null keeps it. Called while the process's
// static objects are constructed, before the driver's timer runs.
void RegisterMidiDriverHost(const MidiDriverHost& answers);

// The driver's questions to its host. One that no host registered to answer is a fault of the process's set-up:
// the check fails and the neutral answer is given (nothing placed or started, no approval, the time unchanged, no
// offline time, no echo, no capture).
void HostPlacePacketsOnMIDIQueue();
bool HostApproveXmit(const MIDIPACKET* packet);
void HostStartMovie(int32_t rate, int32_t time);
int32_t HostGetTimeForMovieSync(int32_t time);
bool HostGetTimeForOffline(int32_t* time);
void HostGetEchoPacket(MIDIPACKET* packet);
#ifndef SCV_MIDI_MODULE
void HostSetSoundFont(const char* path);
bool HostCapturePacketForQueue(int16_t queue, const MIDIPACKET& packet);
bool HostSendToInstruments(const MIDIPACKET& packet);
#endif
