#pragma once
// Upgrades of assignments that layout places: measure texts of the layouts before 2001b2 were placed by a
// horizontal distance in the measure and become placed by a duration offset.

void ConvertMeasureTextPositions();
