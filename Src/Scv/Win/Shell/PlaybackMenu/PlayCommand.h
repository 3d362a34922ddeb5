#pragma once
// The play command: a range of the score played modally, while the program keeps handling its messages; a click
// in the score's window stops the music.

#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"

#include <cstdint>

// The staff-list id of the temporary list of a one-staff request.
inline constexpr uint16_t kOneStaffIUList = kScratchIUList;

// What a performance sounds through, told before it plays: the status line says it plays, or, when nothing
// sounds it (no MIDI output port and no synthesizer that can play), that it plays without sound and why; the
// first such performance of a run also says so in a message. True when something sounds it.
bool ShowPlayingStatus();
// After a performance that nothing sounded, the status line keeps the reason.
void ShowSilentPlaybackAfter();

// The pump of a performance: every queued message handled; true when the music must stop (a left click in the
// score's window, taken from the queue, or the program is told to end).
bool PumpMessagesWhilePlaying();
// Plays from the start measure to before the end measure (0: to the end of the score) the staves of the list, or
// only the given staff (0: all); keepFollow false leaves the view-following option as it was.
void PlayScoreModal(int16_t staff, int16_t startMeasure, int16_t endMeasure, uint16_t list, bool keepFollow);

// What a click on the score names: the staff list it was hit-tested in, the staff (0: all) and the measure.
struct PlayClickHit {
    uint16_t list = kFirstSpecialIUList;
    int16_t staff = 0;
    int16_t measure = 1;
};
// The Space-click: plays from the measure to the end of the score.
void PlayFromClickPoint(const PlayClickHit& hit, bool keepFollow);
