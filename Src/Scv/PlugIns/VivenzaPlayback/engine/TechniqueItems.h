#pragma once
// The techniques pass: per staff, the segments of notes that share a technique become technique items of the span
// list, phrases break where the dynamic approach changes, and the items become technique events that the saving
// pass turns into the technique's key switches, controllers and program or channel changes.

#include "Scv/PlugIns/VivenzaPlayback/engine/PerformanceScore.h"

namespace vzp {

void ApplyInstrumentTechniques(PerformanceScore& score);
void MarkTechniqueModeChanges(PerformanceScore& score);
void AddTechniqueEvents(PerformanceScore& score);
// Where a technique moves a staff to another channel, the volume and dynamic controller in force are sent again.
void ResendControllersAtTechniques(PerformanceScore& score);
// The technique steps in their order.
void TechniqueSequencePass(PerformanceScore& score);

} // namespace vzp
