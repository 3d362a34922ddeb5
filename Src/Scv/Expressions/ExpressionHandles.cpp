/*
 * Keeps the expression tool's selection handles in step with the expressions in the current report
 * table. BuildExpressionHandles walks the table, matches each shown expression to a handle by
 * measure, staff and index, and fills in its point, offsets, group and report id; the lookup,
 * selection and group functions then work on that list. The assignments themselves are read
 * through LoadHandleExpression when needed. List and table both name assignments by index, so
 * after a deletion both must be renumbered, or later lookups reach the wrong assignment.
 * RecordDragOrigins puts a second copy of a handle's place and offsets into its aux data, which
 * the searches for a selected group leader read.
 */
#include "Scv/Expressions/ExpressionHandles.h"

#include "Mensor/File/Options/LayerVisibility.h"
#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Parts/PartDefinition.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Drvr/Reports/ShapeExpressionHits.h"
#include "Platform/Win32/GlobalResets.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>

namespace {

// While set, handles are built with the invisible style and drawing type 1, but they stay in the
// list and can still be found and selected.
bool exprHandlesDelegated = false;
const GlobalReset exprHandlesDelegatedReset([] { exprHandlesDelegated = false; });

// Assignment flag bits: not shown in parts, not shown in the score.
constexpr uint16_t kExprNotInParts = 0x0800;
constexpr uint16_t kExprNotInScore = 0x1000;

// The report's alignment field holds the layer here; a negative one skips the layer test. Each of
// the two flags counts only in its own view: with 0x1000 set, the expression is left out of the
// score but still shown in a part.
bool ExprReportShown(const Expression_Object& report) {
    if (report.alignment >= 0 && !IsLayerShown(report.alignment, nullptr))
        return false;
    const bool inPart = GetCurrentPartId() != SCORE_PART_ID;
    if (inPart && (report.flags & kExprNotInParts))
        return false;
    return inPart || !(report.flags & kExprNotInScore);
}

// The handle's point: the lower left corner of the drawn expression, relative to the view origin.
POINT ExprHandlePoint(const Expression_Object& report) {
    const RECT r = ReportRectToWindow(report.GetHiResRect());
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    return POINT{r.left - origin.x, r.bottom - origin.y};
}

void FillExprHandle(SELECTIONS& h, const Expression_Object& report, const IMTREPORT& frame) {
    // The comparison must come before the new point is stored: a background kept for the old point
    // no longer fits once the handle has moved.
    const POINT at = ExprHandlePoint(report);
    if (h.x != at.x || h.y != at.y)
        h.DropBackground();
    h.x = at.x;
    h.y = at.y;
    h.visible = true;
    h.style = exprHandlesDelegated ? HandleStyle::Invisible : HandleStyle::Square;
    h.keys[ExprHandleField::HorzOffset] = report.recordValues[0];
    h.keys[ExprHandleField::VertOffset] = report.recordValues[1];
    h.keys[ExprHandleField::Staff] = static_cast<int16_t>(frame.staff);
    h.keys[ExprHandleField::Measure] = frame.measure;
    // Only the low 16 bits of the position fit into the key: 70000 is kept as 4464.
    h.keys[ExprHandleField::MdurLow] = static_cast<int16_t>(report.position & 0xFFFF);
    h.keys[ExprHandleField::Group] = report.staffGroup;
    h.keys[ExprHandleField::System] = frame.system;
    h.values[ExprHandleField::DrawingType] = exprHandlesDelegated ? 1 : 0;
    h.values[ExprHandleField::ReportId] = report.reportId;
    // The aux data is read first and only its layer replaced, so that what RecordDragOrigins
    // stored there survives a rebuild.
    ExprAuxValues aux = ExprHandleAux(h);
    aux.layer = report.alignment;
    SetExprHandleAux(h, aux);
}

// The handle of the assignment from the last build (hidden while the build runs), else a new one; -1 when the list
// cannot grow. The offsets the handle carries play no part in finding it.
int ReuseOrAddExprHandle(SelectionHandleList& list, int16_t measure, int16_t staff, int16_t index) {
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i) {
        SELECTIONS& h = list[i];
        // Only a handle still hidden can be claimed, and claiming it makes it visible at once. A
        // second report with the same measure, staff and index therefore gets a handle of its own
        // instead of overwriting the first.
        if (!h.visible && IsExpressionHandle(h) && h.keyHigh == measure && h.keyLow == staff && h.subKey == index) {
            h.visible = true;
            return i;
        }
    }
    return list.AddHandle(measure, staff, kExpressionHandleKind, index, 0);
}

