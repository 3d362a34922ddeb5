#include "Scv/SimpleEntry/SimpleEntryRebeam.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffStyle.h"
#include "Scv/Edits/RegionEdits.h"

void RebeamStaffStyleRanges(TGRAF& frame, int16_t staff, int16_t measure) {
    StaffStyleAssignList assignments;
    assignments.Load(staff);
    SCVLIST<MeasPointRange> segments;
    assignments.GetSegments(segments);
    if (segments.GetSize() == 0)
        segments.Append(MeasPointRange::WholePiece());
    for (int i = 0; i < segments.GetSize(); ++i) {
        const MeasPointRange& range = segments[i];
        if (range.start.meas > measure || range.end.meas < measure)
            continue;
        const int32_t first = range.start.meas == measure ? range.start.pos : 0;
        const int32_t last = range.end.meas == measure ? range.end.pos : kEndOfMeasure;
        if (last < first)
            continue;
        const StaffTimeSig timeSig(staff, measure, StaffSpec(staff, MeasPoint{measure, first}));
        // Hand-set breaks (the extra flag word's fixed-beam bit) are kept.
        RebeamFrameByTimeSig(frame, timeSig, first, last, false, true);
    }
}
