/*
 * Takes a snapshot of the selection, the caret and the current layer, keeps it in the document,
 * and puts it back when a step of this tool is undone or redone. SaveSimpleEntryState collects the
 * live state and chooses how the write enters the undo history; RestoreSimpleEntryState moves the
 * document first, then loads a record and applies it. The live state is shared with the tool
 * through references such as GetPendingSimpleEntry. An after-edit save has to come while the
 * edit's transaction is still open, or nothing is written.
 */
#include "Scv/SimpleEntry/SimpleEntryStateRecord.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/SimpleEntry/SimpleEntry.h"
#include "Scv/SimpleEntry/SimpleEntrySelection.h"
#include "Scv/SimpleEntry/SimpleEntryTool.h"
#include "Scv/Tools/ScorvoTool.h"
#include "Scv/Tools/ToolManager.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>

namespace {

constexpr int16_t kStateIncidentBytes = 12;
// Load and Save treat the record as one run of 4 * 12 = 48 bytes, so a field that is added or
// resized must keep that total.
static_assert(sizeof(SimpleEntryStateRecord) == SimpleEntryStateRecord::kIncidents * kStateIncidentBytes);

// The live state uses 0 for none and the record kNotSet; OrZero turns it back, so 0 is stored as
// -1 and read as 0, while 3 stays 3.
int16_t OrNotSet(int16_t value) {
    return value != 0 ? value : SimpleEntryStateRecord::kNotSet;
}

int16_t OrZero(int16_t value) {
    return value > 0 ? value : 0;
}

// A selection (entry, bits) of the frame of the staff-measure in the current layer that still names an existing entry
// and a note it has (or the whole of a rest).
bool SelectionStillValid(int16_t staff, int16_t measure, int32_t entry, uint32_t bits) {
    if (entry == 0 || staff <= 0 || measure <= 0)
        return false;
    TGRAF frame;
    frame.LoadFrame(staff, measure, GetCurrentLayer());
    const TENTRY* found = frame.FindEntryByNumber(entry);
    if (!found)
        return false;
    if (found->IsRest())
        return (bits & NoteSelection::kWholeEntry) != 0;
    // One surviving note is enough. With three notes the mask is (1 << 3) - 1 = 7, so bits that
    // name only note 3 or higher fail; the clamp bounds the shift.
    const uint32_t notes = (1u << std::clamp<int>(found->numNotes, 0, kMaxEntryNotes)) - 1;
    return (bits & notes) != 0;
}

// After another tool's step was undone or redone, a selection that names what is gone is dropped.
void DropVanishedSelections() {
    NoteSelection& selection = GetNoteSelection();
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    if (selection.entry != 0 && !SelectionStillValid(pending.staff, pending.measure, selection.entry, selection.mask)) {
        ClearSimpleSelection();
        pending.staff = pending.measure = 0;
        TakeSimpleStaffKind(0, 0, 0);
    }
    // Tested on its own, in its own staff-measure, so it can outlive the current selection or
    // vanish without it.
    PendingSimpleEntry::Remembered& previous = pending.remembered;
    if (previous.entry != 0 && !SelectionStillValid(previous.staff, previous.measure, previous.entry, previous.mask))
        previous = PendingSimpleEntry::Remembered{};
}

} // namespace

bool SimpleEntryStateRecord::Load(uint16_t cmper) {
    Reset();
    // Read into a local record and copied over only when each incident was found, so a failure
    // leaves the reset values and not a half-filled record.
    SimpleEntryStateRecord loaded;
    auto* bytes = reinterpret_cast<unsigned char*>(&loaded);
    for (int16_t i = 0; i < kIncidents; ++i)
        if (!LoadOtherInci(OtherTag::SimpleEntryState, cmper, i, bytes + i * kStateIncidentBytes))
            return false;
    *this = loaded;
    return true;
}

bool SimpleEntryStateRecord::Save(uint16_t cmper) const {
    return SaveOtherIncis(OtherTag::SimpleEntryState, cmper, 0, kIncidents, this);
}

// With the caret option off the caret fields are not touched, so the caller should pass a fresh
// record, whose defaults say that no caret was stored.
void StoreSimpleEntryState(SimpleEntryStateRecord& record) {
    const NoteSelection& selection = GetNoteSelection();
    const PendingSimpleEntry& pending = GetPendingSimpleEntry();
    record.entry = selection.entry;
    record.bits = selection.mask;
    // Stored as it is, not through OrNotSet: a staff of 0 differs from kNotSet, so a record saved
    // with nothing selected still counts as set and restores an empty selection.
    record.staff = pending.staff;
    record.measure = pending.measure;
    record.endPosition = selection.caretPosition;
    record.previousEntry = pending.remembered.entry;
    record.previousBits = pending.remembered.mask;
    record.previousStaff = OrNotSet(pending.remembered.staff);
    record.previousMeasure = OrNotSet(pending.remembered.measure);
    record.layer = GetCurrentLayer();
    if (GetSimpleEntryOptions().caret) {
        const SimpleEntryState& caret = GetSimpleEntryState();
        record.caretUsed = 1;
        record.caretPosition = caret.caretPosition;
        record.caretStaff = caret.caretStaff;
        record.caretMeasure = caret.caretMeasure;
        record.caretLine = static_cast<int16_t>(caret.caretLine);
    }
}