// The handles of the selected expression handles, in list order.
std::vector<SELECTIONS*> SelectedExprHandles(SelectionHandleList& list) {
    // A snapshot, so that callers can change the selected flags while they walk it. The pointers
    // lead into the list itself, so no handle may be added or removed meanwhile.
    std::vector<SELECTIONS*> out;
    for (SELECTIONS* h = list.NextSelectedHandle(nullptr); h; h = list.NextSelectedHandle(h))
        if (IsExpressionHandle(*h))
            out.push_back(h);
    return out;
}

} // namespace

// Takes effect on the handles at the next build; those already in the list keep their style until
// then.
void SetExpressionToolDelegated(bool delegated) {
    exprHandlesDelegated = delegated;
}

bool IsExpressionToolDelegated() {
    return exprHandlesDelegated;
}

OnScoreShapeStuff::OnScoreShapeStuff(const SELECTIONS& handle)
    : system(handle.keys[ExprHandleField::System]), staff(ExprHandleStaff(handle)), measure(ExprHandleMeasure(handle)),
      index(ExprHandleIndex(handle)), reportId(handle.values[ExprHandleField::ReportId]) {
    expression.Load(measure, index);
}

// Without a handle there is no system, staff or report id to take over; these members keep their
// initial values.
OnScoreShapeStuff::OnScoreShapeStuff(int16_t measureNumber, int16_t indexInMeasure)
    : measure(measureNumber), index(indexInMeasure) {
    expression.Load(measure, index);
}

// Measure, staff and index, in keyHigh, keyLow and subKey, are together the identity of an
// expression handle. ReuseOrAddExprHandle and FindExpressionHandle both match on them, so a change
// to one of these places has to be made in both.
int16_t ExprHandleMeasure(const SELECTIONS& handle) {
    return handle.keyHigh;
}

int16_t ExprHandleStaff(const SELECTIONS& handle) {
    return handle.keyLow;
}

int16_t ExprHandleIndex(const SELECTIONS& handle) {
    return handle.subKey;
}

// The group as of the last build, or 0 or less for an expression that belongs to none. Numbers are
// compared only within a measure.
int16_t ExprHandleGroup(const SELECTIONS& handle) {
    return handle.keys[ExprHandleField::Group];
}

bool IsExpressionHandle(const SELECTIONS& handle) {
    return handle.kind == kExpressionHandleKind;
}

// The values' places in the aux data's words.
namespace ExprAuxWord {
inline constexpr int Layer = 0, Group = 1, GroupAgain = 2, HorzOffset = 3, VertOffset = 4;
} // namespace ExprAuxWord

ExprAuxValues ExprHandleAux(const SELECTIONS& handle) {
    ExprAuxValues values;
    BEAT_AUX_INFO aux;
    // A handle without aux data yields the default values, so callers cannot tell it from one that
    // stores the same values.
    if (!handle.GetAuxData(aux))
        return values;
    values.layer = aux.words[ExprAuxWord::Layer];
    values.staff = aux.staff;
    values.measure = aux.measure;
    values.group = aux.words[ExprAuxWord::Group];
    values.groupAgain = aux.words[ExprAuxWord::GroupAgain];
    values.horzOffset = aux.words[ExprAuxWord::HorzOffset];
    values.vertOffset = aux.words[ExprAuxWord::VertOffset];
    return values;
}

