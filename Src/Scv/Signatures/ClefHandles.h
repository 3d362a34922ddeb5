#pragma once
// The clef tool's handles: one on each mid-measure clef of the staff-measures the view shows (keyed by its clef
// list and index), which the user selects, drags, nudges and deletes; and the handle of a clef at the start of a
// measure that a double-click on it makes, which opens the Change Clef dialog for that measure.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>
#include <memory>

struct SELECTIONS;

// The record tag that keys clef handles (the clef lists').
int16_t ClefHandleKind();

// Where a clef handle's clef stands.
class INSTMEASPOS : public SELAUXDATA {
public:
    std::unique_ptr<SELAUXDATA> Clone() const override { return std::make_unique<INSTMEASPOS>(*this); }
    void Assign(const SELAUXDATA& other) override {
        if (const auto* same = dynamic_cast<const INSTMEASPOS*>(&other); same && same != this)
            *this = *same;
    }

    int32_t reportIndex = -1;
    int16_t iuList = 0;
    int16_t frameKey = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t position = 0;
    // The handle stands for the clef at the start of the measure.
    uint8_t measureClef = 0;
};

// Handles are hit but not drawn while the selection tool delegates to the clef tool.
void SetClefHandlesDelegated(bool delegated);
// The handles of the mid-measure clefs of the drawn staff-measures built again; true when there is one. With redraw
// the view is painted again when they changed.
bool BuildClefHandles(bool redrawChanged);
void ClearClefHandles(bool redraw);
// The clef handle under the client point, null when none (locked ones skipped).
SELECTIONS* ClefHandleAt(POINT point);
// The first selected clef handle, null when none.
SELECTIONS* FirstSelectedClefHandle();
// A handle's clef place; false without one.
bool ClefHandlePlace(const SELECTIONS& handle, INSTMEASPOS& place);

// The selected mid-measure clefs moved by device pixels (y down the screen); with save the entries are stored (one
// at position 0 replaces the measure's first clef), with moveHandles the handles follow.
void MoveSelectedClefHandles(int32_t dx, int32_t dy, bool save, bool moveHandles);
// The selected clefs' entries removed (a first entry takes the clef in effect at the measure's end instead).
void DeleteSelectedMidMeasureClefs();
// The handle's mid-measure clef deleted as one undo step.
bool DeleteMidMeasureClef(const SELECTIONS& handle);
// The selected clefs nudged by device pixels as one undo step.
bool NudgeSelectedClefs(int32_t dx, int32_t dy);
// The selected clefs dragged by device pixels as one undo step.
bool DragSelectedClefs(int32_t dx, int32_t dy);
// The clef at the start of the handle's measure changed (kAskForClef: through the Change Clef dialog); one undo step.
bool ChangeHandleMeasureClef(const SELECTIONS& handle, uint16_t clef);
// The one mid-measure clef of the handle edited: given a clef, only its clef changes; asked (kAskForClef), through
// the mid-measure clef dialog, whose Change Clef button runs the Change Clef dialog from the clef's place instead.
// One undo step; false when nothing changed.
bool EditMidMeasureClef(const SELECTIONS& handle, uint16_t clef);
// The handle that stands for the clef at the start of a measure, made selected (hit but not drawn).
SELECTIONS* AddMeasureClefHandle(int16_t staff, int16_t measure, int32_t report, int16_t listIndex);
