#pragma once
// The driver's three device slots (0 the MIDI ports, 1 microphone pitch input, 2 the software synthesizer), each
// one fixed set of operations, and the driver's settings file "SCVMIDI.INI".

#include "Mensor/MidiDriver/MidiDriver.h"
#include "Platform/Win32/WinTypes.h"

#include <atomic>
#include <cstdint>

inline constexpr int kDriverSlotCount = 3;
inline constexpr int16_t kPortsSlot = 0;
inline constexpr int16_t kPitchSlot = 1;
inline constexpr int16_t kSynthSlot = 2;
inline constexpr int16_t kSlotError = 1;

struct DriverSlot {
    std::atomic<bool> present{false};
    std::atomic<bool> running{false};
    int16_t (*init)(bool fullSetup, bool synthButton) = nullptr;
    bool (*term)() = nullptr;
    bool (*start)() = nullptr;
    bool (*stop)() = nullptr;
    bool (*transmit)(const MIDIPACKET& packet) = nullptr;
    void (*sync)(int16_t mode) = nullptr;
    void (*configure)(HWND parent) = nullptr;
    bool (*allNotesOff)() = nullptr;
    bool (*enabled)() = nullptr;
    std::atomic<int16_t> error{0};
    bool forwardsSync = false;
};

DriverSlot& GetDriverSlot(int slot);
// The operations of a slot replaced (tests and measurements); the flags are kept. Null restores the slot's own.
void SetDriverSlotOperations(int slot, const DriverSlot* operations);

// Settings file: "SCVMIDI.INI" until the driver has read its settings, then folder + "/" + "SCVMIDI.INI".
inline constexpr int kMidiSettingsPathSize = 260;
const WCHAR* MidiSettingsPath();
// The settings file's folder is the program's per-user data folder, made before the first write.
void EnsureMidiSettingsFolder();
// Builds the path (a folder that does not fit is reported and left out) and reads MMESpeed (at least 1).
void ReadMidiDriverSettings(const DriverText* folder);
int16_t MMESpeed();
// Whether microphone pitch input is used (the pitch slot's enabled query).
bool GetUsePitchInput();
void SetUsePitchInput(bool on);
void ResetDriverSlots();

// Where the music of a run goes: an output port's device, the synthesizer, or nowhere.
enum class MidiOutputReach { kDevice, kSynthesizer, kNothing };
// Asked of the slots as they stand (a synthesizer that a port wants is made first when there is none).
MidiOutputReach QueryMidiOutputReach();

extern "C" {
void ScvConfigMIDIDriver(HWND parent, int16_t slot);
void ScvConfigMIDIDriverSilent(intptr_t ignored, int16_t slot);
}
