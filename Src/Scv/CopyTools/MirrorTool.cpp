// The mirror tool: the mirrors and frame offsets of the drawn page carry icons; a double-click on a staff-measure (or
// Enter on the selection) opens the editor of what its layer holds: a new mirror in an empty layer, a mirror's
// segments (with Shift its options), a frame's offset. Selected measures dragged elsewhere are copied there, or in
// the mirror mode become mirrors of the music dragged.

#include "Scv/CopyTools/MirrorTool.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/FrameRecord.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Entries/Mirrors.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/CommandIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/CopyTools/MirrorDialogs.h"
#include "Scv/Edits/RegionEdits.h"
#include "Scv/Selection/EditSelectCommands.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/MeasureToolModes.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/ToolTable.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <vector>

namespace {

// Null while no tool host exists; the dialogs below are handed the result unchecked as their owner
// window.
HWND MirrorOwner() {
    ToolHost* host = GetToolHost();
    return host ? host->MainWindow() : nullptr;
}

// Every classification and attachment below goes through this layer, so one staff-measure can give
// different answers as the current layer changes.
int16_t MirrorLayer() {
    return GetCurrentLayer();
}

// A change of the music: the layout follows inside the step, the step closes, the views are drawn again.
void FinishMirrorEdit(bool changed) {
    // Callers pass false for a cancelled dialog as well as a failed store, and the step is then
    // abandoned without a layout update, a music-changed mark or a redraw.
    if (!changed) {
        CancelEditTransaction();
        return;
    }
    UpdateLayoutFromShownPage();
    EndEditTransaction(true, true);
    Notify<PlaybackServices>().MarkMusicChanged(true);
    UpdateScoreViews(ViewUpdateHint::Full);
}

// Each success must be paired with one call of FinishMirrorEdit on every path out. On false no
// step is open, so callers return without finishing.
bool StartMirrorEdit(int32_t caption) {
    return StartEditTransaction(caption) != 0;
}

} // namespace

bool EditMirrorOptions(int16_t mirror, int16_t staff, int16_t measure) {
    FrameFilterRec options = LoadMirrorOptions(mirror);
    if (!StartMirrorEdit(MirrorCaption::Options))
        return false;
    const bool ok = RunMirrorOptionsDialog(MirrorOwner(), mirror, options, staff, measure, false);
    // The dialog works on a local copy of the options, so the mirror's record is written only
    // after OK. The step is kept only if that save succeeds, whereas the return value reports OK
    // alone.
    FinishMirrorEdit(ok && SaveMirrorOptions(mirror, options));
    return ok;
}

bool CreateMirror(int16_t staff, int16_t measure) {
    // The step opens before the first dialog, because the segments are stored between the two
    // dialogs and a cancel in the second must still be able to withdraw them.
    if (!StartMirrorEdit(MirrorCaption::Create))
        return false;
    MirrorSegments segments{};
    bool made = false;
    if (RunMirrorSegmentsDialog(MirrorOwner(), segments, staff, measure)) {
        // A free number of 0 means none is available. The number is not yet attached to any
        // staff-measure; that happens only after the options dialog is confirmed.
        const int16_t mirror = FRAMEREC::GetFree();
        if (mirror != 0 && StoreMirrorSegments(mirror, segments) > 0) {
            FrameFilterRec options;
            MSPEC spec;
            // The loaded spec is not read afterwards: the load serves as a condition that the
            // measure's record can be had before the mirror is attached to it.
            if (RunMirrorOptionsDialog(MirrorOwner(), mirror, options, staff, measure, false) && spec.Load(measure))
                made = AttachMirror(staff, measure, MirrorLayer(), mirror) && SaveMirrorOptions(mirror, options);
            // Reached when the options were cancelled, the measure did not load, or attaching or
            // saving failed. The segments already stored under the new number are deleted, then
            // the step is cancelled.
            if (!made)
                FRAMEREC::DeleteAll(mirror);
        }
    }
    FinishMirrorEdit(made);
    return made;
}

bool EditMirrorSegments(int16_t staff, int16_t measure, int16_t mirror) {
    MirrorSegments segments = LoadMirrorSegments(mirror);
    if (!StartMirrorEdit(MirrorCaption::Segments))
        return false;
    if (!RunMirrorSegmentsDialog(MirrorOwner(), segments, staff, measure)) {
        FinishMirrorEdit(false);
        return false;
    }
    const bool stored = StoreMirrorSegments(mirror, segments) > 0;
    // Confirming an empty list of segments is how a mirror is removed: nothing is stored and
    // control goes to RemoveMirror. Either way the music has changed, so the step is always kept.
    if (stored && GFHOLD::Exists(staff, measure))
        AttachMirror(staff, measure, MirrorLayer(), mirror);
    else
        RemoveMirror(staff, measure, mirror);
    FinishMirrorEdit(true);
    return true;
}

