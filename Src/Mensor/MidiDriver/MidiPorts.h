#pragma once
// Driver slot 0: up to eight MIDI output ports, each bound to one output device and a block of sixteen virtual
// channels, and the eight input ports of MidiInPorts.h. Output ports send packets as short messages with running
// status, keep a count per channel and key so that overlapping notes end cleanly, send system-exclusive messages
// one at a time, and send clock and time code only when asked to. The bindings come from the "MMEDRVR" section of
// the driver's settings file.

#include "Mensor/MidiDriver/MidiInPorts.h"
#include "Mensor/MidiDriver/MidiPacket.h"
#include "Platform/Media/MmMidi.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kMidiOutPortCount = 8;
inline constexpr int kMidiPortChannels = 16;
// The highest first channel (0-based) of a port: its sixteen channels stay among the virtual channels.
inline constexpr int kMidiHighestBase = kVirtualChannelCount - kMidiPortChannels;
// Device numbers of an output port other than the system's devices.
inline constexpr int32_t kMidiNoDevice = -32768;
inline constexpr int32_t kMidiMapperDevice = -1;
inline constexpr int32_t kMidiFirstSynthDevice = -32767; // software-synthesizer port 1; ports 2-8 follow
// The names the settings file stores for those devices.
inline constexpr char16_t kMidiNoDeviceName[] = u"(none)";
inline constexpr char16_t kMidiMapperPortName[] = u"Default MIDI Output Device";
inline constexpr char16_t kMidiSynthPortName[] = u"Tutorio SoftSynth ";
// The MIDI Setup dialog's texts: two rows naming one device, and the More/Less button collapsed and expanded.
inline constexpr char16_t kMidiSameDeviceText[] = u"Can't open a device more than once!";
inline constexpr char16_t kMidiShowAdvancedText[] = u"Show &Advanced >>";
inline constexpr char16_t kMidiHideAdvancedText[] = u"Hide &Advanced <<";

struct MidiOutPortInfo {
    std::u16string name;
    int16_t base = 0;
    int32_t device = kMidiNoDevice;
    bool outMatch = true;
    bool txMidiSync = false;
    bool txMtc = false;
    bool open = false;
};

struct MidiInPortInfo {
    std::u16string name;
    int16_t base = 0;
    int32_t device = kMidiNoDevice;
};

// The ports as the MIDI Setup dialog shows and changes them.
struct MidiSetup {
    std::array<MidiInPortInfo, kMidiInPortCount> inputs;
    std::array<MidiOutPortInfo, kMidiOutPortCount> outputs;
    int16_t syncMaster = 0;
    bool outputReset = false;
    int32_t inLatency = 0;
    bool autoInputNames = true;
};

// A device a row of the dialog offers: its name and its device number.
struct MidiSetupDevice {
    std::u16string name;
    int32_t device = kMidiNoDevice;
};

// The slot's operations.
int16_t PortsInit(bool fullSetup, bool synthButton);
bool PortsTerm();
bool PortsStart();
bool PortsStop();
bool PortsTransmit(const MIDIPACKET& packet);
bool PortsAllNotesOff();
// Some output port is bound to a device of the system that is there (not to a synthesizer port).
bool OutputPortsReachADevice();

// Runs the MIDI Setup dialog (the slot's configure operation): the program installs the dialog; without one
// nothing is shown.
void OpenMIDISetupDialog(HWND parent);
// With input ports named after their devices: each input device on the port of its number again, written to the
// settings; whether there is an input device.
bool RefreshInputNames();
void SetMidiSetupDialog(void (*run)(HWND parent));
// Reads the port settings again and gives the ports.
MidiSetup ReadMidiSetup();
// The devices an input row offers (the system's, then none) and an output row offers (the system's, the mapper, the
// synthesizer ports the slot uses, then none).
std::vector<MidiSetupDevice> MidiSetupInputDevices();
std::vector<MidiSetupDevice> MidiSetupOutputDevices();
// Whether the dialog offers the synthesizer's settings button.
bool MidiSetupHasSynthButton();
// Takes the dialog's choices into the ports and, when no two rows name one device, writes them to the settings
// file. The result: -1 when written, else the first row naming a device an earlier row has (0-7 inputs, 8-15
// outputs); the rows before it are taken.
int ApplyMidiSetup(const MidiSetup& setup);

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
