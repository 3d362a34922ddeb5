#include "Scv/Signatures/TimeSignatureTool.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureFloats.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageViewLists.h"
#include "Mensor/Graf/Drvr/Layout/Staves/BeatStaff.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/Measures/MultimeasureRestCreation.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/MeasureEdits/RebarBeatObjects.h"
#include "Scv/MeasureEdits/Rebarring.h"
#include "Scv/ScoreDialogs/Staves/TimeSigDialog.h"
#include "Scv/Signatures/SignatureTools.h"
#include "Scv/Signatures/TimeSigHandles.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Beat-chart spacing modes whose chart follows the time signature.
constexpr uint16_t kBeatChartModeA = 2, kBeatChartModeB = 6;

// A time signature with composite records of its own.
TimeSig OwnCopy(const TimeSig& ts) {
    TimeSig copy;
    copy.DuplicateCompositeRecords(ts);
    return copy;
}

// Whether the region works on one staff's own time signature: one slot whose staff keeps its own there.
int16_t OwnTimeStaff(const SCVREGION& region) {
    if (region.start.iuSlot != region.end.iuSlot)
        return 0;
    const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
    FLOATS floats;
    if (staff <= 0 || !floats.Load(staff, region.start.meas) || !(floats.flag & FloatsFlag::OwnTime))
        return 0;
    return staff;
}

void RebuildBeatChartFor(int16_t measure, const MSPEC& spec, const TimeSig& ts) {
    const uint16_t mode = spec.auxflag & MeasureAuxFlag::PositioningMode;
    if (mode != kBeatChartModeA && mode != kBeatChartModeB)
        return;
    DeleteBeatChart(measure);
    BuildBeatChartFromTimeSig(measure, spec.measpace, ts);
}

// The time signature a measure counts in for the staff (its own one when it keeps one there).
TimeSig TimeSigBefore(int16_t staff, int16_t measure) {
    FLOATS floats;
    if (staff > 0 && floats.Load(staff, measure) && (floats.flag & FloatsFlag::OwnTime))
        return floats.GetTimeSig();
    return MSPEC(measure).GetTimeSig();
}

// Multimeasure rests that run across the boundary before measure `after` are made again.
void RebuildRestsAcross(int16_t before, int16_t after) {
    RebuildMultimeasureRests(GetPageDrawOptions(), before, after, false, nullptr);
}

// The measures' respacing in the score and every part, the layout from the page shown and the views.
void FollowTimeSigChange() {
    SpaceMeasuresInAllParts(1, static_cast<int16_t>(MSPEC::CountMeasures()), 0);
    const ScoreView* view = GetCurrentViewState();
    UpdateLayoutFromPage(GetPageDrawOptions(), view ? view->currentPage : int16_t{1}, {kToLastPage, true, true, false});
    UpdateScoreViews(ViewUpdateHint::Full);
}

// The composite records of signatures made for one change (a preset, the dialog, a metatool's copy), which the
// measures hold copies of: released before the change's undo step closes, each record once.
void ReleaseGivenComposites(TimeSig& actual, TimeSig& displayed) {
    const bool shared = (displayed.flags & actual.flags & (TimeSig::kCompositeBeats | TimeSig::kCompositeBeat)) != 0 &&
                        displayed.beats == actual.beats && displayed.beatDuration == actual.beatDuration;
    actual.DeleteCompositeRecords();
    if (!shared)
        displayed.DeleteCompositeRecords();
}

// The change inside the undo step its caller opened: stored, rebarred, respaced and laid out, and the step closed;
// cancelled (with everything the step recorded) when the rebar fails.
bool FinishTimeSigChange(TimeSig& actual, TimeSig& displayed, SCVREGION& region) {
    if (!ChangeTimeSignature(&actual, &displayed, &region)) {
        CancelEditTransaction();
        UpdateScoreViews(ViewUpdateHint::Full);
        return false;
    }
    ReleaseGivenComposites(actual, displayed);
    FollowTimeSigChange();
    if (EndEditTransaction(true, true))
        Notify<PlaybackServices>().MarkMusicChanged(false);
    return true;
}

