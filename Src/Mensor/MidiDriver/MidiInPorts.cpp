/*
 * Turns the short messages of the open MIDI inputs into packets for ProcessMIDIInput. The callback
 * hands over the raw message and its time stamp; the device handle then selects an entry of the
 * port table, whose base and start time place the event among the virtual channels and in time.
 * While the slave mark is set, sync messages pass from the master port alone. A message whose
 * handle is not in the table is dropped, so a port must be bound before its input counts.
 */
#include "Mensor/MidiDriver/MidiInPorts.h"

#include "Mensor/MidiDriver/MidiDriver.h"

#include <algorithm>
#include <iterator>

namespace {

struct MidiInPort {
    HMIDIIN handle = nullptr;
    int16_t base = 0;
    uint32_t startTime = 0;
};

MidiInPort inPorts[kMidiInPortCount];
int inSyncMaster = 0;
bool inSyncSlave = false;

// The data bytes after a status byte, and whether it is a sync message; -1 for a byte the input ignores.
int DataLength(uint8_t status, bool& sync) {
    sync = false;
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0:
        return 2;
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        break;
    }
    // 0xF6 carries no data and is no sync message, so it passes from every bound port, master or
    // not.
    switch (status) {
    case 0xF2:
        sync = true;
        return 2;
    case 0xF3:
        sync = true;
        return 1;
    case 0xF6:
        return 0;
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
        sync = true;
        return 0;
    default:
        return -1;
    }
}

void HandleShortMessage(HMIDIIN input, uint32_t message, uint32_t stamp) {
    const auto status = static_cast<uint8_t>(message);
    bool sync = false;
    const int length = DataLength(status, sync);
    if (length < 0)
        return;
    const MidiInPort* end = std::end(inPorts);
    const MidiInPort* port =
        std::find_if(std::cbegin(inPorts), end, [&](const MidiInPort& p) { return p.handle == input; });
    if (port == end || (sync && inSyncSlave && port - inPorts != inSyncMaster))
        return;
    MIDIPACKET packet{};
    // The stamp counts milliseconds from the start of the input, so a port started at 5000 and a
    // stamp of 250 give 5250.
    packet.time = static_cast<int32_t>(port->startTime + stamp);
    packet.virtChannel = port->base;
    packet.dataBytes = static_cast<uint8_t>(length);
    packet.status = status;
    // Channel messages move their low nibble into the virtual channel: with base 16, status 0x93
    // becomes channel 19 and status 0x90. System messages keep the whole status byte and the bare
    // base.
    if (status < DriverStatus::kSystem) {
        packet.virtChannel = static_cast<int16_t>(packet.virtChannel + (status & 0x0F));
        packet.status = status & 0xF0;
    }
    packet.data[0] = static_cast<uint8_t>(message >> 8);
    packet.data[1] = static_cast<uint8_t>(message >> 16);
    ProcessMIDIInput(packet, kInputFromMidi);
}

} // namespace

void SetMidiInPort(int port, HMIDIIN handle, int16_t base, uint32_t startTime) {
    if (port >= 0 && port < kMidiInPortCount)
        inPorts[port] = MidiInPort{handle, base, startTime};
}

void SetMidiSyncMaster(int port) {
    inSyncMaster = std::clamp(port, 0, kMidiInPortCount - 1);
}

void SetMidiSyncSlave(bool slave) {
    inSyncSlave = slave;
}

void ResetMidiInPorts() {
    std::fill(std::begin(inPorts), std::end(inPorts), MidiInPort{});
    inSyncMaster = 0;
    inSyncSlave = false;
}

extern "C" {

void MmeMidiInCallBack(HMIDIIN input, UINT message, DWORD_PTR, DWORD_PTR param1, DWORD_PTR param2) {
    // Runs on the MIDI-in thread only: a plain mark keeps a message handled inside another from re-entering.
    static bool inCallback = false;
    // MIM_MOREDATA carries the same parameters as MIM_DATA, so both take the same path.
    if (inCallback || (message != MIM_DATA && message != MIM_MOREDATA))
        return;
    inCallback = true;
    HandleShortMessage(input, static_cast<uint32_t>(param1), static_cast<uint32_t>(param2));
    inCallback = false;
}

} // extern "C"
