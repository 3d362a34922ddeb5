/*
 * Holds the state of the smart shape being edited and carries it from opening or creating a shape,
 * through the movement of its ends, to the save. OpenShape and the BeginOn functions fill the
 * current state; the move functions change the terms of a state in place, either onto another
 * entry or to a measure position with offsets. SaveCurrent then writes the shape together with the
 * records that must agree with it: a mark on each measure it spans, a centre record for the
 * measures strictly between its ends, and marks on its end entries. Window points are converted to
 * the units of the staff-measure reports before they are compared or stored.
 */
#include "Scv/SmartShapes/SmartShapeEditContext.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeSegment.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Mensor/Util/Rounding.h"
#include "Scv/SmartShapes/SmartShapeDragAdjustments.h"
#include "Scv/SmartShapes/SmartShapeEditDisplay.h"
#include "Scv/SmartShapes/SmartShapeTool.h"
#include "Scv/SmartShapes/SmartShapeToolHandles.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kTermStart = 0, kTermEnd = 1;

// Squared distance, 0 for a point inside or on the edge. A point 3 right of and 4 above the
// rectangle gives 9 + 16 = 25. The callers compare distances, so no root is needed.
int64_t DistanceToRect(const RECT& r, POINT p) {
    const int64_t dx = p.x < r.left ? r.left - p.x : p.x > r.right ? p.x - r.right : 0;
    const int64_t dy = p.y < r.top ? r.top - p.y : p.y > r.bottom ? p.y - r.bottom : 0;
    return dx * dx + dy * dy;
}

// The entry report drawn nearest to a window point in the staff-measure report under it.
const ENTREPORT* NearestEntryAt(const IMTREPORT& report, POINT point) {
    // Entries without bounds or with number 0 cannot be an anchor. On equal distances the earlier
    // entry stays. The result points into the report's own list, so it must not outlive the
    // report.
    const ENTREPORT* nearest = nullptr;
    int64_t best = INT64_MAX;
    for (const ENTREPORT& entry : report.entries) {
        if (!entry.HasBounds() || entry.entryNumber == 0)
            continue;
        const int64_t d = DistanceToRect(ReportRectToWindow(entry.GetHiResRect()), point);
        if (d < best) {
            best = d;
            nearest = &entry;
        }
    }
    return nearest;
}

// The note of the entry nearest in height to the window point; 0 when the entry has no note.
int16_t NoteIdAt(const ENTREPORT& entry, POINT point) {
    const int32_t y = WindowPointToReportUnits(point).y;
    int16_t id = 0;
    int64_t best = INT64_MAX;
    // The loop stops at the array's size even if noteCount is larger. Of two notes equally near,
    // the first one wins.
    for (int i = 0; i < entry.noteCount && i < kMaxEntryNotes; ++i) {
        const int64_t d = std::abs(static_cast<int64_t>(entry.notes[i].y) - y);
        if (d < best) {
            best = d;
            id = entry.notes[i].noteId;
        }
    }
    return id;
}

// The window point in page units at full size, the units in which the staff-measure reports keep their lines and
// left edge (the report units of a point carry the drawing's zoom).
EPOINT WindowPointAtFullSize(POINT point) {
    const EPOINT at = WindowPointToReportUnits(point);
    const double zoom = GetCurrentReportTable().drawZoom;
    // A zoom of 0 or less cannot be divided by, so the point is returned unscaled. At a zoom of
    // 50, a report position of 300 becomes 600.
    if (zoom <= 0)
        return at;
    return {RoundToInt(at.x * 100 / zoom), RoundToInt(at.y * 100 / zoom)};
}

// The window point's height in the units of the staff-measure's lines: the report draws them, and the offsets from
// them, at its vertical scale, the drawing's zoom and the system's reduction (a first system reduced to fit under a
// heading) together.
int32_t StaffUnitsY(const IMTREPORT& report, POINT point) {
    // Without a usable vertical scale the plain zoom has to do. With vScale 75, a report height of
    // 300 becomes 400 in the units of the staff lines.
    if (report.vScale <= 0)
        return WindowPointAtFullSize(point).y;
    return RoundToInt(WindowPointToReportUnits(point).y * 100.0 / report.vScale);
}

