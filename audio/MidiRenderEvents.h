#pragma once
// The steps of rendering a MIDI file that need no synthesizer: ports by device name, the merge of all
// tracks by time, event times in milliseconds and the synthesizer messages of each event.

#include "audio/OrbTrack.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct SynthMessage {
    uint8_t status;  // message kind: 0x80, 0x90, 0xB0, 0xC0, 0xD0, 0xE0
    uint8_t channel; // port x 16 + MIDI channel, low 8 bits
    uint8_t data1;
    uint8_t data2;
};

// Gives each track the position of its device name in a list of distinct names, in track order.
void AssignPorts(OrbTrackList& tracks);

// Times events in milliseconds: 1 tick = 1 ms before the first tempo event, then from each tempo event
// on at its tempo, continuing from the time it was reached.
class OrbEventTimer {
public:
    // The event's time in milliseconds; a tempo event then becomes the anchor.
    int32_t Advance(const OrbEvent& event);
    // The time of the event last advanced to, in milliseconds without rounding: where the music ends.
    double ExactMs() const { return exactMs; }

private:
    int32_t TimeOf(int32_t ticks) const;
    double ExactTimeOf(int32_t ticks) const;
    std::optional<int32_t> anchorTime;
    float anchorTempo = 0.0f;
    int32_t offset = 0;
    double exactAnchorTempo = 0.0, exactOffset = 0.0, exactMs = 0.0;
};

// The messages an event sends to the synthesizer on the port of its track; returns their count (at most 5).
int SynthMessagesOf(const OrbEvent& event, int32_t port, SynthMessage messages[5]);

// Every event of every track with its track's port, by time: equal times keep track order, then file order.
// afterTrack(j) runs after track j was taken; when it answers false the merge stops there, unsorted.
void MergeTracks(const OrbTrackList& tracks, std::vector<std::pair<OrbEvent*, int32_t>>& merged,
                 const std::function<bool(size_t)>& afterTrack);

// The synthesizer message of an exported message word: second data byte in bits 0-7, first in 8-15, MIDI
// channel in 16-19, kind (status high nibble) in 20-23, port in 24-31; channel = port x 16 + MIDI channel.
SynthMessage SynthMessageOfWord(uint32_t word);
