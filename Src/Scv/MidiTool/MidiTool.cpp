// The MIDI tool: the measures selected as with the other measure tools, its menu edits the performance data behind
// them in the data view chosen (key velocities, note durations, continuous data of a kind, tempo). Each operation
// asks its values in its dialog and changes the data of the whole selection as one undo step; playback hears it.
// With the MIDI window open the selection is the notes selected (by their handles in the score or their marks in the
// graph) or the time spans of the graph, on the staff line the window shows.

#include "Scv/MidiTool/MidiTool.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Play/NotePerformance.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/Utf8Utf16.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Edits/MidiEditSpecs.h"
#include "Scv/Midi/MidiNoteNames.h"
#include "Scv/MidiSetup/SetToPatchDialog.h"
#include "Scv/MidiTool/MidiToolDialogs.h"
#include "Scv/MidiTool/MidiToolState.h"
#include "Scv/MidiTool/MidiWindow.h"
#include "Scv/MidiTool/MidiWindowItems.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/ExpressivePlaybackWarning.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

using namespace MidiEditOperation;

constexpr int16_t kTempoLine = kMidiTempoLineStaff;
constexpr int16_t kPitchWheelRampStep = 640;
constexpr int16_t kVelocityLimitLow = -64, kVelocityLimitHigh = 63;
constexpr int kExpressionLayer = 5;
// The window opens with the staff an inch below its bottom edge (a screen of this many dots per inch).
constexpr int32_t kScreenDpi = 96;
constexpr int kNoteNameLength = 16;

MidiToolState& toolState = GetMidiToolState();

bool WindowOpen() {
    return GetMIDIContainer(ActiveMIDIFrame()) != nullptr;
}

struct CommandOperation {
    int command;
    int16_t operation;
};
constexpr CommandOperation kOperations[] = {{58562, kSetTo},    {58560, kChangeSmoothly}, {58549, kAdd},
                                            {58557, kScale},    {58556, kLimit},          {58554, kByBeatPosition},
                                            {58559, kRandomize}};

int16_t OperationOf(int command) {
    for (const CommandOperation& c : kOperations)
        if (c.command == command)
            return c.operation;
    return kNone;
}

bool IsViewCommand(int command) {
    return command == kCmdMIDIToolTempo || command == kCmdMIDIToolNoteDurations ||
           command == kCmdMIDIToolContinuousData || command == kCmdMIDIToolKeyVelocities;
}

bool IsNoteView(int32_t view) {
    return view == kCmdMIDIToolNoteDurations || view == kCmdMIDIToolKeyVelocities;
}

bool OnTempoLine(const SCVREGION& region) {
    const auto list = static_cast<uint16_t>(region.start.iuList);
    return SlotToInst(list, region.start.iuSlot, -1) == kTempoLine &&
           SlotToInst(list, region.end.iuSlot, -1) == kTempoLine;
}

// With the MIDI window open: selected notes in the note views, a time span in the others.
bool HasWindowSelection() {
    if (!IsNoteView(toolState.view))
        return HasMidiTimeSpan(toolState.spans);
    const SelectionHandleList* list = GetHandleList();
    return list && !SelectedMidiNotes(*list).empty();
}

// An edit needs selected measures; a selection on the tempo line edits the tempo only.
bool HasEditSelection() {
    if (WindowOpen())
        return HasWindowSelection();
    const SCVREGION region = GetCurrentRegion(false);
    if (region.IsEmpty() || region.start.meas <= 0)
        return false;
    return !OnTempoLine(region) || toolState.view == kCmdMIDIToolTempo;
}

int16_t RegionStaff(const SCVREGION& region) {
    return SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
}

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
    const int channel = std::max<int>(0, GetStaffEntryChannel(staff, region.start.meas, kExpressionLayer));
    int16_t word0 = 0, word1 = 0;
    if (!RunSetToPatchDialog(word0, word1, channel))
        return false;
    spec.value1 = word0;
    spec.value2 = word1;
    return true;
}

// Set to starts from what the selected notes share: their velocity, or their start and stop offsets.
void PresetCommonOffsets(MIDIEDITSPEC& spec, int16_t base) {
    const SelectionHandleList* list = GetHandleList();
    int16_t value1 = 0, value2 = 0;
    if (!list || !GetCommonNoteOffsets(*list, spec.target, value1, value2))
        return;
    if (spec.view == kCmdMIDIToolKeyVelocities) {
        spec.value1 = static_cast<int16_t>(base + value1);
        return;
    }
    spec.value1 = value1;
    spec.value2 = value2;
}

