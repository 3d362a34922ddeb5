// The real-time transcription tool: a click on a staff-measure starts a take there. The small recording window owns
// the take: its 50 ms timer moves the MIDI input into the take, which writes each measure as the beats pass it; Esc
// or a click ends the take (Ctrl held: without the unfinished measure). The whole take is one undoable step.
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/StaffTimeSig.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/MidiDriver/MidiDriver.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Play/ClickSettings.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Mensor/Play/MidiLogger.h"
#include "Mensor/Play/MidiPlayer.h"
#include "Mensor/Play/PlaybackRun.h"
#include "Mensor/Play/PlaybackSettings.h"
#include "Mensor/Util/Alerts.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Mfc/Dialogs.h"
#include "Platform/Mfc/WinUser.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Platform/Win32/UserInterface.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/Dialogs/DialogItemValues.h"
#include "Scv/Edits/MidiToolFunctions.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/Midi/KeyflowTake.h"
#include "Scv/Midi/MidiEcho.h"
#include "Scv/Midi/MidiInputFilter.h"
#include "Scv/MidiSetup/MidiListenDialogs.h"
#include "Scv/MidiSetup/TranscriptionOptionDialogs.h"
#include "Scv/PlaybackModel/PlaybackEventListener.h"
#include "Scv/RealTimeEntry/KeyflowEventDialog.h"
#include "Scv/RealTimeEntry/KeyflowInputMap.h"
#include "Scv/RealTimeEntry/KeyflowPlayAlong.h"
#include "Scv/RealTimeEntry/TapContDataDialog.h"
#include "Scv/RealTimeEntry/TapLastTempoDialog.h"
#include "Scv/RealTimeEntry/TapscribeTool.h"
#include "Scv/Tools/ExpressivePlaybackWarning.h"
#include "Scv/Tools/MeasureInView.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ScoreViewToolAdapter.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolProcedures.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"
#include "Scv/Win/Mfc/DialogItems.h"
#include "Scv/Win/Mfc/DialogLayer.h"
#include "Scv/Win/Mfc/WindowMenuHelpers.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>

