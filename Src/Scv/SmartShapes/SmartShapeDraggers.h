#pragma once
// Moving whole smart shapes and whole system segments of a shape: the segment
// handle of the edited shape drags its piece on the drawn system
// (SegmentDragger through a SegmentDragHelper), the main handles of several
// selected shapes drag them all (WHOLESHAPEDRAG), and the arrow keys nudge a
// shape (NudgeShape). An end that lies on the system is re-anchored
// (measure-attached shapes) or offset (entry-attached shapes); an open end at a
// system break has its break adjustment shifted.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Output/BoundsRecorder.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/Tools/Draggers.h"

#include <cstdint>

struct DrawnSystemInfo;

// Where a dragged segment's end was at the start of the drag: its device position, its term and break adjustment,
// and for an entry-attached end the anchor it is drawn from with the flags that mark its offsets.
struct SegmentEndRecord {
    POINT device{};
    SmartShapeTerm term;
    SmartShapeBreakAdj breakAdj;
    bool anchorValid = false;
    EPOINT anchor{};
    uint16_t anchoredFlags = 0;
};

// The page movement (MVPU) of a device movement in 1/64 pixels: at least one
// MVPU in the direction of a moving axis (y up the page for a device movement
// down the screen).
POINT DeviceMoveToPageMove(int32_t deviceDx64, int32_t deviceDy64);

// Moves the piece of the shape on the drawn system by a page movement; false
// when the piece cannot be handled.
bool MoveShapeOnSystem(SmartShape& shape, CenterShape& center, const DrawnSystemInfo& system, POINT pageMove);
// Moves every selected shape by a device movement (1/64 pixels), saving each.
void MoveSelectedShapes(int32_t deviceDx64, int32_t deviceDy64);
// Moves one stored shape on a drawn system by a device movement (1/64 pixels)
// and saves it; whether it moved.
bool NudgeShape(int16_t shapeId, int16_t system, int32_t deviceDx64, int32_t deviceDy64);

class SegmentDragHelper : public ScvDragHelper {
public:
    SegmentDragHelper(SmartShapeEditContext& context, bool highlightRange);
    bool BeginDrag(GdiDC& work, POINT start) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT start, POINT current, bool moved) override;
    // The change of a movement from the start (device pixels) without feedback;
    // whether the ends were handled.
    bool MoveBy(int32_t dx, int32_t dy);

    POINT startPoint{};
    POINT accumulated{};
    bool highlightRange = false;
    SegmentEndRecord ends[2];
    float zoom = 100;
    // What the shape is attached to, tinted under the feedback (device rectangles).
    UpdateRectList highlights;

private:
    void DrawFeedback(GdiDC* work);

    SmartShapeEditContext& context;
};

class SegmentDragger : public ScvHelperDragger {
public:
    SegmentDragger(SmartShapeEditContext& context, bool highlightRange);

protected:
    ScvDragHelper& Helper() override { return helper; }

private:
    SegmentDragHelper helper;
};

class WHOLESHAPEDRAG : public ScvObjectDragger {
public:
    WHOLESHAPEDRAG();
    bool OnBeginTrack() override;
    bool OnMove() override;
    bool OnEndTrack() override;

private:
    // The selected shapes drawn into the work copy and shown where they are.
    void DrawSelectedShapes();
};

// Freezes a slur's form and notes where the edited piece's ends are at the start of a segment drag: the device
// positions of its ends, the anchors of its entry-attached ends, and its break adjustments (set from where the piece
// is drawn when unset); false when the piece is not drawn or a break's staff-measure is not.
bool PrepareSegmentDrag(SmartShapeEditContext& context, SegmentDragHelper& helper, POINT start);

// Every selected shape drawn into the work copy at the zoom (only measured without one), its device bounds added
// to the list: the drag rectangles of a whole-shape drag.
void CollectSelectedShapeBounds(GdiDC* work, float zoom, UpdateRectList& list);

// The drag of the edited shape's segment handle; whether it moved.
bool DragSegment(SmartShapeEditContext& context, POINT point, bool alt);