// Sets the anchor alone; offsets and flags stay and still refer to the old anchor unless the
// caller changes them.
void SetTermAnchor(SmartShapeTerm& term, int16_t staff, int16_t measure, int32_t entry) {
    term.staff = staff;
    term.measure = measure;
    term.entryOrPos = entry;
}

void DeleteCenterRecord(int16_t shapeId, int16_t centerNum) {
    DeleteDetailIncis(DetailTag::SmartShapeCenter, static_cast<uint16_t>(shapeId), static_cast<uint16_t>(centerNum), 0,
                      kInciToEnd);
}

} // namespace

// The blank state still holds an initialised shape of a real type. Callers reset first and fill in
// afterwards, since every member set earlier is lost here.
void SmartShapeEditState::Reset() {
    systemDraws.clear();
    centerList.clear();
    pieceKind = grabbedHandle = activeHandle = 0;
    drawnSystem = DrawnSystemInfo{};
    shapeId = 0;
    shape.Reset();
    shape.InitForType(SmartShapeType::SlurAuto, 0);
    centerNum = 0;
    centers[0] = centers[1] = CenterShape{};
    isNew = drawFlag = false;
}

// The reference points into the vector, so a later call that adds a system can invalidate it. Use
// it at once, as ReplaceSystemDraw does.
SYSDRAW& SmartShapeEditState::FindOrAddSystemDraw(int16_t system) {
    for (SYSDRAW& draw : systemDraws)
        if (draw.system == system)
            return draw;
    systemDraws.push_back(SYSDRAW{system, false, false});
    return systemDraws.back();
}

void SmartShapeEditState::ReplaceSystemDraw(const SYSDRAW& draw) {
    FindOrAddSystemDraw(draw.system) = draw;
}

// Everything is loaded into locals and checked before the current state is touched. A failure
// therefore leaves the edit that was open as it was, and the returned value is that edit's active
// flag rather than a report on this shape.
bool SmartShapeEditContext::OpenShape(int16_t shapeId, int16_t centerNum, int16_t system, int32_t activeHandle) {
    DrawnSystemInfo drawn;
    SmartShape shape;
    if (!GetDrawnSystemInfo(system, drawn) || !shape.Load(shapeId))
        return active;
    const int32_t kind = GetSegmentKind(shape, drawn.system);
    if (kind == SSSegmentKind::None)
        return active;
    current.Reset();
    current.activeHandle = activeHandle;
    current.pieceKind = kind;
    current.drawnSystem = drawn;
    current.shape = shape;
    current.shapeId = shapeId;
    current.centerNum = centerNum;
    if (kind == SSSegmentKind::Middle)
        current.centers[0].Load(shapeId, centerNum);
    // Both lists are derived from the shape and its id, so they can be built only after those are
    // set.
    RecomputeSystemDraws(current);
    RebuildCenterList(current);
    active = true;
    SetRememberedShape(shapeId, centerNum, system);
    return active;
}

bool SmartShapeEditContext::BeginCreateAt(POINT point, bool alt, int32_t metatool) {
    (void)metatool;
    IMTRACKER tracker;
    const int32_t index = FindIMTReportAtPoint(point, nullptr, &tracker);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return false;
    // Compares the point with the middle of the staff. With topLine 0 and bottomLine -96 the
    // middle is -48, so a point at -20 counts as above. The alt key turns the answer round.
    bool above = StaffUnitsY(*report, point) > (report->topLine + report->bottomLine) / 2;
    if (alt)
        above = !above;
    const SmartShapeTypeKey key = ChooseShapeType(0, above);
    if (!key.valid || key.type < 0)
        return false;
    int16_t style = 0;
    // A type that takes a line style cannot be created while its default style is 0. A type for
    // which the query returns false goes on with style 0.
    if (GetDefaultLineStyle(key.type, style) && style == 0)
        return false;
    SmartShape shape(static_cast<int16_t>(key.type), style);
    shape.id = SmartShape::GetFreeId();
    if (shape.id <= 0)
        return false;
    if (IsSmartShapeSlurOrHatType(key.type)) {
        if (key.type == SmartShapeType::BendHat || key.type == SmartShapeType::BendCurve)
            shape.SetBendDirection(GetDefaultSlurDirection());
        else
            shape.SetSlurDirection(GetDefaultSlurDirection());
    }
    // Types attached to entries and to notes start the same way; BeginOnEntry decides by the
    // type's capabilities whether a note is recorded. A type with any other attachment starts
    // nothing here.
    const int attach = GetAttachKind(key);
    if (attach == SmartShapeAttach::Entry || attach == SmartShapeAttach::Note)
        BeginOnEntry(shape, point, key);
    else if (attach == SmartShapeAttach::Measure)
        BeginOnMeasure(shape, point, index);
    if (active) {
        current.shape.startTerm.segCtlAdj = SmartShapeCtlAdj{};
        current.shape.endTerm.segCtlAdj = SmartShapeCtlAdj{};
        current.shape.singleCtlAdj = SmartShapeCtlAdj{};
    }
    return active;
}

