#pragma once
// What the drags of the smart-shape tool change in a shape's record: the adjustment records of a piece by its
// segment kind, the marking of a manual adjustment, the crossing of the ends, the freeze of a slur's contour
// against its chord, the control values of a control-point drag and the level mode of an end drag.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/DrawnSystemInfo.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"

#include <cstdint>

class SSDRAWCONTEXT;

// The control-point adjustment that a piece of the segment kind uses (center: the centre record of a middle piece).
SmartShapeCtlAdj& SegmentControlAdjustment(SmartShape& shape, CenterShape& center, int kind);
SmartShapeCtlAdj& SegmentControlAdjustment(SmartShapeEditState& state);
// The term at a piece's end (0 left, 1 right); null for an end at a system break.
SmartShapeTerm* SegmentTermEnd(SmartShape& shape, int kind, int end);
// The break adjustment of a piece's end (0 left, 1 right); null for an end that is a term.
SmartShapeBreakAdj* SegmentBreakAdjustment(SmartShape& shape, CenterShape& center, int kind, int end);
SmartShapeBreakAdj* SegmentBreakAdjustment(SmartShapeEditState& state, int end);
// Marks an adjustment's flags as a set manual adjustment made under the context's placement (and the end's
// connection type for end 0 or 1; none for a negative end); the other flag bits stay.
void MarkAdjustmentSet(uint16_t& flags, const SSDRAWCONTEXT* context, int16_t end);

// The type a shape takes when its ends cross (hooks and openings change sides); the type itself when none.
int16_t CrossedShapeType(int16_t type);
// Swaps the ends of the current state and its active handle; back in the first order, the adjustments of the
// initial state come back; a typed shape takes its crossed type.
void SwapCrossedEnds(SmartShapeEditState& current, const SmartShapeEditState& initial);

// The span a slur's stored x control values are fractions of (in 1/2048): the chord's horizontal extent, or its
// length for a slur that spans by distance; rounded.
int32_t SlurControlSpan(const SmartShape& shape, const SmartShapeSegmentPoints& points);
// The freeze of an automatic slur piece's control values: the stored adjustment that draws them as they are drawn
// now, x values in 1/2048 of the span (unscaled for a span of 0), y values in MVPU.
struct FrozenSlurControls {
    SmartShapeCtlAdj adj;
    int32_t chordLength = 0;
};
FrozenSlurControls FreezeSlurControls(const SmartShape& shape, const SmartShapeSegmentPoints& points);
// Gives an unset break adjustment of a piece's end the position that end is drawn at now (its offset from the
// staff-measure's edge and from the other end's height, or from the staff for a middle piece); false without the
// staff-measure report.
bool SetBreakFromGeometry(const SmartShape& shape, SmartShapeBreakAdj& adj, int kind, int end,
                          const DrawnSystemInfo& system, const SmartShapeSegmentPoints& points,
                          const SSDRAWCONTEXT* context);
// The offsets of a term end (index 0 start, 1 end) that draw it at a page point: from the anchor the context resolved
// it at, marked set with the end's connection key; false when the context resolved no anchor for it.
bool SetTermEndOffsetAt(SmartShapeTerm& term, int index, const SSDRAWCONTEXT& context, EPOINT point);
// Freezes an automatic slur piece on the drawn system so that a drag keeps its form: its unset ends keep the offsets
// they are drawn with, and its control adjustment (when unset, or always with overwriteControls) the values drawn
// now. The drawn geometry comes out when asked. False for a shape that is no slur or a piece that is not drawn.
bool FreezeSlur(SmartShape& shape, const DrawnSystemInfo& system, CenterShape& center, int kind, bool overwriteControls,
                FrozenSlurControls* controls = nullptr);

// The control values the record's adjustment rules give the state's piece before the drawing scales them: its
// stored adjustment when set (turned over when made under the other placement), else the type's defaults.
SmartShapeCtlAdj EffectiveControlValues(SmartShapeEditState& state, const SSDRAWCONTEXT& context);

// A drag of a control point or of a height or opening handle, from the adjustment at the press.
struct ControlDrag {
    int16_t handle = 0;
    bool xEnabled = false, yEnabled = false, mirror = false;
    bool slur = false;
    int32_t chordLength = 0;
    SmartShapeCtlAdj start;
};
// The adjustment after a pointer movement of (dx, dy) MVPU from the press; its flags stay.
SmartShapeCtlAdj ApplyControlDrag(const ControlDrag& drag, int32_t dx, int32_t dy);

// Level modes of an end drag: 0 none; 1 the open end of a piece follows the vertical movement of the dragged end;
// 2 the same only for a break adjustment that is already set.
int32_t EndDragLevelMode(const SmartShapeEditState& state);
