/*
 * Keeps one layer of one staff-measure as the source of a note move and turns clicks, keys and
 * menu commands into edits of its selected notes. Messages enter through NoteMoverToolProc, which
 * casts the record and passes it to the matching handler. A click on a note fills the shared
 * MoverState with handles; a later click on a staff-measure, or a delete command, sends them
 * through RunMover, which edits and then clears them. Highlights are drawn from the handles, so
 * they must come off before the handles or their selected flags change.
 */
#include "Scv/CopyTools/NoteMoverTool.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionAuxData.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/HitList.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Edits/NoteMover.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ViewReportDisplay.h"
#include "Scv/Views/ScoreViews.h"

namespace {

struct MoverState {
    // Clear leaves the mode alone, so a chosen mode lasts from one move to the next; the global
    // reset brings back Move.
    int mode = NoteMoverMode::Move;
    // The staff-measure and layer whose notes carry the handles; no handles without one.
    SCVMUSICPOINT source{};
    // Kept beside source, whose point holds a list and slot, because loading, highlighting and the
    // same-source test take a staff number.
    int16_t staff = 0;
    // Layers count from 0, so -1 is the mark for no source.
    int layer = -1;
    SelectionHandleList handles;
};

MoverState& NoteMoverState() {
    static MoverState state;
    return state;
}

const GlobalReset moverReset([] { NoteMoverState() = MoverState(); });

bool HasSource() {
    return NoteMoverState().layer >= 0 && NoteMoverState().handles.GetCount() > 0;
}

int CountSelected() {
    return NoteMoverState().handles.CountHandles(kNoteHandleKind, true);
}

// Null when the aux data is absent or of another type, so callers test the result before using it.
const NoteSelectStuff* NoteOf(const SELECTIONS& handle) {
    return dynamic_cast<const NoteSelectStuff*>(handle.auxData.get());
}

// The highlight of every selected note shown or removed.
void HighlightSelected(bool show) {
    MoverState& state = NoteMoverState();
    if (!HasSource())
        return;
    ReportTableZoom zoom;
    for (int i = 0; i < state.handles.GetCount(); ++i)
        if (const NoteSelectStuff* note = NoteOf(state.handles[i]); note && state.handles[i].selected)
            HighlightEntryNotes(state.staff, state.source.meas, state.handles[i].GetItemKey(),
                                show ? HighlightMode::Selected : HighlightMode::Unselected,
                                static_cast<int16_t>(note->NoteID()));
}

// The highlight goes first because HighlightSelected reads the handles, staff and measure that the
// following lines erase.
void Clear() {
    HighlightSelected(false);
    MoverState& state = NoteMoverState();
    state.handles.ClearHandles();
    state.layer = -1;
    state.staff = 0;
    state.source = SCVMUSICPOINT{};
}

// The point of a drawn staff-measure (its list, slot and measure).
SCVMUSICPOINT PointOf(const IMTRACKER& frame) {
    SCVMUSICPOINT point{};
    point.iuList = static_cast<int16_t>(frame.iuList);
    point.iuSlot = frame.slot;
    point.meas = frame.measure;
    return point;
}

// Handles on every note of the layer of the staff-measure, none selected.
bool TakeSource(const IMTRACKER& frame, int layer) {
    // The old source is dropped before the new one is loaded, so a failed load leaves no source
    // rather than the former one.
    Clear();
    TGRAF notes;
    if (!notes.LoadFrame(static_cast<int16_t>(frame.staff), frame.measure, static_cast<int16_t>(layer)))
        return false;
    MoverState& state = NoteMoverState();
    PutNoteHandles(state.handles, notes, [](const TENTRY&, int) { return false; });
    if (state.handles.GetCount() == 0)
        return false;
    // The source fields are set only once there are handles. On the early returns above, layer is
    // still -1 and HasSource answers false.
    state.source = PointOf(frame);
    state.staff = static_cast<int16_t>(frame.staff);
    state.layer = layer;
    return true;
}

// The notes of a chord share their entry number, so the key alone is not enough and the note id
// must match too. The pointer leads into the tool's own list: don't keep it past a Clear or
// TakeSource.
SELECTIONS* FindNoteHandle(int32_t entry, int16_t noteId) {
    SelectionHandleList& handles = NoteMoverState().handles;
    for (int i = 0; i < handles.GetCount(); ++i)
        if (const NoteSelectStuff* note = NoteOf(handles[i]);
            note && handles[i].GetItemKey() == entry && note->NoteID() == noteId)
            return &handles[i];
    return nullptr;
}

// The note of the current layer under the point, with its entry's report; false when none.
bool NoteAtPoint(POINT point, ENTREPORT& entry, int16_t& noteId, IMTRACKER& frame) {
    HitList hits;
    {
        ReportTableZoom zoom;
        CollectHitsAtWindowPoint(point, HitKind::Notes, 0, hits);
    }
    // The first hit that passes wins; notes of other layers are passed over. The entry and note id
    // are written only on success, so a caller must not read them after false.
    for (int i = 0; i < hits.GetSize(); ++i) {
        const auto* note = dynamic_cast<const NOTEREPORT*>(hits[i].report.get());
        if (!note || !hits[i].entryReport || hits[i].entryReport->layer != GetCurrentLayer() ||
            !GetIMTReport(hits[i].reportIndex, &frame))
            continue;
        entry = *hits[i].entryReport;
        noteId = note->noteId;
        return true;
    }
    return false;
}

// Runs the note mover on the selected notes with the tool's handles as the current list, as one undoable step;
// the handles go (the notes they named are gone or renumbered).
bool RunMover(int mode, const SCVMUSICPOINT& destination) {
    MoverState& state = NoteMoverState();
    // With nothing selected no transaction is opened, and the source stays as it was.
    if (!HasSource() || CountSelected() == 0)
        return false;
    HighlightSelected(false);
    // The edit functions are not given the handles as an argument, so the tool's list stands in as
    // the current one. The former list is put back below, also when no transaction starts.
    SelectionHandleList* previous = GetHandleList();
    SetHandleList(&state.handles);
    bool done = false;
    if (StartEditTransaction(LibraryString::MoveNotesCaption) != 0) {
        // Cross-staff has its own function; the other modes, Delete included, go to MoveNotes. For
        // Delete the destination is an empty point.
        const bool changed = mode == NoteMoverMode::CrossStaff
                                 ? SetCrossStaffNotes(state.source, destination, state.layer)
                                 : MoveNotes(state.source, destination, mode, false, state.layer);
        done = EndEditTransaction(changed, true);
    }
    SetHandleList(previous);
    // Cleared before the views update, so highlight calls made during that update find no source
    // and draw nothing.
    Clear();
    UpdateScoreViews(ViewUpdateHint::Full);
    return done;
}

// A note of the current layer under the pointer is tested first. Even with notes selected, a click
// on such a note in another staff-measure therefore takes a new source there; the move runs when
// the click hits a staff-measure but no such note.
bool OnMouseDown(const TM_MOUSECLICK_DATA& record) {
    const POINT point{record.x, record.y};
    ENTREPORT entry;
    int16_t noteId = 0;
    IMTRACKER frame;
    MoverState& state = NoteMoverState();
    if (NoteAtPoint(point, entry, noteId, frame)) {
        // Within the same source the handles are kept, so a selection can grow click by click. A
        // different staff, measure or layer rebuilds them through TakeSource.
        const bool sameSource = HasSource() && state.staff == static_cast<int16_t>(frame.staff) &&
                                state.source.meas == frame.measure && state.layer == entry.layer;
        if (!sameSource && !TakeSource(frame, entry.layer))
            return false;
        SELECTIONS* handle = FindNoteHandle(entry.entryNumber, noteId);
        if (!handle)
            return false;
        // HighlightSelected touches just the notes selected at that moment. If the flags changed
        // first, a note losing its selection would keep its highlight.
        HighlightSelected(false);
        const bool adding = record.shift || record.ctrl;
        if (!adding)
            state.handles.DeselectAllHandles();
        // With Shift or Ctrl the click toggles: a selected note becomes unselected and the others
        // stay. A plain click ends with exactly this note selected.
        handle->selected = adding ? !handle->selected : true;
        HighlightSelected(true);
        return true;
    }
    if (HasSource() && CountSelected() > 0 && FindReportAtPoint(point, &frame, 0) >= 0)
        return RunMover(state.mode, PointOf(frame));
    // A click that hits no staff-measure, or comes with nothing selected, drops the source.
    Clear();
    return false;
}

bool OnKeyDown(const TM_KEYDOWN_DATA& record) {
    if (record.key == (kVirtualKeyMark | VK_DELETE) || record.key == (kVirtualKeyMark | VK_BACK))
        return RunMover(NoteMoverMode::Delete, SCVMUSICPOINT{});
    // Escape is consumed only while there is a source to drop; otherwise false is returned.
    if (record.key == kEscapeKeyCode && HasSource()) {
        Clear();
        return true;
    }
    return false;
}

bool OnMenuCommand(int command) {
    if (command >= kCmdNoteMoverCopy && command <= kCmdNoteMoverCopyAfter) {
        // The mode is the command's distance from kCmdNoteMoverMenu, so the command ids and the
        // mode numbers must stay in step: kCmdNoteMoverMenu + 3 gives mode 3, Move.
        // GetNoteMoverMenuState uses the same subtraction for the check mark.
        NoteMoverState().mode = command - kCmdNoteMoverMenu;
        return true;
    }
    if (command == kCmdNoteMoverDeleteNotes)
        return RunMover(NoteMoverMode::Delete, SCVMUSICPOINT{});
    return false;
}

bool SelectAll() {
    if (!HasSource())
        return false;
    NoteMoverState().handles.SelectAllHandles(false);
    // No highlight has to come off first, since selecting all takes no note out of the selection.
    HighlightSelected(true);
    return true;
}

// The parameter carries a TM_DATA pointer as an integer. A null pointer or a record of another
// type gives null, and the message is then answered with false.
template <typename Record> const Record* RecordOf(ToolParam param) {
    return dynamic_cast<const Record*>(reinterpret_cast<TM_DATA*>(param));
}

} // namespace