// Both ends start on the same entry, so the shape has no extent until one end is dragged away.
// Note ids stay 0 for types that do not attach to notes.
bool SmartShapeEditContext::BeginOnEntry(SmartShape& shape, POINT point, const SmartShapeTypeKey& key) {
    shape.flags |= SmartShapeFlag::EntryBased;
    const int32_t index = LastHitIndex(point, false, false);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    const ENTREPORT* entry = report ? NearestEntryAt(*report, point) : nullptr;
    if (!entry)
        return false;
    const int16_t noteId = GetShapeCapabilities(key).note ? NoteIdAt(*entry, point) : int16_t{0};
    const auto staff = static_cast<int16_t>(report->staff);
    SetTermAnchor(shape.startTerm, staff, report->measure, entry->entryNumber);
    shape.startNoteId = noteId;
    SetTermAnchor(shape.endTerm, staff, report->measure, entry->entryNumber);
    shape.endNoteId = noteId;
    return BeginNewShape(shape, report->system);
}

// Both terms get the same position and offsets from the one point. The offset flag is set so that
// the offsets count as manual ones.
bool SmartShapeEditContext::BeginOnMeasure(SmartShape& shape, POINT point, int32_t reportIndex) {
    const IMTREPORT* report = GetIMTReportAt(reportIndex);
    if (!report)
        return false;
    const EPOINT page = WindowPointAtFullSize(point);
    int32_t remainder = 0;
    const int32_t position = MeasurePositionAtX(reportIndex, page.x, remainder);
    for (SmartShapeTerm* term : {&shape.startTerm, &shape.endTerm}) {
        SetTermAnchor(*term, static_cast<int16_t>(report->staff), report->measure, position);
        // The remainder is what the measure position cannot express, as for a point left of the
        // music; kept as an offset, it leaves the end under the pointer.
        term->xOffset = static_cast<int16_t>(remainder);
        term->yOffset = static_cast<int16_t>(StaffUnitsY(*report, point) - report->topLine);
        term->termFlags = SmartShapeAdjFlag::Active;
    }
    return BeginNewShape(shape, report->system);
}

bool SmartShapeEditContext::BeginNewShape(const SmartShape& shape, int16_t system) {
    current.Reset();
    current.pieceKind = SSSegmentKind::Whole;
    GetDrawnSystemInfo(system, current.drawnSystem);
    current.shape = shape;
    current.shapeId = shape.id;
    // Sends the first save through SaveNew, which creates the marks and centres instead of
    // comparing with a stored shape.
    current.isNew = true;
    active = true;
    return true;
}

// Chooses the centre values to draw a piece with during an edit. A last piece takes the end's
// template and a first or whole piece the start's. A centre number comes out for a middle piece
// alone, and is 0 when no listed mark matches its first measure.
CenterShape CenterForEditedPiece(const SmartShapeEditState& s, int kind, const DrawnSystemInfo& info,
                                 int16_t& centerNum) {
    centerNum = 0;
    if (kind == SSSegmentKind::Last)
        return s.centers[1];
    if (kind != SSSegmentKind::Middle)
        return s.centers[0];
    for (const CENTERINFO& c : s.centerList)
        if (c.measure == info.firstMeasure)
            centerNum = c.centerNum;
    // On the edited system the unsaved centre has to win over the stored one, or the drawing would
    // not follow the drag.
    if (info.system == s.drawnSystem.system)
        return s.centers[0];
    CenterShape stored;
    SmartShapeMeasMark mark;
    if (SmartShapeMeasMark::Find(s.shapeId, info.firstMeasure, mark) >= 0 && mark.centerNum != 0 &&
        stored.Load(s.shapeId, mark.centerNum))
        return stored;
    // A middle piece with no stored centre yet is drawn with the start's template.
    return s.centers[0];
}

