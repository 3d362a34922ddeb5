#pragma once
// The trackers of the smart-shape tool: pressing a handle of the edited shape
// starts a modal drag that moves an end point (TERMTRACK), the point where the
// shape is cut at a system break (BREAKTRACK) or a control point, the opening
// of a hairpin or the height of a bend (CTLPTTRACK). Each move changes the
// current state of the tool's edit context and draws it as feedback; the drag
// is saved inside one edit transaction, so it is one undo step.

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Scv/SmartShapes/SmartShapeDragAdjustments.h"
#include "Scv/SmartShapes/SmartShapeEditContext.h"
#include "Scv/Tools/Draggers.h"

#include <cstdint>
#include <memory>

class SSDRAWCONTEXT;
struct SELECTIONS;

// Draws every piece of the state's shape on the drawn systems (painting only
// when visible), leaving no report; the bounds (1/64 MVPU).
RECT DrawEditedShapePieces(const SmartShapeEditState& state, bool visible);
// The same drawn into a dragger's work copy at the zoom (only measured without
// one).
RECT DrawFeedbackOn(GdiDC* work, float zoom, const SmartShapeEditState& state);
// The device rectangle of feedback bounds, with room for the pen; empty for
// empty bounds.
RECT FeedbackDeviceRect(const RECT& hiResBounds);
// The end points and control values of the state's piece on its drawn system,
// with its drawing context.
bool ResolveEditedGeometry(const SmartShapeEditState& state, std::unique_ptr<SSDRAWCONTEXT>& context,
                           SmartShapeSegmentPoints& points);

// The drag of the smart-shape tool's handles (base of the three handle
// trackers).
class SSTRACKMOUSE : public ScvObjectDragger {
public:
    SSTRACKMOUSE(HWND window, SmartShapeEditContext& context);
    bool OnBeginTrack() override;
    bool OnMove() override;

protected:
    // The change of one move, with the accumulated pointer position already
    // updated.
    virtual void ApplyMove() = 0;
    // Draws the current state over all its drawn systems as feedback, with the highlights.
    void DrawCurrentFeedback();
    // The accumulated pointer position in page units of the drawn view.
    EPOINT PointerPage() const;

public:
    SmartShapeEditContext& context;
    POINT accumulated{};
    // What the shape is attached to, tinted under the feedback (device rectangles).
    UpdateRectList highlights;
};

class TERMTRACK : public SSTRACKMOUSE {
public:
    TERMTRACK(HWND window, bool highlightRange, SmartShapeEditContext& context, bool creating);
    bool OnBeginTrack() override;
    bool OnMove() override;
    bool OnEndTrack() override;

    EPOINT startPosition{};
    int32_t phase = 1;
    bool movedEnd = false;
    int32_t levelMode = 0;
    bool highlightRange = false;
    bool creating = false;

protected:
    void ApplyMove() override;
};

class BREAKTRACK : public SSTRACKMOUSE {
public:
    using SSTRACKMOUSE::SSTRACKMOUSE;

    int32_t xReference = 0, yReference = 0, staffYReference = 0;

protected:
    void ApplyMove() override;
};

class CTLPTTRACK : public SSTRACKMOUSE {
public:
    using SSTRACKMOUSE::SSTRACKMOUSE;

    ControlDrag drag;
    EPOINT startPosition{};

protected:
    void ApplyMove() override;
};

// The edit context's drags; each works on the current state and answers whether
// the shape moved.
bool DragHandle(SmartShapeEditContext& context, POINT point, bool shift, bool alt, const SELECTIONS& handle);
bool DragEnd(SmartShapeEditContext& context, POINT point, bool alt);
// The drag that follows the creation of a shape; false when the shape is not to
// be kept.
bool DragNewEnd(SmartShapeEditContext& context, POINT point, bool alt);
bool DragBreak(SmartShapeEditContext& context, POINT point);
bool DragControl(SmartShapeEditContext& context, POINT point, bool shift, bool alt);
// Moves the active end of the edited shape to the music under the device point (an entry-attached end drawn there on
// its entry), with the crossing of the ends, and finds the state's own system; previous is the point before, snap
// puts a measure-attached end on the grid or a guide.
void MoveEditedEnd(SmartShapeEditContext& context, POINT device, POINT previous, bool snap);
// The open end of a first or last piece follows the vertical movement d (MVPU) of the dragged end by the level mode
// (EndDragLevelMode), while the end stays on its system.
void FollowLevel(SmartShapeEditContext& context, int32_t levelMode, int32_t d);
// Swaps the ends when the dragged end has passed the other one.
void CheckEndsCrossed(SmartShapeEditContext& context, POINT point);
