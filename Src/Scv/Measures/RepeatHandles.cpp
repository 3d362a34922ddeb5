/*
 * Keeps the selection handles of repeat barlines, brackets, endings and text repeats in step with
 * their records, and turns drags and nudges of those handles into new record offsets.
 * RebuildRepeatHandles walks the staff-measure reports, places handles with
 * GetRepeatHandlePosition and refreshes the shared handle list in place, so selections survive.
 * Movement runs the other way: ApplyRepeatDrag converts device distances through FrameGeometry,
 * and MoveHandleElement writes them into the element or its record for one staff. RepeatDragHelper
 * needs BeginDrag first, since Move and EndDrag work only while its edit is open.
 */
#include "Scv/Measures/RepeatHandles.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/RepeatRecords.h"
#include "Mensor/Graf/Drvr/Layout/Measures/TextRepeats.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatBarlines.h"
#include "Mensor/Graf/Drvr/Notation/Measures/RepeatItemsDraw.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/PageReports.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Scv/Measures/RepeatElements.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace {

// A handle still to be confirmed by the rebuild carries this mark in a value of its own.
constexpr int kStaleValue = 5;
// The room an ending's text starts from, as the drawing takes it.
constexpr int32_t kEndingTextOrigin = 24;

bool IsRepeatKind(int16_t kind) {
    return kind == RepeatHandleKind::Forward || kind == RepeatHandleKind::Backward ||
           kind == RepeatHandleKind::Ending || kind == RepeatHandleKind::TextRepeat;
}

// The drawing state at the view's zoom while it lives: report positions are page MVPU, which a zoom only replays
// at another scale.
class DrawingZoom {
public:
    // Saves the zoom before changing it, so the destructor can restore it on every way out of a
    // scope. The tool host's zoom wins; without a host the zoom of the last drawing is used. A
    // zoom of practically zero leaves the scale as it is.
    DrawingZoom() : kept(GStateSaver::SaveZoom()) {
        ToolHost* host = GetToolHost();
        const float zoom = host ? static_cast<float>(host->CurrentZoom()) : GetCurrentReportTable().drawZoom;
        if (std::fabs(zoom) >= FLT_EPSILON)
            GetGState().SetUniformScale(zoom, true, false);
    }
    ~DrawingZoom() { GStateSaver::RestoreZoom(kept); }
    // A copy would restore the same saved zoom a second time, possibly after another scope has
    // changed it.
    DrawingZoom(const DrawingZoom&) = delete;
    DrawingZoom& operator=(const DrawingZoom&) = delete;

private:
    ZoomRecord kept;
};

// How a staff-measure turns record offsets into device distances of the drawn view (relative to its origin, as
// handles are kept): horizontally over the measure's stored width, vertically as page distances, at the zoom of
// the last drawing.
struct FrameGeometry {
    // The zoom guard lives only for this constructor. The four edges are stored as device values,
    // so H and Q can work later without it, while Y and L, which ask the drawing state again, each
    // need a guard of their own.
    explicit FrameGeometry(const IMTRACKER& f) {
        const DrawingZoom zoom;
        const GState& g = GetGState();
        const int32_t pageHeight = GetCurrentReportTable().drawPageHeight;
        left = g.MVPUToDeviceX(f.left);
        right = g.MVPUToDeviceX(f.left + f.width);
        // Subtracting from the page height turns the upward page coordinate into a device position
        // that grows downward. That is why callers subtract Y(...) from top to go up.
        top = pageHeight - g.MVPUToDeviceY(f.topLine);
        bottom = pageHeight - g.MVPUToDeviceY(f.bottomLine);
        // At least 1, because H divides by the width and a measure may store a width of zero.
        width = std::max<int32_t>(MSPEC(f.measure).measpace, 1);
    }
    // Scales by the drawn width over the stored width. With left 100, right 300 and a stored width
    // of 400, an offset of 50 gives 50 * 200 / 400 = 25 pixels, and Q(25) gives 50 again. Rounding
    // to whole pixels means the way back is not exact in general.
    int32_t H(int32_t v) const { return static_cast<int32_t>(std::lround(double(v) * (right - left) / width)); }
    // A distance upward from the top line.
    int32_t Y(int32_t v) const {
        const DrawingZoom zoom;
        return GetGState().MVPUToDeviceY(v);
    }
    // Device distances back to record units.
    int32_t Q(int32_t dx) const {
        // A measure drawn with no width has no usable scale, so a sideways movement counts as 0
        // there instead of dividing by zero.
        return right == left ? 0 : static_cast<int32_t>(std::lround(double(dx) * width / (right - left)));
    }
    // Device y grows downward while record offsets grow upward, hence the changed sign: a drag 10
    // pixels down gives a negative result and lowers the element.
    int32_t L(int32_t dy) const {
        const DrawingZoom zoom;
        return GetGState().DeviceToMVPUY(-dy);
    }

