/*
 * Holds one process-wide table of host functions and forwards the driver's questions to its
 * entries. Registration merges tables entry by entry, so several hosts can each supply a part. The
 * table has no lock, so it must be filled before the timer's thread starts to read it.
 */
#include "Mensor/MidiDriver/MidiCallbacks.h"

#include "Platform/Win32/Checks.h"

namespace {

// Set before any dynamic initialisation: hosts register from their static objects.
constinit MidiDriverHost host;

// Copies an entry only when one is given, which lets a later, partial registration leave earlier
// answers standing.
template <class F> void Take(F& entry, F given) {
    if (given)
        entry = given;
}

} // namespace

void RegisterMidiDriverHost(const MidiDriverHost& answers) {
    Take(host.placePacketsOnMIDIQueue, answers.placePacketsOnMIDIQueue);
    Take(host.approveXmit, answers.approveXmit);
    Take(host.startMovie, answers.startMovie);
    Take(host.getTimeForMovieSync, answers.getTimeForMovieSync);
    Take(host.getTimeForOffline, answers.getTimeForOffline);
    Take(host.getEchoPacket, answers.getEchoPacket);
#ifndef SCV_MIDI_MODULE
    Take(host.setSoundFont, answers.setSoundFont);
    Take(host.capturePacketForQueue, answers.capturePacketForQueue);
    Take(host.sendToInstruments, answers.sendToInstruments);
#endif
}

void HostPlacePacketsOnMIDIQueue() {
    if (SCV_CHECK(host.placePacketsOnMIDIQueue))
        host.placePacketsOnMIDIQueue();
}

bool HostApproveXmit(const MIDIPACKET* packet) {
    return SCV_CHECK(host.approveXmit) && host.approveXmit(packet);
}

void HostStartMovie(int32_t rate, int32_t time) {
    if (SCV_CHECK(host.startMovie))
        host.startMovie(rate, time);
}

int32_t HostGetTimeForMovieSync(int32_t time) {
    return SCV_CHECK(host.getTimeForMovieSync) ? host.getTimeForMovieSync(time) : time;
}

bool HostGetTimeForOffline(int32_t* time) {
    return SCV_CHECK(host.getTimeForOffline) && host.getTimeForOffline(time);
}

void HostGetEchoPacket(MIDIPACKET* packet) {
    if (SCV_CHECK(host.getEchoPacket))
        host.getEchoPacket(packet);
}

#ifndef SCV_MIDI_MODULE
void HostSetSoundFont(const char* path) {
    if (SCV_CHECK(host.setSoundFont))
        host.setSoundFont(path);
}

bool HostCapturePacketForQueue(int16_t queue, const MIDIPACKET& packet) {
    // The negated check turns a null entry into true, so ScvXmit goes on to queue the packet.
    return !SCV_CHECK(host.capturePacketForQueue) || host.capturePacketForQueue(queue, packet);
}

bool HostSendToInstruments(const MIDIPACKET& packet) {
    // A null entry is a normal set-up here, so no check is made: false lets TransmitToSlots carry
    // on to the device slots.
    return host.sendToInstruments && host.sendToInstruments(packet);
}
#endif
