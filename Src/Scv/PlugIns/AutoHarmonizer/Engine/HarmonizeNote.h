#pragma once
// Harmonizing one melody note: the chord that sounds at it (the next beat's when the note anticipates it), the
// melody's interval above the root, the voicing record for the harmony's voice count and chord class, and each
// enabled voice on the nearest chosen chord tone at or below the melody, with the harmony's octaves, range,
// doublings and velocities. A call with velocity 0 releases what the note's note-on sounded.

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineState.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/EventTrack.h"

#include <cstdint>

namespace harm {

inline constexpr int kListedNotes = 25;
inline constexpr int kLowestMelodyNote = 24;
inline constexpr int kMelodyVoiceTag = 2;
inline constexpr int kDoublingTag = 10;

struct TOutPutNotes {
    int32_t time = 0;
    int16_t count = 0;
    int16_t measure = 0;
    SlotNote notes[kListedNotes] = {};
};

void HarmonizeNoteOn(int note, int velocity, int duration, uint8_t secondTrack, bool testMode, const BigEvent& current,
                     const BigEvent& next, const BigEvent& previous, const THarmony& harmony, uint8_t harmonyNumber,
                     TOutPutNotes* notes, bool pitchBend);

// What the guitar chord-melody voicing is given of the note being voiced.
struct GuitarNoteInputs {
    int note = 0;
    int interval = 0;
    int chordClass = 0;
    int guitarMode = 1;
    int effectiveChordType = 0;
    BigEvent current{}, next{}, previous{};
    int ticksToNext = 0, ticksSincePrevious = 0;
    int msToNext = 0, msSincePrevious = 0;
    bool pitchBend = false;
    bool chordChange = false;
    int beat = 1;
    int beatsInMeasure = StyleBeats;
};

// The note writer of the guitar voicing: one string's note into the next output slot.
void SendGuitarNote(int pitch, int string, int fret, bool melodyString);

// Stores a note in the next free output slot (status, note and velocity brought into range); false when all are used.
bool StoreOutputNote(int status, int pitch, int velocity, int tag);

int TicksToMilliseconds(int ticks);
int MillisecondsToTicks(int ms);
// Rounds to the nearest integer, halves to even.
int RoundHalfEven(double value);

} // namespace harm