bool AddFrameOffset(int16_t staff, int16_t measure, int16_t frame) {
    int32_t offset = 0;
    // Both dialogs come before the step opens, so cancelling either leaves nothing to undo. An
    // offset of 0 counts as no offset to add and ends here too.
    if (!RunFrameOffsetDialog(MirrorOwner(), frame, offset) || offset == 0)
        return false;
    const int scope = RunFrameOffsetScopeDialog(MirrorOwner());
    if (scope == 0 || !StartMirrorEdit(MirrorCaption::AddOffset))
        return false;
    bool changed = SetFrameOffset(frame, offset);
    if (scope == FrameOffsetDialog::kWholeMeasure) {
        IMTRACKER at;
        // A negative index means the measure has no report on the page; the loop condition then
        // fails at once and only the given frame is changed.
        const int32_t index = FindIMTReport(staff, measure, &at);
        // The staves of the same measure on the page: the reports around this one that show the measure.
        for (int32_t step : {-1, 1})
            for (int32_t i = index + step; index >= 0 && i >= 0 && i < CountIMTReports(); i += step) {
                // The walk goes outward from the clicked report and stops at the first other
                // measure, so it relies on reports of one measure lying side by side. With
                // measures 4, 5, 5, 5, 6 and index 2, it visits 1, stops at 0, visits 3 and stops
                // at 4.
                const IMTREPORT* r = GetIMTReportAt(i);
                if (!r || r->measure != measure)
                    break;
                int16_t other = 0;
                // Only plain frames take the offset; staves that are empty, mirrored or already
                // offset in this layer are left alone. The setter stands before the "or" so that
                // it runs even when an earlier frame has changed.
                if (ClassifyMirrorMeasure(static_cast<int16_t>(r->staff), measure, MirrorLayer(), &other) ==
                        MirrorClass::Frame &&
                    other != 0)
                    changed = SetFrameOffset(other, offset) || changed;
            }
    }
    FinishMirrorEdit(changed);
    return changed;
}

bool EditFrameOffset(int16_t frame) {
    int32_t offset = 0;
    if (!LoadFrameOffset(frame, &offset) || !RunFrameOffsetDialog(MirrorOwner(), frame, offset))
        return false;
    if (!StartMirrorEdit(MirrorCaption::EditOffset))
        return false;
    // Here 0 is passed on like any other offset, unlike in AddFrameOffset. If the change is
    // refused the step is cancelled, yet the caller still gets true.
    FinishMirrorEdit(ChangeFrameOffset(frame, offset));
    return true;
}

bool EditMirrorMeasure(int16_t staff, int16_t measure, bool shift) {
    int16_t number = 0;
    // The number filled in depends on the class: a mirror's number for a mirror, a frame's for the
    // two frame cases. Shift matters only for a mirror.
    switch (ClassifyMirrorMeasure(staff, measure, MirrorLayer(), &number)) {
    case MirrorClass::Mirror:
        return shift ? EditMirrorOptions(number, staff, measure) : EditMirrorSegments(staff, measure, number);
    case MirrorClass::Empty:
        return CreateMirror(staff, measure);
    case MirrorClass::OffsetFrame:
        return EditFrameOffset(number);
    default:
        return AddFrameOffset(staff, measure, number);
    }
}

bool MirrorSelectionDrop(const SCVREGION& source, const SCVMUSICPOINT& destination) {
    if (!ConfirmFullMeasures(MirrorOwner(), &source))
        return false;
    FrameFilterRec options;
    // No mirror exists yet, so number, staff and measure are all 0, and the one set of options
    // serves every mirror the drop creates.
    if (!RunMirrorOptionsDialog(MirrorOwner(), 0, options, 0, 0, true))
        return false;
    // The copy is widened to measure boundaries, from position 0 to the end of the last measure,
    // since mirrors stand for full measures; the caller's region stays as it was.
    SCVREGION whole = source;
    whole.start.duraPos = 0;
    whole.end.duraPos = kEndOfMeasure;
    // RunMassEdit takes the place of the start and finish helpers used above. The options are
    // passed as a run of 16-bit words, so the record's layout must match what CreateMirrorFrames
    // reads.
    const bool done = RunMassEdit(MirrorCaption::Region, [&] {
        for (int layer = 0; layer < kLayerCount; ++layer)
            if (!GetShowCurrentLayerOnly() || layer == MirrorLayer())
                CreateMirrorFrames(whole, destination, reinterpret_cast<const int16_t*>(&options), layer);
    });
    if (done) {
        Notify<PlaybackServices>().MarkMusicChanged(true);
        UpdateScoreViews(ViewUpdateHint::Full);
    }
    return done;
}