void SetExprHandleAux(SELECTIONS& handle, const ExprAuxValues& values) {
    BEAT_AUX_INFO aux;
    // What the handle already holds is read first, so that parts of the aux data without a
    // counterpart in values are written back unchanged. The result does not matter: without
    // earlier data the fresh aux is used.
    handle.GetAuxData(aux);
    aux.words[ExprAuxWord::Layer] = values.layer;
    aux.staff = values.staff;
    aux.measure = values.measure;
    aux.words[ExprAuxWord::Group] = values.group;
    aux.words[ExprAuxWord::GroupAgain] = values.groupAgain;
    aux.words[ExprAuxWord::HorzOffset] = values.horzOffset;
    aux.words[ExprAuxWord::VertOffset] = values.vertOffset;
    handle.SetAuxData(aux);
}

// Staff and measure are kept twice, in the identity and among the other keys. Setting them here
// together keeps both copies equal when a handle is moved to another assignment.
void SetExprHandleKeys(SELECTIONS& handle, int16_t staff, int16_t measure, int16_t index) {
    handle.keyHigh = measure;
    handle.keyLow = staff;
    handle.subKey = index;
    handle.keys[ExprHandleField::Staff] = staff;
    handle.keys[ExprHandleField::Measure] = measure;
}

bool LoadHandleExpression(const SELECTIONS& handle, ScoreExpressionRecord& record) {
    // The kind is tested first, because the key fields of another kind of handle need not hold a
    // measure and an index.
    return IsExpressionHandle(handle) &&
           LoadMeasureExpression(ExprHandleMeasure(handle), ExprHandleIndex(handle), record);
}

void ClearExpressionHandles(bool turnOff) {
    ClearCurrentHandles(turnOff);
}

void BuildExpressionHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // Handles whose expression is not drawn any more go; the others are found again by their keys.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (IsExpressionHandle((*list)[i]))
            (*list)[i].visible = false;
    const IMTReportTable& table = GetCurrentReportTable();
    for (const IMTREPORT& frame : table.reports) {
        for (const Expression_Object& report : frame.attached.expressions) {
            if (!ExprReportShown(report))
                continue;
            const int index =
                ReuseOrAddExprHandle(*list, frame.measure, static_cast<int16_t>(frame.staff), report.incidentIndex);
            // When the list cannot grow, this expression goes without a handle and the walk
            // continues, as later ones may still find their old handle.
            if (index < 0)
                continue;
            FillExprHandle((*list)[index], report, frame);
        }
    }
    // Handles that no report claimed are still hidden and go here. With handles for indices 0, 1
    // and 2 and reports for 0 and 2 only, the handle of 1 is removed. A reused handle stays
    // selected, since FillExprHandle leaves that flag alone.
    list->RemoveInvisibleHandles();
}

void RedrawScoreViewsNow() {
    UpdateScoreViews(ViewUpdateHint::Full);
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            UpdateWindow(view);
}

void RefreshExpressionHandles(bool draw) {
    BuildExpressionHandles();
    if (draw)
        RepaintActiveScoreView();
}

bool SelectReportedExpression(const HitList_Item& item, SELECTIONS* target, bool rebuild) {
    if (rebuild) {
        ClearExpressionHandles(!exprHandlesDelegated);
        BuildExpressionHandles();
    }
    // The cast gives null for a hit of another kind. Nothing is selected then, but the view is
    // still repainted and the result is true.
    const auto* report = dynamic_cast<const Expression_Object*>(item.report.get());
    IMTRACKER frame;
    if (report && item.reportIndex >= 0 && GetIMTReport(item.reportIndex, &frame)) {
        if (SELECTIONS* h =
                FindExpressionHandle(static_cast<int16_t>(frame.staff), frame.measure, report->incidentIndex)) {
            h->selected = true;
            // The copy is taken after the selection, so target is marked selected too. The test
            // avoids copying a handle onto itself when target already lies in the list.
            if (target && target != h)
                *target = *h;
        }
    }
    RepaintActiveScoreView();
    return true;
}

SELECTIONS* FirstSelectedExpressionHandle() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h))
        if (IsExpressionHandle(*h))
            return h;
    return nullptr;
}

int CountSelectedExpressionHandles() {
    SelectionHandleList* list = GetHandleList();
    return list ? list->CountHandles(kExpressionHandleKind, true) : 0;
}

