#pragma once
// Moving selected expressions: dragging their handles, the selection tool's item drags, the arrow keys, and
// Backspace putting them back at their computed place. Members of a staff group follow their leader. Each move is
// one undo step.

#include "Scv/Tools/Draggers.h"

#include <cstdint>

class TM_MOUSECLICK_DATA;
struct SELECTIONS;

// The measure and staff group a reset touched.
struct ExprResetPair {
    int16_t measure = 0;
    int16_t staffGroup = 0;
};

// The drag of the selected expressions for the selection tool's item drags: each move sets their offsets from
// where they were when the drag began; the records change inside the edit the tool opened.
class ExpressionDragHelper : public ScvDragHelper {
public:
    bool BeginDrag(GdiDC& work, POINT start) override;
    bool Move(GdiDC& work, int32_t dx, int32_t dy) override;
    bool EndDrag(POINT start, POINT current, bool moved) override;
    // The offsets for a move of device pixels from the start.
    bool DragTo(int32_t dx, int32_t dy);

    int32_t startX = 0, startY = 0;
    bool playbackRelevant = false;
};

// A press on an expression handle: a double-click edits it (another definition); a click selects it (Shift
// toggles) and drags the selection while the button is held. True when the handle is an expression's.
bool ClickOnExpressionHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle);
// The selected expressions moved by device pixels (y down the screen). A drag (nudge false) sets each offset from
// what the handle recorded before the move; a nudge adds to the present one. With snap the first selected handle
// lands on the grid or a guide. While re-attaching is allowed (and asked for), an expression dropped over another
// staff-measure belongs to it from then on (a staff-list category keeps its staves). The records are saved without an
// edit of their own.
void MoveSelectedExpressions(int32_t dx, int32_t dy, bool nudge, bool snap, bool reattachAllowed);
// The members of a moved group leader's group that have no selected handle follow the leader's change.
void MoveGroupMembers();
// An arrow key (virtual key with the key mark) moves the selection a device pixel; one undo step.
void NudgeSelectedExpressions(int32_t key);
// The selection's offsets (and those of their groups) back to 0; one undo step.
void ResetSelectedExpressions();