    int32_t left = 0, right = 0, top = 0, bottom = 0, width = 1;
};

// The sub-handle matters only for a backward repeat, where 0 is the barline and the others belong
// to the bracket. The four parts of an ending share one type. Any kind not named here counts as a
// text repeat, so the kind has to be known beforehand.
int32_t ReportTypeOf(const SELECTIONS& h) {
    switch (h.kind) {
    case RepeatHandleKind::Forward:
        return RepeatReportKind::ForwardBarline;
    case RepeatHandleKind::Backward:
        return h.subKey == 0 ? RepeatReportKind::BackwardBarline : RepeatReportKind::BackwardBracket;
    case RepeatHandleKind::Ending:
        return RepeatReportKind::Ending;
    default:
        return RepeatReportKind::TextRepeat;
    }
}

// Index and definition are compared for text repeats only, since a measure can hold several of
// them; for the other types, measure, staff and type are enough. Returns the first match, or 0
// when the element has no report on this staff.
int32_t FindRepeatReport(int16_t measure, int32_t type, int16_t staff, int16_t index, int16_t definition) {
    for (const Repeat_Object& r : GetCurrentReportTable().repeats)
        if (r.measure == measure && r.staff == staff && r.kind == type &&
            (type != RepeatReportKind::TextRepeat || (r.index == index && r.number == definition)))
            return r.reportId;
    return 0;
}

HWND RepeatHandlesView() {
    ToolHost* host = GetToolHost();
    return host ? host->ActiveScoreView() : nullptr;
}

// Only marks the view as needing a paint and keeps its background. Nothing is drawn here, so
// several calls in a row end in a single repaint.
void RepaintRepeatView() {
    if (HWND view = RepeatHandlesView())
        InvalidateRect(view, nullptr, FALSE);
}

// Copied into the locked field of each handle when it is made or refreshed. A change therefore
// reaches handles already in the list only with the next rebuild.
bool delegatedHandles = false;

// Adds the handle or refreshes the one with the same keys, whose selection stays; whether it is new or moved.
bool PutHandle(SelectionHandleList& list, const SELECTIONS& made) {
    // The entries in use end at the list's count or at the first entry of kind 0, whichever comes
    // first; the loops over the list in this code all stop there. Only visible handles can match,
    // so a hidden one with the same keys is not refreshed and a new handle is added.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i) {
        SELECTIONS& h = list[i];
        if (h.visible && h.kind == made.kind && h.keyLow == made.keyLow && h.subKey == made.subKey &&
            h.keys[RepeatHandleKey::Index] == made.keys[RepeatHandleKey::Index] &&
            RepeatHandleStaff(h) == RepeatHandleStaff(made) && RepeatHandleMeasure(h) == RepeatHandleMeasure(made)) {
            const bool moved = h.x != made.x || h.y != made.y;
            if (moved)
                h.DropBackground();
            h.x = made.x, h.y = made.y;
            h.keys[RepeatHandleKey::Individual] = made.keys[RepeatHandleKey::Individual];
            h.values[kRepeatHandleReportValue] = made.values[kRepeatHandleReportValue];
            // Clearing the mark is what saves the handle from removal at the end of
            // RebuildRepeatHandles. A handle whose position is unchanged still takes over the new
            // report id, lock and per-staff state, though the answer is then false.
            h.values[kStaleValue] = 0;
            h.locked = made.locked;
            return moved;
        }
    }
    list.InsertHandle(-1, made);
    return true;
}

// Whether the last rebuild added, moved or removed a handle.
bool handlesChanged = false;

} // namespace

void SetRepeatHandlesDelegated(bool delegated) {
    delegatedHandles = delegated;
}