// Preset actual and displayed signatures by command: the preset of TimeSig and how it is shown.
struct PresetCommand {
    int command;
    int preset;
};
constexpr PresetCommand kPresetCommands[] = {
    {35337, 0}, {35338, 1},  {35411, 2},  {35340, 3},  {35341, 4},  {35412, 5},  {35342, 6},  {35343, 7},  {35344, 8},
    {35359, 9}, {35346, 10}, {35360, 11}, {35358, 12}, {35349, 13}, {35350, 14}, {58577, 15}, {35420, 16},
};
// Presets shown otherwise than they count: the composite eighths as their sums, the abbreviated and the 4/4 shown as
// 2/2.
bool PresetShownApart(int preset) {
    switch (preset) {
    case 2:
    case 5:
    case 8:
    case 9:
    case 11:
    case 12:
    case 15:
    case 16:
        return true;
    default:
        return false;
    }
}

} // namespace

bool LoadTimeSigMetatool(int key, TimeSig& actual, TimeSig& displayed) {
    METATIMESIG meta;
    if (key <= 0 || key > INT16_MAX || !meta.Load(static_cast<int16_t>(key)))
        return false;
    actual = meta.time;
    displayed = meta.display;
    return true;
}

bool SaveTimeSigMetatool(int key, const TimeSig& actual, const TimeSig& displayed) {
    METATIMESIG meta;
    meta.time = actual;
    meta.display = displayed;
    return key > 0 && key <= INT16_MAX && meta.Save(static_cast<int16_t>(key));
}

bool LoadMeasureTimeSigs(int16_t measure, TimeSig& actual, TimeSig& displayed) {
    MSPEC spec;
    if (!spec.Load(measure))
        return false;
    actual = spec.GetTimeSig();
    displayed = (spec.newflag & MeasureNewFlag::ShowsDisplayTimeSig) ? spec.GetDisplayTimeSig() : actual;
    return true;
}

bool ChangeTimeSignature(const TimeSig* actual, const TimeSig* displayed, SCVREGION* region) {
    if (!actual || !region)
        return false;
    const TimeSig& a = *actual;
    const TimeSig& d = displayed ? *displayed : *actual;
    const TimeSigRebarOptions& options = GetTimeSigRebarOptions();
    SCVREGION work = *region;
    MeasureDurationList oldDurations;
    BeatObjectList beatObjects;
    const int16_t ownStaff = OwnTimeStaff(*region);
    if (ownStaff == 0) {
        // The meter of the measures changes on every staff, so the music of every staff is rebarred, not only that
        // of the staves the selection shows.
        ScvRegion everyStaff(work);
        everyStaff.SelectAllStaves();
        work = everyStaff.region;
    }
    if (options.rebarWhenTimeSigChanged) {
        ExtendRebarRegion(work, options.rebarStopFlags);
        GatherBeatObjects(beatObjects, work);
    }
    const bool shownApart = d.Differs(a);
    const int16_t first = region->start.meas, last = region->end.meas;
    for (int16_t m = first; m <= last; ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        if (ownStaff == 0) {
            if (options.rebarWhenTimeSigChanged)
                oldDurations.Append({static_cast<int32_t>(m) << 16, spec.GetTimeSig().GetMeasureDuration()});
            spec.ReleaseTimeSigComposites();
            spec.SetTimeSig(OwnCopy(a));
            if (spec.newflag & MeasureNewFlag::ShowsDisplayTimeSig)
                spec.ReleaseDisplayComposites();
            if (shownApart) {
                spec.SetDisplayTimeSig(OwnCopy(d));
                spec.newflag |= MeasureNewFlag::ShowsDisplayTimeSig;
            } else {
                spec.newflag &= static_cast<uint16_t>(~MeasureNewFlag::ShowsDisplayTimeSig);
            }
            spec.Save(m);
        } else {
            FLOATS floats;
            if (!floats.Load(ownStaff, m))
                continue;
            if (options.rebarWhenTimeSigChanged)
                oldDurations.Append(
                    {static_cast<int32_t>(m) << 16 | ownStaff, floats.GetTimeSig().GetMeasureDuration()});
            floats.ReleaseTimeSig();
            floats.SetTimeSig(OwnCopy(a));
            if (floats.flag & FloatsFlag::OwnDisplayTime)
                floats.ReleaseDisplayTimeSig();
            if (shownApart) {
                floats.SetDisplayTimeSig(OwnCopy(d));
                floats.flag |= FloatsFlag::OwnDisplayTime;
            } else {
                floats.flag &= static_cast<uint16_t>(~FloatsFlag::OwnDisplayTime);
            }
            floats.Save(ownStaff, m);
        }
        RebuildBeatChartFor(m, spec, a);
    }
    SaveTimeSigMetatool(kLastTimeSigMetatool, OwnCopy(a), OwnCopy(d));
    RebuildBeatStaff(first, last);

    if (options.rebarWhenTimeSigChanged) {
        RebarSwitches switches;
        switches.rebeamAfter = options.rebeamOnRebar;
        switches.fillEmptyInRegion = true;
        switches.regroupRests = true;
        switches.regroupNotes = true;
        switches.keepClefs = true;
        switches.wholeRests = true;
        switches.overrides = &oldDurations;
        switches.split = false;
        const bool rebarred = RebarRegion(work, options.rebarStopFlags, switches);
        PlaceBeatObjects(beatObjects, work);
        if (!rebarred)
            return false;
    }
    if (first > 1 && TimeSigBefore(ownStaff, static_cast<int16_t>(first - 1)).Differs(a))
        RebuildRestsAcross(static_cast<int16_t>(first - 1), first);
    if (last < MSPEC::CountMeasures() && TimeSigBefore(ownStaff, static_cast<int16_t>(last + 1)).Differs(a))
        RebuildRestsAcross(last, static_cast<int16_t>(last + 1));
    return true;
}

