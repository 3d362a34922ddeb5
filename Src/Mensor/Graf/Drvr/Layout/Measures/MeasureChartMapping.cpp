/*
 * Both directions load the measure's record, choose a positioning mode, take the front and back
 * space as margins and leave the interpolation to the beat-chart functions. Measure 0, or a record
 * whose number is 0, gives 0 either way, so a caller can't tell that from a true position 0.
 */
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"

#include <algorithm>

namespace {

// The larger of the staff's measure duration and minDuration.
int32_t StaffMeasureDuration(int16_t staff, int16_t measure, const MSPEC& spec, int32_t minDuration) {
    StaffTimeSig ts;
    ts.SetForStaffMeasureSpec(staff, measure, spec);
    return std::max(ts.GetDuration(), minDuration);
}

} // namespace

int32_t MeasureMDURToX(int16_t staff, int16_t measure, int32_t position, int16_t /*reportStaff*/, int32_t flags,
                       int32_t minDuration) {
    MSPEC spec(measure);
    if (measure == 0 || spec.number == 0)
        return 0;
    const int32_t mode = (flags & MapFlag::Proportional) ? PositioningMode::TimeProportional
                                                         : spec.auxflag & MeasureAuxFlag::PositioningMode;
    // The drawn width is the stored one until staff-measure reports record what was drawn.
    const int32_t width = spec.measpace;
    const int32_t L = GetMeasureFrontSpace(spec), R = GetMeasureBackSpace(spec);
    const int32_t D = StaffMeasureDuration(staff, measure, spec, minDuration);
    // Reached only when minDuration is zero or less and the staff's meter has no length either; a
    // positive minDuration keeps D above zero.
    if (D == 0)
        return 0;
    // With a measpace of 600, L 20 and R 30, the duration is spread over 550, and L is passed on
    // separately.
    return MapMDURToChartX(measure, position, mode, width - L - R, D, L, flags);
}

int32_t MeasureXToMDUR(int32_t width, int32_t x, int16_t staff, int16_t measure, int32_t flags, int32_t minDuration) {
    MSPEC spec(measure);
    if (measure == 0 || spec.number == 0)
        return 0;
    const int32_t mode = spec.auxflag & MeasureAuxFlag::PositioningMode;
    return MapXToChartMDUR(width, x, measure, flags, mode, StaffMeasureDuration(staff, measure, spec, minDuration),
                           GetMeasureFrontSpace(spec), GetMeasureBackSpace(spec));
}