// Gives the place of a handle from the records alone, so it can be called again after each change
// of an offset. Answers false, leaving the point unset, when the record behind the handle can't be
// loaded or the kind is not a repeat kind.
bool GetRepeatHandlePosition(const SELECTIONS& handle, const IMTRACKER& frame, POINT& device) {
    const FrameGeometry g(frame);
    const DOCOPTIONBLOCK& o = GetDocOptions();
    // These local values are document-wide offsets in record units. The local H is one of them and
    // differs from g.H(), which converts a horizontal distance.
    const int32_t H = o.RepeatBracketYOffset, K = o.RepeatHookOffset, R = o.RepeatLeftInset, X = o.RepeatRightInset,
                  E = o.EndingRightHookOffset;
    const auto m = static_cast<uint16_t>(RepeatHandleMeasure(handle));
    const int16_t staff = RepeatHandleStaff(handle);
    switch (handle.kind) {
    case RepeatHandleKind::Forward:
        device = {g.left, g.bottom};
        return true;
    case RepeatHandleKind::Backward: {
        if (handle.subKey == 0) {
            device = {g.right, g.bottom};
            return true;
        }
        RepeatBack back;
        if (!back.Load(m))
            return false;
        SEPARATES_RepeatBack s;
        const bool own = back.LoadStaffLine(staff, m, s);
        // A staff with a record of its own adds its words to the common offsets instead of
        // replacing them; without one they count as 0. MoveHandleElement relies on this when it
        // adds a movement to either place.
        auto w = [&](int i) { return own ? s.words[i] : 0; };
        // Sub-handle 1 hangs on the right edge of the measure and 2 on the left. With right at
        // 500, a scale of half a pixel per unit, pos1 -20, X 10 and no staff record, x becomes 500
        // + H(-30) = 485.
        if (handle.subKey == 1)
            device = {g.right + g.H(back.pos1() - X + w(2)), g.top - g.Y(back.line1() - K + H + w(3))};
        else
            device = {g.left + g.H(back.pos2() + R + w(4)), g.top - g.Y(back.line2() + H + w(5))};
        return true;
    }
    case RepeatHandleKind::Ending: {
        RepeatEndingStart e;
        if (!e.Load(m))
            return false;
        SEPARATES_RepeatEndingLine line;
        SEPARATES_RepeatEndingText text;
        const bool ownLine = e.LoadStaffLine(staff, m, line);
        const bool ownText = e.IsIndividuallyPositioned() && text.FindForStaff(m, staff, -1) >= 0;
        auto l = [&](int i) { return ownLine ? line.words[i] : 0; };
        auto t = [&](int i) { return ownText ? text.words[i] : 0; };
        // The left end is worked out for every part, because the text handle of part 2 is placed
        // relative to it. Moving the left end thus carries the text along unless the text offset
        // is changed the other way, as MoveHandleElement does.
        const POINT left{g.left + g.H(e.pos() + R + l(2)), g.top - g.Y(e.line() - K + H + l(3))};
        switch (handle.subKey) {
        case 0:
            device = left;
            break;
        case 1:
            device = {g.right + g.H(e.pos2() - X + l(4)), g.top - g.Y(e.line2() + H + l(5))};
            break;
        case 2:
            device = {left.x + g.H(e.textPos() + o.EndingTextXOffset - kEndingTextOrigin + t(2)),
                      left.y - g.Y(e.textLine() + o.EndingTextYOffset - kEndingTextOrigin + t(3))};
            break;
        default:
            // Part 3 takes its x from the same values as part 1, so both always stand above one
            // another, while its height comes from endLine and the text record of the staff.
            // ApplyRepeatDrag has to allow for this shared x.
            device = {g.right + g.H(e.pos2() - X + l(4)), g.top - g.Y(e.endLine() - E + H + t(5))};
            break;
        }
        return true;
    }
    case RepeatHandleKind::TextRepeat: {
        TextRepeatAssign assign;
        TextRepeatDef def;
        // The assignment names its definition through repnum, so it must be loaded first. The
        // definition supplies only the justification here; the offsets come from the assignment
        // and the record of the staff.
        if (!assign.Load(m, RepeatHandleIndex(handle)) || !def.Load(assign.repnum()))
            return false;
        SEPARATES_TextRepeat s;
        const bool own = assign.LoadStaffRecord(staff, m, s);
        const int justification = def.GetJustification();
        // Justification 1 measures from the right edge, 2 from the middle and anything else from
        // the left. With edges 100 and 300 the anchors are 300, 200 and 100, to which the scaled
        // horizontal offset is added.
        const int32_t anchor = justification == 1 ? g.right : justification == 2 ? (g.left + g.right) / 2 : g.left;
        device = {anchor + g.H(assign.horzPos() + (own ? s.words[2] : 0)),
                  g.top - g.Y(assign.vertPos() + (own ? s.words[3] : 0))};
        return true;
    }
    default:
        return false;
    }
}

