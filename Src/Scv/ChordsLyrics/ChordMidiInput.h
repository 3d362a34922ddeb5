#pragma once
// Chords played on a MIDI keyboard into the chord tool's text entry: listening while the entry is open (MIDI input
// allowed, typing mode), the played pitches collected on a timer of the score view, and the chord they make entered
// at the entry's place; a single key moves the entry instead.

#include "Mensor/Graf/Drvr/Notation/Chords/ChordRecognition.h"
#include "Mensor/MidiDriver/MidiPacket.h"

#include <chrono>
#include <cstdint>

// The timer of the score view that polls the input.
inline constexpr uintptr_t kMidiChordTimer = 50;

void StartMidiChordListening(int16_t staff, int16_t measure, int32_t position);
void StopMidiChordListening();
bool IsListeningForMidiChord();
// On the tool's timer: reads the waiting input and, once a chord is complete, enters it. True when it was the
// listening timer.
bool PollMidiChord(uintptr_t timer);

// The pitches of a chord being played: each key struck once, at most a list's worth; the chord is complete at a
// controller or pitch-bend message, with a full list, or a quarter of the driver's resolution after its first key.
struct PlayedChord {
    int16_t pitches[kChordPitchListSize] = {};
    int count = 0;
    int32_t firstTime = -1;
    std::chrono::steady_clock::time_point firstSeen{};

    void Clear();
    // True when the message ends the chord.
    bool Hear(const MIDIPACKET& packet);
    bool Complete(bool endEvent) const;
};
