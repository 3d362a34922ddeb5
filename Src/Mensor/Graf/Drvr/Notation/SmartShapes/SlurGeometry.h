#pragma once
// What is particular to slurs: the default contour from the span, the open end at a system break, the matching of a
// stored end adjustment to the current placement, and the drawing of a slur piece with its edit handles.

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Output/Curves.h"

#include <cstdint>

class IMTRACKER;

// The control values of the default contour: inset in 1/2048 of the span, height in MVPU; false for non-slurs.
bool CalcSlurContour(const SmartShape& shape, const SSDRAWCONTEXT& context, const EPOINT& start, const EPOINT& end,
                     SmartShapeCtlAdj& out);
bool ApplyDefaultContour(const SmartShape& shape, SSDRAWCONTEXT& context, int segmentKind, int16_t system,
                         const CenterShape* center, SmartShapeCtlAdj& out);
void PlaceSlurBreakEnd(SmartShapeEndPoint& point, bool atLeftEdge, int segmentKind, const SSDRAWCONTEXT& context,
                       const IMTRACKER& tracker);
// A key made under the other placement turned into this one; false when it does not change.
bool MirrorConnectionKey(int32_t key[2]);
// A stored end adjustment (a break adjustment, or a term's offsets and flags) against the context: 0 not applied,
// 2 applied as stored, 3 applied with dy negated; out = the offsets applied.
int ApplyStoredEndAdjustment(const SmartShapeBreakAdj& stored, int16_t end, const SSDRAWCONTEXT& context, EPOINT& out);

// Draws one slur piece (draw false: only the handles and the slur handle hook's call); a = system, b = centre
// number, extra = direction, e = display key, passed on to the hook.
bool DrawSlur(const SmartShape& shape, int32_t a, int32_t b, const FBezier& curve, const float scale[2], int32_t extra,
              bool drawFrame, bool draw, SCVLIST<EPOINT>& handles, int32_t e);
