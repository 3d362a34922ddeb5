// The measure tool: its messages, keys, menus and context menus over the handles of MeasureHandles.cpp.

#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Scv/Edits/SignatureServices.h"
#include "Scv/Tools/ToolTable.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MultimeasureRest.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/BarlineDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SignReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/ResourceLibrary.h"
#include "Platform/Mfc/Menus.h"
#include "Platform/Win32/WinMessages.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"
#include "Scv/Measures/MeasureHandles.h"
#include "Scv/Measures/MeasureNumberDialogs.h"
#include "Scv/Measures/MeasureTool.h"
#include "Scv/Measures/MeasureWindows.h"
#include "Scv/Measures/MultimeasureRestDialog.h"
#include "Scv/Measures/PositionDialogs.h"
#include "Scv/Measures/RepeatMenus.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/RegionCommandServices.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/Draggers.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/MeasureCursor.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Views/PageView.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <memory>
#include <vector>

namespace {

namespace MeasureCommand {
// Handed to TrackContextSubmenu by both menu helpers as the answer for a menu left without a
// choice. Code that runs a command tests for this value as well as for 0.
inline constexpr int Nothing = 84;
} // namespace MeasureCommand

// Submenu numbers for TrackContextSubmenu: the insert menu serves clicks away from handles and
// selection and the tool button, the number menu a measure-number handle, the measure menu a
// barline or a staff-measure.
constexpr int kInsertMenu = 0, kNumberMenu = 52, kMeasureMenu = 53;
// OnKeyDown compares the whole key value, so a virtual key counts there with this bit added:
// VK_DELETE, 0x2E, is expected as 0x1002E. A value without the bit falls through to the base tool.
constexpr int32_t kKeyMark = 0x10000;
// The bit of the low argument of OnToolButtonClick that turns a plain click into the insert
// dialog.
constexpr int32_t kCtrlFlag = 8;
// What closing barlines also set: the measure ends a multimeasure rest, no barline is drawn for a kind of none, the
// section ends.
constexpr uint16_t kClosingAuxBits = MeasureAuxFlag::HideBarline | MeasureAuxFlag::BackwardRepeat;

// The measures a barline command sets: each measure of first..last, where a rest in the page view counts as its last
// measure, once.
std::vector<int16_t> BarlineMeasures(int16_t first, int16_t last) {
    // In the page view, with a rest at 5 whose stopBefore is 9, the range 4..10 gives 4, 8, 9, 10.
    // In another view the same range gives all seven measures.
    std::vector<int16_t> measures;
    for (int16_t m = first; m <= last; ++m) {
        MultimeasureRest rest;
        // stopBefore is exclusive, so the barline shown at the rest's right end belongs to
        // stopBefore - 1. That measure may lie past last: the range 4..6 over the same rest gives
        // 4 and 8.
        if (IsMeasurePageView() && rest.Load(m) && rest.stopBefore > m) {
            measures.push_back(static_cast<int16_t>(rest.stopBefore - 1));
            // The loop's own increment then continues with the first measure after the rest.
            m = static_cast<int16_t>(rest.stopBefore - 1);
            continue;
        }
        measures.push_back(m);
    }
    return measures;
}

// Sets the kind on each measure inside one transaction, so several measures make a single undo
// step. If the transaction cannot start, no measure is touched.
bool ApplyBarline(int command, const std::vector<int16_t>& measures) {
    if (StartEditTransaction(LibraryString::BarlineCaption) == 0)
        return false;
    bool any = false;
    // The |= still calls SetBarlineKind after an earlier measure has changed; a short-circuiting
    // || would stop at the first change.
    for (int16_t m : measures)
        any |= SetBarlineKind(command, 0, m);
    CloseMeasureEdit(any);
    // Setting a kind the measures already have reports no change, and then neither the views nor
    // the handles are rebuilt.
    if (any) {
        UpdateScoreViews(ViewUpdateHint::Full);
        BuildMeasureHandles();
    }
    return any;
}

// The measures of the selected barline and rest handles (a rest's last measure).
std::vector<int16_t> SelectedBarlineMeasures() {
    // Passing null to NextSelectedHandle starts the walk and passing the last handle continues it.
    // The result is empty when there is no handle list or no barline is selected, which callers
    // must expect.
    std::vector<int16_t> measures;
    if (SelectionHandleList* list = GetHandleList())
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsBarlineHandle(*h))
                measures.push_back(HandleLastMeasure(*h));
    return measures;
}

// count measures appended after the last one, one undo step.
bool AppendMeasures(int16_t count) {
    // Refused before the transaction starts, so a zero or negative count leaves no trace in the
    // undo history.
    if (count <= 0)
        return false;
    // Measures count from 1: in a score of 20 measures the new ones begin at 21.
    const int16_t first = static_cast<int16_t>(MSPEC::CountMeasures() + 1);
    if (StartEditTransaction(LibraryString::InsertMeasuresCaption) == 0)
        return false;
    // A failed insertion must cancel the transaction here, or it would stay open and take in
    // whatever is edited next.
    if (!MeasureToolInsert(first, count, true)) {
        CancelEditTransaction();
        return false;
    }
    EndEditTransaction(true, true);
    // A new measure after one not shown changes nothing on the screen.
    if (first >= 2 && FindFirstReportOfMeasure(static_cast<int16_t>(first - 1), nullptr) < 0)
        return true;
    // Reached when the measure before the new ones is on the screen, or when the score had no
    // measures and first is 1.
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildMeasureHandles();
    return true;
}