// Turns a page x into a position inside the measure, limited to the section the report covers. If
// the section starts at frame x 40 and the point lies at 30, the result is the section's start
// with remainder -10. Beyond the end the remainder is positive; between the limits it is 0.
int32_t MeasurePositionAtX(int32_t reportIndex, int32_t pageX, int32_t& remainder) {
    remainder = 0;
    const IMTREPORT* report = GetIMTReportAt(reportIndex);
    if (!report)
        return 0;
    const auto staff = static_cast<int16_t>(report->staff);
    const int32_t first = report->GetSectionStartMDUR(), last = report->GetSectionEndMDUR();
    const int32_t x = pageX - report->left;
    const int32_t firstX = report->MDURToDrawnFrameX(first), lastX = report->MDURToDrawnFrameX(last);
    if (x <= firstX) {
        remainder = x - firstX;
        return first;
    }
    if (x >= lastX) {
        remainder = x - lastX;
        return last;
    }
    return MeasureXToMDUR(report->width, x, staff, report->measure, 0, 0);
}

// Replaces the two key fields and leaves the other flags alone. Both arguments are masked, so
// stray bits in them cannot reach the flags.
void SetConnectionKey(uint16_t& flags, uint16_t directionTag, uint16_t connectionType) {
    flags = static_cast<uint16_t>((flags & ~(SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType)) |
                                  (directionTag & SmartShapeAdjFlag::DirectionTag) |
                                  (connectionType & SmartShapeAdjFlag::ConnectionType));
}

// Walks the drawn systems until number 0 ends the list. Entries are added or overwritten but not
// removed, so a system the shape has left keeps its entry and can still be redrawn.
void SmartShapeEditContext::RecomputeSystemDraws(SmartShapeEditState& state) const {
    for (int n = 0; const int16_t system = GetDrawnSystemNumber(n); ++n) {
        DrawnSystemInfo drawn;
        if (GetDrawnSystemInfo(system, drawn) && GetSegmentKind(state.shape, drawn.system) != SSSegmentKind::None)
            state.ReplaceSystemDraw(SYSDRAW{system, true, false});
    }
}

void SmartShapeEditContext::RebuildCenterList(SmartShapeEditState& state) const {
    state.centerList.clear();
    // The test m > 0 gives an empty list for a shape without a start measure, and it also ends the
    // loop should the 16-bit counter wrap past 32767. Marks with centre number 0 are listed too.
    for (int16_t m = state.shape.startTerm.measure; m > 0 && m <= state.shape.endTerm.measure; ++m) {
        SmartShapeMeasMark mark;
        if (SmartShapeMeasMark::Find(state.shapeId, m, mark) >= 0)
            state.centerList.push_back(CENTERINFO{m, mark.centerNum});
    }
}

void SmartShapeEditContext::FindOwnSystem(SmartShapeEditState& state) const {
    for (int n = 0; const int16_t system = GetDrawnSystemNumber(n); ++n) {
        DrawnSystemInfo drawn;
        GetDrawnSystemInfo(system, drawn);
        const int32_t kind = GetSegmentKind(state.shape, drawn.system);
        // A whole piece holds both ends, so it fits whichever handle is active. For a shape over
        // several systems, the piece must hold the dragged end. When nothing matches, the state
        // keeps its system and kind.
        if (kind == SSSegmentKind::Whole ||
            (kind == SSSegmentKind::First && state.activeHandle == SmartShapeHandleNumber::StartEnd) ||
            (kind == SSSegmentKind::Last && state.activeHandle == SmartShapeHandleNumber::EndEnd)) {
            state.drawnSystem = drawn;
            state.pieceKind = kind;
            return;
        }
    }
}

