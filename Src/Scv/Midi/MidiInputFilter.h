#pragma once
// The MIDI input filter: which kinds of incoming messages a real-time take leaves out of what it records (notes,
// controllers, program changes, pitch bends). Controllers are filtered all (mode 1) or only the listed
// numbers (mode 2). The filter is a program-wide setting kept with the program options.

#include "Mensor/MidiDriver/MidiPacket.h"

#include <cstdint>

struct MidiInputFilter {
    static constexpr int kSlots = 4;
    static constexpr uint8_t kEmpty = 255;
    static constexpr int16_t kNoControllers = 0, kAllControllers = 1, kListedControllers = 2;

    // Note-offs and note-ons, always set together.
    uint8_t noteOff = 0, noteOn = 0;
    int16_t controllerMode = kNoControllers;
    uint8_t controllers[kSlots] = {kEmpty, kEmpty, kEmpty, kEmpty};
    uint8_t programChanges = 0;
    uint8_t pitchBends = 0;

    bool FiltersNotes() const { return noteOff != 0 || noteOn != 0; }
    void SetNotes(bool on) { noteOff = noteOn = on ? 1 : 0; }
    bool IsListed(int number) const;
    // Numbers from 128 on (and below 0) empty the slot.
    void SetController(int slot, int number);
    void Clear() { *this = MidiInputFilter{}; }
    // Whether an incoming message is left out.
    bool Drops(const MIDIPACKET& packet) const;
    // Listening to what the user plays: each kind heard is filtered; a controller not yet listed takes the first
    // free slot, and one more than the slots hold filters every controller.
    void Hear(const MIDIPACKET& packet);
};
MidiInputFilter& GetMidiInputFilter();
