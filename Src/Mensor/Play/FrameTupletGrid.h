#pragma once
// The quantiser's tuplet grid made from written music: each tuplet of a frame becomes a beat of the beat map divided
// into the tuplet's steps, with grid points where its entries start, so that its notes, written again from a note
// list, come out under the same tuplets.

#include <cstdint>

class TGRAF;

// Adds the tuplets of the frame (outer ones that lie in the measure and meet no tuplet already in the grid) to the
// grid of the measure, which starts empty unless needed is set; true when the grid holds a tuplet. Once a frame
// needed the grid the flag stays set.
bool CheckFrameTuplets(const TGRAF& graph, bool needed, int32_t measureDuration);
// The transcription's state between two runs: no grid.
void ResetTranscriptionState();