// Takes a copy of the region first, because the selection is cleared whether or not the deletion
// worked: after it the same measure numbers may stand for other music. It does not check that
// whole measures are selected; the Delete key and the menu's enabling do that.
bool DeleteSelectedRegion() {
    const SCVREGION region = GetCurrentRegion(false);
    const bool deleted = Subsystem<RegionCommandServices>().DeleteRegionMeasures(region);
    ClearCurrentRegion();
    BuildMeasureHandles();
    return deleted;
}

// Any command other than these two, including the value for no choice, does nothing, so callers
// can pass a menu's answer straight in. AppendMeasures rebuilds the handles itself, while the
// dialog path does it here after a successful insertion.
void InsertMenuCommand(int command) {
    if (command == kCmdInsertAMeasure)
        AppendMeasures(1);
    else if (command == kCmdInsertMeasures && Subsystem<RegionCommandServices>().InsertMeasuresFromDialog())
        BuildMeasureHandles();
}

// The measure menu at the point for the measure clicked: barline kinds of the measures concerned checked; the
// command chosen.
int ShowMeasureMenu(HWND owner, POINT point, const std::vector<int16_t>& measures, int16_t measure) {
    // The lambda sets up the popup's items and captures the parameters by reference, so it must
    // not be kept beyond this call.
    return TrackContextSubmenu(owner, point, kMeasureMenu, MeasureCommand::Nothing, [&](HMENU popup) {
        EnableMenuItem(popup, kCmdMeasureHandleEditMultimeasureRest,
                       MF_BYCOMMAND | (MultimeasureRest::Exists(measure) ? MF_ENABLED : MF_GRAYED));
        // GetCurrentRegion is asked only when a selection exists; otherwise a zeroed region stands
        // in.
        const bool regionSet = !IsCurrentRegionEmpty();
        const SCVREGION region = regionSet ? GetCurrentRegion(false) : SCVREGION{};
        for (int id : {kCmdMeasureInsertMeasures, kCmdMeasureInsertMeasureBefore, kCmdMeasureCreateMultimeasureRest,
                       kCmdMeasureBreakMultimeasureRest, kCmdForwardRepeatOrBandTitle, kCmdRepeatsCreateBackwardRepeat})
            EnableMenuItem(popup, static_cast<UINT>(id), MF_BYCOMMAND | (regionSet ? MF_ENABLED : MF_GRAYED));
        // Deleting measures needs whole measures on the full staff set, a stricter test than for
        // the commands above, which need just a selection.
        const bool whole = regionSet && ScvRegion(region).IsFullStaffWholeMeasures();
        EnableMenuItem(popup, kCmdMeasureDeleteMeasures, MF_BYCOMMAND | (whole ? MF_ENABLED : MF_GRAYED));
        // Several kinds can be checked at once: one measure with a normal and one with a double
        // barline check both items. A measure whose record does not load is passed over.
        for (int16_t m : measures) {
            MSPEC spec;
            if (spec.Load(m))
                CheckMenuItem(popup, static_cast<UINT>(CommandOfBarlineKind(spec.meflag & BarlineStyle::Mask)),
                              MF_BYCOMMAND | MF_CHECKED);
        }
    });
}

// For menus whose items need no enabling or checking beforehand.
int ShowSubMenu(HWND owner, POINT point, int subMenu) {
    return TrackContextSubmenu(owner, point, subMenu, MeasureCommand::Nothing);
}

// The staff-measure at the client point, else the first one of the measure.
bool StaffMeasureAtPoint(POINT point, int16_t measure, IMTRACKER& frame) {
    // The lookups answer an index, so 0 is a hit and a negative value a miss. The frame is filled
    // by whichever lookup succeeds, and the second runs only if nothing lies under the point.
    return FindReportAtPoint(point, &frame, 0) >= 0 || FindFirstReportOfMeasure(measure, &frame) >= 0;
}

// The staff-measure at the client point (else the first one of the measure) handed to the key- or time-signature
// tool as its own item; what that tool answered.
bool HandMeasureToSignatureTool(int toolId, POINT point, int16_t measure) {
    // Without a staff-measure on the screen the function leaves before any tool is activated, so
    // there is nothing to switch back.
    IMTRACKER frame;
    if (!StaffMeasureAtPoint(point, measure, frame))
        return false;
    HitList_Item item;
    // The lambda is generic because both report types carry the same staff and measure fields; the
    // other tool finds its target from these two.
    const auto handOver = [&item, &frame](auto report) {
        report.staff = static_cast<int16_t>(frame.staff);
        report.measure = frame.measure;
        item.SetReport(report);
    };
    // Any id other than the key-signature tool's gets a time-signature report, so a further tool
    // would need its own branch here.
    if (toolId == kCmdKeySignatureTool)
        handOver(Key_Sig_Object{});
    else
        handOver(Time_Sig_Object{});
    ScorvoTool& tool = GetToolTable().GetTool(toolId);
    // Activation and deactivation must pair up in the same mode around the selection call.
    // MeasureTool itself uses this mode in Activate to mark its handles as delegated.
    tool.ActivateTool(ToolMode::Delegation);
    const bool answer = tool.SelectReportedItem(&item);
    tool.DeactivateTool(ToolMode::Delegation);
    // The other tool may have edited the score, so the remembered report is dropped and the
    // handles are built anew, whatever the tool answered.
    ClearCurrentIMTReport();
    BuildMeasureHandles();
    return answer;
}

