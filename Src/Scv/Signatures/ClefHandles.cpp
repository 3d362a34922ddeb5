/*
 * Handles for mid-measure clefs are built from the clef lists of the drawn staff-measures, and
 * work on the selected handles is written back into those lists. BuildClefHandles keys a handle by
 * list id and entry index and attaches an INSTMEASPOS, from which the move, delete and edit
 * methods find the stored entry again. An edit of a list entry opens a transaction, writes, folds
 * the list, closes through FinishClefEdit, refreshes the views and rebuilds the handles, since
 * indices and positions may have shifted. Handles marked measureClef name the clef at a measure's
 * start instead and go through ChangeHandleMeasureClef.
 */
#include "Scv/Signatures/ClefHandles.h"

#include "Mensor/Edit/Entr/FrameHolder.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ClefDefs.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTracker.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/Durations.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Signatures/ClefChangeDialog.h"
#include "Scv/Signatures/ClefChanges.h"
#include "Scv/Signatures/MidMeasureClefDialog.h"
#include "Scv/Tools/RegionFrames.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// BuildClefHandles reads this when it picks a handle's style, so a new value shows only after the
// next build. ClefTool::Activate therefore sets it first and builds afterwards.
bool clefHandlesDelegated = false;
const GlobalReset clefHandlesDelegatedReset([] { clefHandlesDelegated = false; });

constexpr uint16_t kVerticalOffsetInUse = 0x0004;
// A clef moved into a measure from its start lands this far in (MDUR).
constexpr int32_t kMidMeasureStart = 10;

using ClefHandleMark = std::tuple<int16_t, int16_t, int32_t, int32_t, int32_t>;
// Gathers what can be seen of the clef handles: keys, place and style, but not whether they are
// selected. BuildClefHandles compares the lists from before and after to decide on a repaint. The
// scan stops at the first handle of kind 0, which ends the used part of the list.
std::vector<ClefHandleMark> ClefMarksOf(const SelectionHandleList& list) {
    std::vector<ClefHandleMark> marks;
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i)
        if (list[i].visible && list[i].kind == ClefHandleKind())
            marks.emplace_back(list[i].keyHigh, list[i].keyLow, list[i].x, list[i].y, list[i].style);
    return marks;
}

// Gives 0 when the measure's record does not load; the clamp in MoveSelectedClefHandles then
// leaves 0 as the one possible position.
int32_t StaffMeasureDuration(int16_t measure) {
    MSPEC spec;
    return spec.Load(measure) ? spec.GetTimeSig().GetMeasureDuration() : 0;
}

// False for a list id of 0 or below, a negative index and an entry that does not exist.
// BuildClefHandles relies on the last case to end its walk through a list.
bool LoadClefEntry(int16_t listId, int16_t index, CLEFENUM& entry) {
    return listId > 0 && index >= 0 && LoadOtherInci(OtherTag::ClefList, static_cast<uint16_t>(listId), index, &entry);
}

// The drawn staff-measure of a place: its report copied; false when it is not drawn.
bool ClefFrameOf(const INSTMEASPOS& place, IMTRACKER& frame) {
    // The report index was noted when the handle was built and may since name another
    // staff-measure. It counts only while staff and measure still agree; otherwise the report is
    // looked up by place.
    if (place.reportIndex >= 0 && GetIMTReport(place.reportIndex, &frame) && frame.staff == uint16_t(place.staff) &&
        frame.measure == place.measure)
        return true;
    return FindIMTReport(place.staff, place.measure, &frame) >= 0;
}

// After the selected clefs moved: each list sorted and folded, the views redrawn.
void SettleMovedClefLists(int16_t caption, int32_t dx, int32_t dy, bool moveHandles) {
    SelectionHandleList* list = GetHandleList();
    if (!list || (dx == 0 && dy == 0))
        return;
    // A set, so that a measure with several selected clefs is sorted and folded once. It is filled
    // before the transaction opens: a selection without mid-measure clefs leaves no undo step
    // behind.
    std::set<std::pair<int16_t, int16_t>> places;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        INSTMEASPOS place;
        if (h->kind == ClefHandleKind() && ClefHandlePlace(*h, place) && !place.measureClef)
            places.emplace(place.staff, place.measure);
    }
    if (places.empty())
        return;
    if (StartEditTransaction(caption) == 0)
        return;
    // All entries are stored before any list is sorted, because the handles find their entries by
    // index and sorting may renumber them.
    MoveSelectedClefHandles(dx, dy, true, moveHandles);
    for (const auto& [staff, measure] : places) {
        if (const int16_t id = GetMeasureClefListId(staff, measure))
            NormalizeClefList(id, false);
        // Comes after the sorting and folding, which may have left the list with its first entry
        // alone; that clef then returns to the holder.
        CollapseSingleEntryClefList(staff, measure);
    }
    FinishClefEdit();
    // The old handles may carry outdated indices, so they are dropped and built anew once the
    // views have been updated with the new layout.
    ClearClefHandles(false);
    UpdateScoreViews(ViewUpdateHint::Layout);
    BuildClefHandles(true);
}

} // namespace

