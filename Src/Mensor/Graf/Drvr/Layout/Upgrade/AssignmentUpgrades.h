#pragma once
// Upgrades of assignments that layout places: measure texts of the layouts before 2001b2 were placed by a
// horizontal distance in the measure and become placed by a duration offset.

void ConvertMeasureTextPositions();
// Expression assignments of the layouts before 3.0 placed at a distance into the measure (no position flag) are
// placed at the duration elapsed at that distance.
void ConvertExpressionOffsetsToMDUR();
// Chord symbols before 2010b7 kept the fretboard's position on the page; it becomes relative to the chord's own
// position, in the score and in every part that keeps those words of its own.
void UpgradeChordAssignmentsPerPart();
