#pragma once
// The MIDI output devices behind the virtual channels (0-127): each output port of the driver's settings serves
// sixteen channels from its first one. Their names describe a channel to the user and in MIDI files.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char16_t kSoftSynthDeviceName[] = u"Tutorio SoftSynth";

struct MidiOutputDevice {
    std::u16string name;
    int base = 0; // the first of its sixteen channels
};

// The output devices in driver order.
std::vector<MidiOutputDevice> MidiOutputDevices();
// The index of the first device whose sixteen channels hold the channel; -1 when none does.
int FindDeviceForChannel(int channel);
// Whether the device of the port (first channel port x 16) is the software synthesizer.
bool IsPortSoftSynth(int port);
// Names the devices behind the channel, joined by ", "; in the range form "17-32 (2 devices)" for the channels
// from this one when a device covers them; string 7312 when none; "n. " (the port from 1) before it when numbered.
// Whether a device was named or the range form used.
bool DescribeChannelDevices(int channel, std::u16string& text, bool numbered, bool range);
// The label of the port whose channels start at channelBase, as the instrument tables offer it.
inline bool GetPortDeviceNames(int channelBase, std::u16string& label, bool numbered, bool summarize) {
    return DescribeChannelDevices(channelBase, label, numbered, summarize);
}

// The device that names a route's track in an audio export when an instrument slot (0-7) of the virtual-instrument
// host plays the route's channels: "Virtual Instrument 1" to "Virtual Instrument 8".
std::string VirtualInstrumentDeviceName(int slot);
// The slot such a name gives; -1 for any other name.
int VirtualInstrumentSlotOfDevice(const std::string& name);
