#pragma once
// The playback notes of a suffix taken from a MIDI keyboard: once the root is played, each further struck key adds
// its distance above the root (once each, never 0) until the list is full, a controller or the pitch wheel moves,
// or the notes struck together are over (more driver time than its resolution since the first key struck).

#include <array>
#include <cstdint>

inline constexpr int kSuffixPlaybackCapacity = 64;

struct SuffixNoteListening {
    int16_t root = 0;
    std::array<int16_t, kSuffixPlaybackCapacity> values{};
    int count = 0;
    // The arrival of the first key struck, the root struck again among them.
    int32_t firstTime = 0;
    bool struck = false;
    bool complete = false;

    // Empties the list for the root.
    void Start(int16_t rootKey);
    // A struck key at its arrival time; true when the list is complete.
    bool TakeNote(int16_t key, int32_t time);
    // A controller or the pitch wheel ends the collection.
    void TakeEnding() { complete = true; }
    // True (and complete) once something was collected and more than the resolution has passed since.
    bool CheckTime(int32_t now, int32_t resolution);
};