bool TimeSigOfPresetCommand(int command, TimeSig& actual, TimeSig& displayed) {
    for (const PresetCommand& p : kPresetCommands) {
        if (p.command != command)
            continue;
        actual = TimeSig(p.preset);
        if (p.preset == 15 || p.preset == 16) {
            // 4/4 measures that show 2/2: abbreviated by the cut-time option (15) or always (16).
            displayed = TimeSig(p.preset == 15 ? 0 : 2);
            if (p.preset == 16)
                displayed.flags |= TimeSig::kAbbreviated;
        } else if (PresetShownApart(p.preset)) {
            displayed.SetPresetSimple(p.preset);
        } else {
            displayed = actual;
        }
        return true;
    }
    return false;
}

bool ApplyTimeSigCommand(int command, int16_t staff, int16_t measure) {
    if (command == kCmdTimeSignatureEditTimeSignature)
        return EditTimeSigAt(staff, measure, 0);
    if (std::none_of(std::begin(kPresetCommands), std::end(kPresetCommands),
                     [command](const PresetCommand& p) { return p.command == command; }))
        return false;
    ScvRegion region(GetCurrentRegion(false));
    if (region.IsEmpty()) {
        region.SetIUList(static_cast<int16_t>(kScoreIUList));
        region.SetStart(1, measure, 0);
        region.SetEnd(1, measure, kEndOfMeasure);
        region.SelectAllStaves();
    } else if (!(region.GetStartSlot() == region.GetEndSlot() && OwnTimeStaff(region.region) != 0)) {
        region.SelectAllStaves();
    }
    if (region.GetStartMeas() == region.GetEndMeas())
        ExtendToNextTimeSigChange(region.region);
    // The preset's composite records are made inside the step, so that an undo takes them too.
    if (StartEditTransaction(LibraryString::ChangeTimeSignatureCaption) == 0)
        return false;
    TimeSig actual, displayed;
    TimeSigOfPresetCommand(command, actual, displayed);
    return FinishTimeSigChange(actual, displayed, region.region);
}

bool EditTimeSigOfRegion(SCVREGION region, bool staffOwn, int metatoolKey) {
    if (region.start.meas == 0)
        return false;
    TimeSig actual, displayed;
    FLOATS floats;
    const int16_t staff = staffOwn ? OwnTimeStaff(region) : 0;
    if (staff != 0 && floats.Load(staff, region.start.meas)) {
        actual = floats.GetTimeSig();
        displayed = (floats.flag & FloatsFlag::OwnDisplayTime) ? floats.GetDisplayTimeSig() : actual;
    } else if (!LoadMeasureTimeSigs(region.start.meas, actual, displayed)) {
        return false;
    }
    if (StartEditTransaction(LibraryString::ChangeTimeSignatureCaption) == 0)
        return false;
    TimeSig metaActual, metaDisplayed;
    if (LoadTimeSigMetatool(metatoolKey, metaActual, metaDisplayed)) {
        actual.DuplicateCompositeRecords(metaActual);
        displayed.DuplicateCompositeRecords(metaDisplayed);
    } else {
        ToolHost* host = GetToolHost();
        if (!RunTimeSignatureDialog(host ? host->MainWindow() : nullptr, 0, &actual, &displayed, &region)) {
            CancelEditTransaction();
            return false;
        }
    }
    return FinishTimeSigChange(actual, displayed, region);
}

