// The text form of a driver packet: the fields in order, the status by its name (a channel message by its high four
// bits, a measure mark and a tempo marker by their own), and the data bytes in decimal.

#include "Scv/Debug/MidiPacketText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

MIDIPACKET Packet(uint8_t status, std::initializer_list<uint8_t> data) {
    MIDIPACKET packet{};
    packet.status = status;
    for (uint8_t byte : data)
        packet.data[packet.dataBytes++] = byte;
    return packet;
}

TEST(MidiPacketText, TheFieldsInOrderAndTheDataInDecimal) {
    MIDIPACKET packet = Packet(0x91, {60, 100});
    packet.time = 1500;
    packet.etime = -2;
    packet.virtChannel = 17;
    EXPECT_EQ(MidiPacketText(packet), "MIDIPACKET: time = 1500 etime = -2 virtChannel = 17 dataBytes = 2 status = "
                                      "MIDI_KEYON data = 60 100");
    EXPECT_EQ(MidiPacketText(Packet(0xFC, {})),
              "MIDIPACKET: time = 0 etime = 0 virtChannel = 0 dataBytes = 0 status = MIDI_STOP");
}

TEST(MidiPacketText, EachStatusByItsName) {
    const struct {
        MIDIPACKET packet;
        const char* name;
    } cases[] = {
        {Packet(0x00, {}), "PP_MEASUREMARK"},
        {Packet(0x00, {1}), ""},
        {Packet(0x45, {2}), ""},
        {Packet(0xFF, {0x51, 0x00, 7}), "TempoMarker"},
        {Packet(0xFF, {0x51, 0x03}), "MIDI_METAEVENT"},
        {Packet(0x8F, {60, 0}), "MIDI_KEYOFF"},
        {Packet(0xA3, {60, 9}), "MIDI_AFTERTOUCH"},
        {Packet(0xB0, {7, 90}), "MIDI_CONTROLLER"},
        {Packet(0xC5, {12}), "MIDI_PATCH_CHANGE"},
        {Packet(0xD0, {40}), "MIDI_PRESSURE"},
        {Packet(0xEE, {0, 64}), "MIDI_PITCHWHEEL"},
        {Packet(0xF0, {}), "MIDI_SYSEX"},
        {Packet(0xF1, {}), "MIDI_MTC"},
        {Packet(0xF2, {}), "MIDI_SONGPOS"},
        {Packet(0xF3, {}), "MIDI_SONGSEL"},
        {Packet(0xF6, {}), "MIDI_TUNEREQ"},
        {Packet(0xF7, {}), "MIDI_EOX"},
        {Packet(0xF8, {}), "MIDI_CLOCK"},
        {Packet(0xFA, {}), "MIDI_START"},
        {Packet(0xFB, {}), "MIDI_CONTINUE"},
        {Packet(0xFE, {}), "MIDI_ACTIVESENSE"},
        {Packet(0xF4, {}), "244"},
        {Packet(0xFD, {}), "253"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiPacketStatusName(c.packet), c.name) << "status " << int(c.packet.status);
}

// A count beyond the six bytes a packet holds writes only those six.
TEST(MidiPacketText, ADamagedCountWritesOnlyThePacketsBytes) {
    MIDIPACKET packet = Packet(0xF0, {1, 2, 3, 4, 5, 6});
    packet.dataBytes = 200;
    const std::string text = MidiPacketText(packet);
    EXPECT_NE(text.find("dataBytes = 200 status = MIDI_SYSEX data = 1 2 3 4 5 6"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), " 6");
}

} // namespace
