#pragma once
// The text form of a MIDI driver packet, as the debug traces write it: its times, virtual channel, data count, the
// name of its status and its data bytes.

#include "Mensor/MidiDriver/MidiPacket.h"

#include <ostream>
#include <string>

// The name of a packet's status ("MIDI_KEYON", "TempoMarker", ...): empty for a running-status data byte, the
// number in decimal for a status without a name.
std::string MidiPacketStatusName(const MIDIPACKET& packet);
// "MIDIPACKET: time = ... etime = ... virtChannel = ... dataBytes = ... status = NAME" and, with data bytes,
// " data = " and the bytes in decimal (at most the six a packet holds).
void WriteMidiPacketText(std::ostream& out, const MIDIPACKET& packet);
std::string MidiPacketText(const MIDIPACKET& packet);
