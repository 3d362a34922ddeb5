#pragma once
// What the run asks of the score's staves before it reads them: the sections they play in, with their solo and
// section roles, whether two staves that play at the same time share a MIDI channel, and how many notes to make
// room for; and the pan command, which places every staff by its place in the orchestra.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>
#include <vector>

namespace vzp {

// The whole document as a region: instrument list 0, slot 1 to the last staff, the document's measures.
RunRegion DocumentRegion();
// The model reset (`ResetScore` flags), sized to the region, and every slot given its first cell.
void StartStaffModel(PerformanceScore& score, const RunRegion& region, int resetFlags);

// The sections of a staff list (element 0 is slot 1), whose keyboard groups are set: runs of staves of one family
// become sections; with solo detection, a staff alone in its section plays solo, and a small score's staves (or the
// first staff of each section) play as sections.
void MarkStaffSections(std::vector<UniversalInstrumentProperty>& staves, bool detectSolo);
// Every slot's instrument identified, its sections and roles marked, and stored into the slot's first cell.
void BuildStaffSections(PerformanceScore& score);

// Of the slots' channels (1-based, 0 unknown) and their instruments: the first pair of a sustaining instrument and
// another staff on its channel that both play in one measure (`plays(slot, measure)`); false when none.
bool SharedChannelConflict(const std::vector<int16_t>& channels, const std::vector<uint32_t>& families,
                           int16_t firstMeasure, int16_t lastMeasure, bool (*plays)(int16_t slot, int16_t measure));
// The same for the region of the score: channels from the staves' play specs, frames from their frame records.
bool SharedChannelConflict(const PerformanceScore& score);

// The pan positions (0-127) of a staff list whose sections are marked (element 0 is slot 1): an orchestra of more
// than seven staves spreads each section over its side by family; a smaller score spreads its keyboards and its
// other staves each from left to right.
std::vector<int16_t> AutoPanPositions(const std::vector<UniversalInstrumentProperty>& staves);
// Every staff of the document gets its pan position; the model is left empty.
void AutoPan(PerformanceScore& score);

// The notes the region's frames will give, estimated from the entries of a sample of its first-layer frames.
int32_t EstimateNoteCount(PerformanceScore& score);

} // namespace vzp
