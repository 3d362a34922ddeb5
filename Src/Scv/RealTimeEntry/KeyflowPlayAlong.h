#pragma once
// A real-time take that plays the score along: the score sounds from the take's measure (after the recording
// count-off) with the recorded staves' layer silent, the playback's beats are the take's beats, and the measures
// the playback plays next are the ones the take records next. Past the score's end the music goes on in appended
// measures. A take of tempo recording plays the score on the driver's tap clock, without count-off or click.

#include <cstdint>
#include <vector>

class KeyflowTake;
struct KeyflowOptions;
struct INPUTMAP_INFO;

// The staves' layers the take records stay silent. False when the music cannot start (the play records are then
// given back).
bool StartTakePlayback(KeyflowTake& take, const KeyflowOptions& options, int16_t measure,
                       const std::vector<INPUTMAP_INFO>& recorded);
// One pass of the take's timer: measures generated ahead of the player, the beats it reached handed to the take.
void FollowTakePlayback(KeyflowTake& take);
// Stops the music and gives the staves their play records back.
void EndTakePlayback();