int16_t ClefHandleKind() {
    return OtherTag::ClefList;
}

void SetClefHandlesDelegated(bool delegated) {
    clefHandlesDelegated = delegated;
}

bool BuildClefHandles(bool redrawChanged) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    const std::vector<ClefHandleMark> before = ClefMarksOf(*list);
    // The clef handles are hidden first, and those whose entry is still drawn are shown again
    // below. What stays hidden is removed at the end. A handle from AddMeasureClefHandle has list
    // id 0, which the loop below never produces, so it does not outlast a rebuild.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (INSTMEASPOS probe; (*list)[i].kind == ClefHandleKind() && (*list)[i].GetAuxData(probe))
            (*list)[i].visible = false;
    bool any = false;
    for (int32_t r = 0; r < CountIMTReports(); ++r) {
        IMTRACKER frame;
        if (!GetIMTReport(r, &frame) || frame.staff == kBeatStaff || frame.specialStaff != 0)
            continue;
        const auto staff = static_cast<int16_t>(frame.staff);
        GFHOLD holder;
        if (!holder.Load(staff, frame.measure) || !holder.HasClefList() || !ClefListExists(holder.data.clef))
            continue;
        // With HasClefList true, this field of the holder carries the id of the clef list and not
        // a clef.
        const int16_t id = holder.data.clef;
        CLEFENUM entry;
        // Entry 0 is the clef at the start of the measure and gets no handle here. The walk ends
        // at the first index without an entry: a list with entries 0, 1 and 2 gives handles for 1
        // and 2.
        for (int16_t i = 1; LoadClefEntry(id, i, entry); ++i) {
            const int index = list->AddHandle(id, i, ClefHandleKind(), 0, 0);
            if (index < 0)
                break;
            SELECTIONS& h = (*list)[index];
            // The place is worked out in report units and only then turned into window pixels.
            // With the frame's left edge at 1000, the clef's position 300 into it and an offset of
            // -45, x is 1255.
            const int32_t x = frame.left + frame.MDURToFrameX(entry.clefMdur, true, 0) + entry.offset;
            const POINT at = FramePointToWindow(frame, x, frame.topLine + entry.verticalOffset);
            // Handles are kept relative to the draw origin. Code that needs a window point, such
            // as EditMidMeasureClef or the keyboard context menu, has to add the origin again.
            const POINT origin = GetCurrentReportTable().DrawOrigin();
            h.x = at.x - origin.x;
            h.y = at.y - origin.y;
            h.visible = true;
            h.style = clefHandlesDelegated ? HandleStyle::Invisible : HandleStyle::Square;
            h.keys[0] = staff;
            h.keys[1] = frame.measure;
            INSTMEASPOS place;
            place.reportIndex = r;
            place.iuList = static_cast<int16_t>(frame.iuList);
            place.frameKey = frame.slot;
            place.staff = staff;
            place.measure = frame.measure;
            place.position = entry.clefMdur;
            h.SetAuxData(place);
            any = true;
        }
    }
    list->RemoveInvisibleHandles();
    // Repainting only on a visible difference matters because ClefTool::OnEndRedraw calls this
    // method after a paint: the second pass finds equal marks and the cycle ends.
    if (redrawChanged && ClefMarksOf(*list) != before)
        RepaintActiveScoreView();
    return any;
}

void ClearClefHandles(bool redraw) {
    ClearCurrentHandles(redraw);
}

SELECTIONS* ClefHandleAt(POINT point) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    // The list may hold handles of other kinds, so a hit on one of those counts as no clef handle.
    SELECTIONS* hit = list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true);
    return hit && hit->kind == ClefHandleKind() ? hit : nullptr;
}

SELECTIONS* FirstSelectedClefHandle() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (h->kind == ClefHandleKind())
            return h;
    return nullptr;
}

bool ClefHandlePlace(const SELECTIONS& handle, INSTMEASPOS& place) {
    return handle.GetAuxData(place);
}