// Returns true only when the anchor changed, so a pointer that stays over the same entry and note
// causes no new work. system comes out as the edited system until the end really moves.
bool SmartShapeEditContext::MoveEntryEnd(SmartShapeEditState& state, POINT point, int16_t& system) const {
    const bool start = state.activeHandle == SmartShapeHandleNumber::StartEnd;
    SmartShape& shape = state.shape;
    SmartShapeTerm& term = start ? shape.startTerm : shape.endTerm;
    int16_t& noteId = start ? shape.startNoteId : shape.endNoteId;
    system = state.drawnSystem.system;
    if (!FindEntryReport(term.staff, term.measure, term.entryOrPos, nullptr))
        return false;
    const int32_t index = LastHitIndex(point, false, false);
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    const ENTREPORT* entry = report ? NearestEntryAt(*report, point) : nullptr;
    if (!entry)
        return false;
    const int16_t note = GetShapeCapabilities(GetSmartShapeTypeKey(shape)).note ? NoteIdAt(*entry, point) : int16_t{0};
    // Another note of the same entry counts as a move, though the entry number is unchanged.
    if (entry->entryNumber == term.entryOrPos && note == noteId)
        return false;
    SetTermAnchor(term, static_cast<int16_t>(report->staff), report->measure, entry->entryNumber);
    noteId = note;
    // The old offsets were measured from the old entry and would misplace the end at the new one.
    term.xOffset = term.yOffset = 0;
    term.termFlags = 0;
    system = report->system;
    return true;
}

// Anchors a term at the measure under the point and returns that system's number, or 0 with the
// term unchanged when no staff-measure is found. The staff is not rewritten: the lookup is given
// the term's own staff, so an end moved sideways does not change staves.
int16_t SmartShapeEditContext::MoveMeasureEnd(SmartShapeTerm& term, POINT previous, POINT point) const {
    IMTRACKER tracker;
    const int32_t index = FindIMTReportAtPoint(point, nullptr, &tracker, {.staff = static_cast<int16_t>(term.staff)});
    const IMTREPORT* report = index >= 0 ? GetIMTReportAt(index) : nullptr;
    if (!report)
        return 0;
    const EPOINT page = WindowPointAtFullSize(point);
    int32_t remainder = 0;
    term.measure = report->measure;
    term.entryOrPos = MeasurePositionAtX(index, page.x, remainder);
    term.xOffset = static_cast<int16_t>(remainder);
    // The connection key described the former placement, so it is removed while the offsets are
    // marked as set.
    term.termFlags = static_cast<uint16_t>((term.termFlags | SmartShapeAdjFlag::Active) &
                                           ~(SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType));
    auto y = static_cast<int16_t>(StaffUnitsY(*report, point) - report->topLine);
    // Every vertical movement changes the stored offset.
    if (previous.y != point.y && y == term.yOffset)
        y = static_cast<int16_t>(y + (point.y < previous.y ? 1 : -1));
    term.yOffset = y;
    // Offsets of zero are the same as none, so the term goes back to the unset state.
    if (term.xOffset == 0 && term.yOffset == 0)
        term.termFlags &= static_cast<uint16_t>(~SmartShapeAdjFlag::Active);
    return report->system;
}

// Tells the order of the ends by sign: negative for start before end, positive for crossed, 0 for
// equal or undecided. The size mixes measures, positions and pixels and means nothing across
// cases.
int32_t SmartShapeEditContext::CompareEnds(const SmartShapeEditState& state, POINT point) const {
    const SmartShape& shape = state.shape;
    if (shape.startTerm.measure != shape.endTerm.measure)
        return shape.startTerm.measure - shape.endTerm.measure;
    if (!shape.IsEntryBased())
        return shape.startTerm.entryOrPos < shape.endTerm.entryOrPos   ? -1
               : shape.startTerm.entryOrPos > shape.endTerm.entryOrPos ? 1
                                                                       : 0;
    const ENTREPORT* a =
        FindEntryReport(shape.startTerm.staff, shape.startTerm.measure, shape.startTerm.entryOrPos, nullptr);
    if (shape.startTerm.entryOrPos == shape.endTerm.entryOrPos) {
        if (!a)
            return 0;
        const RECT r = ReportRectToWindow(a->GetHiResRect());
        const int32_t centre = (r.left + r.right) / 2;
        // With both ends on one entry, the pointer's side of its centre decides. With the centre
        // at 100 and the pointer at 110, dragging the end gives -10, in order, and dragging the
        // start gives 10, crossed.
        return state.activeHandle == SmartShapeHandleNumber::EndEnd ? centre - point.x : point.x - centre;
    }
    const ENTREPORT* b = FindEntryReport(shape.endTerm.staff, shape.endTerm.measure, shape.endTerm.entryOrPos, nullptr);
    // Entries that are not both drawn cannot be placed against each other, so the order counts as
    // undecided.
    if (!a || !b)
        return 0;
    return ReportRectToWindow(a->GetHiResRect()).left - ReportRectToWindow(b->GetHiResRect()).left;
}