int GetNoteMoverMode() {
    return NoteMoverState().mode;
}

const SelectionHandleList& GetNoteMoverHandles() {
    return NoteMoverState().handles;
}

// For a command outside the tool's menu it returns false and leaves both outputs untouched. Modes
// are reported as enabled even without a source, while deleting needs a selected note.
bool GetNoteMoverMenuState(int commandId, bool& enabled, bool& checked) {
    if (commandId >= kCmdNoteMoverCopy && commandId <= kCmdNoteMoverCopyAfter) {
        enabled = true;
        checked = commandId - kCmdNoteMoverMenu == NoteMoverState().mode;
        return true;
    }
    if (commandId == kCmdNoteMoverDeleteNotes) {
        enabled = HasSource() && CountSelected() > 0;
        checked = false;
        return true;
    }
    return false;
}

namespace {
// The tool manager asks it for the note mover's menu: the modes checked, enabled while the note mover is the tool.
bool NoteMoverMenuState(int commandId, bool& enabled, int& checked) {
    bool chosen = false;
    if (!GetNoteMoverMenuState(commandId, enabled, chosen))
        return false;
    enabled = enabled && GetCurrentToolID() == kCmdNoteMoverTool;
    checked = chosen ? 1 : 0;
    return true;
}
const ToolMenuStateRegistration noteMoverMenuState(kCmdNoteMoverTool, &NoteMoverMenuState);
} // namespace

