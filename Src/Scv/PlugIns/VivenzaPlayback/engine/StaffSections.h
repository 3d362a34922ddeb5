#pragma once
// What the run asks of the score's staves before it reads them: whether two staves that play at the same time
// share a MIDI channel.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>
#include <vector>

namespace vzp {

// Of the slots' channels (1-based, 0 unknown) and their instruments: the first pair of a sustaining instrument and
// another staff on its channel that both play in one measure (`plays(slot, measure)`); false when none.
bool SharedChannelConflict(const std::vector<int16_t>& channels, const std::vector<uint32_t>& families,
                           int16_t firstMeasure, int16_t lastMeasure, bool (*plays)(int16_t slot, int16_t measure));
// The same for the region of the score: channels from the staves' play specs, frames from their frame records.
bool SharedChannelConflict(const PerformanceScore& score);

} // namespace vzp
