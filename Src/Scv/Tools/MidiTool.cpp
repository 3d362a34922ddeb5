// The MIDI tool: the measures selected as with the other measure tools, its menu edits the performance data behind
// them in the data view chosen (key velocities, note durations, continuous data of a kind, tempo). Each operation
// asks its values in its dialog and changes the data of the whole selection as one undo step; playback hears it.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlaySpec.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Edits/MidiEditSpecs.h"
#include "Scv/Edits/ScvRegion.h"
#include "Scv/MidiSetup/MidiToolDialogs.h"
#include "Scv/MidiSetup/SetToPatchDialog.h"
#include "Scv/Tools/MeasureSelection.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>

namespace {

using namespace MidiEditOperation;

namespace Command {
constexpr int kClear = 58502;
constexpr int kEditNote = 58551;
constexpr int kPlay = 58558;
constexpr int kSelectedOnly = 58563;
} // namespace Command

// The staff value that SlotToInst yields for the tempo line. It is positive, so a test for staff
// <= 0 does not catch it and the code compares with it separately.
constexpr int16_t kTempoLine = 0x7FFF;
constexpr int16_t kDefaultController = 64;
constexpr int16_t kPitchWheelRampStep = 640;
// Relative to the base key velocity, as the edit holds velocities. The base is added for the
// dialog and taken off again afterwards.
constexpr int16_t kVelocityLimitLow = -64, kVelocityLimitHigh = 63;
constexpr int kExpressionLayer = 5;

// The tool's state, one for the program: the data view and the continuous-data kind it shows.
struct MidiToolState {
    // Holds the menu command id of the view itself, which is why SelectDataView can store a
    // command here and MenuCheck can compare the two directly.
    int32_t view = MidiDataView::kKeyVelocities;
    int16_t status = MidiContinuousKind::kController;
    int16_t controller = kDefaultController;
};
MidiToolState toolState;
const GlobalReset toolStateReset([] { toolState = MidiToolState{}; });

struct CommandOperation {
    int command;
    int16_t operation;
};
constexpr CommandOperation kOperations[] = {{58562, kSetTo},    {58560, kChangeSmoothly}, {58549, kAdd},
                                            {58557, kScale},    {58556, kLimit},          {58554, kByBeatPosition},
                                            {58559, kRandomize}};

// Gives kNone for a command outside the table. OnMenuCommand and IsToolCommandEnabled both rely on
// that to go on to their other cases, so an operation added to the table is dispatched and enabled
// together.
int16_t OperationOf(int command) {
    for (const CommandOperation& c : kOperations)
        if (c.command == command)
            return c.operation;
    return kNone;
}

bool IsViewCommand(int command) {
    return command == MidiDataView::kTempo || command == MidiDataView::kNoteDurations ||
           command == MidiDataView::kContinuous || command == MidiDataView::kKeyVelocities;
}

bool IsNoteView(int32_t view) {
    return view == MidiDataView::kNoteDurations || view == MidiDataView::kKeyVelocities;
}

bool OnTempoLine(const SCVREGION& region) {
    // Both ends must lie on the tempo line. A selection that has only one end there counts as a
    // staff selection and can be edited in the other views too.
    const auto list = static_cast<uint16_t>(region.start.iuList);
    return SlotToInst(list, region.start.iuSlot, -1) == kTempoLine &&
           SlotToInst(list, region.end.iuSlot, -1) == kTempoLine;
}

// An edit needs selected measures; a selection on the tempo line edits the tempo only.
bool HasEditSelection() {
    const SCVREGION region = GetCurrentRegion(false);
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    // A selection on staves passes in every view, the tempo view included; one on the tempo line
    // passes only while the tempo view is chosen.
    return !OnTempoLine(region) || toolState.view == MidiDataView::kTempo;
}

int16_t RegionStaff(const SCVREGION& region) {
    return SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
}

// Closes the transaction that the caller's Begin call opened, so it has to run exactly once after
// each successful Begin. Without a change the transaction is cancelled, and neither playback nor
// the views are told anything.
void FinishMidiEdit(bool changed) {
    if (!changed) {
        CancelEditTransaction();
        return;
    }
    EndEditTransaction(true, true);
    Notify<PlaybackServices>().MarkMusicChanged(true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// Program changes are set through the patch dialog, on the channel the staff's MIDI data play on.
bool AskPatch(MIDIEDITSPEC& spec, const SCVREGION& region) {
    const int16_t staff = RegionStaff(region);
    if (staff <= 0 || staff == kTempoLine)
        return false;
    // A negative channel is raised to 0 before the dialog gets it.
    const int channel = std::max<int>(0, GetStaffEntryChannel(staff, region.start.meas, kExpressionLayer));
    int16_t word0 = 0, word1 = 0;
    if (!RunSetToPatchDialog(word0, word1, channel))
        return false;
    // Written only after the dialog was accepted, so a cancelled dialog leaves the values of the
    // spec as they were.
    spec.value1 = word0;
    spec.value2 = word1;
    return true;
}

// The defaults an operation's dialog starts from, the dialog, and what its values mean to the walk.
bool AskOperationValues(MIDIEDITSPEC& spec, const SCVREGION& region) {
    // Velocities are shown to the user as absolute values but kept in the spec relative to the
    // base velocity. With a base of 64 the dialog of kSetTo opens at 64, and an entered 80 is
    // stored as 16. Pitch wheel values start from the centre and are stored as entered.
    const bool velocities = spec.view == MidiDataView::kKeyVelocities;
    const bool pitchWheel = spec.view == MidiDataView::kContinuous && spec.target == MidiContinuousKind::kPitchWheel;
    const int16_t base = GetBaseKeyVelocity();
    const auto withoutBase = [&](int16_t& value) { value = static_cast<int16_t>(value - base); };
    switch (spec.operation) {
    case kSetTo:
        if (spec.view == MidiDataView::kContinuous && spec.target == MidiContinuousKind::kProgramChange)
            return AskPatch(spec, region);
        if (spec.view == MidiDataView::kNoteDurations)
            spec.target |= MidiNoteTarget::kStop;
        if (velocities)
            spec.value1 = base;
        if (pitchWheel)
            spec.value1 = static_cast<int16_t>(MidiContinuousKind::kPitchWheelCentre);
        if (!RunMidiEditDialog(spec))
            return false;
        if (velocities)
            withoutBase(spec.value1);
        return true;
    case kChangeSmoothly:
        if (pitchWheel) {
            spec.value1 = spec.value2 = static_cast<int16_t>(MidiContinuousKind::kPitchWheelCentre);
            spec.value3 = kPitchWheelRampStep;
        }
        if (velocities)
            spec.value1 = spec.value2 = base;
        if (!RunMidiEditDialog(spec))
            return false;
        // Only mode 0 holds velocities here; in any other mode the two values stay as entered,
        // without the base taken off.
        if (velocities && spec.mode == 0) {
            withoutBase(spec.value1);
            withoutBase(spec.value2);
        }
        // Has to follow the conversion above, because the ramp is started from the values in the
        // spec.
        StartMidiEditRamp(spec);
        return true;
    case kLimit:
        if (velocities) {
            // With a base of 64 the dialog opens with the limits 0 and 127, and accepting them
            // unchanged stores -64 and 63.
            spec.value1 = static_cast<int16_t>(kVelocityLimitLow + base);
            spec.value2 = static_cast<int16_t>(kVelocityLimitHigh + base);
        }
        if (pitchWheel)
            spec.value1 = spec.value2 = static_cast<int16_t>(MidiContinuousKind::kPitchWheelCentre);
        if (!RunMidiEditDialog(spec))
            return false;
        if (velocities) {
            withoutBase(spec.value1);
            withoutBase(spec.value2);
        }
        return true;
    default:
        // The remaining operations open with the values that FillMidiEditSpec left, and what the
        // user enters is kept without conversion.
        return RunMidiEditDialog(spec);
    }
}

// Runs one operation in a fixed order: check the selection, fill the spec, ask the values, open
// the undo step, change the data, close the step. The dialog comes before the undo step, so
// cancelling it leaves no transaction open.
void RunMidiEditCommand(int16_t operation) {
    const SCVREGION region = GetCurrentRegion(false);
    if (!HasEditSelection())
        return;
    MIDIEDITSPEC spec;
    FillMidiEditSpec(toolState.view, spec, toolState.status, toolState.controller);
    spec.view = toolState.view;
    spec.operation = operation;
    if (!AskOperationValues(spec, region))
        return;
    // A selection without duration counts as a span of 1, so the spec never carries a zero or
    // negative length.
    spec.spanLength = std::max(1, ScvRegion(region).CalcSpanDuration());
    if (!BeginMidiEditUndo(spec.view, spec))
        return;
    FinishMidiEdit(ApplyMIDIEditToRegion(region, spec));
}

// Clears without asking for values. The spec is built as for kSetTo, with the stop included for
// note durations, and tells the clearing which kind of data to take.
void ClearMidiData() {
    const SCVREGION region = GetCurrentRegion(false);
    if (!HasEditSelection())
        return;
    MIDIEDITSPEC spec;
    FillMidiEditSpec(toolState.view, spec, toolState.status, toolState.controller);
    spec.view = toolState.view;
    spec.operation = kSetTo;
    if (spec.view == MidiDataView::kNoteDurations)
        spec.target |= MidiNoteTarget::kStop;
    if (!BeginMidiClearUndo(spec.view))
        return;
    FinishMidiEdit(ClearMIDIDataInRegion(region, spec));
}

void SelectDataView(int32_t view) {
    if (view == MidiDataView::kContinuous) {
        // The dialog works on copies. If it is cancelled, the kind stays as it was and so does the
        // view, since the return comes before the view is stored.
        int16_t status = toolState.status, controller = toolState.controller;
        if (!RunContinuousKindDialog(status, controller))
            return;
        toolState.status = status;
        toolState.controller = controller;
    }
    toolState.view = view;
}

void PlaySelection() {
    const SCVREGION region = GetCurrentRegion(false);
    ToolHost* host = GetToolHost();
    const int16_t staff = RegionStaff(region);
    if (!host || region.IsEmpty() || staff <= 0 || staff == kTempoLine)
        return;
    // The end is passed as the measure after the last selected one: a selection of measures 3 to 5
    // hands over 3 and 6.
    host->PlayStaffMeasures(staff, region.start.meas, static_cast<int16_t>(region.end.meas + 1),
                            static_cast<uint16_t>(region.start.iuList));
}

// The data of the selected measures copied to the measures from the drop point on, as one undo step.
void CopyDraggedData(const SCVREGION& source, const SCVMUSICPOINT& drop) {
    if (drop.meas <= 0 || source.start.meas <= 0)
        return;
    MIDIEDITSPEC spec;
    FillMidiEditSpec(toolState.view, spec, toolState.status, toolState.controller);
    spec.view = toolState.view;
    spec.operation = kSetTo;
    if (spec.view == MidiDataView::kNoteDurations)
        spec.target |= MidiNoteTarget::kStop;
    // A drop inside the measures of the source makes one copy without asking for a count. With
    // measures 3 to 6 selected, a drop on 5 overlaps and a drop on 7 brings up the dialog. Only
    // measures are compared, so a drop on another staff in the same measures overlaps as well.
    const bool overlapping = drop.meas >= source.start.meas && drop.meas <= source.end.meas;
    const int32_t copies = overlapping ? 1 : RunMidiCopyCountDialog();
    if (copies <= 0 || !BeginMidiCopyUndo(spec.view))
        return;
    bool changed = false;
    const int16_t measures = static_cast<int16_t>(source.end.meas - source.start.meas + 1);
    for (int32_t copy = 0; copy < copies; ++copy) {
        int16_t current = 0, target = 0;
        // Each copy starts where the one before ended: measures 3 and 4 dropped on 10 with two
        // copies start at 10 and at 12.
        const auto first = static_cast<int16_t>(drop.meas + copy * measures);
        while (StepMeasureForCopy(source.start.meas, source.end.meas, first, current, target))
            if (target <= MSPEC::CountMeasures())
                changed |= CopyMIDIDataOfMeasure(source, current, drop.iuSlot, target, spec);
    }
    FinishMidiEdit(changed);
}

} // namespace

bool MIDITool::OnMenuCommand(TM_MENU_DATA* record) {
    if (!record)
        return false;
    const int command = static_cast<int>(record->commandId);
    if (IsViewCommand(command)) {
        SelectDataView(command);
        return true;
    }
    // View commands were handled above; operations are looked up next, and what neither test nor
    // the switch knows goes to EditSelectTool.
    if (const int16_t operation = OperationOf(command); operation != kNone) {
        RunMidiEditCommand(operation);
        return true;
    }
    switch (command) {
    case Command::kClear:
        ClearMidiData();
        return true;
    case Command::kPlay:
        PlaySelection();
        return true;
    case MIDIClickMode::Select:
    case MIDIClickMode::CopyByDragging:
        SetMIDIClickMode(command);
        return true;
    case Command::kEditNote:
    case Command::kSelectedOnly:
        return true;
    default:
        return EditSelectTool::OnMenuCommand(record);
    }
}

bool MIDITool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    // Outside the copy mode, and for a double-click in any mode, selecting works as in the base
    // tool.
    if (GetMIDIClickMode() != MIDIClickMode::CopyByDragging || record->doubleClick)
        return EditSelectTool::OnMouseDown(record);
    MeasureSelectResult result;
    if (SelectMeasuresAtPointCurrent(POINT{record->x, record->y}, record->shift, record->ctrl, true, result)) {
        // Read after the selecting has finished, so that it is the region to copy from; result
        // holds the drop point.
        const SCVREGION source = GetCurrentRegion(false);
        if (!source.IsEmpty())
            CopyDraggedData(source, result.drop);
        // Makes the source the current region again after the copy, whether or not data changed.
        SetCurrentRegion(source, -1);
    }
    return true;
}

bool MIDITool::IsToolCommandEnabled(int commandId) {
    if (IsViewCommand(commandId) || commandId == MIDIClickMode::Select || commandId == MIDIClickMode::CopyByDragging)
        return true;
    if (const int16_t operation = OperationOf(commandId); operation != kNone) {
        // Beat position and random changes are offered for key velocities and note durations only,
        // not for continuous data or tempo.
        if ((operation == kByBeatPosition || operation == kRandomize) && !IsNoteView(toolState.view))
            return false;
        return HasEditSelection();
    }
    if (commandId == Command::kClear)
        return HasEditSelection();
    if (commandId == Command::kPlay) {
        const SCVREGION region = GetCurrentRegion(false);
        return !region.IsEmpty() && !OnTempoLine(region);
    }
    // The single-note edit and the selected-notes filter work on the notes of the MIDI window.
    return false;
}

// Gives 1 or 0 for the commands that show a choice, the data views and the click modes, and -1 for
// a command that has no checked state here.
int MIDITool::MenuCheck(int commandId) const {
    if (IsViewCommand(commandId))
        return commandId == toolState.view ? 1 : 0;
    if (commandId == MIDIClickMode::Select || commandId == MIDIClickMode::CopyByDragging)
        return GetMIDIClickMode() == commandId ? 1 : 0;
    return -1;
}