// Builds the centre records that new middle measures will be saved with: index 0 from the start
// term, index 1 from the end term.
void SmartShapeEditContext::PrepareCentreTemplates(SmartShapeEditState& state) const {
    // For a middle piece centers[0] is the record being edited, and rebuilding it would lose the
    // edit.
    if (state.pieceKind == SSSegmentKind::Middle)
        return;
    const SmartShape& shape = state.shape;
    for (int end : {kTermStart, kTermEnd}) {
        CenterShape& center = state.centers[end];
        center = CenterShape{};
        const SmartShapeTerm& term = end == kTermStart ? shape.startTerm : shape.endTerm;
        const bool endHeightZero = (shape.flags & SmartShapeFlag::EndHeightMode) == 0;
        if (shape.IsEntryBased()) {
            const bool lineKind = shape.HasType() && (shape.shapeType == SmartShapeType::Glissando ||
                                                      shape.shapeType == SmartShapeType::TabSlide);
            // Both sides take the term's vertical offset, so a new middle piece runs level at the
            // height of that end.
            if (lineKind && endHeightZero)
                center.leftAdj = center.rightAdj = SmartShapeBreakAdj{0, term.yOffset, SmartShapeAdjFlag::Active};
        } else if (!shape.HasType() || (!shape.IsSlur() && endHeightZero)) {
            center.leftAdj = center.rightAdj = SmartShapeBreakAdj{0, term.yOffset, SmartShapeAdjFlag::Active};
        }
    }
}

namespace {

// The prepared drawing context of the state's piece on its system, with the anchors its ends are resolved at; null
// when the piece is not drawn.
std::unique_ptr<SSDRAWCONTEXT> PreparedPieceContext(const SmartShapeEditState& state) {
    PreparedSmartShapeSegment prepared;
    std::unique_ptr<SSDRAWCONTEXT> context;
    const CenterShape* center = state.pieceKind == SSSegmentKind::Middle ? &state.centers[0] : nullptr;
    if (!PrepareSmartShapeSegment(state.shape, center, state.pieceKind, state.drawnSystem, prepared, context))
        return nullptr;
    return context;
}

} // namespace

// Stores the offsets that draw an entry end at the page point. If its entry or its piece is not
// drawn, there is no anchor to measure from and the term stays unchanged.
void SmartShapeEditContext::SetEntryEndOffset(SmartShapeEditState& state, EPOINT page, bool start) const {
    SmartShapeTerm& term = start ? state.shape.startTerm : state.shape.endTerm;
    if (!FindEntryReport(term.staff, term.measure, term.entryOrPos, nullptr))
        return;
    if (const std::unique_ptr<SSDRAWCONTEXT> context = PreparedPieceContext(state))
        SetTermEndOffsetAt(term, start ? 0 : 1, *context, page);
}

void SmartShapeEditContext::SetLyricEndOffset(SmartShapeEditState& state, EPOINT page, bool start,
                                              int32_t baseX) const {
    SmartShapeTerm& term = start ? state.shape.startTerm : state.shape.endTerm;
    const int index = start ? 0 : 1;
    const std::unique_ptr<SSDRAWCONTEXT> context = PreparedPieceContext(state);
    if (!context || !context->rawAnchorValid[index])
        return;
    // The offset counts from the anchor the end was resolved at. With baseX 3, the pointer at 520
    // and the anchor at 500, it is 23. The vertical offset is held at 0, so this end moves
    // sideways only.
    term.xOffset = static_cast<int16_t>(baseX + page.x - context->rawAnchor[index].x);
    term.yOffset = 0;
    MarkAdjustmentSet(term.termFlags, context.get(), static_cast<int16_t>(index));
}

