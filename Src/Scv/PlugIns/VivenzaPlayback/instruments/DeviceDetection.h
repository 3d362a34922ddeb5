#pragma once
// What sounds a staff slot: its playback channel, the device that serves the channel (the built-in soft synth, a
// MIDI output port of the driver's settings file, a virtual-instrument device) and, for sampled instruments, the
// library and patch; and which edition of the host the plug-in runs in.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>
#include <string>

namespace vzp {

inline constexpr int16_t kChannelsPerDevice = 16;
inline constexpr int32_t kPlaySpecBytes = 48;

// The file name, without folders, of the host's program file.
std::string HostProgramName();
// The host edition told by its program file's name (0: none known).
int HostKind(const std::string& programFileName);
int HostKind();
bool VirtualInstrumentsPresent();
// The pitch-bend pass's name of the same question: the host reports its instrument slots.
inline bool HostReportsInstrumentSlots() {
    return VirtualInstrumentsPresent();
}
// True when no layer of the staff's play spec sounds: each has no route or is muted and not soloed.
bool PlaySpecRoutesNoLayer(const uint8_t (&spec)[kPlaySpecBytes]);
// The slot's playback channel (0-based across devices), -1 when unknown; its patch values.
int16_t SlotChannel(int16_t slot, int16_t* patch1 = nullptr, int16_t* patch2 = nullptr, bool* routesNoLayer = nullptr);
// The pan (clamped to 0-127) of the channel that plays the slot's first layer, switched on; false when the slot has
// no channel.
bool SetStaffPan(int16_t slot, int16_t pan);
// The output port of the driver's settings file that serves the channel: "softsynth" for the built-in synthesizer
// (and when no port or file answers), else "external" and the port's normalised name.
std::string PortDeviceName(const std::u16string& settingsFile, int16_t channel);
// The device of the channel; true when a virtual-instrument device record named it.
bool ChannelDeviceName(int16_t channel, std::string& name);
// The same for the channel that plays the slot.
bool SlotDeviceName(int16_t slot, std::string& name);
// A virtual-instrument device's name, normalised and made canonical; "softsynth" when the record is missing.
bool DeviceRecordName(int16_t device, std::string& name);
// The same for the device that serves the channel.
bool ChannelDeviceRecordName(int16_t channel, std::string& name);
std::string CanonicalDeviceName(std::string name);
// The sample library and patch of the channel's player slot (the sample player asked first when askPlayer, then the
// multi-part sampler); false when the host has no virtual instruments or no slot plays the channel.
bool VirtualInstrumentLibrary(int16_t channel, std::string& library, std::string& patch, bool askPlayer = true);
// The same for the channel that plays the slot.
bool SlotLibrary(int16_t slot, std::string& library, std::string& patch);
// The library a multi-part sampler reports by its number; empty for a number it does not know.
std::string SamplerLibraryName(int32_t id);
// Where virtual instruments are present, whether a device serves the channel; otherwise every channel has one.
bool ChannelHasDevice(int16_t channel);
// The slot's channel, device, library and patch into its instrument, and whether any of its layers sounds.
void DetectSlotOutput(int16_t slot, UniversalInstrumentProperty& instrument);

} // namespace vzp