void BuildMirrorHandles(bool draw) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    list->ClearHandles();
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    // A sixth of the device's dots per inch is added to half an icon: at 96 dpi that is 16 pixels
    // more.
    const int32_t offsetIconX = kHandleIconSize / 2 + GetGState().deviceDpiX / 6;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        const IMTREPORT* r = GetIMTReportAt(i);
        if (!r || r->staff == 0 || r->measure <= 0)
            continue;
        int16_t number = 0;
        const int kind = ClassifyMirrorMeasure(static_cast<int16_t>(r->staff), r->measure, MirrorLayer(), &number);
        if (kind != MirrorClass::Mirror && kind != MirrorClass::OffsetFrame)
            continue;
        const RECT frame = ReportRectToWindow(r->frameRect);
        const POINT middle = ReportPointToWindow(0, (r->topLine + r->bottomLine) / 2);
        const int at = list->AddHandle(0, number, kMirrorHandleKind, 0, static_cast<int16_t>(r->staff));
        // A refused handle ends the loop, so the reports after it get no icon.
        if (at < 0)
            break;
        SELECTIONS& h = (*list)[at];
        h.keys[1] = r->measure;
        h.style = HandleStyle::Icon;
        h.values[0] = kind == MirrorClass::Mirror ? kMirrorIcon : kOffsetIcon;
        // A mirror's icon is centred in the frame, an offset's sits near the left edge. Window
        // positions become relative to the drawing origin: a frame from 100 to 300 with origin 20
        // gives a mirror x of 180.
        h.x = (kind == MirrorClass::Mirror ? (frame.left + frame.right) / 2 : frame.left + offsetIconX) - origin.x;
        h.y = middle.y - origin.y;
    }
    if (draw)
        RepaintActiveScoreView();
}

int MirrorTool::MenuCheck(int commandId) const {
    // The stored mode is itself a command id, so it compares directly. The answer is 1 for
    // checked, 0 for unchecked and -1 for commands that are not this tool's.
    if (commandId == kCmdMirrorCopyDraggedMeasures || commandId == kCmdMirrorMirrorDraggedMeasures)
        return GetMirrorMode() == commandId ? 1 : 0;
    return -1;
}

bool MirrorTool::Activate(int mode) {
    const bool answer = EditSelectTool::Activate(mode);
    // The base class activates first, so whatever handles it leaves are cleared before the icons
    // are built.
    ClearCurrentHandles(true);
    BuildMirrorHandles(true);
    return answer;
}

bool MirrorTool::Deactivate(int mode) {
    ClearCurrentHandles(true);
    return EditSelectTool::Deactivate(mode);
}

bool MirrorTool::OnKeyDown(TM_KEYDOWN_DATA* record) {
    if (record && record->key == (kVirtualKeyMark | VK_RETURN) && !IsCurrentRegionEmpty()) {
        const SCVREGION region = GetCurrentRegion(false);
        // Only the first staff and measure of the selection are edited, however far it reaches.
        // The key counts as handled even if the slot gives no staff.
        const int16_t staff =
            SlotToInst(static_cast<uint16_t>(region.start.iuList), region.start.iuSlot, kIUPlainStaff);
        if (staff > 0)
            EditMirrorMeasure(staff, region.start.meas, record->shift);
        BuildMirrorHandles(true);
        return true;
    }
    return EditSelectTool::OnKeyDown(record);
}

bool MirrorTool::OnMenuCommand(TM_MENU_DATA* record) {
    if (record &&
        (record->commandId == kCmdMirrorCopyDraggedMeasures || record->commandId == kCmdMirrorMirrorDraggedMeasures)) {
        SetMirrorMode(record->commandId);
        return true;
    }
    return EditSelectTool::OnMenuCommand(record);
}

bool MirrorTool::OnMouseDown(TM_MOUSECLICK_DATA* record) {
    if (!record)
        return false;
    const POINT point{record->x, record->y};
    IMTRACKER frame;
    const bool onMeasure = FindReportAtPoint(point, &frame, 0) >= 0 && frame.measure > 0;
    // Ctrl with a double-click falls through to the base class, as does a double-click off the
    // measures.
    if (onMeasure && record->doubleClick && !record->ctrl) {
        EditMirrorMeasure(static_cast<int16_t>(frame.staff), frame.measure, record->shift);
    } else if (GetMirrorMode() == kCmdMirrorMirrorDraggedMeasures && !record->doubleClick) {
        MeasureSelectResult result;
        if (SelectMeasuresAtPointCurrent(point, record->shift, record->ctrl, true, result)) {
            // The region is taken before the edit and set again after it, so the dragged measures
            // stay selected whether the drop succeeded, was cancelled or was not valid.
            const SCVREGION source = GetCurrentRegion(false);
            if (IsValidEditRegion(source))
                MirrorSelectionDrop(source, result.drop);
            SetCurrentRegion(source, -1);
        }
    } else {
        EditSelectTool::OnMouseDown(record);
    }
    BuildMirrorHandles(true);
    return true;
}

bool MirrorTool::OnShowSelection() {
    const bool answer = EditSelectTool::OnShowSelection();
    // The list is rebuilt after the base class has run, without asking for a repaint, as this is
    // already part of showing the selection.
    BuildMirrorHandles(false);
    return answer;
}

bool MirrorTool::OnEndViewUpdate() {
    const bool answer = EditSelectTool::OnEndViewUpdate();
    BuildMirrorHandles(false);
    return answer;
}

// The tool is this folder's, installed in its row of the tool table at start-up.
const ToolRegistration<MirrorTool> mirrorToolRegistration(kCmdMirrorTool, kCmdMirrorTool);