namespace {

constexpr WORD kRecordingWindow = 158;
constexpr WORD kOptionsDialog = 194;
constexpr UINT_PTR kTakeTimer = 10;
constexpr UINT kTakeTimerPeriod = 50;
constexpr int16_t kTakeQueueEntries = 512;
constexpr int16_t kClickQueueEntries = 256;
// The recording window's items: the beat duration, the subdivision, the waiting events and the waiting beats.
constexpr int kBeatItem = 10, kSubdivisionItem = 20, kEventsItem = 30, kBeatsItem = 40;
// The options dialog's tempo, the tempo choice and the beat.
constexpr int kTempoItem = 6, kOwnTempoItem = 4, kPlaybackTempoItem = 3;
// The options dialog's beat source: the score played along (the first entry) or the click alone.
constexpr int kBeatSourceItem = 9;
constexpr UINT kBeatSourceList = 1022;
constexpr int kPlayAlongEntry = 1, kClickOnlyEntry = 2;
constexpr int kEventsButton = 50;
// On another device's clock the input keeps its Start, Continue and Stop: the status filter drops polyphonic
// aftertouch and system messages, the system filter every system message but those three.
constexpr uint16_t kSyncStatusFilter = 0x0084;
constexpr uint16_t kSyncSystemFilter = 0xE3FF;
// On the tap clock keys 59, 60 and 62 tap an eighth, a quarter and a half.
constexpr int16_t kTapKeys = -1;
constexpr uint16_t kNoTempoIndex = 0xFFFF;

// The driver's timer asks for the Space bar as the keyboard has it now.
bool SpaceBarDown() {
    return GetAsyncKeyState(VK_SPACE) < 0;
}

// The beat values of the options dialog's buttons: plain 31-35, dotted 39-43.
constexpr int kPlainBeatButton = 31, kDottedBeatButton = 39;
constexpr int32_t kBeatValues[] = {WHOLE, HALF, QUARTER, EIGHTH, SIXTEENTH};

struct TakeState {
    bool Busy = false;
    // The take was started from the playback controls (MIDI > Record) rather than by a click on the score.
    bool FromControls = false;
    // The take has passed its checks and records until it stops.
    bool TakeRunning = false;
    HWND RecordingWindow = nullptr;
    // The recording window could not set the take up while it was being created.
    bool WindowFailed = false;
    // Automatic layout update as it was before the take: in page view the pages hold still while the take writes.
    bool SavedLayoutOption = false;
    int16_t Staff = 0, SecondStaff = 0, Layer = 0;
    // Where the take starts: its first measure, at the measure's start.
    MusicPoint StartPoint{};
    // The count-off measures of the take (0 none), and the same as the passes still to count (-1 none).
    int16_t CountInMeasures = 0, CountInPasses = -1;
    // What the take changes and gives back: the beat source (kind and play flag) and the subdivision of the taps.
    struct BeatSource {
        bool BeatFromClick = true, PlayWhileRecording = true;
        int32_t BeatSyncMode = 0;
    } SavedBeatSource;
    int32_t SavedSubdivision = 0;
    // Tempo recording: the tap clock's rate at the start point until the first tap dates the beats.
    int32_t TakeTempoFactor = 0;
    bool editOpen = false;
    bool wroteMeasure = false;
    // The measures the take wrote (a take played along may come back to earlier ones).
    int16_t firstWritten = 0, lastWritten = 0;
    // The score's measures before the take: those it appended and left empty go again at its end.
    int16_t measuresBefore = 0;
    // With one staff per input channel: the staves and layers recorded and their channels.
    std::vector<INPUTMAP_INFO> InputMap;
    // The player's sync mode before a take that plays the score, and the last tempo change tempo recording wrote.
    int16_t SavedState = 0;
    int16_t LastTempoMeasure = 0;
    uint16_t LastTempoIndex = kNoTempoIndex;
    KeyflowTake take;
};
TakeState state;
// The settings last from run to run with the program's options.
void BindKeyflowOptions() {
    KeyflowOptions& o = GetKeyflowOptions();
    BindProgramOption(OptionSlot::KeyflowBeatFromClick, OptionEncoding::Flag, &o.BeatFromClick);
    BindProgramOption(OptionSlot::KeyflowPlayWhileRecording, OptionEncoding::Flag, &o.PlayWhileRecording);
    BindProgramOption(OptionSlot::KeyflowBeatSyncMode, OptionEncoding::Int32, &o.BeatSyncMode);
    BindProgramOption(OptionSlot::KeyflowStaffMode, OptionEncoding::Int32, &o.staffMode);
    BindProgramOption(OptionSlot::KeyflowSplitPoint, OptionEncoding::Int16, &o.SplitPoint);
    BindProgramOption(OptionSlot::KeyflowTempo, OptionEncoding::Int16, &o.KeyflowTempo);
    BindProgramOption(OptionSlot::KeyflowUseTempo, OptionEncoding::Int16, &o.UseKeyflowTempo);
    BindProgramOption(OptionSlot::KeyflowTapBeatDuration, OptionEncoding::Int16, &o.TapBeatDuration);
    BindProgramOption(OptionSlot::KeyflowTapSubdivision, OptionEncoding::Int32, &o.TapSubdivision);
    BindProgramOption(OptionSlot::KeyflowWorkingSubdivision, OptionEncoding::Int16, &o.workingSubdivision);
    BindProgramOption(OptionSlot::KeyflowTriggerSet, OptionEncoding::Int16, &o.TriggerSet);
    BindProgramOption(OptionSlot::KeyflowStartEventKind, OptionEncoding::Int32, &o.StartEventKind);
    BindProgramOption(OptionSlot::KeyflowInputChannel, OptionEncoding::Int16, &o.KeyflowInputChannel);
    BindProgramOption(OptionSlot::KeyflowFollowTake, OptionEncoding::Flag, &o.FollowTake);
    BindProgramOption(OptionSlot::KeyflowTieOverBarlines, OptionEncoding::Flag, &o.TieOverBarlines);
    BindProgramOption(OptionSlot::KeyflowShowRecordingWindow, OptionEncoding::Flag, &o.ShowRecordingWindow);
    BindProgramOption(OptionSlot::KeyflowStartEvent, OptionEncoding::UInt8, &o.startPattern.status);
    BindProgramOption(OptionSlot::KeyflowStartEvent + 1, OptionEncoding::UInt8, &o.startPattern.data1);
    BindProgramOption(OptionSlot::KeyflowStartEvent + 2, OptionEncoding::UInt8, &o.startPattern.onFlag);
    BindProgramOption(OptionSlot::KeyflowTapEvent, OptionEncoding::UInt8, &o.tapPattern.status);
    BindProgramOption(OptionSlot::KeyflowTapEvent + 1, OptionEncoding::UInt8, &o.tapPattern.data1);
    BindProgramOption(OptionSlot::KeyflowTapEvent + 2, OptionEncoding::UInt8, &o.tapPattern.onFlag);
    BindProgramOption(OptionSlot::KeyflowTempoTriggersOn, OptionEncoding::Flag, &o.triggersOn);
    for (int i = 0; i < kTempoTriggers; ++i) {
        TempoTrigger& t = o.triggers[static_cast<size_t>(i)];
        const int slot = OptionSlot::KeyflowTempoTriggers + i * OptionSlot::KeyflowTempoTriggerSlots;
        BindProgramOption(slot, OptionEncoding::UInt8, &t.event.status);
        BindProgramOption(slot + 1, OptionEncoding::UInt8, &t.event.data1);
        BindProgramOption(slot + 2, OptionEncoding::UInt8, &t.event.onFlag);
        BindProgramOption(slot + 3, OptionEncoding::Int16, &t.beatDuration);
        BindProgramOption(slot + 4, OptionEncoding::Int16, &t.subdivision);
    }
    ContinuousDataFilter& filter = GetContinuousDataFilter();
    BindProgramOption(OptionSlot::KeyflowContinuousData, OptionEncoding::Int16, &filter.flags);
    for (int i = 0; i < ContinuousDataFilter::kSlots; ++i)
        BindProgramOption(OptionSlot::KeyflowContinuousData + 1 + i, OptionEncoding::UInt8, &filter.controllers[i]);
    BindProgramOption(OptionSlot::KeyflowHands, OptionEncoding::Int16, &o.hands.upperHandPosition);
    BindProgramOption(OptionSlot::KeyflowHands + 1, OptionEncoding::Int16, &o.hands.lowerHandPosition);
    BindProgramOption(OptionSlot::KeyflowHands + 2, OptionEncoding::Int16, &o.hands.maxHandSpan);
    MidiInputFilter& input = GetMidiInputFilter();
    BindProgramOption(OptionSlot::InputFilter, OptionEncoding::UInt8, &input.noteOff);
    BindProgramOption(OptionSlot::InputFilter + 1, OptionEncoding::UInt8, &input.noteOn);
    BindProgramOption(OptionSlot::InputFilter + 2, OptionEncoding::Int16, &input.controllerMode);
    for (int i = 0; i < MidiInputFilter::kSlots; ++i)
        BindProgramOption(OptionSlot::InputFilterControllers + i, OptionEncoding::UInt8, &input.controllers[i]);
    BindProgramOption(OptionSlot::InputFilterPrograms, OptionEncoding::UInt8, &input.programChanges);
    BindProgramOption(OptionSlot::InputFilterPitchBends, OptionEncoding::UInt8, &input.pitchBends);
}
const GlobalReset keyflowOptionsBound(BindKeyflowOptions, ResetRound::StartUp);

const GlobalReset takeReset([] {
    state.Busy = false;
    state.FromControls = false;
    state.TakeRunning = false;
    state.WindowFailed = false;
    state.SavedLayoutOption = false;
    state.RecordingWindow = nullptr;
    state.editOpen = false;
    state.InputMap.clear();
    GetKeyflowOptions() = KeyflowOptions{};
    GetContinuousDataFilter() = ContinuousDataFilter{};
});

int32_t TakeMeasureDuration(int16_t staff, int16_t measure) {
    // A take that runs past the last measure appends measures as it goes.
    if (measure > MSPEC::CountMeasures())
        AppendMeasuresUpTo(measure);
    StaffTimeSig ts;
    ts.SetForStaff(staff, measure);
    return ts.GetDuration();
}

void SetItemNumber(HWND dialog, int item, int32_t value) {
    SetDlgItemInt(dialog, item, static_cast<UINT>(value), TRUE);
}

void ShowTakeState() {
    if (!state.RecordingWindow)
        return;
    SetItemNumber(state.RecordingWindow, kEventsItem, state.take.WaitingEvents());
    SetItemNumber(state.RecordingWindow, kBeatsItem, state.take.WaitingBeats());
    // A tempo-change trigger changes them during the take.
    SetItemNumber(state.RecordingWindow, kBeatItem, state.take.BeatDuration());
    SetItemNumber(state.RecordingWindow, kSubdivisionItem, state.take.Subdivision());
}

// The live display: until its measure is written, every note played is marked in the staff-measure being recorded,
// a dot at the note's time on the staff's middle line (in the lower staff of a split take for a key below the split
// point; with one staff per input channel in every staff of the note's channel). While the view follows the take,
// the staff-measures being recorded are framed in grey.
std::vector<RECT> liveMarks;
std::vector<RECT> takeFrames;
const GlobalReset liveMarksReset([] {
    liveMarks.clear();
    takeFrames.clear();
});

// How the measure being recorded maps time to the view: device units per MDUR in 16.16 fixed point from the start of
// its music (after the measure's front space), and the line the marks stand on.
struct MeasureDrawScale {
    int32_t MeasureScale = 0;
    LONG origin = 0;
    LONG reference = 0;
};

MeasureDrawScale SetMeasureDrawScale(const IMTRACKER& frame, int32_t measureDuration) {
    MeasureDrawScale scale;
    const RECT r = GetStaffMeasureFrameRect(frame);
    scale.origin = r.left + StaffMeasurePositionToX(frame, 0);
    scale.reference = (r.top + r.bottom) / 2;
    const int64_t width = std::max<int64_t>(int64_t{r.right} - scale.origin, 0);
    scale.MeasureScale =
        measureDuration > 0 ? static_cast<int32_t>(std::min<int64_t>((width << 16) / measureDuration, INT32_MAX)) : 0;
    return scale;
}

std::vector<int16_t> LiveStaves(const KeyflowTake::LiveNote& note) {
    std::vector<int16_t> staves;
    if (!state.InputMap.empty()) {
        for (const INPUTMAP_INFO& entry : state.InputMap)
            if (entry.channel == note.channel && std::find(staves.begin(), staves.end(), entry.staff) == staves.end())
                staves.push_back(entry.staff);
    } else if (state.SecondStaff > 0 && note.key < GetKeyflowOptions().SplitPoint) {
        staves.push_back(state.SecondStaff);
    } else {
        staves.push_back(state.Staff);
    }
    return staves;
}

std::vector<RECT> CollectLiveMarks() {
    std::vector<RECT> marks;
    if (!state.TakeRunning)
        return marks;
    for (const KeyflowTake::LiveNote& note : state.take.LiveNotes())
        for (int16_t staff : LiveStaves(note)) {
            IMTRACKER frame;
            if (FindIMTReport(staff, state.take.CurrentMeasure(), &frame) < 0)
                continue;
            const MeasureDrawScale scale = SetMeasureDrawScale(frame, state.take.CurrentMeasureDuration());
            const RECT r = GetStaffMeasureFrameRect(frame);
            const LONG x = scale.origin + static_cast<LONG>((int64_t{note.position} * scale.MeasureScale) >> 16);
            const LONG radius = std::max<LONG>(2, (r.bottom - r.top) / 10);
            marks.push_back(RECT{x - radius, scale.reference - radius, x + radius + 1, scale.reference + radius + 1});
        }
    return marks;
}

// The staff-measure of the staff at the measure being recorded, framed (frame only: the music is the view's own).
void DrawTakeMeasure(int16_t staff, std::vector<RECT>& frames) {
    IMTRACKER frame;
    if (staff <= 0 || FindIMTReport(staff, state.take.CurrentMeasure(), &frame) < 0)
        return;
    frames.push_back(GetStaffMeasureFrameRect(frame));
}

// Every staff of the input map at the measure being recorded, once a staff.
void DrawInputMapMeasures(std::vector<RECT>& frames) {
    std::vector<int16_t> done;
    for (const INPUTMAP_INFO& entry : state.InputMap) {
        if (std::find(done.begin(), done.end(), entry.staff) != done.end())
            continue;
        done.push_back(entry.staff);
        DrawTakeMeasure(entry.staff, frames);
    }
}

// The frames of the measure being recorded: an audio staff of a one-staff take and tempo recording show none.
std::vector<RECT> CollectTakeFrames() {
    std::vector<RECT> frames;
    if (!state.TakeRunning || !GetKeyflowOptions().FollowTake || state.take.RecordsTempo())
        return frames;
    if (!state.InputMap.empty()) {
        DrawInputMapMeasures(frames);
        return frames;
    }
    DrawTakeMeasure(state.Staff, frames);
    DrawTakeMeasure(state.SecondStaff, frames);
    return frames;
}

void InvalidateLiveMarks(const std::vector<RECT>& marks) {
    ToolHost* host = GetToolHost();
    HWND view = host ? host->ActiveScoreView() : nullptr;
    if (!view)
        return;
    for (const RECT& r : marks) {
        // A frame's stroke lies on its edge.
        const RECT grown{r.left - 1, r.top - 1, r.right + 2, r.bottom + 2};
        InvalidateRect(view, &grown, FALSE);
    }
}

// The marks and frames follow the notes played and the measure recorded: those gone and those new are painted again.
void UpdateShown(std::vector<RECT>& shown, std::vector<RECT> now) {
    const auto same = [](const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    if (now.size() == shown.size() && std::equal(now.begin(), now.end(), shown.begin(), same))
        return;
    InvalidateLiveMarks(shown);
    InvalidateLiveMarks(now);
    shown = std::move(now);
}

void UpdateLiveMarks() {
    UpdateShown(liveMarks, CollectLiveMarks());
    UpdateShown(takeFrames, CollectTakeFrames());
}

void DrawLiveNote(GdiDC& memory, const RECT& mark) {
    memory.EllipsePath(mark.left, mark.top, mark.right, mark.bottom);
    memory.FillPath(BlackColor, true);
}

void PaintLiveNotes(GdiDC& memory) {
    if (!state.TakeRunning)
        return;
    const GdiPen grey{LightGrayColor, 1};
    for (const RECT& frame : takeFrames) {
        memory.NewPath();
        memory.RectanglePath(frame.left, frame.top, frame.right, frame.bottom);
        memory.StrokePath(grey);
    }
    for (const RECT& mark : liveMarks)
        DrawLiveNote(memory, mark);
}
const OverlayPainterRegistration liveNotesPainted(&PaintLiveNotes, OverlayPlace::SimpleEntryMarks);

void ReadTakeInput() {
    MIDIPACKET packet{};
    while (ScvRcv(&packet, false))
        state.take.Receive(packet);
    state.take.ScheduleBeats(ScvTimeMIDI(false));
}

void NoteWritten(int16_t measure) {
    state.wroteMeasure = true;
    state.firstWritten = state.firstWritten > 0 ? std::min(state.firstWritten, measure) : measure;
    state.lastWritten = std::max(state.lastWritten, measure);
}

// A take played along generates the music ahead and so appends measures before they are recorded.
void RemoveUnusedAppendedMeasures() {
    const auto count = static_cast<int16_t>(MSPEC::CountMeasures());
    const auto first = static_cast<int16_t>(std::max(state.measuresBefore, state.lastWritten) + 1);
    if (state.measuresBefore < 1 || first > count)
        return;
    ScvRegion region;
    region.SetFullDocument(kScoreIUList, false);
    region.SetStartMeas(first);
    region.SetStartDuraPos(0);
    region.SetEndMeas(count);
    region.SetEndDuraPos(kEndOfMeasure);
    RemoveMeasures(region.region, nullptr, false);
}

// The staves and layers the take writes into, each staff's layers together.
std::vector<INPUTMAP_INFO> RecordedLayers() {
    if (!state.InputMap.empty())
        return state.InputMap;
    std::vector<INPUTMAP_INFO> layers{{state.Staff, 0, state.Layer, 0}};
    if (state.SecondStaff > 0)
        layers.push_back({state.SecondStaff, 0, state.Layer, 0});
    return layers;
}

std::vector<int16_t> RecordedStaves() {
    std::vector<int16_t> staves;
    for (const INPUTMAP_INFO& entry : RecordedLayers())
        if (std::find(staves.begin(), staves.end(), entry.staff) == staves.end())
            staves.push_back(entry.staff);
    return staves;
}

// The last tap's tempo was timed against the take's end: the user keeps it or corrects it. A tempo of 0 (what the
// field holds is no number) leaves the change as recorded.
void AskLastTempo() {
    if (state.LastTempoMeasure <= 0 || state.LastTempoIndex == kNoTempoIndex)
        return;
    TempoChangeRecord change;
    if (!LoadTempoChange(change, state.LastTempoMeasure, state.LastTempoIndex))
        return;
    const TimeSig sig = MSPEC(state.LastTempoMeasure).GetTimeSig();
    const int32_t recorded = TempoChangeHundredths(change, sig);
    SVTapLastTempoDlg dialog;
    dialog.SetValue(recorded);
    if (!dialog.DoModal(GetUiService().MainWindow()) || dialog.GetValue() == recorded || dialog.GetValue() <= 0)
        return;
    change.tempo = sig.TempoToRate(dialog.GetValue());
    change.resolution = static_cast<int16_t>(ScvResoMIDI());
    change.flags = static_cast<uint8_t>(change.flags & ~TempoChangeRecord::kRelative);
    InsertTempoDef(change, state.LastTempoMeasure);
}

// The layout brought up to date (the pages stood still during the take, or the take is about to start).
void RecomputeLayout() {
    KeptEdit edit(LibraryString::LayoutUpdateCaption);
    UpdateLayoutFromPage(GetPageDrawOptions(), 1, {kToLastPage, true, true, false});
}

// In page view automatic layout update waits for the end of the take; the pages are brought up to date first.
void SuspendLayoutForTake() {
    bool& automatic = GetLayoutRecalcOptions().recalcAuto;
    state.SavedLayoutOption = automatic;
    ToolHost* host = GetToolHost();
    if (!host || host->CurrentViewMode() != ViewMode::Page)
        return;
    automatic = false;
    if (state.SavedLayoutOption)
        RecomputeLayout();
}

void RestoreLayoutOption() {
    GetLayoutRecalcOptions().recalcAuto = state.SavedLayoutOption;
}

void StopTake() {
    // The beat a tempo-change trigger gave stays for the takes after this one.
    if (state.take.TriggerApplied()) {
        KeyflowOptions& options = GetKeyflowOptions();
        options.TapBeatDuration = static_cast<int16_t>(state.take.BeatDuration());
        options.workingSubdivision = static_cast<int16_t>(state.take.Subdivision());
        options.TriggerSet = 1;
    }
    // The beat source and the taps' subdivision are the user's again (a trigger's beat and working subdivision
    // stay, as above).
    if (state.TakeRunning) {
        KeyflowOptions& options = GetKeyflowOptions();
        options.BeatFromClick = state.SavedBeatSource.BeatFromClick;
        options.PlayWhileRecording = state.SavedBeatSource.PlayWhileRecording;
        options.BeatSyncMode = state.SavedBeatSource.BeatSyncMode;
        options.TapSubdivision = state.SavedSubdivision;
    }
    const bool played = state.take.PlaysAlong() || state.take.RecordsTempo();
    EndTakePlayback();
    if (played)
        SetMIDISyncMode(state.SavedState);
    StopMidiListening(false);
    // Back from another device's clock or the tap clock to the driver's own.
    ScvSyncMIDI(SyncMode::kInternalAlt);
    ScvFreeMIDI(PlayerQueue::kClicks);
    state.take.FreeTakeBuffers();
    state.TakeRunning = false;
    InvalidateLiveMarks(liveMarks);
    InvalidateLiveMarks(takeFrames);
    liveMarks.clear();
    takeFrames.clear();
    // The layout the take held still catches up, as part of the take's step.
    const bool relayout = !GetLayoutRecalcOptions().recalcAuto && state.SavedLayoutOption;
    RestoreLayoutOption();
    if (state.editOpen) {
        RemoveUnusedAppendedMeasures();
        if (relayout && state.wroteMeasure)
            RecomputeLayout();
        // The written measures are spaced anew in the score and its parts, where automatic spacing is on.
        if (state.firstWritten > 0)
            for (int16_t staff : RecordedStaves())
                RespaceMeasuresInAllParts(state.firstWritten, state.lastWritten, staff);
        if (state.take.RecordsTempo())
            AskLastTempo();
        if (state.wroteMeasure)
            EndEditTransaction(true, true);
        else
            CancelEditTransaction();
    }
    state.editOpen = false;
    state.Busy = false;
    state.FromControls = false;
    UpdateScoreViews(ViewUpdateHint::Full);
}

void CloseRecordingWindow() {
    if (!state.RecordingWindow)
        return;
    HWND window = state.RecordingWindow;
    state.RecordingWindow = nullptr;
    KillTimer(window, kTakeTimer);
    if (HWND main = GetUiService().MainWindow())
        EnableWindow(main, TRUE);
    ReleaseCapture();
    CloseModelessWindow(window);
}

// One pass of the recording window's timer: the playback followed, the input read into the take and placed on the
// beat grid, the measures the beats passed written; the final pass also writes the unfinished measure.
void OnTakeTimer(bool finalPass) {
    FollowTakePlayback(state.take);
    ReadTakeInput();
    state.take.Process(finalPass);
    ShowTakeState();
    UpdateLiveMarks();
}

void EndTake(bool finalPass) {
    if (!state.Busy)
        return;
    if (finalPass)
        OnTakeTimer(true);
    StopTake();
    CloseRecordingWindow();
}

// The continuous data played in a measure, as MIDI expressions of the staff: what the filter records replaces the
// measure's data of those kinds.
void RecordContinuousData(int16_t staff, int16_t measure, const std::vector<MIDIPACKET>& data) {
    const ContinuousDataFilter& filter = GetContinuousDataFilter();
    const auto c1 = static_cast<uint16_t>(staff), c2 = static_cast<uint16_t>(measure);
    for (int i = CountDetailIncis(DetailTag::MidiExpression, c1, c2) - 1; i >= 0; --i) {
        MidiExprs item;
        if (LoadDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i), &item) &&
            filter.Covers(static_cast<uint8_t>(item.status), static_cast<uint8_t>(item.data1)))
            DeleteDetailInci(DetailTag::MidiExpression, c1, c2, static_cast<int16_t>(i));
    }
    // Bank selects and the program change that follows them within a 128th are one patch item.
    UTapMidiExpressions logger(staff, measure);
    logger.SetWindow(QUARTER / 32);
    for (const MIDIPACKET& p : data)
        logger.Feed(MIDIMessage10(p.time, p.status & 0xF0, p.data[0], p.data[1]));
    logger.End();
    for (const MidiExprs& item : logger.Items())
        InsertMidiExpression(item, staff, measure);
    logger.Clear();
    NoteWritten(measure);
}

