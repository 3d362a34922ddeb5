/*
 * Holds one selection of placed graphics per document number and moves, nudges or deletes the
 * selected ones in their records. A change runs between BeginEdit, which opens an undo
 * transaction, and Commit, which closes it; MoveSelection and DeleteSelected set the changed flag
 * that Commit hands on, so several moves can share one open edit. The selection keeps record keys
 * and page keys instead of pointers, so each operation looks its graphic up again, first in the
 * document's graphic group and then in the stored records.
 */
#include "Scv/Tools/GraphicsToolState.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/GraphicGroup.h"
#include "Mensor/Graf/Drvr/Notation/GraphicRecords.h"
#include "Mensor/Graf/Drvr/Notation/PlacedGraphics.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <climits>
#include <map>

namespace {

constexpr int32_t kNudgeUnitsPerMVPU = 64;

std::map<int16_t, std::unique_ptr<GraphicsToolState>>& GraphicsToolStates() {
    static std::map<int16_t, std::unique_ptr<GraphicsToolState>> states;
    return states;
}
const GlobalReset graphicsToolStatesReset([] { GraphicsToolStates().clear(); });

// Added in 32 bits and clamped before the cast, so a coordinate of 32760 moved by 20 stops at
// 32767 and does not wrap to the negative side.
int16_t ShiftedGraphicCoordinate(int16_t value, int32_t by) {
    return static_cast<int16_t>(std::clamp<int32_t>(value + by, INT16_MIN, INT16_MAX));
}

GraphicID IdOfSelectedGraphic(const GraphicsToolState::Selected& s) {
    return GraphicID(s.tag, s.firstKey, s.secondKey, s.incident);
}

} // namespace

// The division truncates toward zero, so half a unit is added on the value's own side first: 31
// gives 0, 32 gives 1 and -32 gives -1.
int32_t NudgeToWholeMVPU(int32_t sub) {
    const int32_t half = kNudgeUnitsPerMVPU / 2;
    return sub >= 0 ? (sub + half) / kNudgeUnitsPerMVPU : (sub - half) / kNudgeUnitsPerMVPU;
}

// An open edit is closed first, so that its transaction does not outlive the selection it worked
// on.
void GraphicsToolState::Deactivate(bool) {
    Commit();
    selection.clear();
}

// A second call while an edit is open keeps the first caption and the changed flag gathered so
// far.
void GraphicsToolState::BeginEdit(int32_t caption) {
    if (editOpen)
        return;
    StartEditTransaction(caption, false, 0, nullptr, nullptr);
    editOpen = true;
    changed = false;
}

bool GraphicsToolState::BeginDrag(bool) {
    return !selection.empty();
}

bool GraphicsToolState::Commit() {
    if (!editOpen)
        return false;
    editOpen = false;
    EndEditTransaction(changed, true);
    return changed;
}

bool GraphicsToolState::MoveSelection(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0)
        return false;
    bool moved = false;
    for (const Selected& s : selection) {
        GraphicRecord record;
        if (!LoadGraphicRecord(s.tag, s.firstKey, s.secondKey, s.incident, record))
            continue;
        // Right-hand pages keep a position of their own when the record has one; records are y upward.
        const bool right = record.UsesRightPageSet(s.key2);
        int16_t& left = right ? record.rightPgLeft : record.left;
        int16_t& bottom = right ? record.rightPgBottom : record.bottom;
        left = ShiftedGraphicCoordinate(left, dx);
        bottom = ShiftedGraphicCoordinate(bottom, -dy);
        // A graphic in the group takes the record through its own update; one that is not there
        // has its record written directly, and a negative result means it did not move.
        if (XGraphic* cached = GetDocumentGraphicGroup().Find(IdOfSelectedGraphic(s), s.key1))
            cached->UpdateRecord(record, nullptr, false, nullptr, true, 0);
        else if (SaveGraphicRecord(s.tag, s.firstKey, s.secondKey, static_cast<uint16_t>(s.incident), record) < 0)
            continue;
        moved = true;
    }
    // Gathered over the calls of one edit: a later call that moves nothing must not cancel an
    // earlier move.
    changed = changed || moved;
    return moved;
}

bool GraphicsToolState::Nudge(int32_t dx, int32_t dy) {
    if (selection.empty())
        return false;
    BeginEdit(LibraryString::NudgeGraphicCaption);
    // A nudge below half a unit, 20/64 for example, rounds to 0; Commit then closes the edit as
    // unchanged and the result is false.
    MoveSelection(NudgeToWholeMVPU(dx), NudgeToWholeMVPU(dy));
    return Commit();
}

bool GraphicsToolState::DeleteSelected() {
    if (selection.empty())
        return false;
    BeginEdit(LibraryString::DeleteGraphicCaption);
    // Later graphics of a key are numbered one lower after a deletion: the highest go first.
    std::vector<Selected> doomed = selection;
    std::sort(doomed.begin(), doomed.end(),
              [](const Selected& a, const Selected& b) { return a.incident > b.incident; });
    for (const Selected& s : doomed) {
        bool deleted = false;
        if (XGraphic* cached = GetDocumentGraphicGroup().Find(IdOfSelectedGraphic(s), s.key1))
            deleted = cached->Delete(false);
        else
            deleted = DeleteGraphicRecord(s.tag, s.firstKey, s.secondKey, s.incident);
        changed = changed || deleted;
    }
    selection.clear();
    return Commit();
}

XGraphic* GraphicsToolState::FindGraphic(const GraphicID& id, int16_t page) {
    return GetDocumentGraphicGroup().Find(id, page);
}

void GraphicsToolState::SelectGraphic(const XGraphic& graphic, bool) {
    const GraphicID& id = graphic.Id();
    selection.assign(1, Selected{id.tag, id.firstKey, id.secondKey, id.incident, graphic.Key1(), graphic.Key2()});
}

GraphicsToolState* GetGraphicsToolState() {
    const int16_t document = GetCurrentDocumentNumber();
    if (document == 0)
        return nullptr;
    std::unique_ptr<GraphicsToolState>& state = GraphicsToolStates()[document];
    if (!state)
        state = std::make_unique<GraphicsToolState>();
    return state.get();
}

void SetGraphicsToolState(std::unique_ptr<GraphicsToolState> state) {
    const int16_t document = GetCurrentDocumentNumber();
    if (document != 0)
        GraphicsToolStates()[document] = std::move(state);
}