// Works on one staff in one measure, so an element shown on three staves gets three sets of
// handles that differ in their staff key. Staff 0, staff 0x7FFF and a measure without a record get
// none.
void AddMeasureRepeatHandles(const IMTREPORT& frame) {
    SelectionHandleList* list = GetHandleList();
    const int16_t measure = frame.measure;
    MSPEC spec;
    if (!list || frame.staff == 0x7FFF || frame.staff == 0 || !spec.Load(measure))
        return;
    const auto m = static_cast<uint16_t>(measure);
    const auto staff = static_cast<int16_t>(frame.staff);
    auto add = [&](int16_t kind, int16_t key, int16_t part, int16_t index, bool individual, int32_t type,
                   int16_t definition) {
        SELECTIONS h;
        h.kind = kind;
        h.keyLow = key;
        h.subKey = part;
        h.keys[RepeatHandleKey::Index] = index;
        h.keys[RepeatHandleKey::Individual] = individual ? 1 : 0;
        h.keys[RepeatHandleKey::Staff] = staff;
        h.keys[RepeatHandleKey::Measure] = measure;
        // Stays 0 when the element has no report on this staff; the handle is made all the same,
        // since its position comes from the records.
        h.values[kRepeatHandleReportValue] = FindRepeatReport(measure, type, staff, index, definition);
        h.locked = delegatedHandles;
        POINT at{};
        // An element whose records can't be loaded gets no handle. If it had one before, that one
        // keeps its stale mark and the rebuild removes it.
        if (!GetRepeatHandlePosition(h, frame, at))
            return;
        h.x = at.x, h.y = at.y;
        // PutHandle stands first on purpose: with the operands swapped, the first change would
        // stop all later handles from being added or refreshed.
        handlesChanged = PutHandle(*list, h) || handlesChanged;
    };
    if (spec.meflag & MeasureFlag::ForwardRepeat)
        add(RepeatHandleKind::Forward, measure, 0, 0, false, RepeatReportKind::ForwardBarline, 0);
    if (RepeatBack back; (spec.meflag & MeasureFlag::BackwardRepeat) && back.Load(m)) {
        add(RepeatHandleKind::Backward, measure, 0, 0, back.IsIndividuallyPositioned(),
            RepeatReportKind::BackwardBarline, 0);
        // The two bracket handles appear only when the measure has the ending flag as well as the
        // backward repeat. A plain backward repeat has just its barline handle.
        if (spec.meflag & MeasureRepeatFlag::Ending)
            for (int16_t part : {1, 2})
                add(RepeatHandleKind::Backward, measure, part, 0, back.IsIndividuallyPositioned(),
                    RepeatReportKind::BackwardBracket, 0);
    }
    if (RepeatEndingStart ending; (spec.meflag & MeasureRepeatFlag::Ending) && ending.Load(m))
        for (int16_t part = 0; part < 4; ++part)
            add(RepeatHandleKind::Ending, measure, part, 0, ending.IsIndividuallyPositioned(), RepeatReportKind::Ending,
                0);
    // Indices run from 0 without gaps, and the first missing one ends the loop. An assignment
    // whose definition is gone is skipped but keeps its number, so the handles after it still
    // carry the right index.
    if (spec.meflag & MeasureRepeatFlag::TextRepeats)
        for (int16_t n = 0; TextRepeatAssign::Exists(m, n); ++n) {
            TextRepeatAssign assign(m, n);
            if (TextRepeatDef::Exists(assign.repnum()))
                add(RepeatHandleKind::TextRepeat, assign.repnum(), 0, n, assign.IsIndividuallyPositioned(),
                    RepeatReportKind::TextRepeat, assign.repnum());
        }
}

// Marks, refreshes and sweeps instead of emptying the list: handles found again keep their
// selection, and those of deleted elements or of staff-measures no longer reported go. Handles of
// other kinds are never marked or removed.
bool RebuildRepeatHandles(bool redraw) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (IsRepeatKind((*list)[i].kind))
            (*list)[i].values[kStaleValue] = 1;
    // Has to be reset before the walk, since the flag outlives the call and PutHandle's answers
    // are only ever added to it.
    handlesChanged = false;
    // Staff-measures whose horizontal scale rounds to zero percent, such as 0.004, are passed
    // over, so their handles stay stale and are removed below.
    for (int32_t i = 0; const IMTREPORT* frame = GetIMTReportAt(i); ++i)
        if (std::lround(frame->hScale * 100) != 0)
            AddMeasureRepeatHandles(*frame);
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0;) {
        if (IsRepeatKind((*list)[i].kind) && (*list)[i].values[kStaleValue] == 1) {
            // The index stays put after a removal, because the next handle moves into this place
            // and would otherwise be skipped.
            list->RemoveHandle(i);
            handlesChanged = true;
        } else {
            ++i;
        }
    }
    if (redraw)
        ShowRepeatHandles();
    return handlesChanged;
}

void EraseRepeatHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        list->handlesShown = false;
        RepaintRepeatView();
    }
}

void ShowRepeatHandles() {
    if (SelectionHandleList* list = GetHandleList()) {
        list->handlesShown = true;
        RepaintRepeatView();
    }
}

// Handles of an element without per-staff positions all stand for the same offsets, so choosing
// one chooses those on the other staves too. An individually positioned element moves on its own
// staff only, and nothing is added.
void SelectTwinRepeatHandles(const SELECTIONS& handle) {
    SelectionHandleList* list = GetHandleList();
    if (!list || handle.keys[RepeatHandleKey::Individual])
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (h.visible && &h != &handle && h.kind == handle.kind && h.keyLow == handle.keyLow &&
            RepeatHandleIndex(h) == RepeatHandleIndex(handle) &&
            RepeatHandleMeasure(h) == RepeatHandleMeasure(handle) &&
            (h.kind == RepeatHandleKind::TextRepeat || h.subKey == handle.subKey))
            h.selected = true;
    }
}