// The take's measures: appended when missing, quantised and written into the staff's layer.
KeyflowTake::Score TakeScore() {
    KeyflowTake::Score score;
    score.measureDuration = [](int16_t measure) { return TakeMeasureDuration(state.Staff, measure); };
    score.writeMeasure = [](int16_t staff, int layer, int16_t measure, ScrbList& notes, int32_t duration) {
        WriteTakeMeasure(staff, measure, layer == kTakeLayer ? state.Layer : layer, notes, duration);
        NoteWritten(measure);
        UpdateScoreViews(ViewUpdateHint::Full);
    };
    score.writeContinuousData = RecordContinuousData;
    // The tapped tempos replace the measure's tempo changes.
    score.writeTempos = [](int16_t measure, const std::vector<MIDIPACKET>& tempos) {
        DeleteTempoChangesOfMeasure(measure);
        for (const MIDIPACKET& p : tempos) {
            TempoChangeRecord change;
            change.position = p.time;
            change.tempo = TempoChangeFromMicroseconds(TapTempoMicroseconds(p));
            change.resolution = static_cast<int16_t>(ScvResoMIDI());
            const int index = InsertTempoDef(change, measure);
            if (index >= 0) {
                state.LastTempoMeasure = measure;
                state.LastTempoIndex = static_cast<uint16_t>(index);
            }
        }
        NoteWritten(measure);
    };
    // Following the take, the view keeps the measure being recorded in sight.
    if (GetKeyflowOptions().FollowTake)
        score.measureStarted = [](int16_t measure) { LocateMeasureReport(state.Staff, measure, LocateMode::Measure); };
    // The click source is heard: each beat's click goes to the driver's click queue (played along, the playback
    // clicks as the recording's click settings ask).
    if (GetKeyflowBeatSource(GetKeyflowOptions()) == BeatSourceKind::kClick && !GetKeyflowOptions().PlayWhileRecording)
        score.sendClick = [](int32_t time, int32_t nextTime) { return SendClick(time, nextTime, 0); };
    return score;
}