// The defaults an operation's dialog starts from, the dialog, and what its values mean to the walk.
bool AskOperationValues(MIDIEDITSPEC& spec, const SCVREGION& region) {
    const bool velocities = spec.view == kCmdMIDIToolKeyVelocities;
    const bool pitchWheel = spec.view == kCmdMIDIToolContinuousData && spec.target == MidiContinuousKind::kPitchWheel;
    const int16_t base = GetBaseKeyVelocity();
    const auto withoutBase = [&](int16_t& value) { value = static_cast<int16_t>(value - base); };
    switch (spec.operation) {
    case kSetTo:
        if (spec.view == kCmdMIDIToolContinuousData && spec.target == MidiContinuousKind::kProgramChange)
            return AskPatch(spec, region);
        if (spec.view == kCmdMIDIToolNoteDurations)
            spec.target |= MidiNoteTarget::kStop;
        if (spec.view == kCmdMIDIToolTempo)
            spec.tempo1 = TempoInForceHundredths(region.start.meas, region.start.duraPos);
        if (velocities)
            spec.value1 = base;
        if (WindowOpen())
            PresetCommonOffsets(spec, base);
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
        if (velocities && spec.mode == 0) {
            withoutBase(spec.value1);
            withoutBase(spec.value2);
        }
        StartMidiEditRamp(spec);
        return true;
    case kLimit:
        if (velocities) {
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
        return RunMidiEditDialog(spec);
    }
}

// The edit (or the clear) applied to what the MIDI window selects: the selected notes, measured from the first of
// them, or what lies in the time spans, measured from the first span's start.
bool ApplyToWindowSelection(MIDIEDITSPEC& spec, bool clear) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    if (IsNoteView(spec.view)) {
        int32_t regionStart = 0, origin = 0;
        const SCVREGION region = MidiSelectedNotesRegion(*list, regionStart);
        if (region.IsEmpty())
            return false;
        MidiEditLimits limits;
        limits.notesOnly = true;
        limits.notes = SelectedMidiNotes(*list);
        spec.spanLength = std::max(1, GetSelectedNotesSpan(*list, origin, toolState.lastStaff));
        limits.originGiven = true;
        limits.origin = regionStart - origin;
        return clear ? ClearMidiToolData(region, spec, &limits) : ApplyMidiToolFunction(region, spec, &limits);
    }
    const int32_t drawOriginX = GetCurrentReportTable().DrawOrigin().x;
    const std::vector<MidiSpanRegion> regions = MidiTimeSpanRegions(*list, toolState.spans, drawOriginX);
    if (regions.empty())
        return false;
    int32_t first = 0;
    spec.spanLength = std::max(
        1, GetTimeSpansSpan(*list, toolState.spans, kMidiTimeSpanCount, first, toolState.lastStaff, drawOriginX));
    bool changed = false;
    for (const MidiSpanRegion& r : regions) {
        MidiEditLimits limits;
        limits.originGiven = true;
        limits.origin = r.from - r.region.start.duraPos - first;
        changed |= clear ? ClearMidiToolData(r.region, spec, &limits) : ApplyMidiToolFunction(r.region, spec, &limits);
    }
    return changed;
}

void AfterWindowEdit() {
    if (WindowOpen())
        InvalidateMIDIPane(MidiPaneId::kGraph);
}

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
    spec.spanLength = std::max(1, ScvRegion(region).CalcSpanDuration());
    if (!BeginMidiEditUndo(spec.view, spec))
        return;
    FinishMidiEdit(WindowOpen() ? ApplyToWindowSelection(spec, false) : ApplyMidiToolFunction(region, spec));
    AfterWindowEdit();
}

void ClearMidiData() {
    const SCVREGION region = GetCurrentRegion(false);
    if (!HasEditSelection())
        return;
    MIDIEDITSPEC spec;
    FillMidiEditSpec(toolState.view, spec, toolState.status, toolState.controller);
    spec.view = toolState.view;
    spec.operation = kSetTo;
    if (spec.view == kCmdMIDIToolNoteDurations)
        spec.target |= MidiNoteTarget::kStop;
    if (!BeginMidiClearUndo(spec.view))
        return;
    FinishMidiEdit(WindowOpen() ? ApplyToWindowSelection(spec, true) : ClearMidiToolData(region, spec));
    AfterWindowEdit();
}