// Rebuilds first, so that the handles it searches match the current records and reports. The
// answer is true in every case and doesn't tell whether a handle was found.
bool SelectRepeatHandleForReport(const HitList_Item& item, bool allParts, SELECTIONS* scratch) {
    RebuildRepeatHandles(true);
    SelectionHandleList* list = GetHandleList();
    if (!list || !item.report)
        return true;
    int16_t staff = -1, measure = 0, index = -1;
    int32_t type = -1;
    if (const auto* r = dynamic_cast<const Repeat_Object*>(item.report.get())) {
        staff = r->staff, measure = r->measure, type = r->kind, index = r->index;
    } else if (const auto* g = dynamic_cast<const Group_Repeat_Object*>(item.report.get())) {
        // A group report names no staff; staff stays -1 and handles on any staff can match.
        measure = g->measure, type = g->kind;
    } else {
        return true;
    }
    // With allParts every part of the ending or bracket matches. Otherwise one part stands for the
    // whole: part 0, the left end, for an ending and part 2, also on the left, for a bracket.
    auto matches = [&](const SELECTIONS& h) {
        if (!h.visible || RepeatHandleMeasure(h) != measure || (staff >= 0 && RepeatHandleStaff(h) != staff))
            return false;
        switch (type) {
        case RepeatReportKind::ForwardBarline:
            return h.kind == RepeatHandleKind::Forward;
        case RepeatReportKind::BackwardBarline:
            return h.kind == RepeatHandleKind::Backward && h.subKey == 0;
        case RepeatReportKind::Ending:
            return h.kind == RepeatHandleKind::Ending && (allParts || h.subKey == 0);
        case RepeatReportKind::BackwardBracket:
            return h.kind == RepeatHandleKind::Backward && (allParts ? h.subKey != 0 : h.subKey == 2);
        case RepeatReportKind::TextRepeat:
            return h.kind == RepeatHandleKind::TextRepeat && RepeatHandleIndex(h) == index;
        default:
            return false;
        }
    };
    bool first = true;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        if (!matches(h))
            continue;
        h.selected = true;
        // Copied after the selection is set, so the copy is marked selected too. Without a match
        // scratch keeps what it held.
        if (scratch && first)
            *scratch = h;
        first = false;
        if (!allParts)
            break;
    }
    ShowRepeatHandles();
    return true;
}

// Adds to ids without clearing it and skips numbers already there, so twins chosen on several
// staves don't repeat a report.
void CollectRepeatReportIds(std::vector<int32_t>& ids, bool includeIndividual) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!h.visible || !h.selected || !IsRepeatKind(h.kind) ||
            (!includeIndividual && h.keys[RepeatHandleKey::Individual]))
            continue;
        const int32_t type = ReportTypeOf(h);
        for (const Repeat_Object& r : GetCurrentReportTable().repeats) {
            // The staff is left out of the comparison: one selected handle brings in the reports
            // of its element on all staves, since they move together when the offsets are shared.
            if (r.measure != RepeatHandleMeasure(h) || r.kind != type || (!includeIndividual && r.individual))
                continue;
            if (type == RepeatReportKind::TextRepeat && (r.number != h.keyLow || r.index != RepeatHandleIndex(h)))
                continue;
            if (std::find(ids.begin(), ids.end(), r.reportId) == ids.end())
                ids.push_back(r.reportId);
        }
    }
}

// False in just one case: a single handle is selected and it is a forward or backward repeat
// barline, which can't be dragged. No list, no selection or several handles all answer true.
bool IsNotLoneRepeatBarlineSelection() {
    SelectionHandleList* list = GetHandleList();
    if (!list || list->CountHandles(0, true) != 1)
        return true;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (h.visible && h.selected)
            return !(h.kind == RepeatHandleKind::Forward || (h.kind == RepeatHandleKind::Backward && h.subKey == 0));
    }
    return true;
}

