#pragma once
// The time signature a staff counts and the one it shows in a measure: layout's half of the time signature
// (Edit/Entr/TimeSig.h), which reads the staff's own signatures where its staff record lets it keep them.

#include "Mensor/Edit/Entr/TimeSig.h"

#include <cstdint>

class MSPEC;
class StaffSpec;

struct StaffTimeSig : TimeSig {
    StaffTimeSig() = default;
    StaffTimeSig(const TimeSig& value) : TimeSig(value) {}
    // The actual time signature of the staff in the measure: the staff's own when its staff record allows it and
    // the measure has one, else the measure's; staff 0 is the measure's.
    StaffTimeSig(int16_t staff, int16_t measure, const StaffSpec& staffSpec);
    StaffTimeSig(int16_t staff, int16_t measure, const MSPEC& measureSpec);
    bool SetForStaffSpec(int16_t staff, int16_t measure, const StaffSpec& staffSpec);
    bool SetForStaff(int16_t staff, int16_t measure);
    void SetForStaffMeasureSpec(int16_t staff, int16_t measure, const MSPEC& measureSpec);
    // The displayed time signature: the staff's own displayed, its own actual, the measure's displayed (when the
    // measure shows one) or the measure's actual.
    bool SetDisplayFromMeasure(int16_t measure);
    bool SetDisplayForStaffSpec(int16_t staff, int16_t measure, const StaffSpec& staffSpec);
    bool SetDisplayForStaff(int16_t staff, int16_t measure);
    void SetDisplayForStaffMeasureSpec(int16_t staff, int16_t measure, const MSPEC& measureSpec);
};