// Beats of the beat's value a minute at the document's playback tempo.
int16_t PlaybackTempoInBeats(int32_t beatDuration) {
    const DOCOPTIONBLOCK& doc = GetDocOptions();
    const int64_t unit = doc.playbackT27W1 > 0 ? doc.playbackT27W1 : QUARTER;
    const int64_t beats = (int64_t{doc.playbackT53W3} * unit + beatDuration / 2) / std::max<int32_t>(beatDuration, 1);
    return static_cast<int16_t>(std::clamp<int64_t>(beats, 1, INT16_MAX));
}

bool BeginTake(HWND window) {
    KeyflowOptions options = GetKeyflowOptions();
    // Without a tempo of its own the click keeps the playback's.
    if (!options.UseKeyflowTempo)
        options.KeyflowTempo = PlaybackTempoInBeats(options.TapBeatDuration);
    // The click, the music and another device's clock run on the driver's clock: the tool starts the driver as
    // playback does.
    const int source = GetKeyflowBeatSource(options);
    if (source != BeatSourceKind::kTap) {
        ToolHost* host = GetToolHost();
        if (!host || !host->StartMidiDriver())
            return false;
    }
    // Until the first tap dates the beats, the tap clock runs at the tempo the score has at the take's start.
    int32_t tempo = 0;
    state.TakeTempoFactor = 0;
    if (source == BeatSourceKind::kTempoRecording &&
        (!TempoAtPoint(state.StartPoint, 1, &state.TakeTempoFactor, &tempo) || state.TakeTempoFactor <= 0))
        state.TakeTempoFactor =
            RateFromTempo(TempoFromBeatsPerMinute(options.KeyflowTempo, options.TapBeatDuration, nullptr));
    if (!StartMidiListening(kTakeQueueEntries, false))
        return false;
    if (source == BeatSourceKind::kExternalSync || source == BeatSourceKind::kTempoRecording) {
        ScvSyncMIDI(source == BeatSourceKind::kExternalSync ? SyncMode::kMidiClock : SyncMode::kTap);
        ScvTimeMIDI(true);
        ScvFilterMIDI(kSyncStatusFilter, kSyncSystemFilter);
    }
    state.LastTempoMeasure = 0;
    state.LastTempoIndex = kNoTempoIndex;
    if (source == BeatSourceKind::kTempoRecording) {
        SYNCOPTIONS sync{};
        sync.hasOffline = 1;
        sync.beatSource = kTapKeys;
        sync.tapRate = state.TakeTempoFactor;
        // With the program's Space-bar option the Space bar taps a quarter as key 60 does.
        sync.spaceTaps = GetSpaceBarTapOption() ? 1 : 0;
        SetSpaceKeyReader(SpaceBarDown);
        ScvSetSyncOptions(&sync);
    }
    ScvAllocMIDI(PlayerQueue::kClicks, kClickQueueEntries);
    if (StartEditTransaction(LibraryString::KeyflowTakeCaption) == 0) {
        StopMidiListening(false);
        return false;
    }
    state.editOpen = true;
    state.wroteMeasure = false;
    state.firstWritten = state.lastWritten = 0;
    state.measuresBefore = static_cast<int16_t>(MSPEC::CountMeasures());
    // What is played is heard through the recorded staff's layer (every input port follows it); with one staff per
    // input channel each channel through its own staff.
    constexpr int kEveryEchoInput = -1;
    if (state.InputMap.empty())
        FollowStaffForEcho(state.Staff, state.StartPoint.measure, state.Layer, kEveryEchoInput);
    for (const INPUTMAP_INFO& entry : state.InputMap)
        FollowStaffForEcho(entry.staff, state.StartPoint.measure, entry.layer, entry.channel);
    state.TakeRunning = true;
    // The count-off of recording (MIDI > Count Off and the click settings' measures); taps, another device's clock
    // and tempo recording start without one.
    state.CountInMeasures = source == BeatSourceKind::kClick ? std::max<int16_t>(GetCountOff(false), 0) : 0;
    state.CountInPasses = state.CountInMeasures > 0 ? state.CountInMeasures : -1;
    const KeyflowOptions& user = GetKeyflowOptions();
    state.SavedBeatSource = {user.BeatFromClick, user.PlayWhileRecording, user.BeatSyncMode};
    state.SavedSubdivision = user.TapSubdivision;
    state.take.Begin(options, source, state.Staff, state.SecondStaff, state.StartPoint.measure, TakeScore(),
                     state.CountInMeasures, state.InputMap);
    SetItemNumber(window, kBeatItem, state.take.BeatDuration());
    SetItemNumber(window, kSubdivisionItem, state.take.Subdivision());
    if (state.take.PlaysAlong() || state.take.RecordsTempo()) {
        // In tempo recording the music played along is timed on the tap clock too.
        state.SavedState = GetMIDISyncMode();
        if (state.take.RecordsTempo())
            SetMIDISyncMode(MidiSync::kTap);
        if (StartTakePlayback(state.take, options, state.StartPoint.measure, RecordedLayers()))
            return true;
        SetMIDISyncMode(state.SavedState);
        state.TakeRunning = false;
        state.take.FreeTakeBuffers();
        CancelEditTransaction();
        state.editOpen = false;
        StopMidiListening(false);
        return false;
    }
    // A take that starts at once is started by an empty event of its own.
    if (options.StartEventKind == 3 && GetKeyflowBeatSource(options) == BeatSourceKind::kClick) {
        MIDIPACKET empty{};
        empty.time = ScvTimeMIDI(false);
        ScvXmit(kInputQueue, &empty);
    }
    return true;
}

int RecordingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM, void*) {
    switch (message) {
    case WM_INITDIALOG:
        state.WindowFailed = false;
        state.RecordingWindow = window;
        if (!SetTimer(window, kTakeTimer, kTakeTimerPeriod, nullptr)) {
            state.Busy = false;
            RestoreLayoutOption();
            state.WindowFailed = true;
            ReportMensorError(MensorError::TimerFailed, intptr_t{0});
            return 1;
        }
        if (!BeginTake(window)) {
            state.Busy = false;
            RestoreLayoutOption();
            state.WindowFailed = true;
            return 1;
        }
        SetCapture(window);
        return 1;
    case WM_TIMER:
        if (wParam == kTakeTimer && state.Busy)
            OnTakeTimer(false);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL)
            return 0;
        EndTake(!(GetKeyState(VK_CONTROL) & 0x8000));
        return 1;
    case WM_LBUTTONDOWN:
        EndTake(!(GetKeyState(VK_CONTROL) & 0x8000));
        return 0;
    case WM_ACTIVATEAPP:
        if (!wParam)
            EndTake(false);
        return 0;
    default:
        return 0;
    }
}

// Whether the staff is an audio track of the score (its slot in the score-order list is an audio one).
bool IsAudioStaff(int16_t staff) {
    return InstToSlot(kFirstSpecialIUList, staff, kIUSpecialStaff) > 0 &&
           InstToSlot(kFirstSpecialIUList, staff, kIUPlainStaff) == 0;
}

