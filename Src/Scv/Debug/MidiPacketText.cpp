/*
 * Turns a driver packet into one line of trace text. MidiPacketText wraps WriteMidiPacketText,
 * which prints the header fields and asks MidiPacketStatusName for the status. The name comes
 * first from two special cases that look at the data, then from one of two tables chosen by the
 * status value. No state is kept between calls.
 */
#include "Scv/Debug/MidiPacketText.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace {

struct PacketStatusName {
    uint8_t status;
    const char* name;
};
// Channel messages by their high four bits.
constexpr PacketStatusName kPacketChannelNames[] = {
    {0x80, "MIDI_KEYOFF"},       {0x90, "MIDI_KEYON"},    {0xA0, "MIDI_AFTERTOUCH"}, {0xB0, "MIDI_CONTROLLER"},
    {0xC0, "MIDI_PATCH_CHANGE"}, {0xD0, "MIDI_PRESSURE"}, {0xE0, "MIDI_PITCHWHEEL"}};
// System messages are matched on the whole byte, since their low four bits are part of the message
// type and not a channel.
constexpr PacketStatusName kPacketSystemNames[] = {
    {0xF0, "MIDI_SYSEX"},    {0xF1, "MIDI_MTC"},  {0xF2, "MIDI_SONGPOS"},     {0xF3, "MIDI_SONGSEL"},
    {0xF6, "MIDI_TUNEREQ"},  {0xF7, "MIDI_EOX"},  {0xF8, "MIDI_CLOCK"},       {0xFA, "MIDI_START"},
    {0xFB, "MIDI_CONTINUE"}, {0xFC, "MIDI_STOP"}, {0xFE, "MIDI_ACTIVESENSE"}, {0xFF, "MIDI_METAEVENT"}};
constexpr uint8_t kFirstPacketStatus = 0x80, kFirstPacketSystem = 0xF0, kPacketChannelMask = 0xF0;
// Taken from the array in the packet type, so the print limit follows if that array changes size.
constexpr int kPacketDataBytes = static_cast<int>(sizeof(MIDIPACKET{}.data));

// Searches the half-open range from first to last; null when no entry has exactly this status.
const char* FindStatusName(const PacketStatusName* first, const PacketStatusName* last, uint8_t status) {
    const PacketStatusName* found =
        std::find_if(first, last, [&](const PacketStatusName& s) { return s.status == status; });
    return found == last ? nullptr : found->name;
}

} // namespace

std::string MidiPacketStatusName(const MIDIPACKET& packet) {
    const uint8_t status = packet.status;
    // These two cases must precede the table lookup, which sees the status alone and could not
    // tell them from ordinary messages with the same status.
    if (status == DriverStatus::kControl && packet.dataBytes == 0)
        return "PP_MEASUREMARK";
    if (status == DriverStatus::kMeta && packet.dataBytes >= 2 && packet.data[0] == DriverStatus::kMetaTempo &&
        packet.data[1] == 0x00)
        return "TempoMarker";
    if (status < kFirstPacketStatus)
        return {};
    // For channel messages the low four bits are masked off: 0x93 becomes 0x90 and is named
    // MIDI_KEYON. 0xF4 is looked up unmasked, has no entry and comes out as "244".
    const char* name = status < kFirstPacketSystem
                           ? FindStatusName(std::begin(kPacketChannelNames), std::end(kPacketChannelNames),
                                            status & kPacketChannelMask)
                           : FindStatusName(std::begin(kPacketSystemNames), std::end(kPacketSystemNames), status);
    return name ? std::string(name) : std::to_string(status);
}

void WriteMidiPacketText(std::ostream& out, const MIDIPACKET& packet) {
    out << "MIDIPACKET:"
        << " time = " << packet.time << " etime = " << packet.etime << " virtChannel = " << packet.virtChannel
        << " dataBytes = " << static_cast<int>(packet.dataBytes) << " status = " << MidiPacketStatusName(packet);
    // The dataBytes field is printed above as stored, but the loop stops at the end of the array
    // even when the field claims more.
    const int count = std::min<int>(packet.dataBytes, kPacketDataBytes);
    if (count == 0)
        return;
    // The casts to int here and above make the stream print numbers; a byte type would be written
    // as a character.
    out << " data = ";
    for (int i = 0; i < count; ++i)
        out << (i ? " " : "") << static_cast<int>(packet.data[i]);
}

std::string MidiPacketText(const MIDIPACKET& packet) {
    std::ostringstream out;
    WriteMidiPacketText(out, packet);
    return out.str();
}
