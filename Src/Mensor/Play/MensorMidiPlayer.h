#pragma once
// The MIDI player instance: what plays a sound at once outside a performance (a note when the user enters or clicks
// it, a chord, a short melody). It allocates the main output queue, starts the MIDI driver and sends notes of a
// fixed length on the queue. At most one instance; created on first use and destroyed by its users.

#include "Mensor/Play/ScvPatch.h"

#include <cstdint>

// A key and its velocity.
struct MidiKeyVelocity {
    uint8_t key = 0;
    uint8_t velocity = 0;
};
// The velocity of the notes an edit plays at once as it is made (Simple Entry's notes, a fretboard's strings).
inline constexpr uint8_t kEntryFeedbackVelocity = 80;

class MensorMidiPlayer {
public:
    // The main queue allocated and the driver started (when this instance has not started it yet).
    void Start();
    // As the instance's destruction, the instance kept.
    void Stop();
    bool IsPlaying() const { return ready && started; }

    // Nothing unless the instance is ready and started and the channel is not -1. A note-on now and its note-off
    // after the immediate-note length.
    void PlayNote(int16_t channel, uint8_t key, uint8_t velocity);
    // The channel's settings sent first; every note on now, every note off after the length.
    void PlayChord(int16_t channel, int count, const MidiKeyVelocity* pairs);
    // Pair i sounds from i lengths on for one length.
    void PlaySequence(int16_t channel, int count, const MidiKeyVelocity* pairs);

    bool ready = false;
    bool started = false;
    bool queueAllocated = false;
};

bool MensorMidiPlayerIsInitialized();
// Creates the instance when there is none.
MensorMidiPlayer* GetMidiPlayer();
// Silences the devices, stops what the instance started and deletes it; nothing without an instance.
void DestroyMidiPlayer();
// Null when a restart is running already; otherwise the instance destroyed and made anew.
MensorMidiPlayer* RestartMidiPlayer();

// A patch sent at once (queue -1) on the virtual channel: its bank selects as its type asks, then its program
// change. False when the driver refused a message.
bool SendPatchNow(int16_t channel, const ScvPatch& patch, uint16_t leadFlags = 0);
// Every channel's patch at once: for each channel the patch of the first route that plays on it.
void SendInitialPatches();

// The length of immediate notes, in driver ticks (milliseconds).
int32_t GetImmediateNoteLength();
void SetImmediateNoteLength(int32_t ticks);
