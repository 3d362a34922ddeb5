#pragma once
// The last interpretation pass: every sounding note's key velocity change and start and stop offsets, from the
// metric accent rule, the articulation and slur facts of the earlier passes and the rules of its instrument.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// The swing's shift of an off-beat eighth (MDUR).
int32_t SwingShift(const PerformanceScore& score);
void ShapeNotes(PerformanceScore& score);

} // namespace vzp