void SmartShapeEditContext::LevelIfHorizontal(SmartShapeEditState& state) {
    SmartShape& shape = state.shape;
    if (!shape.IsHorizontal() || state.pieceKind != SSSegmentKind::Whole || shape.IsEntryBased())
        return;
    // The start's height rules. The end's break adjustment is unset as well, so an older manual
    // height there cannot tilt the line again.
    shape.endTerm.yOffset = shape.startTerm.yOffset;
    shape.endTerm.breakAdj.breakFlags &= static_cast<uint16_t>(
        ~(SmartShapeAdjFlag::Active | SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType));
}

// Manual adjustments fit the entries they were made for, so a change of either entry clears them
// all, in both terms and in the single adjustment. A move to another note of the same entry does
// not count. True tells the caller that the adjustments are gone.
bool SmartShapeEditContext::ResetAdjustmentsIfEntriesChanged(SmartShapeEditState& state,
                                                             const SmartShapeEditState& other) {
    SmartShape& shape = state.shape;
    if (!shape.IsEntryBased() || (shape.startTerm.entryOrPos == other.shape.startTerm.entryOrPos &&
                                  shape.endTerm.entryOrPos == other.shape.endTerm.entryOrPos))
        return false;
    for (SmartShapeTerm* term : {&shape.startTerm, &shape.endTerm}) {
        term->xOffset = term->yOffset = 0;
        term->termFlags = 0;
        term->segCtlAdj = SmartShapeCtlAdj{};
    }
    shape.singleCtlAdj = SmartShapeCtlAdj{};
    return true;
}

// The same shapes for which TrackWithAxisLock switches off the reversed constraint key; the two
// conditions should stay in step.
bool SmartShapeEditContext::LocksAxis(const SmartShapeEditState& state) {
    return state.shape.IsSlur() || (state.shape.HasType() && state.shape.shapeType == SmartShapeType::Glissando);
}

// Each selected handle goes into one of the two counts, and without a handle list both are 0.
void SmartShapeEditContext::CountSelectedHandles(int& main, int& other) {
    main = other = 0;
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
        (SmartHandleNumber(*h) == SmartShapeHandleNumber::Main ? main : other) += 1;
}

// Writes the current state in one edit transaction. A middle piece changes its centre record
// alone; any other piece writes the shape and brings the marks of its measures and entries into
// line with the new ends.
bool SmartShapeEditContext::SaveCurrent(bool markParts) {
    if (current.isNew)
        return SaveNew();
    SmartShape& shape = current.shape;
    const bool wordExtension = shape.HasType() && shape.shapeType == SmartShapeType::WordExtension;
    StartEditTransaction(wordExtension ? LibraryString::EditWordExtensionCaption
                                       : LibraryString::EditSmartShapeCaption);
    if (current.pieceKind == SSSegmentKind::Middle) {
        const int16_t measure = current.drawnSystem.firstMeasure;
        SmartShapeMeasMark mark;
        if (SmartShapeMeasMark::Find(current.shapeId, measure, mark) >= 0) {
            // A mark may exist without a centre. It then gets a free number and is saved with it,
            // or the centre record could not be found again.
            if (mark.centerNum == 0) {
                mark.centerNum = GetFreeCenterNum(current.shapeId);
                SmartShapeMeasMark::Save(mark, current.shapeId, measure);
            }
            current.centers[0].Save(current.shapeId, mark.centerNum);
        }
    } else {
        // The templates must follow the ends as they are now, because the loop below saves them
        // for measures that have become middles.
        PrepareCentreTemplates(current);
        SmartShape stored;
        // The record still holds the old ends here, and it has to be read before shape.Save
        // overwrites them.
        if (stored.Load(current.shapeId)) {
            // Covers the old and the new extent together. For a shape moved from measures 3-8 to
            // 5-10 the loop runs from 3 to 10: 3 and 4 lose their marks, and 9 and 10 gain them.
            const int16_t from = std::min(stored.startTerm.measure, shape.startTerm.measure);
            const int16_t to = std::max(stored.endTerm.measure, shape.endTerm.measure);
            for (int16_t m = from; m > 0 && m <= to; ++m) {
                const bool inside = m >= shape.startTerm.measure && m <= shape.endTerm.measure;
                SmartShapeMeasMark mark;
                const bool hasMark = SmartShapeMeasMark::Find(current.shapeId, m, mark) >= 0;
                if (!inside) {
                    // The centre goes first, since its number is known only from the mark that is
                    // removed next.
                    if (hasMark && mark.centerNum != 0)
                        DeleteCenterRecord(current.shapeId, mark.centerNum);
                    SmartShapeMeasMark::RemoveShape(current.shapeId, m);
                    continue;
                }
                const bool between = m > shape.startTerm.measure && m < shape.endTerm.measure;
                CenterShape center;
                // A middle measure keeps its centre when the mark names one that loads, which
                // preserves manual adjustments there. A missing mark, a number of 0 or a failed
                // load leads to a new centre.
                if (between && !(hasMark && mark.centerNum != 0 && center.Load(current.shapeId, mark.centerNum))) {
                    mark.shapeId = current.shapeId;
                    mark.centerNum = GetFreeCenterNum(current.shapeId);
                    // Measures beyond the old end take the end's template, the others the start's.
                    // Growing from 3-6 to 3-9 gives measure 6 centers[0], 7 and 8 centers[1], and
                    // 9, now the end, a mark without a centre.
                    current.centers[m > stored.endTerm.measure ? 1 : 0].Save(current.shapeId, mark.centerNum);
                    SmartShapeMeasMark::Save(mark, current.shapeId, m);
                } else if (!hasMark) {
                    mark = SmartShapeMeasMark{};
                    mark.shapeId = current.shapeId;
                    SmartShapeMeasMark::Save(mark, current.shapeId, m);
                }
            }
            // Old entry marks go before new ones are saved. In the other order, an end that stayed
            // on its entry would lose the mark just written.
            if (stored.IsAttachedToEntries()) {
                SmartShapeEntryMark::RemoveEntryMarks(current.shapeId, stored.startTerm.entryOrPos);
                SmartShapeEntryMark::RemoveEntryMarks(current.shapeId, stored.endTerm.entryOrPos);
            }
        }
        if (shape.IsAttachedToEntries()) {
            SmartShapeEntryMark entryMark;
            entryMark.shapeId = current.shapeId;
            SmartShapeEntryMark::Save(entryMark, current.shapeId, shape.startTerm.entryOrPos);
            SmartShapeEntryMark::Save(entryMark, current.shapeId, shape.endTerm.entryOrPos);
        }
        shape.Save(current.shapeId, markParts);
    }
    EndEditTransaction(true, true);
    UpdateOtherScoreWindows();
    // Marks and centre numbers may have changed above, and CenterForEditedPiece looks numbers up
    // in this list.
    RebuildCenterList(current);
    return true;
}