// A command of the measure menu for the region, or without one for the measure at the point; 0 when done here, else
// the command to pass on (the Edit command that the tool's shared handler carries out, or one it does not know).
int RunMeasureCommand(int command, int16_t measure, POINT point) {
    // A selection takes precedence over the measure clicked: with 5..8 selected, a click on
    // measure 7 gives first 5 and last 8. Without a selection both are the clicked measure.
    const bool regionSet = !IsCurrentRegionEmpty();
    const SCVREGION region = regionSet ? GetCurrentRegion(false) : SCVREGION{};
    const int16_t first = regionSet ? region.start.meas : measure, last = regionSet ? region.end.meas : measure;
    switch (command) {
    case kCmdMeasureHandleEditMeasureAttributes:
        if (regionSet) {
            // Null stands for the selection instead of one handle.
            EditMeasureAttributes(nullptr);
        } else if (SelectionHandleList* list = GetHandleList()) {
            // The key names just the measure, so the handle it matches may be of another kind. The
            // barline test below turns such a match into null.
            SelectionHandleKey key;
            key.keyLow = measure;
            SELECTIONS* h = list->MatchHandle(key);
            EditMeasureAttributes(h && IsBarlineHandle(*h) ? h : nullptr);
        }
        return 0;
    case kCmdMeasureNormalBarline:
    case kCmdMeasureDoubleBarline:
    case kCmdMeasureFinalBarline:
    case kCmdMeasureThickBarline:
    case kCmdMeasureNoBarline: {
        // Three sources in order: the selected region, the selected barline handles, and last the
        // clicked measure. Measure 0 means none and adds nothing, which leaves an empty list and
        // no change.
        std::vector<int16_t> measures = regionSet ? BarlineMeasures(first, last) : SelectedBarlineMeasures();
        if (!regionSet && measures.empty() && measure > 0)
            measures.push_back(measure);
        ApplyBarline(command, measures);
        return 0;
    }
    case kCmdMeasureInsertMeasures:
        if (Subsystem<RegionCommandServices>().InsertMeasuresFromDialog())
            UpdateScoreViews(ViewUpdateHint::Full);
        BuildMeasureHandles();
        return 0;
    case kCmdMeasureDeleteMeasures:
        if (regionSet)
            DeleteSelectedRegion();
        return 0;
    // The insertion point keeps the other fields of the region's start and takes its measure from
    // first, so without a selection it is a zeroed point at the clicked measure.
    case kCmdMeasureInsertMeasureBefore: {
        SCVMUSICPOINT at = region.start;
        at.meas = first;
        Subsystem<RegionCommandServices>().InsertMeasuresAtRegion(at);
        BuildMeasureHandles();
        return 0;
    }
    // Translated into the Edit menu's command and returned; RunContextCommand then sends it
    // through OnMenuCommand, which leaves it to the base tool. Without a selection it ends here as
    // 0.
    case kCmdMeasureBreakMultimeasureRest:
        return regionSet ? kCmdEditBreakMultimeasureRest : 0;
    case kCmdMeasureCreateMultimeasureRest:
        return regionSet ? kCmdEditCreateMultimeasureRest : 0;
    case kCmdMeasureKeySignature:
        HandMeasureToSignatureTool(kCmdKeySignatureTool, point, first);
        return 0;
    case kCmdMeasureTimeSignature:
        HandMeasureToSignatureTool(kCmdTimeSignatureTool, point, first);
        return 0;
    case kCmdMeasureHandleEditMultimeasureRest:
        EditMultimeasureRestAt(first, MeasureToolView());
        BuildMeasureHandles();
        return 0;
    // Commands not known here go back unchanged, so RunContextCommand can offer them to
    // OnMenuCommand and then to the other tools.
    default:
        return command;
    }
}

// A command of the other region tools' context menus: the time signature of the staff-measure at the point, else the
// repeats of the selection (the key-signature, clef and staff tools offer no context commands).
bool PassToOtherTools(int command, int16_t measure, POINT point) {
    // The repeat commands get their turn both when no staff-measure is found and when the
    // time-signature service declines the command.
    IMTRACKER frame;
    if (StaffMeasureAtPoint(point, measure, frame) &&
        Subsystem<SignatureServices>().ApplyTimeSigCommand(command, static_cast<int16_t>(frame.staff), frame.measure))
        return true;
    return DoRepeatRegionCommand(command);
}

// The first staff-measure of the selection in the window; an empty item when nothing is selected or shown.
HitList_Item FirstItemOfRegion() {
    if (IsCurrentRegionEmpty())
        return HitList_Item();
    const SCVREGION region = GetCurrentRegion(false);
    // The region stores a slot in a staff list, while reports are looked up by staff, so the slot
    // is translated first.
    const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
    IMTRACKER frame;
    // When the selected staff has no report for the measure, any staff that shows the measure will
    // do.
    if (FindIMTReport(staff, region.start.meas, &frame) < 0 && FindFirstReportOfMeasure(region.start.meas, &frame) < 0)
        return HitList_Item();
    return HitList_Item(frame);
}

// The measure of the first selected barline handle, else the first selected measure; 0 when none.
int16_t SelectedMeasure() {
    // For a barline handle keyLow holds the measure; for other kinds this code does not read it
    // so, hence the kind test.
    if (SELECTIONS* h = FirstSelectedHandle(); h && IsBarlineHandle(*h))
        return h->keyLow;
    return IsCurrentRegionEmpty() ? int16_t{0} : GetCurrentRegion(false).start.meas;
}

// Looks through the whole selection, because a measure number may be selected behind handles of
// other kinds.
bool AnyMeasureNumberSelected() {
    if (SelectionHandleList* list = GetHandleList())
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsMeasureNumberHandle(*h))
                return true;
    return false;
}

void CloseMeasureWindows() {
    // The split window is tried only when no beat window was closed, so one call closes at most
    // one of them.
    if (!CloseBeatWindow())
        CloseSplitWindow();
}

