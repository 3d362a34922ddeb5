#pragma once
// The passes that read the score's held points: fermatas and pauses slow into the held note and hold it, and a
// final bar slows down into the last note and releases it.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

#include <cstdint>

namespace vzp {

// How the measure ends: 0 the end of the piece (a final barline, or the document's last measure when the
// document says so), a repeat's count or value, -1 an ordinary end or a measure that does not load.
int16_t MeasureEndKind(const PerformanceScore& score, int16_t measure, bool previous);
void ApplyFinalBars(PerformanceScore& score);
void ApplyFermatas(PerformanceScore& score);

} // namespace vzp