// The modeless recording window that owns the take; its creation sets the take up (BeginTake). When that fails the
// window goes again and the score takes input as before.
void OpenRecordingWindow(bool fromControls) {
    HWND main = GetUiService().MainWindow();
    state.FromControls = fromControls;
    state.WindowFailed = false;
    HWND window = CreateModelessDialog(main, kRecordingWindow, RecordingWindowProc, nullptr, ResourceLibraryHandle);
    if (!window || state.WindowFailed || !state.Busy) {
        if (window) {
            KillTimer(window, kTakeTimer);
            CloseModelessWindow(window);
        }
        state.RecordingWindow = nullptr;
        StopMidiListening(false);
        if (state.editOpen)
            CancelEditTransaction();
        state.editOpen = false;
        state.take.FreeTakeBuffers();
        state.Busy = false;
        state.FromControls = false;
        RestoreLayoutOption();
        return;
    }
    // The score takes no other input while the take runs.
    if (main)
        EnableWindow(main, FALSE);
    // The window stays out of sight unless asked for; it still takes Esc and the click that end the take.
    if (GetTimingWindowShown() == 0)
        SetWindowPos(window, nullptr, -20, -20, 5, 5, SWP_NOZORDER | SWP_NOREDRAW);
    ShowWindow(window, SW_SHOW);
    SetFocus(window);
}

// A take into the staff from the measure (the lower staff of a split take the next one), started by a click on the
// score or from the playback controls.
void StartTakeAtSelection(int16_t staff, int16_t measure, int16_t nextStaff, bool fromControls) {
    if (state.Busy)
        return;
    state.Busy = true;
    KeyflowOptions& options = GetKeyflowOptions();
    state.Staff = staff;
    state.StartPoint = MusicPoint{measure, 0};
    state.Layer = GetCurrentLayer();
    state.SecondStaff = 0;
    state.InputMap.clear();
    HWND main = GetUiService().MainWindow();
    if (options.staffMode == KeyflowStaffMode::kPerChannel) {
        state.InputMap = BuildInputMap();
        if (state.InputMap.empty()) {
            AlertBox(main, MB_OK | MB_ICONEXCLAMATION, LibraryString::KeyflowNoStaffSelected);
            state.Busy = false;
            return;
        }
        const int32_t duration = TakeMeasureDuration(staff, measure);
        for (const INPUTMAP_INFO& entry : state.InputMap)
            if (TakeMeasureDuration(entry.staff, measure) != duration) {
                AlertBox(main, MB_OK | MB_ICONEXCLAMATION, LibraryString::KeyflowMeterMismatch);
                state.InputMap.clear();
                state.Busy = false;
                return;
            }
    }
    // An audio staff takes no notes: a take into one is refused, a split one with the alert beep.
    const bool split = IsTwoStaffMode(options.staffMode);
    if (options.staffMode != KeyflowStaffMode::kPerChannel &&
        (IsAudioStaff(staff) || (split && nextStaff > 0 && IsAudioStaff(nextStaff)))) {
        if (split)
            MessageBeep(MB_ICONEXCLAMATION);
        state.Busy = false;
        return;
    }
    if (split && nextStaff > 0) {
        if (TakeMeasureDuration(staff, measure) != TakeMeasureDuration(nextStaff, measure)) {
            AlertBox(main, MB_OK | MB_ICONEXCLAMATION, LibraryString::KeyflowMeterMismatch);
            state.Busy = false;
            return;
        }
        state.SecondStaff = nextStaff;
    }
    // The instruments that play along hold this document's set-up.
    PlaybackListenerReloadSetup();
    SuspendLayoutForTake();
    OpenRecordingWindow(fromControls);
}