// The tool built again around its handles (the current tool switched off and on for a moment).
void RestartMeasureTool() {
    GetCurrentTool().Reactivate();
}

// Which measure window is open, and whether an undo step is one of that window's own.
enum class MeasureWindow { None, BeatChart, SplitPoints };

// Must be asked before CloseMeasureWindows, since afterwards it can no longer tell which window
// was open.
MeasureWindow OpenMeasureWindow() {
    return IsBeatWindowOpen()    ? MeasureWindow::BeatChart
           : IsSplitWindowOpen() ? MeasureWindow::SplitPoints
                                 : MeasureWindow::None;
}

// An undo step is recognised by the caption it was started with. For MeasureWindow::None both
// tests fail and the answer is false.
bool IsMeasureWindowStep(MeasureWindow window, int32_t caption) {
    if (window == MeasureWindow::BeatChart)
        return caption == LibraryString::BeatChartCaption || caption == LibraryString::CreateBeatChartCaption ||
               caption == LibraryString::AddBeatCaption || caption == LibraryString::DeleteBeatCaption;
    return window == MeasureWindow::SplitPoints && caption == LibraryString::SplitPointsCaption;
}

} // namespace

// Any command not listed, not just the normal one, gives the normal barline. A new kind needs its
// case both here and in CommandOfBarlineKind, or the menu checks the wrong item.
int BarlineKindOfCommand(int command) {
    switch (command) {
    case kCmdMeasureDoubleBarline:
        return BarlineStyle::Double;
    case kCmdMeasureFinalBarline:
        return BarlineStyle::Final;
    case kCmdMeasureThickBarline:
        return BarlineStyle::Thick;
    case kCmdMeasureNoBarline:
        return BarlineStyle::None;
    default:
        return BarlineStyle::Normal;
    }
}

// Expects the kind already masked out of meflag; with other flag bits left in, no case matches and
// the normal barline's command comes back.
int CommandOfBarlineKind(int kind) {
    switch (kind) {
    case BarlineStyle::None:
        return kCmdMeasureNoBarline;
    case BarlineStyle::Double:
        return kCmdMeasureDoubleBarline;
    case BarlineStyle::Thick:
        return kCmdMeasureThickBarline;
    case BarlineStyle::Final:
        return kCmdMeasureFinalBarline;
    default:
        return kCmdMeasureNormalBarline;
    }
}

// The measure's right barline; whether its record changed.
bool SetBarlineKind(int command, int16_t customShape, int16_t measure) {
    // A missing measure or one that does not load answers false, the same as no change, so a range
    // that runs past the end does no harm to the rest of the edit.
    MSPEC spec;
    if (!MSPEC::MeasureExists(measure) || !spec.Load(measure))
        return false;
    // Kept so that the comparison at the end can tell whether the barline differs from what was
    // stored.
    const MSPEC before = spec;
    // Only the bits of the kind are replaced; the measure's other flags stay as they were.
    spec.meflag = static_cast<uint16_t>((spec.meflag & ~BarlineStyle::Mask) | BarlineKindOfCommand(command));
    spec.customBarShape = customShape;
    // Tests a range of command ids, so it depends on their numeric order: an id newly placed
    // between these two would count as a closing barline.
    const bool closing = command >= kCmdMeasureDoubleBarline && command <= kCmdMeasureThickBarline;
    if (closing) {
        spec.meflag |= MeasureFlag::EndsMultimeasureRest;
        spec.auxflag |= kClosingAuxBits;
    } else {
        // Going back to an ordinary barline takes off the same bits a closing one sets, even if
        // they had been set on their own.
        spec.meflag &= static_cast<uint16_t>(~MeasureFlag::EndsMultimeasureRest);
        spec.auxflag &= static_cast<uint16_t>(~kClosingAuxBits);
    }
    // Only the kind and the shape decide whether anything is written.
    if ((before.meflag & BarlineStyle::Mask) == (spec.meflag & BarlineStyle::Mask) &&
        before.customBarShape == spec.customBarShape)
        return false;
    // The answer is that of the save, so a changed barline that could not be stored counts as
    // unchanged.
    return spec.Save(measure);
}

bool MeasureTool::UpdateMenus(HWND) {
    return true;
}

// One command has a check state here, 1 or 0; all others get -1.
int MeasureTool::MenuCheck(int commandId) const {
    return commandId == kCmdMeasureShowExtraSpaceHandles ? (GetShowExtraSpaceHandles() ? 1 : 0) : -1;
}

bool MeasureTool::IsToolCommandEnabled(int commandId) {
    switch (commandId) {
    case kCmdMeasureEditMeasureAttributes:
    case kCmdMeasureSplitPoints:
    case kCmdMeasureBeatChart: {
        // Either kind of selection is enough: measures in a region or handles in the list, which
        // may be null.
        SelectionHandleList* list = GetHandleList();
        return !IsCurrentRegionEmpty() || (list && list->CountHandles(0, true) > 0);
    }
    case kCmdMeasureShowMeasureNumbers:
    case kCmdMeasureHideMeasureNumbers:
    case kCmdMeasureResetMeasureNumbers:
        // Matches OnMenuCommand, where these commands take the region when there is one and the
        // selected numbers otherwise.
        return !IsCurrentRegionEmpty() || AnyMeasureNumberSelected();
    case kCmdMeasureToolMenuCaption:
    case kCmdMeasureShowExtraSpaceHandles:
    case kCmdMeasureMeasureNumberStyle:
    case kCmdMeasureMeasureNumberTime:
    case kCmdMeasureMeasureNumberPosition:
    case kCmdMeasureDragAndNudgeOptions:
        return true;
    default:
        return EditSelectTool::IsToolCommandEnabled(commandId);
    }
}

