/*
 * Works out the time signature of a staff in a measure, in two parallel families: the actual
 * signature and the displayed one. The staff setters try the staff's own FLOATS record first and
 * fall back to the measure, replacing the whole object with what they find. Setters that load the
 * measure themselves return false when that fails and leave the object as it was; those handed an
 * MSPEC always have a fallback and return nothing.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

namespace {

// The flag is tested first, so the record of a staff without independent time is not even read.
// True means only that a record exists; callers still test its OwnTime or OwnDisplayTime bit.
bool LoadOwnFloats(int16_t staff, int16_t measure, const StaffSpec& spec, FLOATS& floats) {
    return (spec.instflag & IndependentFlag::Time) && floats.Load(staff, measure);
}

TimeSig MeasureDisplayed(const MSPEC& spec) {
    return (spec.newflag & MeasureNewFlag::ShowsDisplayTimeSig) ? spec.GetDisplayTimeSig() : spec.GetTimeSig();
}

} // namespace

StaffTimeSig::StaffTimeSig(int16_t staff, int16_t measure, const StaffSpec& staffSpec) {
    // The setter's result is dropped here, so these zeros are what remains when the measure fails
    // to load.
    beats = beatDuration = 0;
    SetForStaffSpec(staff, measure, staffSpec);
}

StaffTimeSig::StaffTimeSig(int16_t staff, int16_t measure, const MSPEC& measureSpec) {
    beats = beatDuration = 0;
    SetForStaffMeasureSpec(staff, measure, measureSpec);
}

bool StaffTimeSig::SetForStaffSpec(int16_t staff, int16_t measure, const StaffSpec& staffSpec) {
    FLOATS floats;
    if (LoadOwnFloats(staff, measure, staffSpec, floats) && (floats.flag & FloatsFlag::OwnTime)) {
        *this = floats.GetTimeSig();
        return true;
    }
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    *this = spec.GetTimeSig();
    return true;
}

bool StaffTimeSig::SetForStaff(int16_t staff, int16_t measure) {
    if (staff == 0) {
        MSPEC spec;
        if (!spec.Load(measure))
            return false;
        *this = spec.GetTimeSig();
        return true;
    }
    return SetForStaffSpec(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}));
}

void StaffTimeSig::SetForStaffMeasureSpec(int16_t staff, int16_t measure, const MSPEC& measureSpec) {
    FLOATS floats;
    if (staff != 0 && LoadOwnFloats(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}), floats) &&
        (floats.flag & FloatsFlag::OwnTime))
        *this = floats.GetTimeSig();
    else
        *this = measureSpec.GetTimeSig();
}

bool StaffTimeSig::SetDisplayFromMeasure(int16_t measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    *this = MeasureDisplayed(spec);
    return true;
}

bool StaffTimeSig::SetDisplayForStaffSpec(int16_t staff, int16_t measure, const StaffSpec& staffSpec) {
    FLOATS floats;
    if (LoadOwnFloats(staff, measure, staffSpec, floats)) {
        // The order matters: a staff with only its own actual signature shows that one, even when
        // the measure displays another. With 3/4 of its own in a 4/4 measure displayed as 2/2, it
        // shows 3/4.
        if (floats.flag & FloatsFlag::OwnDisplayTime) {
            *this = floats.GetDisplayTimeSig();
            return true;
        }
        if (floats.flag & FloatsFlag::OwnTime) {
            *this = floats.GetTimeSig();
            return true;
        }
    }
    return SetDisplayFromMeasure(measure);
}

bool StaffTimeSig::SetDisplayForStaff(int16_t staff, int16_t measure) {
    if (staff == 0)
        return SetDisplayFromMeasure(measure);
    return SetDisplayForStaffSpec(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}));
}

void StaffTimeSig::SetDisplayForStaffMeasureSpec(int16_t staff, int16_t measure, const MSPEC& measureSpec) {
    FLOATS floats;
    if (staff != 0 && LoadOwnFloats(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}), floats)) {
        if (floats.flag & FloatsFlag::OwnDisplayTime) {
            *this = floats.GetDisplayTimeSig();
            return;
        }
        if (floats.flag & FloatsFlag::OwnTime) {
            *this = floats.GetTimeSig();
            return;
        }
    }
    *this = MeasureDisplayed(measureSpec);
}

bool MeasureHasFlags2And4(int16_t measure) {
    MSPEC spec;
    constexpr uint16_t kBoth = MeasureFlag::Flag2 | MeasureFlag::BackwardRepeat;
    // Comparing with the whole mask demands both bits; a nonzero test would accept either one.
    return measure > 0 && spec.Load(measure) && (spec.meflag & kBoth) == kBoth;
}
