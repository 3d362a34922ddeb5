// The time signature a staff counts and the one it shows in a measure.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/StaffSpec.h"

namespace {

// The instrument flag is tested first, so a staff without independent time loads no record. True
// means only that a record was found. Callers must still test floats.flag to learn which
// signatures the staff owns in it.
bool LoadOwnFloats(int16_t staff, int16_t measure, const StaffSpec& spec, FLOATS& floats) {
    return (spec.instflag & IndependentFlag::Time) && floats.Load(staff, measure);
}

// The separate display signature counts only while its flag is set; otherwise the measure shows
// the signature it counts.
TimeSig MeasureDisplayed(const MSPEC& spec) {
    return (spec.newflag & MeasureNewFlag::ShowsDisplayTimeSig) ? spec.GetDisplayTimeSig() : spec.GetTimeSig();
}

} // namespace

// Both fields start at zero because the call below may fail without assigning and its result is
// dropped. A measure that cannot be loaded therefore leaves 0 beats of duration 0.
TimeSig::TimeSig(int16_t staff, int16_t measure, const StaffSpec& staffSpec) : beats(0), beatDuration(0) {
    SetForStaffSpec(staff, measure, staffSpec);
}

TimeSig::TimeSig(int16_t staff, int16_t measure, const MSPEC& measureSpec) : beats(0), beatDuration(0) {
    SetForStaffMeasureSpec(staff, measure, measureSpec);
}

// The staff's own signature wins over the measure's. On false the object keeps its former value.
bool TimeSig::SetForStaffSpec(int16_t staff, int16_t measure, const StaffSpec& staffSpec) {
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

bool TimeSig::SetForStaff(int16_t staff, int16_t measure) {
    // Staff 0 stands for no particular staff: it takes the measure's signature and no staff record
    // is built.
    if (staff == 0) {
        MSPEC spec;
        if (!spec.Load(measure))
            return false;
        *this = spec.GetTimeSig();
        return true;
    }
    return SetForStaffSpec(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}));
}

// The caller supplies the loaded measure, so there is always a fallback and nothing to report.
void TimeSig::SetForStaffMeasureSpec(int16_t staff, int16_t measure, const MSPEC& measureSpec) {
    FLOATS floats;
    if (staff != 0 && LoadOwnFloats(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}), floats) &&
        (floats.flag & FloatsFlag::OwnTime))
        *this = floats.GetTimeSig();
    else
        *this = measureSpec.GetTimeSig();
}

bool TimeSig::SetDisplayFromMeasure(int16_t measure) {
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    *this = MeasureDisplayed(spec);
    return true;
}

// The order of precedence is own display signature, own counted signature, then the measure's. A
// staff with its own time but no display signature thus shows what it counts, even where the
// measure has a different display signature.
bool TimeSig::SetDisplayForStaffSpec(int16_t staff, int16_t measure, const StaffSpec& staffSpec) {
    FLOATS floats;
    if (LoadOwnFloats(staff, measure, staffSpec, floats)) {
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

bool TimeSig::SetDisplayForStaff(int16_t staff, int16_t measure) {
    if (staff == 0)
        return SetDisplayFromMeasure(measure);
    return SetDisplayForStaffSpec(staff, measure, StaffSpec(staff, MeasPoint{measure, 0}));
}

void TimeSig::SetDisplayForStaffMeasureSpec(int16_t staff, int16_t measure, const MSPEC& measureSpec) {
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
    // Comparing with the whole mask requires both bits; a plain nonzero test would accept either
    // one.
    constexpr uint16_t kBoth = MeasureFlag::Flag2 | MeasureFlag::BackwardRepeat;
    return measure > 0 && spec.Load(measure) && (spec.meflag & kBoth) == kBoth;
}