// Opens no transaction of its own: a caller that passes save must have started one, as
// SettleMovedClefLists does. Without save the stored entries stay as they are and just the handles
// can follow, which is how the dragger shows a live move.
void MoveSelectedClefHandles(int32_t dx, int32_t dy, bool save, bool moveHandles) {
    SelectionHandleList* list = GetHandleList();
    if (!list || (dx == 0 && dy == 0))
        return;
    const auto [mx, my] = DeviceMoveToReportUnits(dx, dy);
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        INSTMEASPOS place;
        if (h->kind != ClefHandleKind() || !ClefHandlePlace(*h, place) || place.measureClef)
            continue;
        const int16_t id = h->keyHigh, index = h->keyLow;
        CLEFENUM entry;
        IMTRACKER frame;
        if (!LoadClefEntry(id, index, entry) || !ClefFrameOf(place, frame))
            continue;
        int32_t move = mx, offset = entry.offset;
        // A move towards the clef's anchor first uses up its offset and leaves the position alone:
        // offset 10 moved by -4 becomes 6. A move past the anchor, or away from it, is merged with
        // the offset into a new position: offset 10 moved by -15 gives -5 from the anchor and
        // offset 0.
        if (offset > 0 && move < 0 && offset + move >= 0) {
            offset += move;
            move = 0;
        } else if (offset < 0 && move > 0 && offset + move <= 0) {
            offset += move;
            move = 0;
        } else {
            move += offset;
            offset = 0;
        }
        entry.offset = static_cast<int16_t>(offset);
        if (offset == 0 && move != 0) {
            const int32_t duration = StaffMeasureDuration(place.measure);
            const int32_t x = frame.MDURToFrameX(entry.clefMdur, true, 0) + move;
            const int32_t position = MeasureXToMDUR(frame.width, x, place.staff, place.measure, 0, duration);
            // The position stays within the measure and within the 16 bits of the field, so a clef
            // dragged over the barline stops at the measure's edge.
            entry.clefMdur = static_cast<int16_t>(std::clamp<int32_t>(position, 0, std::min(duration, 0x7FFF)));
        }
        const bool vertical = (entry.flags & kVerticalOffsetInUse) != 0;
        // Vertical movement counts only for entries whose flag enables a vertical offset. The
        // handle below obeys the same test, so it does not drift away from its clef.
        if (vertical)
            entry.verticalOffset =
                static_cast<int16_t>(std::clamp<int32_t>(entry.verticalOffset + my, INT16_MIN, INT16_MAX));
        if (save) {
            CLEFLIST clefs(id);
            if (clefs.Holds(index)) {
                // A clef moved to the very start becomes the measure's first clef: it overwrites
                // entry 0 and its old slot goes, so that two entries do not stand at position 0.
                if (entry.clefMdur == 0 && index > 0) {
                    clefs[0] = entry;
                    clefs.RemoveAt(index);
                } else {
                    clefs[index] = entry;
                    // When the first entry itself moves off the start, the list still needs an
                    // entry at position 0. One is inserted with the clef that reaches the measure
                    // from before: the one at the end of the previous measure or, in measure 1,
                    // the staff's own first clef.
                    if (index == 0 && entry.clefMdur != 0) {
                        CLEFENUM first = entry;
                        first.clefMdur = 0;
                        first.offset = 0;
                        first.clef = place.measure > 1
                                         ? GetClefAtMeasureEnd(place.staff, static_cast<int16_t>(place.measure - 1))
                                         : StaffSpec(place.staff, MeasPoint{1, 0}).clefs[0];
                        clefs.InsertAt(0, 1, &first);
                    }
                }
                clefs.Save(id);
            }
        }
        if (moveHandles) {
            h->Offset(dx, vertical ? dy : 0);
            place.position = entry.clefMdur;
            h->SetAuxData(place);
        }
    }
}

// Changes the lists without opening a transaction or folding them; DeleteMidMeasureClef does both
// around the call.
void DeleteSelectedMidMeasureClefs() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    std::vector<std::tuple<int16_t, int16_t, int16_t, int16_t>> chosen; // list, index, staff, measure
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        INSTMEASPOS place;
        if (h->kind == ClefHandleKind() && ClefHandlePlace(*h, place) && !place.measureClef)
            chosen.emplace_back(h->keyHigh, h->keyLow, place.staff, place.measure);
    }
    // Higher indices first, so that the lower ones still name their entries.
    std::sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a > b; });
    for (const auto& [id, index, staff, measure] : chosen) {
        CLEFLIST clefs(id);
        if (!clefs.Holds(index))
            continue;
        // Entry 0 cannot be removed without leaving the measure's start without a clef, so it
        // takes over the clef at the measure's end. If it has that clef already, nothing is saved.
        if (index == 0) {
            const int16_t end = GetClefAtMeasureEnd(staff, measure);
            if (clefs[0].clef == end)
                continue;
            clefs[0].clef = end;
        } else {
            clefs.RemoveAt(index);
        }
        clefs.Save(id);
    }
}

