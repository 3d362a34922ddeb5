#pragma once
// What a technique event does when the performance is saved: its record's first two actions run at the event's
// point, as key-switch, program-change or channel markers in the score or as controller MIDI expressions.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

// MDUR that the milliseconds cover before the point, at the tempo there.
int32_t AnticipationEdu(const PerformanceScore& score, int16_t measure, int32_t position, int32_t ms);
// The technique event's actions on the staff.
void ApplyTechniqueActions(PerformanceScore& score, const PerfEvent& event, int16_t staff);

} // namespace vzp