// The options dialog's data: the events as the MIDI event dialog left them, taken on OK.
int OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* data) {
    KeyflowOptions& options = GetKeyflowOptions();
    KeyflowOptions& events = *static_cast<KeyflowOptions*>(data);
    switch (message) {
    case WM_INITDIALOG: {
        SetDlgItemInt(dialog, kTempoItem, static_cast<UINT>(options.KeyflowTempo), FALSE);
        FillComboFromResource(dialog, kBeatSourceItem, kBeatSourceList);
        // Another beat source chosen before plays along when it becomes the click.
        SetDlgComboSelection(dialog, kBeatSourceItem,
                             GetKeyflowBeatSource(options) != BeatSourceKind::kClick || options.PlayWhileRecording
                                 ? kPlayAlongEntry
                                 : kClickOnlyEntry);
        CheckDlgButton(dialog, options.UseKeyflowTempo ? kOwnTempoItem : kPlaybackTempoItem, BST_CHECKED);
        for (int i = 0; i < 5; ++i) {
            if (options.TapBeatDuration == kBeatValues[i])
                CheckDlgButton(dialog, kPlainBeatButton + i, BST_CHECKED);
            if (options.TapBeatDuration == kBeatValues[i] + kBeatValues[i] / 2)
                CheckDlgButton(dialog, kDottedBeatButton + i, BST_CHECKED);
        }
        return 1;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return 1;
        }
        if (LOWORD(wParam) == kEventsButton) {
            RunKeyflowEventDialog(dialog, events);
            return 1;
        }
        if (LOWORD(wParam) != IDOK)
            return 0;
        {
            BOOL read = FALSE;
            const UINT tempo = GetDlgItemInt(dialog, kTempoItem, &read, FALSE);
            if (!read || tempo < 1 || tempo > 65535) {
                // The field keeps the focus with its text selected, so that the next number typed replaces it.
                SetFocus(GetDlgItem(dialog, kTempoItem));
                SendDlgItemMessageW(dialog, kTempoItem, EM_SETSEL, 0, -1);
                MessageBeep(MB_ICONEXCLAMATION);
                return 1;
            }
            for (int i = 0; i < 5; ++i) {
                if (IsDlgButtonChecked(dialog, kPlainBeatButton + i) == BST_CHECKED)
                    options.TapBeatDuration = static_cast<int16_t>(kBeatValues[i]);
                if (IsDlgButtonChecked(dialog, kDottedBeatButton + i) == BST_CHECKED && i > 0)
                    options.TapBeatDuration = static_cast<int16_t>(kBeatValues[i] + kBeatValues[i] / 2);
            }
            options.KeyflowTempo = static_cast<int16_t>(tempo);
            options.startPattern = events.startPattern;
            options.tapPattern = events.tapPattern;
            options.StartEventKind = events.StartEventKind;
            options.triggersOn = events.triggersOn;
            options.triggers = events.triggers;
            // The radio pair chooses between the playback's tempo and the one typed.
            options.UseKeyflowTempo = IsDlgButtonChecked(dialog, kOwnTempoItem) == BST_CHECKED ? 1 : 0;
            SetKeyflowBeatSource(options, BeatSourceKind::kClick,
                                 GetDlgComboSelection(dialog, kBeatSourceItem) != kClickOnlyEntry);
            EndDialog(dialog, IDOK);
        }
        return 1;
    default:
        return 0;
    }
}

// The click options: the tempo, the beat source and the tapped beat, and the take's MIDI events; true on OK.
bool RunKeyflowOptionsDialog(HWND parent) {
    KeyflowOptions events = GetKeyflowOptions();
    return RunModalDialog(kOptionsDialog, OptionsProc, parent, &events, ResourceLibraryHandle) == IDOK;
}

} // namespace

namespace {

bool ActivateKeyflow(int mode) {
    if (mode != ToolMode::Temporary) {
        // A keyboard plugged in since the driver started is found.
        if (ToolHost* host = GetToolHost())
            host->RefreshMIDIInputDevices();
        WarnOfExpressivePlayback(ExpressiveWarningTool::kTranscription);
        state.Busy = state.Busy && state.RecordingWindow != nullptr;
    }
    return true;
}

bool StartTakeAtClick(const TM_MOUSECLICK_DATA* record) {
    if (!record || TapscribeTool::KeyflowStandby || state.Busy)
        return true;
    IMTRACKER frame;
    const int32_t index = FindReportAtPoint(POINT{record->x, record->y}, &frame, 0);
    if (index < 0 || frame.staff == 0 || frame.measure <= 0)
        return true;
    // The lower staff of a split take is the next staff drawn at the same measure.
    IMTRACKER below;
    int16_t nextStaff = 0;
    if (GetIMTReport(index + 1, &below) && below.measure == frame.measure && below.staff != frame.staff)
        nextStaff = static_cast<int16_t>(below.staff);
    StartTakeAtSelection(static_cast<int16_t>(frame.staff), frame.measure, nextStaff, false);
    return true;
}

bool HandleKeyflowCommand(const TM_MENU_DATA* record) {
    if (!record)
        return false;
    KeyflowOptions& options = GetKeyflowOptions();
    HWND main = GetUiService().MainWindow();
    switch (record->commandId) {
    case kCmdRealTimeStandby:
        // The tool goes off and on again around the switch: a keyboard plugged in meanwhile is found.
        EndTake(false);
        TapscribeTool::KeyflowStandby = !TapscribeTool::KeyflowStandby;
        ActivateKeyflow(ToolMode::Normal);
        return true;
    case kCmdRealTimeTapBeats:
        SetKeyflowBeatSource(options, BeatSourceKind::kTap, false);
        return true;
    case kCmdRealTimeExternalMIDISync:
        SetKeyflowBeatSource(options, BeatSourceKind::kExternalSync, false);
        return true;
    case kCmdRealTimeTempoRecording:
        SetKeyflowBeatSource(options, BeatSourceKind::kTempoRecording, true);
        return true;
    case kCmdRealTimeClickOptions:
        RunKeyflowOptionsDialog(main);
        return true;
    case kCmdRealTimeRecordIntoOneStaff:
        SetKeyflowStaffMode(KeyflowStaffMode::kOneStaff);
        return true;
    case kCmdRealTimeOneStaffPerInputChannel:
        SetKeyflowStaffMode(KeyflowStaffMode::kPerChannel);
        return true;
    case kCmdRealTimeSplitIntoTwoStaves:
        SetKeyflowStaffMode(KeyflowStaffMode::kSplit);
        RunTranscriptionDialog160(main);
        return true;
    case kCmdRealTimeSplitByHandsIntoTwoStaves:
        RunSplitPointDialog(main);
        return true;
    case kCmdRealTimeTieNotesOverBarlines:
        options.TieOverBarlines = !options.TieOverBarlines;
        return true;
    case kCmdRealTimeContinuousData:
        RunTapContDataDialog(main);
        return true;
    default:
        return false;
    }
}

} // namespace