// The first selected note alone: its start, stop and velocity in one dialog, written as one undo step.
void EditSingleNote() {
    SelectionHandleList* list = GetHandleList();
    if (!list || toolState.view == kCmdMIDIToolContinuousData)
        return;
    SELECTIONS* note = nullptr;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h && !note; h = list->NextSelectedHandle(h))
        if (h->kind == MidiHandleKind::kNote)
            note = h;
    if (!note)
        return;
    list->DeselectAllHandles();
    note->selected = true;
    RepaintActiveScoreView();
    const int16_t base = GetBaseKeyVelocity();
    PERFDATA record;
    record.Load(note->GetItemKey(), note->subKey);
    SingleNoteValues values;
    values.start = record.startOffset;
    values.stop = record.stopOffset;
    values.velocity = static_cast<int16_t>(base + record.velocityOffset);
    WCHAR name[kNoteNameLength] = {};
    MidiNoteToText(note->keys[2], name, kNoteNameLength, 1);
    values.noteName = Utf16ToUtf8(std::u16string_view(name));
    if (!RunSingleNoteDialog(values))
        return;
    if (StartEditTransaction(LibraryString::MidiEditNoteCaption) == 0)
        return;
    int32_t regionStart = 0;
    const SCVREGION region = MidiSelectedNotesRegion(*list, regionStart);
    MidiEditLimits limits;
    limits.notesOnly = true;
    limits.notes = SelectedMidiNotes(*list);
    MIDIEDITSPEC velocity, times;
    FillMidiEditSpec(kCmdMIDIToolKeyVelocities, velocity, 0, 0);
    velocity.view = kCmdMIDIToolKeyVelocities;
    velocity.operation = kSetTo;
    velocity.value1 = static_cast<int16_t>(values.velocity - base);
    FillMidiEditSpec(kCmdMIDIToolNoteDurations, times, 0, 0);
    times.view = kCmdMIDIToolNoteDurations;
    times.operation = kSetTo;
    times.target |= MidiNoteTarget::kStop;
    times.value1 = values.start;
    times.value2 = values.stop;
    bool changed = ApplyMidiToolFunction(region, velocity, &limits);
    changed |= ApplyMidiToolFunction(region, times, &limits);
    FinishMidiEdit(changed);
    AfterWindowEdit();
}

void SelectDataView(int32_t view) {
    if (view == kCmdMIDIToolContinuousData) {
        int16_t status = toolState.status, controller = toolState.controller;
        if (!RunContinuousKindDialog(status, controller))
            return;
        toolState.status = status;
        toolState.controller = controller;
    }
    if (view == kCmdMIDIToolTempo && WindowOpen())
        PlaceMIDITempoOrigin(ActiveMIDIFrame(), toolState.lastMeasure);
    const int32_t old = toolState.view;
    toolState.view = view;
    RepaintMIDIPanesForView(view, old);
}

// ---- The MIDI window

// The window's items after a drawing of the page: the line shown, its handles, and the region of its measures.
void CollectWindowItems() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const MidiWindowLine line = FindMIDIWindowLine();
    int16_t first = 0, last = 0;
    CollectMIDIWindowHandles(*list, line, &first, &last);
    // The note handles show in the note views only.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if ((*list)[i].kind == MidiHandleKind::kNote && !IsNoteView(toolState.view))
            (*list)[i].style = HandleStyle::Invisible;
    toolState.lastStaff = line.staff;
    toolState.lastSystem = line.system;
    toolState.lastMeasure = first;
    if (line.IsValid() && first > 0) {
        SCVREGION region;
        region.start = SCVMUSICPOINT{static_cast<int16_t>(line.list), line.slot, first, 0};
        region.end = SCVMUSICPOINT{static_cast<int16_t>(line.list), line.slot, last, kEndOfMeasure};
        SetCurrentRegion(region, -1);
    }
    InvalidateMIDIPane(MidiPaneId::kGraph, false);
    InvalidateMIDIPane(MidiPaneId::kMeasureRuler, false);
}

bool HasMeasureHandles() {
    SelectionHandleList* list = GetHandleList();
    return list && list->FindHandle(-1, kAnyKey, kAnyKey, MidiHandleKind::kMeasure, kAnyKey, 0, nullptr, 0, 0) >= 0;
}

