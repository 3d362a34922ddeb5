#pragma once
// The MIDI input ports of driver slot 0: eight ports, each an open input device with the first virtual channel of
// its block and the time it started, and the multimedia MIDI-in callback that turns their short messages into
// input packets. The ports are opened and closed by the slot's start and stop; the callback is exported by name.

#include "Platform/Media/MmMidi.h"

#include <cstdint>

inline constexpr int kMidiInPortCount = 8;

// Binds port (0-7) to an open input device; a null handle frees the port.
void SetMidiInPort(int port, HMIDIIN handle, int16_t base, uint32_t startTime);
// The input port whose clock messages are followed in MIDI clock sync (0-7), and whether the driver follows one.
void SetMidiSyncMaster(int port);
void SetMidiSyncSlave(bool slave);
// Frees every port and forgets the sync settings.
void ResetMidiInPorts();

extern "C" {
void MmeMidiInCallBack(HMIDIIN input, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
}
