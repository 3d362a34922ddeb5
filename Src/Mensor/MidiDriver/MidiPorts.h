#pragma once
// Driver slot 0: up to eight MIDI output ports, each bound to one output device and a block of sixteen virtual
// channels, and the eight input ports of MidiInPorts.h. Output ports send packets as short messages with running
// status, keep a count per channel and key so that overlapping notes end cleanly, send system-exclusive messages
// one at a time, and send clock and time code only when asked to. The bindings come from the "MMEDRVR" section of
// the driver's settings file.

#include "Mensor/MidiDriver/MidiPacket.h"
#include "Platform/Media/MmMidi.h"

#include <cstdint>
#include <string>

inline constexpr int kMidiOutPortCount = 8;
inline constexpr int kMidiPortChannels = 16;
// Device numbers of an output port other than the system's devices.
inline constexpr int32_t kMidiNoDevice = -32768;
inline constexpr int32_t kMidiMapperDevice = -1;
inline constexpr int32_t kMidiFirstSynthDevice = -32767; // software-synthesizer port 1; ports 2-8 follow
// The names the settings file stores for those devices.
inline constexpr char16_t kMidiNoDeviceName[] = u"(none)";
inline constexpr char16_t kMidiMapperPortName[] = u"Default MIDI Output Device";
inline constexpr char16_t kMidiSynthPortName[] = u"Tutorio SoftSynth ";

struct MidiOutPortInfo {
    std::u16string name;
    int16_t base = 0;
    int32_t device = kMidiNoDevice;
    bool outMatch = true;
    bool txMidiSync = false;
    bool txMtc = false;
    bool open = false;
};

// The slot's operations.
int16_t PortsInit(bool fullSetup, bool synthButton);
bool PortsTerm();
bool PortsStart();
bool PortsStop();
bool PortsTransmit(const MIDIPACKET& packet);
bool PortsAllNotesOff();

// An output port as the settings file names it, for callers outside the driver.
#pragma pack(push, 1)
struct MIDIDEVICEINFO {
    char16_t name[1024];
    int16_t base; // first virtual channel, 0-based
    int16_t unused = -1;
    int32_t reserved = 0;
    char16_t manufacturer[1024];
    char16_t model[1024];
    uint8_t tail[520];
};
#pragma pack(pop)
static_assert(sizeof(MIDIDEVICEINFO) == 6672);

extern "C" {
// Output ports 1-8 that the settings file binds to a device (0 when the driver does not read its settings).
int ScvCountMIDIDevices();
// The index-th (0-based) of those ports; a zero-filled record when there is none.
void ScvGetMIDIDeviceInfo(int index, MIDIDEVICEINFO* info);
}

// What an output port (0-7) is bound to, as the settings gave it.
MidiOutPortInfo GetMidiOutPort(int port);
// Forgets every binding and closes what is open (tests and shut-down).
void ResetMidiPorts();