// Opens the window over the staff-measure of the report (none: where the view stands), scrolled to that staff.
void OpenMidiWindow(int32_t reportIndex) {
    HWND frame = ActiveMIDIFrame();
    ToolHost* host = GetToolHost();
    if (!frame || !host || WindowOpen())
        return;
    ClearMidiTimeSpans(toolState.spans);
    IMTRACKER target;
    const bool placed = reportIndex >= 0 && GetIMTReport(reportIndex, &target);
    const RECT band = placed ? GetStaffMeasureFrameRect(target) : RECT{};
    EraseCurrentRegionHighlight();
    ClearCurrentRegion();
    if (!CreateMIDIWindow(frame))
        return;
    SetRegionHighlightEnabled(false);
    RelayoutMIDIFrame(frame);
    toolState.lastStaff = toolState.lastMeasure = toolState.lastSystem = 0;
    if (placed) {
        // The staff comes an inch below the view's top, or below the middle of a narrower gap to the staff above.
        int32_t y = band.top - kScreenDpi;
        IMTRACKER above;
        if (GetIMTReport(reportIndex - 1, &above) && above.measure == target.measure && above.system == target.system) {
            const int32_t aboveBottom = GetStaffMeasureFrameRect(above).bottom;
            if (band.top - aboveBottom < kScreenDpi)
                y = aboveBottom + (band.top - aboveBottom) / 2;
        }
        const ToolScrollState scroll = host->GetScrollState();
        host->SetScrollPositions(std::clamp<int32_t>(scroll.vertical + y, 0, scroll.verticalMax), scroll.horizontal,
                                 false);
    }
    UpdateScoreViews(ViewUpdateHint::Full);
}