namespace {

// The offsets of one handle's element moved by q (measure units) and l (MVPU, upward).
bool MoveHandleElement(const SELECTIONS& h, int32_t q, int32_t l, bool moveRightEnd) {
    // Changes the shared offsets of the element, or the record of this staff alone when it is
    // individually positioned. It saves at once and expects an open edit. False means nothing
    // could be loaded or a save failed.
    const auto m = static_cast<uint16_t>(RepeatHandleMeasure(h));
    const int16_t staff = RepeatHandleStaff(h);
    auto add = [](int16_t& word, int32_t by) {
        // Held within the 16-bit range of the record words: 32760 moved by 20 stays at 32767
        // instead of wrapping round to a large negative offset.
        word = static_cast<int16_t>(std::clamp<int32_t>(word + by, INT16_MIN, INT16_MAX));
    };
    const SeparatesSaveRequest request{m, 0, nullptr, m, 0, false, kUnlinkOffsetsAndShown};
    auto saveStaff = [&](SEPARATES& s, int inci, const SeparatesOwner* owner) {
        SeparatesSaveRequest r = request;
        // A negative number means the staff has no record yet, so the first move creates one;
        // later moves write to the record that was found.
        r.inci = inci < 0 ? SeparatesSaveRequest::kNewIncident : static_cast<int16_t>(inci);
        r.owner = owner;
        return s.SaveLinked(r) >= 0;
    };
    if (h.kind == RepeatHandleKind::Backward && h.subKey != 0) {
        RepeatBack back;
        if (!back.Load(m))
            return false;
        if (back.IsIndividuallyPositioned()) {
            SEPARATES_RepeatBack s;
            const int inci = s.FindForStaff(m, staff, -1);
            // The words changed here must be those GetRepeatHandlePosition reads for the same
            // part: 2 and 3 for sub-handle 1, 4 and 5 for sub-handle 2.
            add(s.words[h.subKey == 1 ? 2 : 4], q);
            add(s.words[h.subKey == 1 ? 3 : 5], l);
            return saveStaff(s, inci, &back);
        }
        add(h.subKey == 1 ? back.pos1() : back.pos2(), q);
        add(h.subKey == 1 ? back.line1() : back.line2(), l);
        return back.Save(m);
    }
    if (h.kind == RepeatHandleKind::Ending) {
        RepeatEndingStart e;
        if (!e.Load(m))
            return false;
        if (e.IsIndividuallyPositioned()) {
            SEPARATES_RepeatEndingLine line;
            SEPARATES_RepeatEndingText text;
            const int lineInci = line.FindForStaff(m, staff, -1), textInci = text.FindForStaff(m, staff, -1);
            bool lineChanged = false, textChanged = false;
            switch (h.subKey) {
            case 0:
                // The text hangs on the left end, so it takes the opposite movement and stays
                // where it is. With a left offset of 0 and a text offset of 30, a move by 10 gives
                // 10 and 20, still 30 together. Both records change and both need saving.
                add(line.words[2], q), add(line.words[3], l), add(text.words[2], -q), add(text.words[3], -l);
                lineChanged = textChanged = true;
                break;
            case 1:
                if (moveRightEnd)
                    add(line.words[4], q);
                add(line.words[5], l);
                lineChanged = true;
                break;
            case 2:
                add(text.words[2], q), add(text.words[3], l);
                textChanged = true;
                break;
            default:
                // Part 3 keeps its sideways offset in the line record and its height in the text
                // record. The line record is saved only if the right end really moves here.
                if (moveRightEnd)
                    add(line.words[4], q), lineChanged = true;
                add(text.words[5], l);
                textChanged = true;
                break;
            }
            bool done = true;
            if (lineChanged)
                done = saveStaff(line, lineInci, &e) && done;
            // The save comes before done in the expression, so the text record is still written
            // when saving the line record failed.
            if (textChanged)
                done = saveStaff(text, textInci, &e) && done;
            return done;
        }
        switch (h.subKey) {
        case 0:
            add(e.pos(), q), add(e.line(), l), add(e.textPos(), -q), add(e.textLine(), -l);
            break;
        case 1:
            if (moveRightEnd)
                add(e.pos2(), q);
            add(e.line2(), l);
            break;
        case 2:
            add(e.textPos(), q), add(e.textLine(), l);
            break;
        default:
            if (moveRightEnd)
                add(e.pos2(), q);
            add(e.endLine(), l);
            break;
        }
        return e.Save(m);
    }
    if (h.kind == RepeatHandleKind::TextRepeat) {
        const int16_t index = RepeatHandleIndex(h);
        TextRepeatAssign assign;
        if (!assign.Load(m, index))
            return false;
        if (assign.IsIndividuallyPositioned()) {
            SEPARATES_TextRepeat s;
            const auto definition = static_cast<uint16_t>(assign.repnum());
            // Records per staff for a text repeat are filed under the definition, with the measure
            // as a further key, unlike those of brackets and endings, which are filed under the
            // measure. The shared save helper above therefore doesn't fit.
            const int inci = s.FindForStaff(definition, staff, static_cast<int16_t>(m));
            add(s.words[2], q), add(s.words[3], l);
            SeparatesSaveRequest r{definition,
                                   inci < 0 ? SeparatesSaveRequest::kNewIncident : static_cast<int16_t>(inci),
                                   &assign,
                                   m,
                                   index,
                                   false,
                                   kUnlinkOffsetsAndShown};
            return s.SaveLinked(r) >= 0;
        }
        add(assign.horzPos(), q), add(assign.vertPos(), l);
        return assign.Save(m, index);
    }
    return false;
}

} // namespace