SELECTIONS* FindShapeExpressionHandleAt(POINT point) {
    const Expression_Object* report =
        FindShapeExpressionAtPoint(WindowPointToReportUnits(point), kShapeExpressionHitTolerance);
    // Hits are looked up among the reports, while handles exist only for expressions that passed
    // ExprReportShown; a hit can therefore still give null.
    return report ? FindExpressionHandle(report->staff, report->measure, report->incidentIndex) : nullptr;
}

bool SelectShapeExpressionHandlesInRect(const RECT& rect) {
    bool any = false;
    // Adds to the selection without clearing what was selected before. A shape inside the
    // rectangle that has no handle does not count towards the result.
    for (const Expression_Object* report : FindShapeExpressionsInRect(WindowRectToReportUnits(rect)))
        if (SELECTIONS* h = FindExpressionHandle(report->staff, report->measure, report->incidentIndex)) {
            h->selected = true;
            any = true;
        }
    return any;
}

// The pointer leads into the current list, so look the handle up again after a rebuild or a
// removal.
SELECTIONS* FindExpressionHandle(int16_t staff, int16_t measure, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    SelectionHandleKey key;
    key.keyHigh = measure;
    key.keyLow = staff;
    key.kind = kExpressionHandleKind;
    key.subKey = index;
    return list->MatchHandle(key);
}

bool IsGroupLeader(const SELECTIONS& handle) {
    if (ExprHandleGroup(handle) <= 0)
        return false;
    ScoreExpressionRecord record;
    if (!LoadHandleExpression(handle, record))
        return false;
    // The leader is the member on the top staff of the assignment's staff list, and in a part the
    // top one as found for that part. With a list of staves 2, 5 and 9 staff 2 leads in the score;
    // in a part with only 5 and 9 it is staff 5.
    const ShowStaffList staves(SL_TYPE_CATEGORY, record.staffList, false);
    const bool inPart = GetCurrentPartId() != SCORE_PART_ID;
    const int16_t top = inPart ? staves.GetTopStaffInPart(kScoreIUList) : staves.GetTopStaff(kScoreIUList);
    return top == ExprHandleStaff(handle);
}

void SelectGroupMembers(bool leadersOnly, std::vector<uint32_t>* ids) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    // Handles selected on the way are not in the snapshot and are not walked again, which loses
    // nothing, since one member already brings in its whole group. With leadersOnly, a selected
    // member that is not the leader brings in no others.
    for (SELECTIONS* selected : SelectedExprHandles(*list)) {
        const int16_t group = ExprHandleGroup(*selected);
        if (group <= 0 || (leadersOnly && !IsGroupLeader(*selected)))
            continue;
        for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
            SELECTIONS& h = (*list)[i];
            if (&h == selected || !h.visible || h.selected || !IsExpressionHandle(h) ||
                ExprHandleMeasure(h) != ExprHandleMeasure(*selected) || ExprHandleGroup(h) != group)
                continue;
            // Only handles newly selected here get into ids, so a caller can tell them from those
            // that were selected before.
            h.selected = true;
            if (ids)
                ids->push_back(static_cast<uint32_t>(h.values[ExprHandleField::ReportId]));
        }
    }
}

void KeepGroupLeadersSelected() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (SELECTIONS* leader : SelectedExprHandles(*list)) {
        // The snapshot may hold handles that an earlier round has deselected, hence the fresh test
        // of the flag. A group whose leader is not selected keeps its selected members.
        if (!leader->selected || !IsGroupLeader(*leader))
            continue;
        for (SELECTIONS* other : SelectedExprHandles(*list))
            if (other != leader && ExprHandleMeasure(*other) == ExprHandleMeasure(*leader) &&
                ExprHandleGroup(*other) == ExprHandleGroup(*leader))
                other->selected = false;
    }
}