bool MeasureTool::Activate(int mode) {
    EditSelectTool::Activate(mode);
    active = true;
    // Set before the handles are built, so that the build below already works in the right mode.
    SetMeasureHandlesDelegated(mode == ToolMode::Delegation);
    ClearCurrentIMTReport();
    BuildMeasureHandles();
    return true;
}

bool MeasureTool::Deactivate(int mode) {
    EditSelectTool::Deactivate(mode);
    // Cleared before the windows close and the handles go, so a redraw or view update on the way
    // does not build the handles again.
    active = false;
    // A temporary switch (around a redraw or a dialog) keeps the measure windows open.
    if (mode != ToolMode::Temporary)
        CloseMeasureWindows();
    ClearMeasureHandles(true);
    ResetMeasureCursor();
    return true;
}

bool MeasureTool::OnPageDrawEnd(int) {
    // The drawing gave new reports: the handles follow them (the overlays are painted after this).
    if (active)
        BuildMeasureHandles();
    return false;
}

bool MeasureTool::OnEndViewUpdate() {
    // The update also reaches a tool that is switched off, which must not put its handles back on
    // the view.
    if (active)
        BuildMeasureHandles();
    return true;
}

bool MeasureTool::OnMouseMove(POINT* point) {
    return point && TrackMeasureCursor(*point, nullptr, false, false);
}

bool MeasureTool::OnRightMouseDown(TM_MOUSECLICK_DATA* record) {
    SelectionHandleList* list = GetHandleList();
    if (!record || !list)
        return false;
    // Handles are stored relative to the drawing's origin and the click is in window coordinates,
    // so the origin goes along with the point.
    const IMTReportTable& table = GetCurrentReportTable();
    // Over a handle or a measure the press is the tool's (its menu follows); elsewhere the hand grabber takes it.
    return list->FindHandleAtPoint(POINT{record->x, record->y}, table.DrawOrigin(), false) != nullptr ||
           EditSelectTool::OnRightMouseDown(record);
}

bool MeasureTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (!record)
        return false;
    // The order of the tests sets the precedence: a selected measure number takes Backspace and
    // Delete before the selected measures do.
    const int32_t key = record->key;
    SELECTIONS* first = FirstSelectedHandle();
    if ((key == (kKeyMark | VK_BACK) || key == (kKeyMark | VK_DELETE)) && first && IsMeasureNumberHandle(*first)) {
        if (key == (kKeyMark | VK_BACK))
            ResetSelectedMeasureNumbers();
        else
            HideSelectedMeasureNumbers();
        return true;
    }
    if (key == (kKeyMark | VK_BACK) || key == (kKeyMark | VK_DELETE)) {
        // The region is read before the test for an empty selection but used only after it.
        const SCVREGION region = GetCurrentRegion(false);
        if (IsCurrentRegionEmpty())
            return false;
        // Delete removes the measures themselves if they are selected whole on the full staff set.
        // Backspace, or Delete on a partial selection, clears the music and keeps the measures.
        if (key == (kKeyMark | VK_DELETE) && ScvRegion(region).IsFullStaffWholeMeasures()) {
            DeleteSelectedRegion();
        } else {
            Subsystem<RegionCommandServices>().ClearRegionMusic(region);
        }
        BuildMeasureHandles();
        return true;
    }
    if (key == (kKeyMark | VK_RETURN)) {
        if (first && IsBarlineHandle(*first)) {
            // The dialog is for one barline: the others are deselected and the first, deselected
            // along with them, is marked again.
            if (SelectionHandleList* list = GetHandleList())
                list->DeselectAllHandles();
            first->selected = true;
            EditMeasureAttributes(first);
        } else if (!IsCurrentRegionEmpty()) {
            EditSelectedMeasureAttributes();
        }
        // Return is consumed even with nothing selected, so the base tool does not see it.
        return true;
    }
    // Arrows with Shift, or without a selected handle, are left to the base tool.
    if ((key == (kKeyMark | VK_LEFT) || key == (kKeyMark | VK_RIGHT)) && !record->shift && first) {
        NudgeSelectedHandles(key);
        return true;
    }
    if ((key == (kKeyMark | VK_UP) || key == (kKeyMark | VK_DOWN)) && !record->shift && first) {
        NudgeSelectedHandles(key);
        return true;
    }
    return EditSelectTool::OnKeyDown(record);
}