void ApplySimpleEntryStateRecord(const SimpleEntryStateRecord& record) {
    if (!record.IsSet())
        return;
    // The layer first: the tool re-synchronises its selection with a new layer, which must not undo what follows.
    ChangeCurrentLayer(std::clamp<int>(record.layer, 0, kLayerCount - 1));
    NoteSelection& selection = GetNoteSelection();
    PendingSimpleEntry& pending = GetPendingSimpleEntry();
    selection.entry = record.entry;
    selection.mask = record.bits;
    selection.caretPosition = record.endPosition;
    pending.staff = OrZero(record.staff);
    pending.measure = OrZero(record.measure);
    pending.remembered = PendingSimpleEntry::Remembered{OrZero(record.previousStaff), OrZero(record.previousMeasure),
                                                        record.previousEntry, record.previousBits};
    if (!GetSimpleEntryOptions().caret)
        return;
    SimpleEntryState& caret = GetSimpleEntryState();
    // A stored caret goes back to its own place. Without one, the caret goes to the end of the
    // restored selection, and with no selection either it is hidden.
    if (record.caretUsed != 0 && record.caretStaff > 0 && record.caretMeasure > 0) {
        caret.MoveCaret(record.caretStaff, record.caretMeasure, record.caretPosition);
        caret.caretLine = record.caretLine;
    } else if (record.bits != 0 && record.entry != 0 && pending.staff != 0 && pending.measure != 0) {
        caret.MoveCaret(pending.staff, pending.measure, record.endPosition);
    } else {
        caret.caretHidden = true;
    }
    // A visible caret decides the staff kind; while it is hidden the selection does, and with
    // neither the kind is left as it was.
    if (!caret.caretHidden)
        TakeSimpleStaffKind(caret.caretStaff, caret.caretMeasure, caret.caretPosition);
    else if (record.bits != 0)
        TakeSimpleStaffKind(pending.staff, pending.measure, record.endPosition);
}

// Does nothing unless undo recording is on and a document is current.
void SaveSimpleEntryState(uint16_t cmper) {
    if (EditRecordingState != kUndoRecordingOn || GetCurrentDocumentNumber() <= 0)
        return;
    SimpleEntryStateRecord record;
    StoreSimpleEntryState(record);
    if (cmper != SimpleEntryStateRecord::kBeforeEdit) {
        // The state after an edit belongs to the edit's own step, and only when the edit changed something.
        if (GetOpenUndoTransactionNumber() != 0 && CountCurrentStepChanges() > 0)
            record.Save(cmper);
        return;
    }
    if (GetOpenUndoTransactionNumber() != 0) {
        // Saved inside an edit already open: the record goes with it.
        record.Save(cmper);
        return;
    }
    DocUndoInfo last;
    if (!last.LoadCurrentStep(true) || last.header.number == 0) {
        // No step yet: written without an undo step and without marking the document changed.
        const int32_t dirty = GetDocumentDirty();
        {
            UndoRecordingScope silent(kUndoRecordingOff);
            record.Save(cmper);
        }
        SetDocumentDirty(dirty);
        return;
    }
    // The state before the edit becomes part of the step before it: undoing the edit leaves it in place.
    const uint32_t first = last.header.number;
    // Recording the write needs a transaction, which makes a step of its own; merging that step
    // into the earlier one spares the user an extra undo. If the number is still the first one
    // afterwards, no step was added and there is nothing to merge.
    StartEditTransaction(LibraryString::SimpleEntryEditCaption, false, kCmdSimpleEntryTool, nullptr, nullptr);
    record.Save(cmper);
    EndEditTransaction(false, true);
    DocUndoInfo now;
    if (now.LoadCurrentStep(true) && now.header.number != first)
        MergeUndoSteps(first, now.header.number, last.header.type);
}

// Answers false only when no step was passed and none could be loaded; a step that could not be
// carried out still answers true.
bool RestoreSimpleEntryState(bool redo, const DocUndoInfo* step) {
    DocUndoInfo info;
    if (step)
        info = *step;
    else if (!(redo ? info.LoadNextStep(false) : info.LoadCurrentStep(false)))
        return false;
    const bool ours = info.header.userValue == kCmdSimpleEntryTool;
    ScorvoTool& tool = GetCurrentTool();
    // Another tool's step runs with the current tool temporarily deactivated, and both outcomes
    // below activate it again.
    if (!ours)
        tool.DeactivateTool(ToolMode::Temporary);
    // Undo names the step itself and redo the number after it: for step 7 the calls are
    // UndoToStep(7) and RedoToStep(8).
    const bool done = redo ? RedoToStep(info.header.number + 1) : UndoToStep(info.header.number);
    if (!done) {
        // Nothing was undone or redone (an edit still open): selection and caret stay.
        if (!ours)
            tool.ActivateTool(ToolMode::Temporary);
    } else if (ours) {
        SimpleEntryStateRecord record;
        // The records are document data that the step itself may change, so loading has to follow
        // the undo or redo.
        if (record.Load(redo ? SimpleEntryStateRecord::kAfterEdit : SimpleEntryStateRecord::kBeforeEdit)) {
            ApplySimpleEntryStateRecord(record);
            const PendingSimpleEntry& pending = GetPendingSimpleEntry();
            if (pending.measure != 0)
                BringSimpleMeasureIntoView(pending.staff, pending.measure);
        }
    } else {
        tool.ActivateTool(ToolMode::Temporary);
        DropVanishedSelections();
    }
    RedrawSimpleCaret();
    if (done)
        UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}