// Null has two meanings here: the handle leads its group itself, or no leader was found for it. A
// handle without a group also ends in null, as IsGroupLeader refuses group numbers of 0 or less.
SELECTIONS* FindGroupLeader(const SELECTIONS& handle, bool selectedOnly) {
    if (IsGroupLeader(handle))
        return nullptr;
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return nullptr;
    for (SELECTIONS* h = list->NextHandle(nullptr, selectedOnly, true); h;
         h = list->NextHandle(h, selectedOnly, true)) {
        if (!IsExpressionHandle(*h))
            continue;
        int16_t measure = ExprHandleMeasure(*h), group = ExprHandleGroup(*h);
        // For selected handles the measure and group stored by RecordDragOrigins are compared, not
        // the current keys, so that call must come first.
        if (selectedOnly) {
            const ExprAuxValues aux = ExprHandleAux(*h);
            measure = aux.measure;
            group = aux.group;
        }
        if (measure == ExprHandleMeasure(handle) && group == ExprHandleGroup(handle) && IsGroupLeader(*h))
            return h;
    }
    return nullptr;
}

bool IsGroupLeaderSelected(const SELECTIONS& handle) {
    SelectionHandleList* list = GetHandleList();
    if (!list || ExprHandleGroup(handle) <= 0)
        return false;
    const ExprAuxValues mine = ExprHandleAux(handle);
    for (SELECTIONS* h : SelectedExprHandles(*list)) {
        const ExprAuxValues aux = ExprHandleAux(*h);
        // The handle is told from the others by its address, so pass the entry of the list and not
        // a copy; a copy of a selected leader would find that leader itself. Measure and group
        // come from the aux data on both sides.
        if (h != &handle && aux.measure == mine.measure && aux.group == mine.group && IsGroupLeader(*h))
            return true;
    }
    return false;
}

void RefreshHandleOffsets() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        ScoreExpressionRecord record;
        // Loading also sorts out handles of other kinds. The point on screen is not touched; it
        // changes at the next build.
        if (!h.visible || !LoadHandleExpression(h, record))
            continue;
        h.keys[ExprHandleField::VertOffset] = record.vertOff;
        h.keys[ExprHandleField::MdurLow] = static_cast<int16_t>(record.horzMdurOffLo);
        h.keys[ExprHandleField::HorzOffset] = record.horzMvpuOff;
    }
}

void RecordDragOrigins() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!h.visible || !IsExpressionHandle(h))
            continue;
        h.values[ExprHandleField::OriginX] = h.x;
        h.values[ExprHandleField::OriginY] = h.y;
        // The values are read before they are changed so that the layer, which is not set here, is
        // kept. The group goes into both of its words.
        ExprAuxValues aux = ExprHandleAux(h);
        aux.staff = ExprHandleStaff(h);
        aux.measure = ExprHandleMeasure(h);
        aux.group = aux.groupAgain = ExprHandleGroup(h);
        aux.horzOffset = h.keys[ExprHandleField::HorzOffset];
        aux.vertOffset = h.keys[ExprHandleField::VertOffset];
        SetExprHandleAux(h, aux);
    }
}

void RenumberHandlesAfterDelete(int16_t measure, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        // After index 1 is deleted, the handles of 2 and 3 become 1 and 2. The handles of the
        // deleted index itself must be gone by then, as they would now pass for those of its
        // successor.
        if (h.visible && IsExpressionHandle(h) && ExprHandleMeasure(h) == measure && ExprHandleIndex(h) > index)
            --h.subKey;
    }
}

void RemoveExpressionReports(int16_t measure, int16_t index) {
    for (IMTREPORT& frame : GetCurrentReportTable().reports) {
        if (frame.measure != measure)
            continue;
        auto& reports = frame.attached.expressions;
        // Erasing comes before renumbering: with index 1 deleted, lowering 2 to 1 first would get
        // that report erased too. In this order 0, 1, 2, 3 becomes 0, 1, 2, on each staff of the
        // measure.
        reports.erase(std::remove_if(reports.begin(), reports.end(),
                                     [index](const Expression_Object& r) { return r.incidentIndex == index; }),
                      reports.end());
        for (Expression_Object& r : reports)
            if (r.incidentIndex > index)
                --r.incidentIndex;
    }
}
