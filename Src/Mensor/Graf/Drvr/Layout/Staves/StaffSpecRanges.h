#pragma once
// A staff measure cut into the sub-ranges over which one state of the staff record holds (staff styles
// change it inside a measure), each with the staff record in effect there.

#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <cstdint>
#include <vector>

struct StaffSpecRange {
    StaffSpec spec;
    // The sub-range of the measure; zeros where the state does not meet the measure.
    int16_t startMeasure = 0;
    int32_t startPosition = 0;
    int16_t endMeasure = 0;
    int32_t endPosition = 0;
};

class StaffSpecRangeList : public std::vector<StaffSpecRange> {
public:
    // From the staff record in effect where its range starts, every state that meets the measure; true when
    // every one of them hides the staff (also for none).
    bool Build(StaffSpec spec, int16_t measure);
    bool BuildForStaff(int16_t staff, int16_t measure);
};