bool MeasureTool::OnMenuCommand(TM_MENU_DATA* record) {
    // The measure windows show one measure as it was: any other command closes them first.
    if (record && record->commandId != kCmdMeasureSplitPoints && record->commandId != kCmdMeasureBeatChart)
        CloseMeasureWindows();
    // A null record becomes command 0, which matches no case and goes to the base tool.
    switch (record ? record->commandId : 0) {
    case kCmdEditSelectAll:
        // Handles and a region are alternative selections here, so the handles are let go before
        // the base tool selects all the measures.
        if (SelectionHandleList* list = GetHandleList())
            list->DeselectAllHandles();
        RedrawMeasureHandles();
        return EditSelectTool::OnMenuCommand(record);
    case kCmdMeasureToolMenuCaption:
    case kCmdToolMakePartSpecific:
    case kCmdToolMenuOther:
        return true;
    case kCmdToolHideOrShow:
        // The first selected number decides for all: if it is hidden the whole selection is shown,
        // otherwise the whole selection is hidden.
        if (SELECTIONS* first = FirstSelectedHandle(); first && IsMeasureNumberHandle(*first))
            SetSelectedMeasureNumberVisibility(IsMeasureNumberHandleHidden(*first) ? kCmdMeasureNumberShow
                                                                                   : kCmdMeasureNumberHide);
        return true;
    // The dialog of the rest that starts the selection stands for the edit without a body.
    case kCmdMeasureEditMultimeasureRest:
        RunMeasureCommand(kCmdMeasureHandleEditMultimeasureRest, 0, POINT{});
        return true;
    // Without selected measures the commands take the selected measure numbers.
    case kCmdMeasureShowMeasureNumbers:
        if (IsCurrentRegionEmpty())
            SetSelectedMeasureNumberVisibility(kCmdMeasureNumberShow);
        else
            ShowMeasureNumbersInRegion();
        return true;
    case kCmdMeasureHideMeasureNumbers:
        if (IsCurrentRegionEmpty())
            HideSelectedMeasureNumbers();
        else
            HideMeasureNumbersInRegion();
        return true;
    case kCmdMeasureResetMeasureNumbers:
        if (IsCurrentRegionEmpty())
            ResetSelectedMeasureNumbers();
        else
            ResetMeasureNumbersInRegion();
        return true;
    case kCmdMeasureShowExtraSpaceHandles:
        SetShowExtraSpaceHandles(!GetShowExtraSpaceHandles());
        // The setting is just a flag; the handles on the view change when they are built again.
        BuildMeasureHandles();
        return true;
    case kCmdMeasureEditMeasureAttributes:
        EditSelectedMeasureAttributes();
        return true;
    case kCmdMeasureMeasureNumberStyle:
    case kCmdMeasureMeasureNumberTime:
        EditMeasureNumberRegionOfSelection(MeasureToolView(), record->commandId == kCmdMeasureMeasureNumberTime);
        return true;
    case kCmdMeasureMeasureNumberPosition:
        EditMeasureNumberPositionOfSelection(MeasureToolView());
        return true;
    case kCmdMeasureDragAndNudgeOptions:
        RunDragOptionsDialog(MeasureToolView());
        return true;
    case kCmdMeasureSplitPoints:
    case kCmdMeasureBeatChart: {
        // A selected barline takes precedence over the region's first measure. A result of 0 means
        // nothing is selected, and no window opens.
        const int16_t measure = SelectedMeasure();
        if (measure > 0) {
            if (record->commandId == kCmdMeasureSplitPoints)
                OpenSplitWindow(MeasureToolView(), measure);
            else
                OpenBeatWindow(MeasureToolView(), measure);
        }
        return true;
    }
    default:
        return EditSelectTool::OnMenuCommand(record);
    }
}

bool MeasureTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    // Comes before every other test, so any press closes an open measure window, whatever it hits.
    CloseMeasureWindows();
    SelectionHandleList* list = GetHandleList();
    if (!record || !list)
        return false;
    // The keys that follow a click go to the view clicked (a dialog closed before may have left the focus away).
    if (record->window && GetFocus() != record->window)
        SetFocus(record->window);
    const IMTReportTable& table = GetCurrentReportTable();
    SELECTIONS* handle = list->FindHandleAtPoint(POINT{record->x, record->y}, table.DrawOrigin(), false);
    // Ctrl on an empty place shows a measure number there, but only while no measures are
    // selected; with a region the press goes on to the ordinary selection below.
    if (!handle && record->ctrl && IsCurrentRegionEmpty()) {
        ShowMeasureNumberAtClick(*record);
        return true;
    }
    if (!handle) {
        SelectHandlesByClick(*record);
        return true;
    }
    // Pressing a handle ends the measure selection, as later commands would otherwise act on the
    // region instead of the handle.
    ClearCurrentRegion();
    if (IsExtraSpaceHandle(handle))
        DragExtraSpaceHandles(*record, *handle);
    else if (IsBarlineHandle(*handle))
        DragBarlineHandles(*record, *handle);
    else if (IsMeasureNumberHandle(*handle))
        DragMeasureNumbers(*record, *handle);
    RedrawMeasureHandles();
    return true;
}

bool MeasureTool::OnContextMenu(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    HWND owner = record->window ? record->window : MeasureToolView();
    POINT point{record->x, record->y};
    SelectionHandleList* list = GetHandleList();
    const IMTReportTable& table = GetCurrentReportTable();
    const POINT origin = table.DrawOrigin();
    SELECTIONS* handle = nullptr;
    // A menu opened by the keyboard has no meaningful mouse position, so it opens at the first
    // selected handle. With the handle at 120,40 and the origin at 10,5 the menu appears at
    // 130,45.
    if (record->keyboardMenu) {
        handle = FirstSelectedHandle();
        if (handle)
            point = POINT{handle->x + origin.x, handle->y + origin.y};
    } else if (list) {
        handle = list->FindHandleAtPoint(point, origin, false);
    }
    if (handle && IsMeasureNumberHandle(*handle)) {
        // A handle already selected keeps the selection as it is, so the menu can act on several
        // numbers at once.
        if (!handle->locked && !handle->selected && list)
            list->SelectHandle(*handle, false);
        RedrawMeasureHandles();
        const int command = ShowSubMenu(owner, point, kNumberMenu);
        if (command == kCmdMeasureNumberResetPosition)
            ResetSelectedMeasureNumbers();
        else
            SetSelectedMeasureNumberVisibility(command);
        return true;
    }
    if (handle && IsBarlineHandle(*handle)) {
        if (!handle->locked && !handle->selected && list)
            list->SelectHandle(*handle, false);
        const int16_t measure = handle->keyLow;
        // The region survives only if it holds the clicked measure. With 5..8 selected, a click on
        // the barline of 9 clears it; otherwise RunMeasureCommand would prefer the region and
        // change 5..8.
        if (!IsCurrentRegionEmpty()) {
            const SCVREGION region = GetCurrentRegion(false);
            if (measure < region.start.meas || measure > region.end.meas)
                ClearCurrentRegion();
        }
        RedrawMeasureHandles();
        const int command = ShowMeasureMenu(owner, point, SelectedBarlineMeasures(), measure);
        RunContextCommand(command, measure, point);
        return true;
    }
    // The selected measures' menu is the menu of their first staff-measure as an item of this tool.
    if (PrepareContextMenu(&point, record->keyboardMenu)) {
        const HitList_Item item = FirstItemOfRegion();
        // The record carries the choice back: OnItemContextMenu shows the menu and writes its
        // answer into display.command.
        TM_ITEM_CONTEXTMENU_DISPLAY_DATA display(item, owner, point);
        OnItemContextMenu(&display);
        // The menu runs its own message loop, so whether the tool may still act is asked again
        // before the command is carried out.
        if (display.command != MeasureCommand::Nothing && display.command != 0 && CanReceiveMessages(false, false)) {
            TM_ITEM_CONTEXTMENU_COMMAND_DATA chosen(item, display.command, point);
            OnItemContextCommand(&chosen);
        }
        return true;
    }
    // Neither a handle nor a selection: what remains is adding measures. A menu closed without a
    // choice falls through InsertMenuCommand unnoticed.
    InsertMenuCommand(ShowSubMenu(owner, point, kInsertMenu));
    return true;
}