bool EditTimeSigAt(int16_t staff, int16_t measure, int metatoolKey) {
    return EditTimeSigOfHandle(TimeSigHandleFor(staff, measure), metatoolKey);
}

// ---------------------------------------------------------------------------------------------------------------
// The tool

namespace {

constexpr int kTimeSigContextMenu = 69;

// The staff-measure under the client point; false when none.
bool StaffMeasureAt(POINT point, int16_t& staff, int16_t& measure) {
    const int32_t last = LastHitIndex(point, false, false);
    IMTRACKER frame;
    if (last < 0 || FindReportAtPoint(point, &frame, last) != last)
        return false;
    staff = static_cast<int16_t>(frame.staff);
    measure = frame.measure;
    return true;
}

// The staff and measure of an item's report of an attached item; false for any other report.
bool ItemStaffMeasure(const HitList_Item* item, int16_t& staff, int16_t& measure) {
    const auto* report = item ? dynamic_cast<const IMT_Attached_Report_Obj*>(item->report.get()) : nullptr;
    if (!report)
        return false;
    staff = report->staff;
    measure = report->measure;
    return true;
}

} // namespace

bool TimeSignatureTool::Activate(int mode) {
    delegated = mode == ToolMode::Delegation;
    ShowSelectionOnActivate(mode);
    BuildTimeSigHandles(delegated, true);
    return true;
}

bool TimeSignatureTool::Deactivate(int mode) {
    HideSelectionOnDeactivate(mode);
    ClearTimeSigHandles(true);
    delegated = false;
    return true;
}

// Every paint draws the handles afresh over the new page: the pixels saved under them are stale.
bool TimeSignatureTool::OnBeginRedraw() {
    if (SelectionHandleList* list = GetHandleList())
        list->DropHandleBackgrounds();
    return true;
}

// The drawing gave new reports: the handles follow before the paint shows them.
bool TimeSignatureTool::OnPageDrawEnd(int) {
    BuildTimeSigHandles(delegated, false);
    return false;
}

// After a paint from the kept drawing: the view is painted again only when a handle came, moved or went, so that
// painting does not call for painting without end.
bool TimeSignatureTool::OnEndRedraw() {
    BuildTimeSigHandles(delegated, true);
    return true;
}

bool TimeSignatureTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (record && record->key == (kVirtualKeyMark | VK_RETURN) && !IsCurrentRegionEmpty()) {
        const SCVREGION region = GetCurrentRegion(false);
        EditTimeSigOfRegion(region, OwnTimeStaff(region) != 0, 0);
        return true;
    }
    return EditSelectTool::OnKeyDown(record);
}

bool TimeSignatureTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    const bool answer = EditSelectTool::OnMouseDown(record);
    SELECTIONS handle;
    if (record && record->doubleClick && TimeSigHandleAt(POINT{record->x, record->y}, handle))
        EditTimeSigOfHandle(handle, record->heldKey);
    return answer;
}

bool TimeSignatureTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    return StaffMeasureContextMenu(record, kTimeSigContextMenu, StaffMeasureAt, ApplyTimeSigCommand);
}

bool TimeSignatureTool::SelectReportedItem(HitList_Item* item) {
    int16_t staff = 0, measure = 0;
    if (!item || !dynamic_cast<const Time_Sig_Object*>(item->report.get()) || !ItemStaffMeasure(item, staff, measure))
        return false;
    EditTimeSigAt(staff < 1 ? int16_t{0} : staff, measure, 0);
    return true;
}

bool TimeSignatureTool::OnItemContextMenu(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(data);
    if (!record)
        return false;
    record->command = TrackContextSubmenu(record->window, POINT{record->x, record->y}, kTimeSigContextMenu);
    return true;
}

bool TimeSignatureTool::OnItemContextCommand(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
    int16_t staff = 0, measure = 0;
    if (!record || !ItemStaffMeasure(&record->item, staff, measure))
        return false;
    return ApplyTimeSigCommand(record->command, staff, measure);
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<TimeSignatureTool> timeSignatureToolRegistration(kCmdTimeSignatureTool, kCmdTimeSignatureTool);
