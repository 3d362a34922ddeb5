/*
 * Walks a staff record from state to state through one measure and lists each state with the part
 * of the measure it covers; BuildForStaff starts the walk at position 0 of the measure.
 */
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpecRanges.h"

bool StaffSpecRangeList::Build(StaffSpec spec, int16_t measure) {
    clear();
    if (spec.range.start.meas > measure)
        return true;
    const MeasPointRange whole{{measure, 0}, {measure, kEndOfMeasure}};
    bool allHidden = true;
    do {
        StaffSpecRange r;
        // Copied before the loop condition runs, because LoadAfterRange moves spec on to its next
        // state.
        r.spec = spec;
        MeasPointRange part;
        if (MeasPointRange::Intersect(whole, spec.range, &part)) {
            r.startMeasure = part.start.meas;
            r.startPosition = part.start.pos;
            r.endMeasure = part.end.meas;
            r.endPosition = part.end.pos;
        }
        push_back(r);
        if (!spec.IsHidden())
            allHidden = false;
    } while (spec.LoadAfterRange() && spec.range.start.meas <= measure);
    return allHidden;
}

bool StaffSpecRangeList::BuildForStaff(int16_t staff, int16_t measure) {
    return Build(StaffSpec(staff, MeasPoint{measure, 0}), measure);
}