void MeasureTool::RunContextCommand(int command, int16_t measure, POINT point) {
    if (command == MeasureCommand::Nothing || command == 0)
        return;
    // The command is offered in three steps: RunMeasureCommand, whose 0 means finished, then
    // OnMenuCommand, and last the other tools if that one declines.
    const int passed = RunMeasureCommand(command, measure, point);
    if (passed == 0)
        return;
    TM_MENU_DATA menu(passed, true);
    if (!OnMenuCommand(&menu))
        PassToOtherTools(passed, measure, point);
    // Covers the commands that were passed on; those finished in RunMeasureCommand return above
    // and refresh the handles themselves where needed.
    BuildMeasureHandles();
}

bool MeasureTool::OnToolButtonClick(int16_t, int32_t low) {
    // A plain click changes nothing here but is still reported as handled.
    if ((low & kCtrlFlag) != 0)
        InsertMenuCommand(kCmdInsertMeasures);
    return true;
}

bool MeasureTool::OnToolButtonDoubleClick(int16_t, int32_t) {
    AppendMeasures(1);
    return true;
}

bool MeasureTool::OnToolButtonContextMenu(POINT* point) {
    if (!point)
        return false;
    const int command = ShowSubMenu(nullptr, *point, kInsertMenu);
    // The menu's cancel item is an ordinary command and is taken out here by its id.
    if (command != kCmdInsertCancel)
        InsertMenuCommand(command);
    return true;
}

bool MeasureTool::UndoOrRedo(void* data, bool redo) {
    auto* record = static_cast<DocUndoInfo*>(data);
    if (!record)
        return false;
    // An open window keeps an edit of its own open, which no undo passes: the window goes first, dropping its
    // unstored change, and the step is read again.
    const MeasureWindow window = OpenMeasureWindow();
    CloseMeasureWindows();
    DocUndoInfo step;
    // Undo reads the current step and redo the next one, as the step closed with the window may
    // have changed which that is.
    const bool loaded = redo ? step.LoadNextStep(false) : step.LoadCurrentStep(false);
    // The two targets differ by one: undoing step 7 calls UndoToStep(7), redoing step 7 calls
    // RedoToStep(8). If no step was loaded, neither runs.
    const bool done = loaded && (redo ? RedoToStep(step.header.number + 1) : UndoToStep(step.header.number));
    // The caller's record is replaced by the step really handled, which may differ from the one
    // passed in.
    if (loaded)
        *record = step;
    if (done)
        UpdateScoreViews(ViewUpdateHint::Full);
    if (window != MeasureWindow::None) {
        ClearMeasureHandles(false);
        // A step of the closed window's own leaves the tool as it is; any other step, or one that
        // failed, builds the tool again around fresh handles.
        if (!done || !IsMeasureWindowStep(window, step.header.type))
            RestartMeasureTool();
    }
    // Done after every attempt, since cached beat charts may no longer match the restored score.
    FlushBeatChartCache();
    return true;
}

bool MeasureTool::OnUndoCommand(void* data) {
    return UndoOrRedo(data, false);
}

bool MeasureTool::OnRedoCommand(void* data) {
    return UndoOrRedo(data, true);
}

bool MeasureTool::OnViewScrolled(bool flag) {
    // The handles' positions belong to the view before the scroll.
    if (flag)
        ClearMeasureHandles(false);
    // The restart happens only if a window was open, so ordinary scrolling does not switch the
    // tool off and on.
    if (OpenMeasureWindow() != MeasureWindow::None) {
        CloseMeasureWindows();
        RestartMeasureTool();
    }
    return true;
}

bool MeasureTool::OnHideSelection() {
    if (OpenMeasureWindow() != MeasureWindow::None) {
        CloseMeasureWindows();
        RestartMeasureTool();
    }
    return EditSelectTool::OnHideSelection();
}

bool MeasureTool::OnShowSelection() {
    EditSelectTool::OnShowSelection();
    RedrawMeasureHandles();
    return true;
}