bool DeleteMidMeasureClef(const SELECTIONS& handle) {
    // The place is copied out first because callers pass a handle that lives in the list itself,
    // and ClearClefHandles below discards it. After that call the handle must not be read.
    INSTMEASPOS place;
    if (!ClefHandlePlace(handle, place) || place.measureClef)
        return false;
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    // The handle alone is deleted: it becomes the only selected one.
    list->DeselectAllHandles();
    if (SELECTIONS* own = list->MatchHandle(SelectionHandleKey{handle.keyHigh, handle.keyLow, handle.kind, -1}))
        own->selected = true;
    if (StartEditTransaction(LibraryString::DeleteClefCaption) == 0)
        return false;
    DeleteSelectedMidMeasureClefs();
    CollapseSingleEntryClefList(place.staff, place.measure);
    FinishClefEdit(place.measure, place.measure, place.staff);
    ClearClefHandles(false);
    // The redraw begins one measure earlier, from measure 4 for a clef in measure 5, but never
    // before measure 1.
    UpdateViewsFromMeasure(static_cast<int16_t>(std::max(1, place.measure - 1)), place.measure, place.staff);
    BuildClefHandles(true);
    return true;
}

bool NudgeSelectedClefs(int32_t dx, int32_t dy) {
    SettleMovedClefLists(static_cast<int16_t>(LibraryString::NudgeClefCaption), dx, dy, true);
    return true;
}

// Answers true even when nothing moved or no transaction could start, as NudgeSelectedClefs does.
// The handles need not follow here, since they are rebuilt from the stored entries.
bool DragSelectedClefs(int32_t dx, int32_t dy) {
    SettleMovedClefLists(static_cast<int16_t>(LibraryString::MoveClefCaption), dx, dy, false);
    return true;
}

bool ChangeHandleMeasureClef(const SELECTIONS& handle, uint16_t clef) {
    INSTMEASPOS place;
    if (!ClefHandlePlace(handle, place) || !place.measureClef)
        return false;
    GFHOLD holder;
    const bool stored = holder.Load(place.staff, place.measure);
    // The dialog opens with the clef now in effect at this place and with the holder's display
    // settings. A clef given directly keeps those settings too and runs until the next change.
    int16_t chosen = clef == kAskForClef ? GetClefAtPoint(place.staff, place.measure) : static_cast<int16_t>(clef);
    int32_t displayMode = stored ? holder.GetClefDisplayMode() : 0;
    int16_t percent = static_cast<int16_t>(holder.data.clefPercent);
    uint8_t flag = stored && (holder.data.flag & HolderFlag::ClefChange) ? 1 : 0;
    int16_t first = place.measure, last = place.measure;
    int32_t mode = ClefChangeMode::UntilNextChange;
    uint8_t midMeasure = 0;
    if (clef == kAskForClef) {
        ToolHost* host = GetToolHost();
        // The dialog comes before the transaction, so cancelling leaves no undo step.
        if (!RunClefChangeDialog(host ? host->MainWindow() : nullptr, chosen, midMeasure, first, last, mode,
                                 displayMode, percent, flag))
            return false;
    }
    const int32_t start = midMeasure ? kMidMeasureStart : 0;
    if (StartEditTransaction(clef == kAskForClef ? LibraryString::ChangeClefCaption
                                                 : LibraryString::ChangeClefDirectCaption) == 0)
        return false;
    // A list of 0 means that the handle was made without a drawn report, as AddMeasureClefHandle
    // allows; the score's own staff list is used then.
    const int16_t list = place.iuList != 0 ? place.iuList : static_cast<int16_t>(kScoreIUList);
    const ScvRegion region(list, place.staff, first, start, place.staff, last, kEndOfMeasure);
    ApplyClefChange(region.region, mode, chosen, displayMode, percent, flag != 0, kDefaultMidClefOffsetArg, 0);
    FinishClefEdit(first, last, 0);
    UpdateScoreViews(ViewUpdateHint::Full);
    return true;
}

