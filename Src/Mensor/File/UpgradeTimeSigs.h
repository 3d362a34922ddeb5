#pragma once
// Upgrade of the composite time signatures and the old measure records of the layouts before 3.2.

void SplitTimeSigCompositeRecords();
void MarkCommonTimeMeasures();