bool NoteMoverToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::Activate:
        return true;
    case ToolMessage::Deactivate:
        // The notes stay chosen while another tool stands in for a moment.
        if (static_cast<int>(param) == ToolMode::Normal)
            Clear();
        return true;
    case ToolMessage::OnMouseDown:
        if (const auto* record = RecordOf<TM_MOUSECLICK_DATA>(param))
            return OnMouseDown(*record);
        return false;
    case ToolMessage::OnKeyDown:
        if (const auto* record = RecordOf<TM_KEYDOWN_DATA>(param))
            return OnKeyDown(*record);
        return false;
    case ToolMessage::OnMenuCommand:
        if (const auto* record = RecordOf<TM_MENU_DATA>(param))
            return OnMenuCommand(record->commandId);
        return false;
    case ToolMessage::OnSelectAll:
        return SelectAll();
    // The highlights come off before the views are redrawn and go back on afterwards; the handles
    // and their selection stay as they are between the two messages.
    case ToolMessage::OnBeginViewUpdate:
        HighlightSelected(false);
        return true;
    case ToolMessage::OnEndViewUpdate:
        HighlightSelected(true);
        return true;
    case ToolMessage::OnUndoCommandDone:
    case ToolMessage::OnRedoCommandDone:
    case ToolMessage::OnLayerChanged:
        // The notes named by the handles may be gone.
        Clear();
        return true;
    default:
        return false;
    }
}

namespace {
// The tool manager sends the tool's messages here.
const ToolProcedureRegistration noteMoverToolProc(kCmdNoteMoverTool, kCmdNoteMoverTool, &NoteMoverToolProc);
} // namespace