// First save of a created shape. The marks are written only once the shape itself is stored, so a
// failed save leaves none pointing to a missing shape.
bool SmartShapeEditContext::SaveNew() {
    SmartShape& shape = current.shape;
    // A whole shape is edited through its single adjustment; the copy lets first and last pieces
    // start with the same curve if the shape is later split over systems.
    if (current.pieceKind == SSSegmentKind::Whole)
        shape.startTerm.segCtlAdj = shape.endTerm.segCtlAdj = shape.singleCtlAdj;
    StartEditTransaction(LibraryString::CreateSmartShapeCaption);
    const bool saved = shape.Save(current.shapeId, true);
    if (saved) {
        PrepareCentreTemplates(current);
        for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
            SmartShapeMeasMark mark;
            mark.shapeId = current.shapeId;
            // For a shape from measure 4 to 7, measures 5 and 6 get a centre of their own, copied
            // from the start's template, while 4 and 7 get a plain mark.
            if (m > shape.startTerm.measure && m < shape.endTerm.measure) {
                mark.centerNum = GetFreeCenterNum(current.shapeId);
                current.centers[0].Save(current.shapeId, mark.centerNum);
            }
            SmartShapeMeasMark::Save(mark, current.shapeId, m);
        }
        if (shape.IsAttachedToEntries()) {
            SmartShapeEntryMark entryMark;
            entryMark.shapeId = current.shapeId;
            SmartShapeEntryMark::Save(entryMark, current.shapeId, shape.startTerm.entryOrPos);
            SmartShapeEntryMark::Save(entryMark, current.shapeId, shape.endTerm.entryOrPos);
        }
        // Cleared only after success, so that a failed save is tried again as a creation and later
        // saves take the path for stored shapes.
        current.isNew = false;
    }
    // The transaction is closed on failure too, since it was opened before the result was known.
    EndEditTransaction(true, true);
    UpdateOtherScoreWindows();
    return saved;
}