void CloseMidiWindow() {
    HWND frame = ActiveMIDIFrame();
    if (!GetMIDIContainer(frame))
        return;
    ClearCurrentRegion();
    DestroyMIDIWindow(frame);
    RelayoutMIDIFrame(frame);
    ClearMidiTimeSpans(toolState.spans);
    ClearCurrentHandles(false);
    SetRegionHighlightEnabled(true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// A press in the score view with the window open: a note handle selects its note (Shift toggles it, a double-click
// edits it alone); beside the handles a band selects the handles in it.
void WindowMouseDown(const TM_MOUSECLICK_DATA& click) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const POINT p{click.x, click.y};
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    SELECTIONS* hit = IsNoteView(toolState.view) ? list->FindHandleAtPoint(p, origin, true) : nullptr;
    if (hit && hit->kind == MidiHandleKind::kNote) {
        if (click.doubleClick) {
            list->DeselectAllHandles();
            hit->selected = true;
            InvalidateMIDIPane(MidiPaneId::kGraph);
            EditSingleNote();
            return;
        }
        if (click.shift) {
            hit->selected = !hit->selected;
        } else {
            list->DeselectAllHandles();
            hit->selected = true;
        }
    } else {
        if (!click.shift)
            list->DeselectAllHandles();
        if (!click.doubleClick && IsNoteView(toolState.view)) {
            ScvDragRectHandles band(p);
            band.Track(p, TrackAxis::Free);
            bool any = false;
            list->SelectHandlesInRect(band.rect, origin, false, &any);
        }
    }
    RepaintActiveScoreView();
    InvalidateMIDIPane(MidiPaneId::kGraph);
}

void PlaySelection() {
    const SCVREGION region = GetCurrentRegion(false);
    ToolHost* host = GetToolHost();
    const int16_t staff = RegionStaff(region);
    if (!host || region.IsEmpty() || staff <= 0 || staff == kTempoLine)
        return;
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
    if (spec.view == kCmdMIDIToolNoteDurations)
        spec.target |= MidiNoteTarget::kStop;
    const bool overlapping = drop.meas >= source.start.meas && drop.meas <= source.end.meas;
    const int32_t copies = overlapping ? 1 : RunMidiCopyCountDialog();
    if (copies <= 0 || !BeginMidiCopyUndo(spec.view))
        return;
    bool changed = false;
    const int16_t measures = static_cast<int16_t>(source.end.meas - source.start.meas + 1);
    for (int32_t copy = 0; copy < copies; ++copy) {
        int16_t current = 0, target = 0;
        const auto first = static_cast<int16_t>(drop.meas + copy * measures);
        while (StepMeasureForCopy(source.start.meas, source.end.meas, first, current, target))
            if (target <= MSPEC::CountMeasures())
                changed |= CopyMidiToolData(source, current, drop.iuSlot, target, spec);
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
    if (const int16_t operation = OperationOf(command); operation != kNone) {
        RunMidiEditCommand(operation);
        return true;
    }
    switch (command) {
    case kCmdMIDIToolClear:
        ClearMidiData();
        return true;
    case kCmdMIDIToolPlay:
        PlaySelection();
        return true;
    case kCmdMIDIToolSelectMeasures:
    case kCmdMIDIToolCopyDataByDragging:
        SetMIDIClickMode(command);
        return true;
    case kCmdMIDIToolEditNote:
        if (WindowOpen())
            EditSingleNote();
        return true;
    case kCmdMIDIToolShowSelectedNotesOnly:
        if (WindowOpen() && IsNoteView(toolState.view)) {
            toolState.showSelectedOnly = !toolState.showSelectedOnly;
            InvalidateMIDIPane(MidiPaneId::kGraph);
        }
        return true;
    default:
        return EditSelectTool::OnMenuCommand(record);
    }
}

// A temporary switch (around an undo step, or to another document window) keeps each window's MIDI window; the
// window's items are taken again from what the view now shows.
bool MIDITool::Activate(int mode) {
    if (mode != ToolMode::Temporary)
        WarnOfExpressivePlayback(ExpressiveWarningTool::kMidiTool);
    const bool answer = EditSelectTool::Activate(mode);
    if (mode == ToolMode::Temporary && WindowOpen()) {
        CollectWindowItems();
        RepaintActiveScoreView();
        InvalidateMIDIPane(MidiPaneId::kAll);
        return answer;
    }
    ClearCurrentHandles(true);
    return answer;
}

bool MIDITool::Deactivate(int mode) {
    if (mode == ToolMode::Temporary && WindowOpen())
        return EditSelectTool::Deactivate(mode);
    CloseMidiWindow();
    ClearMidiTimeSpans(toolState.spans);
    ClearCurrentHandles(false);
    return EditSelectTool::Deactivate(mode);
}

// With the window open the step is undone (or redone) straight away: the tool and its window stay, the time spans
// go (the data they marked may have moved) and the graph shows the data as the step left it.
bool MIDITool::UndoOrRedoInWindow(void* data, bool redo) {
    auto* record = static_cast<DocUndoInfo*>(data);
    if (!record || !WindowOpen())
        return false;
    const bool done = redo ? RedoToStep(record->header.number + 1) : UndoToStep(record->header.number);
    ClearMidiTimeSpans(toolState.spans);
    if (done)
        UpdateScoreViews(ViewUpdateHint::Full);
    InvalidateMIDIPane(MidiPaneId::kGraph);
    InvalidateMIDIPane(MidiPaneId::kMeasureRuler);
    return true;
}

// The window shows the current layer's notes: the page is drawn again to collect them.
bool MIDITool::OnLayerChanged(int16_t) {
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

bool MIDITool::OnUndoCommand(void* data) {
    return UndoOrRedoInWindow(data, false);
}

bool MIDITool::OnRedoCommand(void* data) {
    return UndoOrRedoInWindow(data, true);
}

bool MIDITool::OnPageDrawEnd(int) {
    if (WindowOpen())
        CollectWindowItems();
    return true;
}

bool MIDITool::OnEndRedraw() {
    if (!WindowOpen())
        return false;
    // A scroll shows the view anew without drawing the page: the line shown may have changed.
    const MidiWindowLine line = FindMIDIWindowLine();
    if (line.staff != toolState.lastStaff || line.system != toolState.lastSystem || !HasMeasureHandles()) {
        CollectWindowItems();
        RepaintActiveScoreView();
    }
    InvalidateMIDIPane(MidiPaneId::kGraph, false);
    InvalidateMIDIPane(MidiPaneId::kMeasureRuler, false);
    return true;
}

bool MIDITool::OnBeginViewUpdate(int kind) {
    return WindowOpen() ? true : EditSelectTool::OnBeginViewUpdate(kind);
}

bool MIDITool::OnEndViewUpdate() {
    return WindowOpen() ? true : EditSelectTool::OnEndViewUpdate();
}

bool MIDITool::OnViewScrolled(bool value) {
    if (WindowOpen()) {
        ClearMidiTimeSpans(toolState.spans);
        InvalidateMIDIPane(MidiPaneId::kGraph, false);
        InvalidateMIDIPane(MidiPaneId::kMeasureRuler, false);
    }
    return EditSelectTool::OnViewScrolled(value);
}

bool MIDITool::OnToolButtonClick(int16_t, int32_t) {
    CloseMidiWindow();
    return true;
}

bool MIDITool::OnSelectAll() {
    if (!WindowOpen())
        return EditSelectTool::OnSelectAll();
    if (IsNoteView(toolState.view)) {
        if (SelectionHandleList* list = GetHandleList())
            list->SelectAllHandles(true);
        RepaintActiveScoreView();
    } else {
        ClearMidiTimeSpans(toolState.spans);
        int32_t left = 0, right = 0;
        if (GetMIDIGraphViewSpan(left, right))
            toolState.spans[0] = MIDITIMESPAN{left, right};
    }
    InvalidateMIDIPane(MidiPaneId::kGraph);
    return true;
}

bool MIDITool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (!record)
        return false;
    const bool open = WindowOpen();
    if (!open && record->key == (kVirtualKeyMark | VK_RETURN)) {
        const SCVREGION region = GetCurrentRegion(false);
        if (!region.IsEmpty())
            OpenMidiWindow(FindIMTReport(RegionStaff(region), region.start.meas, nullptr));
        return true;
    }
    if (open && (record->key == (kVirtualKeyMark | VK_BACK) || record->key == (kVirtualKeyMark | VK_DELETE))) {
        ClearMidiData();
        return true;
    }
    return EditSelectTool::OnKeyDown(record);
}

bool MIDITool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    if (WindowOpen()) {
        WindowMouseDown(*record);
        return true;
    }
    if (record->doubleClick) {
        const SCVREGION region = GetCurrentRegion(false);
        const POINT p{record->x, record->y};
        if (!region.IsEmpty() && PointInCurrentRegion(region, p)) {
            IMTRACKER frame;
            OpenMidiWindow(FindReportAtPoint(p, &frame, 0));
            return true;
        }
    }
    if (GetMIDIClickMode() != kCmdMIDIToolCopyDataByDragging || record->doubleClick)
        return EditSelectTool::OnMouseDown(record);
    MeasureSelectResult result;
    if (SelectMeasuresAtPointCurrent(POINT{record->x, record->y}, record->shift, record->ctrl, true, result)) {
        const SCVREGION source = GetCurrentRegion(false);
        if (!source.IsEmpty())
            CopyDraggedData(source, result.drop);
        SetCurrentRegion(source, -1);
    }
    return true;
}

bool MIDITool::IsToolCommandEnabled(int commandId) {
    if (IsViewCommand(commandId) || commandId == kCmdMIDIToolSelectMeasures ||
        commandId == kCmdMIDIToolCopyDataByDragging)
        return true;
    if (const int16_t operation = OperationOf(commandId); operation != kNone) {
        if ((operation == kByBeatPosition || operation == kRandomize) && !IsNoteView(toolState.view))
            return false;
        return HasEditSelection();
    }
    if (commandId == kCmdMIDIToolClear)
        return HasEditSelection();
    if (commandId == kCmdMIDIToolPlay) {
        const SCVREGION region = GetCurrentRegion(false);
        return !region.IsEmpty() && !OnTempoLine(region);
    }
    // The single-note edit and the selected-notes filter work on the notes of the MIDI window.
    if (commandId == kCmdMIDIToolEditNote)
        return WindowOpen() && IsNoteView(toolState.view) && HasWindowSelection();
    if (commandId == kCmdMIDIToolShowSelectedNotesOnly)
        return WindowOpen() && IsNoteView(toolState.view);
    return false;
}

int MIDITool::MenuCheck(int commandId) const {
    if (IsViewCommand(commandId))
        return commandId == toolState.view ? 1 : 0;
    if (commandId == kCmdMIDIToolSelectMeasures || commandId == kCmdMIDIToolCopyDataByDragging)
        return GetMIDIClickMode() == commandId ? 1 : 0;
    if (commandId == kCmdMIDIToolShowSelectedNotesOnly)
        return toolState.showSelectedOnly ? 1 : 0;
    return -1;
}

bool IsMIDIWindowOpen() {
    return WindowOpen();
}

bool IsMIDIWindowClosed() {
    return !WindowOpen();
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<MIDITool> midiToolRegistration(kCmdMIDITool, kCmdMIDITool);
