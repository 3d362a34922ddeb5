#pragma once
// What the drags of the smart-shape tool change in a shape's record: the adjustment records of a piece by its
// segment kind, the marking of a manual adjustment, the crossing of the ends, the freeze of a slur's contour
// against its chord, the control values of a control-point drag and the level mode of an end drag.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObject.h"
#include "Scv/Tools/SmartShapeEditContext.h"

#include <cstdint>

class SSDRAWCONTEXT;

// The control-point adjustment that a piece of the state's segment kind uses.
SmartShapeCtlAdj& SegmentControlAdjustment(SmartShapeEditState& state);
// The break adjustment of a piece's end (0 left, 1 right); null for an end that is a term.
SmartShapeBreakAdj* SegmentBreakAdjustment(SmartShapeEditState& state, int end);
// Marks an adjustment's flags as a set manual adjustment made under the context's placement (and the end's
// connection type for end 0 or 1; none for a negative end); the other flag bits stay.
void MarkAdjustmentSet(uint16_t& flags, const SSDRAWCONTEXT* context, int16_t end);

// The type a shape takes when its ends cross (hooks and openings change sides); the type itself when none.
int16_t CrossedShapeType(int16_t type);
// Swaps the ends of the current state and its active handle; back in the first order, the adjustments of the
// initial state come back; a typed shape takes its crossed type.
void SwapCrossedEnds(SmartShapeEditState& current, const SmartShapeEditState& initial);

// The freeze of an automatic slur piece: the control points relative to the chord from start to end, x values in
// 1/2048 of the chord's length (unscaled for a chord of length 0), y values in MVPU.
struct FrozenSlurControls {
    SmartShapeCtlAdj adj;
    int32_t chordLength = 0;
};
FrozenSlurControls FreezeSlurControls(EPOINT start, EPOINT control1, EPOINT control2, EPOINT end);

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