bool MeasureTool::SelectReportedItem(HitList_Item* item) {
    if (!item || !item->report)
        return false;
    if (const auto* frame = dynamic_cast<const IMTRACKER*>(item->report.get())) {
        // The lookup below needs the handles of the score as it is now, so they are built first.
        BuildMeasureHandles();
        SelectionHandleList* list = GetHandleList();
        // The full key picks out the width handle of the measure's barline. If it is missing the
        // dialog still opens, with null in place of a handle.
        SelectionHandleKey key;
        key.keyLow = frame->measure;
        key.kind = MeasureHandleKind::Barline;
        key.subKey = MeasureHandleKind::WidthHandle;
        SELECTIONS* handle = list ? list->MatchHandle(key) : nullptr;
        if (handle) {
            list->DeselectAllHandles();
            handle->selected = true;
        }
        EditMeasureAttributes(handle);
        // False even though the dialog ran; true can come only from the measure-number path below.
        return false;
    }
    return SelectMeasureNumberOfReport(item->report.get());
}

bool MeasureTool::OnItemDragBegin(TM_DATA* data) {
    // A record of another type casts to null and is refused. Selecting the number comes before the
    // handle lookup, so the drag has a selection to move at its end.
    auto* record = dynamic_cast<TM_ITEM_DRAG_BEGIN_DATA*>(data);
    if (!record || !SelectMeasureNumberOfReport(record->item.report.get()) ||
        !MeasureNumberHandleOfReport(record->item.report.get()))
        return false;
    EHRECT bounds;
    record->item.report->GetHiResRectInto(bounds);
    // The record holds this helper as a raw pointer until OnItemDragEnd takes it over and deletes
    // it.
    record->dragHelper = new OutlineDragHelper(ReportRectToWindow(bounds));
    return true;
}

bool MeasureTool::OnItemDrag(TM_DATA* data) {
    return dynamic_cast<TM_ITEM_DRAG_DATA*>(data) != nullptr;
}

bool MeasureTool::OnItemDragEnd(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_DRAG_END_DATA*>(data);
    if (!record)
        return false;
    // Ownership is taken before any further test, so the helper is deleted on every way out, and
    // the null left in the record prevents a second deletion.
    std::unique_ptr<ScvDragHelper> helper(record->dragHelper);
    record->dragHelper = nullptr;
    if (!record->result || !MeasureNumberHandleOfReport(record->item.report.get()))
        return false;
    const GState& g = GetGState();
    // Window y grows downward and the offset upward, so the y difference is reversed: from 200 to
    // 180 is 20 up. Both differences are turned from device units into the score's before the
    // move.
    return DragSelectedMeasureNumbersBy(g.DeviceToMVPUX(record->curX - record->startX),
                                        g.DeviceToMVPUY(record->startY - record->curY));
}

bool MeasureTool::OnItemNudge(TM_DATA* data) {
    auto* record = dynamic_cast<TM_ITEM_NUDGE_DATA*>(data);
    if (!record || !SelectMeasureNumberOfReport(record->item.report.get()) || !FirstSelectedHandle())
        return false;
    // NudgeSelectedHandles works on the selection, which is why the reported number had to be
    // selected first.
    NudgeSelectedHandles(record->key);
    return true;
}

bool MeasureTool::OnItemDelete(HitList_Item* item) {
    if (!item || !SelectMeasureNumberOfReport(item->report.get()))
        return false;
    SELECTIONS* first = FirstSelectedHandle();
    // A measure number is not an entry of its own to remove here: deleting hides it, as the Delete
    // key does.
    return first && IsMeasureNumberHandle(*first) && HideSelectedMeasureNumbers();
}

bool MeasureTool::OnItemContextMenu(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_DISPLAY_DATA*>(data);
    if (!record || !record->item.report)
        return false;
    const POINT point{record->x, record->y};
    if (const auto* frame = dynamic_cast<const IMTRACKER*>(record->item.report.get())) {
        // The check marks show the barlines of the selected measures, else of the measure itself.
        const SCVREGION region = IsCurrentRegionEmpty() ? SCVREGION{} : GetCurrentRegion(false);
        // A zeroed region has start measure 0, and since measures count from 1 this serves as the
        // test for no selection.
        const int16_t first = region.start.meas > 0 ? region.start.meas : frame->measure;
        const int16_t last = region.start.meas > 0 ? region.end.meas : frame->measure;
        record->command = ShowMeasureMenu(record->window, point, BarlineMeasures(first, last), frame->measure);
        return true;
    }
    if (!SelectMeasureNumberOfReport(record->item.report.get()))
        return false;
    SELECTIONS* first = FirstSelectedHandle();
    // Nothing is shown unless the first selected handle is a measure number; the record then says
    // that no command was chosen.
    record->command = first && IsMeasureNumberHandle(*first) ? ShowSubMenu(record->window, point, kNumberMenu)
                                                             : MeasureCommand::Nothing;
    return true;
}

bool MeasureTool::OnItemContextCommand(void* data) {
    auto* record = static_cast<TM_ITEM_CONTEXTMENU_COMMAND_DATA*>(data);
    if (!record || !record->item.report)
        return false;
    if (const auto* frame = dynamic_cast<const IMTRACKER*>(record->item.report.get())) {
        // For a staff-measure the result is true whatever became of the command, while for a
        // measure number below it is the answer of the edit.
        RunContextCommand(record->command, frame->measure, POINT{record->x, record->y});
        return true;
    }
    if (!SelectMeasureNumberOfReport(record->item.report.get()))
        return false;
    SELECTIONS* first = FirstSelectedHandle();
    if (!first || !IsMeasureNumberHandle(*first))
        return false;
    if (record->command == kCmdMeasureNumberResetPosition)
        return ResetSelectedMeasureNumbers();
    return SetSelectedMeasureNumberVisibility(record->command);
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<MeasureTool> measureToolRegistration(kCmdMeasureTool, kCmdMeasureTool);