SELECTIONS* AddMeasureClefHandle(int16_t staff, int16_t measure, int32_t report, int16_t listIndex) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    // This handle replaces all others, so the returned pointer is good only until the list is next
    // cleared or rebuilt. ClefTool::SelectClefReport uses it at once.
    list->ClearHandles();
    const int index = list->AddHandle(0, listIndex, ClefHandleKind(), 0, 0);
    if (index < 0)
        return nullptr;
    SELECTIONS& h = (*list)[index];
    h.style = HandleStyle::Invisible;
    h.visible = true;
    h.selected = true;
    h.keys[0] = staff;
    h.keys[1] = measure;
    INSTMEASPOS place;
    IMTRACKER frame;
    if (report >= 0 && GetIMTReport(report, &frame))
        place.iuList = static_cast<int16_t>(frame.iuList);
    place.reportIndex = report;
    place.staff = staff;
    place.measure = measure;
    // This mark sends later commands to ChangeHandleMeasureClef and makes the move, delete and
    // mid-measure edit methods pass the handle over.
    place.measureClef = 1;
    h.SetAuxData(place);
    return &h;
}

bool EditMidMeasureClef(const SELECTIONS& handle, uint16_t clef) {
    INSTMEASPOS place;
    CLEFENUM entry;
    IMTRACKER frame;
    if (!ClefHandlePlace(handle, place) || place.measureClef || !LoadClefEntry(handle.keyHigh, handle.keyLow, entry) ||
        !ClefFrameOf(place, frame))
        return false;
    if (clef != kAskForClef) {
        entry.clef = static_cast<int16_t>(clef);
    } else {
        bool request = false;
        if (!RunMidMeasureClefDialog(entry, request, place.staff, place.measure))
            return false;
        if (request) {
            int16_t first = place.measure, last = place.measure, chosen = entry.clef, percent = entry.percent;
            int32_t mode = ClefChangeMode::UntilNextChange, displayMode = entry.GetClefDisplayMode();
            const ScvRegion current(GetCurrentRegion(false));
            // A selected region sets the range and confines the change to it; without one, the
            // change starts in the clef's own measure and runs until the next clef change.
            if (!current.IsEmpty()) {
                first = current.GetStartMeas();
                last = current.GetEndMeas();
                mode = ClefChangeMode::RegionOnly;
            }
            uint8_t midMeasure = 0, flag = (entry.flags & CLEFENUM::kChangeMarker) ? 1 : 0;
            ToolHost* host = GetToolHost();
            if (!RunClefChangeDialog(host ? host->MainWindow() : nullptr, chosen, midMeasure, first, last, mode,
                                     displayMode, percent, flag))
                return false;
            int32_t start = 0;
            if (midMeasure) {
                // The clef's own place in the measure: the handle's distance from the frame's left edge.
                const POINT origin = GetCurrentReportTable().DrawOrigin();
                const EPOINT at = WindowPointToReportUnits(POINT{handle.x + origin.x, handle.y + origin.y});
                const int32_t position = MeasureXToMDUR(frame.width, at.x - frame.left, place.staff, place.measure, 0,
                                                        StaffMeasureDuration(place.measure));
                // A clef drawn left of the frame's first position would give a negative start, so
                // it counts as the start of the measure.
                start = position > 0 ? position : 0;
            }
            if (StartEditTransaction(LibraryString::ChangeClefDirectCaption) == 0)
                return false;
            const ScvRegion region(static_cast<int16_t>(frame.iuList), place.staff, first, start, place.staff, last,
                                   kEndOfMeasure);
            ApplyClefChange(region.region, mode, chosen, displayMode, percent, flag != 0, kDefaultMidClefOffsetArg, 0);
            FinishClefEdit();
            UpdateScoreViews(ViewUpdateHint::Full);
            ClearClefHandles(true);
            BuildClefHandles(true);
            return true;
        }
    }
    if (StartEditTransaction(LibraryString::ChangeClefDirectCaption) == 0)
        return false;
    // The handle's keys are used here and in the next call, before ClearClefHandles drops the
    // handles; the order of these steps has to stay.
    SaveOtherInci(OtherTag::ClefList, static_cast<uint16_t>(handle.keyHigh), handle.keyLow, &entry);
    // A position changed in the dialog may leave the list out of order: it is sorted and folded as after a drag.
    NormalizeClefList(handle.keyHigh, false);
    CollapseSingleEntryClefList(place.staff, place.measure);
    FinishClefEdit();
    UpdateScoreViews(ViewUpdateHint::Layout);
    ClearClefHandles(true);
    BuildClefHandles(true);
    return true;
}