// Applies one device offset to all selected handles, converting it separately for each
// staff-measure because their horizontal scales differ. Repeat barlines have no offsets and are
// left out. Needs an open edit and answers whether anything was stored.
bool ApplyRepeatDrag(int32_t deviceDX, int32_t deviceDY) {
    SelectionHandleList* list = GetHandleList();
    if (!list || (deviceDX == 0 && deviceDY == 0))
        return false;
    struct Done {
        int16_t kind, index, part, measure, staff;
    };
    std::vector<Done> done;
    bool moved = false;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!h.visible || !h.selected || h.kind == RepeatHandleKind::Forward ||
            (h.kind == RepeatHandleKind::Backward && h.subKey == 0))
            continue;
        const bool individual = h.keys[RepeatHandleKey::Individual] != 0;
        // An element without per-staff positions moves once for all its twins.
        const bool already = std::any_of(done.begin(), done.end(), [&](const Done& d) {
            // For shared offsets the staff is ignored: with the same bracket end selected on three
            // staves, a drag worth 12 units adds 12 once, not 36. With per-staff positions each
            // staff counts as a separate item.
            return d.kind == h.kind && d.index == RepeatHandleIndex(h) && d.part == h.subKey &&
                   d.measure == RepeatHandleMeasure(h) && (!individual || d.staff == RepeatHandleStaff(h));
        });
        if (already)
            continue;
        // Parts 1 and 3 of an ending share the right end: only the first of them moves it sideways.
        const bool rightEndMoved = h.kind == RepeatHandleKind::Ending && (h.subKey == 1 || h.subKey == 3) &&
                                   std::any_of(done.begin(), done.end(), [&](const Done& d) {
                                       return d.kind == h.kind && (d.part == 1 || d.part == 3) &&
                                              d.measure == RepeatHandleMeasure(h) && d.staff == RepeatHandleStaff(h);
                                   });
        IMTRACKER frame;
        // A handle whose staff-measure has no report is passed over before it is noted as done, so
        // a twin on a reported staff can still move the element.
        if (FindIMTReport(RepeatHandleStaff(h), RepeatHandleMeasure(h), &frame) < 0)
            continue;
        const FrameGeometry g(frame);
        // With parts 1 and 3 selected on one staff, a drag worth 12 units changes the right end by
        // 12, not 24, while both parts still take the vertical movement.
        moved = MoveHandleElement(h, g.Q(deviceDX), g.L(deviceDY), !rightEndMoved) || moved;
        done.push_back({h.kind, RepeatHandleIndex(h), h.subKey, RepeatHandleMeasure(h), RepeatHandleStaff(h)});
    }
    // Every visible handle to where its element now is.
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        SELECTIONS& h = (*list)[i];
        IMTRACKER frame;
        POINT at{};
        if (!h.visible || !IsRepeatKind(h.kind) ||
            FindIMTReport(RepeatHandleStaff(h), RepeatHandleMeasure(h), &frame) < 0 ||
            !GetRepeatHandlePosition(h, frame, at))
            continue;
        // The target comes from the records, not from the mouse, so repeated cancelling and
        // applying during a drag can't make handles drift. Unselected handles are included, as the
        // text or a twin may have moved with a selected one.
        h.Offset(at.x - h.x, at.y - h.y);
    }
    return moved;
}

// A key without a nudge distance returns before an edit is opened. Otherwise the handles are
// hidden first and shown again by the rebuild, whether or not anything moved.
bool NudgeSelectedRepeats(int32_t key) {
    const int32_t dx = NudgeDX(key), dy = NudgeDY(key);
    if (dx == 0 && dy == 0)
        return false;
    EraseRepeatHandles();
    StartEditTransaction(LibraryString::NudgeRepeatCaption);
    const bool moved = ApplyRepeatDrag(dx, dy);
    EndEditTransaction(moved, true);
    if (moved)
        FollowRepeatEdit();
    RebuildRepeatHandles(true);
    return moved;
}

