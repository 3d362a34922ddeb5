#pragma once
// A playback run: prepares the player and the driver, walks the measures in repeat play order from the start point
// to the end point generating each measure's packets a little ahead of the music, waits until everything has
// sounded or the performance is stopped, and tears down.

#include "Mensor/Play/PlayPacket.h"
#include "Mensor/Play/PlaybackSettings.h"

#include <cstdint>

// A point of the music: a measure and a position in it (MDUR); kEndOfMeasure is the measure's end and measure
// kPastLastMeasure lies after the last measure.
struct MusicPoint {
    int16_t measure = 1;
    int32_t position = 0;
};
inline constexpr int16_t kPastLastMeasure = 0x7FFF;

// What a run is asked to do besides its start point and pass.
struct RunRequest {
    // Measure 0 or kPastLastMeasure: to the end of the score.
    MusicPoint end{0, 0};
    int16_t endPass = 0;
    uint16_t list = 65400;
    int16_t runType = 0;
    // Whether tempo changes are obeyed, and whether the staves' MIDI data plays.
    bool tempoChanges = true;
    bool midiData = true;
    // Whether the patches of the routes are sent before the music.
    bool channelSetup = true;
    // Whether the performance follows the repeats; without them the measures play in their order.
    bool repeats = true;
    // How a live run that starts inside the score sets up its channels (RunStartMode).
    int16_t startMode = RunStartMode::kChase;
    // Capture runs (types 1-3) generate every packet into this list, with no driver and no waiting; the list ends
    // with a measure marker at the end point.
    PLAYPACKET_LIST* capture = nullptr;
};

// What the current document's playback settings ask of a run: repeats, tempo changes, MIDI data, channel set-up
// and the start mode.
void ApplyPlaybackSettings(RunRequest& request);

// True when the whole range was generated (and, live, has sounded).
bool RunPlayback(MusicPoint start, int16_t pass, const RunRequest& request);
// Whether a run is preparing, generating or waiting.
bool IsPlaybackRunActive();
