/*
 * Asks the MIDI driver for its output devices and answers questions about virtual channels from
 * that list. The list is built anew for each lookup and nothing is cached here, so an index or a
 * name holds only as long as the driver's device set stays the same. The virtual instrument names
 * are separate: they are made from the slot number and read back by comparison, without the
 * driver.
 */
#include "Scv/Midi/ChannelDevices.h"

#include "Mensor/MidiDriver/MidiPorts.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/StringResources.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr char kVirtualInstrumentDevice[] = "Virtual Instrument ";

// Half-open range: a device with base 16 covers channels 16 to 31, and 32 belongs to the next one.
bool Covers(const MidiOutputDevice& device, int channel) {
    return channel >= device.base && channel < device.base + kMidiPortChannels;
}

} // namespace

std::vector<MidiOutputDevice> MidiOutputDevices() {
    std::vector<MidiOutputDevice> devices;
    auto info = std::make_unique<MIDIDEVICEINFO>();
    const int count = ScvCountMIDIDevices();
    for (int i = 0; i < count; ++i) {
        *info = MIDIDEVICEINFO{};
        ScvGetMIDIDeviceInfo(i, info.get());
        // The string built below reads up to the first zero, so the last unit is forced to zero in
        // case a name fills the array.
        info->name[std::size(info->name) - 1] = 0;
        devices.push_back({std::u16string(info->name), info->base});
    }
    return devices;
}

int FindDeviceForChannel(int channel) {
    const std::vector<MidiOutputDevice> devices = MidiOutputDevices();
    for (size_t i = 0; i < devices.size(); ++i)
        if (Covers(devices[i], channel))
            return static_cast<int>(i);
    return -1;
}

bool IsPortSoftSynth(int port) {
    // The first device with this base decides, even when a later one shares it.
    for (const MidiOutputDevice& device : MidiOutputDevices())
        if (device.base == port * kMidiPortChannels)
            return device.name.find(kSoftSynthDeviceName) != std::u16string::npos;
    return false;
}

bool DescribeChannelDevices(int channel, std::u16string& text, bool numbered, bool range) {
    text.clear();
    int counted = 0;
    bool named = false;
    for (const MidiOutputDevice& device : MidiOutputDevices()) {
        if (!range && !Covers(device, channel))
            continue;
        if (range && device.base != channel) {
            // Another device whose channels overlap these sixteen counts, unnamed.
            if (device.base < channel + kMidiPortChannels && device.base + kMidiPortChannels > channel)
                ++counted;
            continue;
        }
        if (range)
            ++counted;
        if (!text.empty())
            text += u", ";
        text += device.name;
        named = true;
    }
    // The count replaces the names gathered above, even for a single device: channel 16 with two
    // devices gives "17-32 (2 devices)".
    if (range && counted > 0)
        text = Utf8ToUtf16(std::to_string(channel + 1) + "-" + std::to_string(channel + kMidiPortChannels) + " (" +
                           std::to_string(counted) + " devices)");
    if (text.empty())
        text = CachedStringResource(LibraryString::NoOutputDeviceText);
    // Added last so that the text for no device gets its number too.
    if (numbered)
        text = Utf8ToUtf16(std::to_string(channel / kMidiPortChannels + 1) + ". ") + text;
    return named || (range && counted > 0);
}

std::string VirtualInstrumentDeviceName(int slot) {
    return kVirtualInstrumentDevice + std::to_string(slot + 1);
}

int VirtualInstrumentSlotOfDevice(const std::string& name) {
    // Comparing with the built names accepts only the exact spelling: "Virtual Instrument 3" gives
    // 2, "Virtual Instrument 03" gives -1.
    for (int slot = 0; slot < kMidiOutPortCount; ++slot)
        if (name == VirtualInstrumentDeviceName(slot))
            return slot;
    return -1;
}
