#pragma once
// One piece of a smart shape on one drawn system: the staff records of its two ends, and the drawing of the piece
// between a display-list object marker and its end, with its bounds and its report. The per-system drawing, the
// smart-shape tool and its trackers draw single pieces through DrawSmartShapeSegment.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <memory>

// The staff records of the start term's staff and of the end term's staff, each as in effect at its term's point:
// the term's position for a measure-attached shape, the start of the measure for the others. On one staff the end
// record is the start's.
void LoadSmartShapeEndStaffSpecs(const SmartShape& shape, StaffSpec& startStaff, StaffSpec& endStaff);

// A piece ready for its drawer: its end and control points, the horizontal and vertical zoom it is drawn at, its
// placement (+1 above, -1 below, 0 none) and a bend's interval.
struct PreparedSmartShapeSegment {
    SmartShapeSegmentPoints points;
    float scales[2] = {100, 100};
    int32_t direction = 0;
    int16_t bendInterval = -1;
};

// Makes the drawing context of the shape on the drawn system, resolves the piece's points with the adjustment that
// applies (center: the centre record of a middle piece, else null) and reshapes a slur clear of what lies under
// it; false when the piece is not drawn.
bool PrepareSmartShapeSegment(const SmartShape& shape, const CenterShape* center, int segmentKind,
                              const DrawnSystemInfo& system, PreparedSmartShapeSegment& out);
// The same, handing out the drawing context the piece was prepared with (its raw anchors and connection rows).
bool PrepareSmartShapeSegment(const SmartShape& shape, const CenterShape* center, int segmentKind,
                              const DrawnSystemInfo& system, PreparedSmartShapeSegment& out,
                              std::unique_ptr<SSDRAWCONTEXT>& context);

// Draws the piece of the given segment kind (0 draws nothing) on the drawn system and records its report when the
// shape has a number: centerShape is the centre record of a middle piece (empty otherwise); slurEditFlag reaches the
// slur drawer only; the drawers paint only when visible is set; resolveFlag goes to the end resolution; markerId
// goes into the display-list marker and the report.
void DrawSmartShapeSegment(const SmartShape& shape, const CenterShape& centerShape, int16_t centerNum,
                           const StaffSpec& startStaff, const StaffSpec& endStaff, int segmentKind,
                           const DrawnSystemInfo& system, bool slurEditFlag, bool visible, bool resolveFlag,
                           uint32_t markerId);

// Records the report of a drawn piece in the current report table, in the class that the shape's attachment gives:
// note, entry, lyric or measure. boundsHiRes is the piece's box in 1/64 MVPU.
void RecordSmartShapeReport(const SmartShape& shape, int16_t centerNum, const DrawnSystemInfo& system,
                            int32_t direction, const SCVLIST<EPOINT>& hitPoints, const EHRECT& boundsHiRes,
                            uint32_t markerId);

// The marker of the recorded report of the shape on the drawn system, 0 when none. While the smart-shape tool
// serves a lyric request only lyric shapes are looked up; otherwise only the others.
int32_t FindShapeReportMarker(const SmartShape& shape, const DrawnSystemInfo& system, bool lyricRequest);