namespace {

// The repeat items of the selected handles drawn as the records now place them into the copy at the view's zoom
// and origin, grouped by staff and measure, with the device rectangles they cover. The reports the drawing leaves
// are taken back: the view's report table stays that of its last drawing.
void DrawRepeatDragFeedback(GdiDC& work, UpdateRectList& rects) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    IMTReportTable& table = GetCurrentReportTable();
    GState& g = GetGState();
    ToolHost* host = GetToolHost();
    const float zoom = host ? static_cast<float>(host->CurrentZoom()) : table.drawZoom;
    if (!g.BeginDrawingOn(&work, zoom, OutputType::Screen, 0))
        return;
    g.SetOrigin(table.drawOriginX, table.drawOriginY);
    g.SetPageHeight(table.drawPageHeight);
    // Kept before any item is drawn, because drawing adds to this table. Without putting it back
    // below, each mouse move would leave more entries for FindRepeatReport and
    // CollectRepeatReportIds to find.
    const std::vector<Repeat_Object> reports = table.repeats;
    struct Drawn {
        int16_t staff, measure;
        int32_t type;
        int16_t index;
    };
    std::vector<Drawn> drawn;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i) {
        const SELECTIONS& h = (*list)[i];
        if (!h.visible || !h.selected || h.kind == RepeatHandleKind::Forward ||
            (h.kind == RepeatHandleKind::Backward && h.subKey == 0))
            continue;
        const Drawn item{RepeatHandleStaff(h), RepeatHandleMeasure(h), ReportTypeOf(h),
                         h.kind == RepeatHandleKind::TextRepeat ? RepeatHandleIndex(h) : int16_t{0}};
        // Handles are reduced to the item they belong to: parts 0, 1 and 3 of one ending all give
        // the same staff, measure and type, so the ending is drawn once. The index tells apart
        // text repeats in the same measure.
        if (std::any_of(drawn.begin(), drawn.end(), [&](const Drawn& d) {
                return d.staff == item.staff && d.measure == item.measure && d.type == item.type &&
                       d.index == item.index;
            }))
            continue;
        drawn.push_back(item);
        IMTRACKER frame;
        if (FindIMTReport(item.staff, item.measure, &frame) < 0)
            continue;
        RepeatItemPlace place;
        place.staff = item.staff;
        place.measure = item.measure;
        place.xLeft = frame.left;
        place.xRight = frame.left + frame.width;
        place.yRef = frame.topLine;
        place.list = frame.iuList;
        place.slot = frame.slot + 1;
        BoundsRecorder bounds;
        bounds.Start(kRepeatBounds);
        if (item.type == RepeatReportKind::Ending)
            DrawRepeatEnding(place);
        else if (item.type == RepeatReportKind::BackwardBracket)
            DrawBackRepeatBracket(place);
        else
            DrawTextRepeat(place, item.index);
        bounds.Stop(false);
        const RECT hiRes = bounds.GetBounds();
        // Bounds with the right side before the left mean that nothing was drawn, so there is no
        // rectangle to add.
        if (hiRes.right < hiRes.left)
            continue;
        RECT r = g.HiResRectToDevice(hiRes);
        // The conversion to device units can turn the vertical order round; the widening below
        // needs top above bottom or it would shrink the rectangle.
        if (r.top > r.bottom)
            std::swap(r.top, r.bottom);
        // Anti-aliased edges reach a pixel beyond the bounds.
        rects.AppendRect(RECT{r.left - 2, r.top - 2, r.right + 2, r.bottom + 2});
    }
    table.repeats = reports;
    g.EndDrawing();
}

} // namespace

// The records follow the mouse inside the drag's edit: each move takes the last offset back and applies the whole
// offset from the start, so that rounding never adds up, and draws the items where they now stand.
bool RepeatDragHelper::BeginDrag(GdiDC& work, POINT) {
    rects.Clear();
    // The edit stays open between mouse events until EndDrag, and editOpen tells the other two
    // methods so. The first picture shows the items at their starting place.
    StartEditTransaction(LibraryString::DragRepeatCaption);
    editOpen = true;
    DrawRepeatDragFeedback(work, rects);
    return true;
}

bool RepeatDragHelper::Move(GdiDC& work, int32_t dx, int32_t dy) {
    rects.Clear();
    if (!editOpen)
        return false;
    // Cancelling puts the records back to the start of the drag, so dx and dy must be whole
    // offsets from there. Calls with 3 and then 5 leave a movement of 5, not 8.
    CancelEditTransaction();
    StartEditTransaction(LibraryString::DragRepeatCaption);
    ApplyRepeatDrag(dx, dy);
    DrawRepeatDragFeedback(work, rects);
    return true;
}

bool RepeatDragHelper::EndDrag(POINT start, POINT current, bool moved) {
    rects.Clear();
    if (!editOpen)
        return true;
    // Cleared before either way out, so a second EndDrag can't cancel or close an edit that isn't
    // its own.
    editOpen = false;
    // A click, or a drag that returned to its start, leaves no edit behind. The rebuild is still
    // needed, since earlier moves may have shifted the handles and cancelling restores only the
    // records.
    if (!moved || (start.x == current.x && start.y == current.y)) {
        CancelEditTransaction();
        RebuildRepeatHandles(true);
        return true;
    }
    // The last Move may have used another offset than the final mouse position, so its changes are
    // taken back and the full distance is applied once in a fresh edit, which is the one that can
    // be undone.
    CancelEditTransaction();
    StartEditTransaction(LibraryString::DragRepeatCaption);
    const bool changed = ApplyRepeatDrag(current.x - start.x, current.y - start.y);
    EndEditTransaction(changed, true);
    if (changed)
        FollowRepeatEdit();
    RebuildRepeatHandles(true);
    return true;
}