bool TapscribeTool::KeyflowStandby = false;

namespace {

// The Real-Time menu as standby leaves it: every item that starts or shapes a take is greyed while standby is on
// (Standby and Tie Notes over Barlines stay), and the check marks show standby, the tie, the beat source and the
// staff mode.
void UpdateKeyflowMenu(HWND window, bool standby) {
    for (int command :
         {kCmdRealTimeClickOptions, kCmdRealTimeExternalMIDISync, kCmdRealTimeTempoRecording, kCmdRealTimeTapBeats,
          kCmdRealTimeContinuousData, kCmdRealTimeRecordIntoOneStaff, kCmdRealTimeSplitIntoTwoStaves,
          kCmdRealTimeSplitByHandsIntoTwoStaves, kCmdRealTimeOneStaffPerInputChannel})
        EnableMenuItemOf(window, static_cast<UINT>(command), !standby);
    EnableMenuItemOf(window, kCmdRealTimeStandby, true);
    EnableMenuItemOf(window, kCmdRealTimeTieNotesOverBarlines, true);
    const ScorvoTool& tool = GetToolTable().GetTool(kCmdKeyflowTool);
    for (int command : {kCmdRealTimeStandby, kCmdRealTimeTieNotesOverBarlines, kCmdRealTimeExternalMIDISync,
                        kCmdRealTimeTempoRecording, kCmdRealTimeTapBeats, kCmdRealTimeRecordIntoOneStaff,
                        kCmdRealTimeSplitIntoTwoStaves, kCmdRealTimeSplitByHandsIntoTwoStaves,
                        kCmdRealTimeOneStaffPerInputChannel, kCmdRealTimeContinuousData})
        CheckMenuItemOf(window, static_cast<UINT>(command), tool.MenuCheck(command) == 1);
}

} // namespace

namespace {
const GlobalReset standbyReset([] { TapscribeTool::KeyflowStandby = false; });
} // namespace

bool KeyflowToolProc(int message, ToolParam param) {
    switch (message) {
    case ToolMessage::OnAppActivate:
    case ToolMessage::OnAppDeactivate:
        // Another application taking the keyboard ends the take without its unfinished measure.
        EndTake(false);
        return true;
    case ToolMessage::UpdateMenus:
        UpdateKeyflowMenu(reinterpret_cast<HWND>(param), TapscribeTool::KeyflowStandby);
        return true;
    case ToolMessage::Deactivate:
        if (static_cast<int>(param) != ToolMode::Temporary)
            EndTake(false);
        return true;
    case ToolMessage::Activate:
        return ActivateKeyflow(static_cast<int>(param));
    case ToolMessage::OnMenuCommand:
        return HandleKeyflowCommand(reinterpret_cast<const TM_MENU_DATA*>(param));
    case ToolMessage::OnMouseDown:
        return StartTakeAtClick(reinterpret_cast<const TM_MOUSECLICK_DATA*>(param));
    case ToolMessage::PreTranslateMessage: {
        // Esc reaches the recording window, which may lie out of sight.
        auto* msg = reinterpret_cast<MSG*>(param);
        return state.RecordingWindow && msg && IsDialogMessageW(state.RecordingWindow, msg);
    }
    default:
        return false;
    }
}

namespace {
const ToolProcedureRegistration keyflowToolProc(kCmdKeyflowTool, kCmdKeyflowTool, &KeyflowToolProc);
} // namespace

bool TapscribeTool::StartFromControls(int16_t measure, const SCVREGION& region) {
    if (state.Busy || KeyflowStandby)
        return false;
    const auto list = static_cast<uint16_t>(region.start.iuList);
    int16_t staff = region.IsEmpty() ? 0 : SlotToInst(list, region.start.iuSlot, kIUPlainStaff);
    // With one staff per input channel the take needs no selection: it starts on the first armed staff.
    if (GetKeyflowOptions().staffMode == KeyflowStaffMode::kPerChannel) {
        std::vector<INPUTMAP_INFO> map = BuildInputMap();
        SortInputMap(map);
        staff = map.empty() ? 0 : map.front().staff;
    }
    if (staff <= 0) {
        AlertBox(GetUiService().MainWindow(), MB_OK | MB_ICONEXCLAMATION, LibraryString::KeyflowNoStaffSelected);
        return false;
    }
    // The lower staff of a split take is the next staff of the score.
    const int16_t next = SlotToInst(list, region.start.iuSlot + 1, kIUPlainStaff);
    StartTakeAtSelection(staff, std::max<int16_t>(measure, 1), next > 0 ? next : 0, true);
    return state.Busy;
}

bool TapscribeTool::IsToolCommandEnabled(int commandId) {
    return commandId == kCmdRealTimeStandby || commandId == kCmdRealTimeTieNotesOverBarlines || !KeyflowStandby;
}

int TapscribeTool::MenuCheck(int commandId) const {
    const KeyflowOptions& options = GetKeyflowOptions();
    switch (commandId) {
    case kCmdRealTimeStandby:
        return KeyflowStandby ? 1 : 0;
    case kCmdRealTimeTieNotesOverBarlines:
        return options.TieOverBarlines ? 1 : 0;
    case kCmdRealTimeContinuousData:
        return GetContinuousDataFilter().IsEnabled() ? 1 : 0;
    case kCmdRealTimeTapBeats:
        return GetKeyflowBeatSource(options) == BeatSourceKind::kTap ? 1 : 0;
    case kCmdRealTimeExternalMIDISync:
        return GetKeyflowBeatSource(options) == BeatSourceKind::kExternalSync ? 1 : 0;
    case kCmdRealTimeTempoRecording:
        return GetKeyflowBeatSource(options) == BeatSourceKind::kTempoRecording ? 1 : 0;
    case kCmdRealTimeRecordIntoOneStaff:
        return options.staffMode == KeyflowStaffMode::kOneStaff ? 1 : 0;
    case kCmdRealTimeSplitIntoTwoStaves:
        return options.staffMode == KeyflowStaffMode::kSplit ? 1 : 0;
    case kCmdRealTimeSplitByHandsIntoTwoStaves:
        return options.staffMode == KeyflowStaffMode::kSplitByHands ? 1 : 0;
    case kCmdRealTimeOneStaffPerInputChannel:
        return options.staffMode == KeyflowStaffMode::kPerChannel ? 1 : 0;
    default:
        return -1;
    }
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<TapscribeTool> tapscribeToolRegistration(kCmdKeyflowTool, kCmdKeyflowTool);
