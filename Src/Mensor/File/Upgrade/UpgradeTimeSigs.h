#pragma once
// Upgrade of the composite time signatures and the old measure records of the layouts before 3.2.

#include <cstdint>

// The composite records of the measures and of the staves' own time signatures under new numbers, one copy for each
// user, in the order they are met; the measures' flag words of the layouts before 3.0b0 rebuilt.
void RenumberCompositeTimeSigs(uint32_t dataVersion);
void SplitTimeSigCompositeRecords();
void MarkCommonTimeMeasures();
