// The chord tool's handles: one for each drawn chord symbol and one for each drawn diagram, built from the reports
// the drawing left; selecting, dragging, nudging, deleting and resetting what they stand for.

#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Chords/Fretboards.h"
#include "Mensor/Graf/Drvr/Notation/Chords/ChordDrawing.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/BeatReports.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/HitListItem.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/IMTReport.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/CommandIds.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Mfc/Menus.h"
#include "Scv/ChordsLyrics/ChordTool.h"
#include "Scv/ChordsLyrics/FretboardEditor.h"
#include "Scv/ChordsLyrics/ScoreTextPlace.h"
#include "Scv/ChordsLyrics/SuffixElementEditor.h"
#include "Scv/PlaybackModel/ChordSymbolRoutes.h"
#include "Scv/ScoreDialogs/Selectors/FretboardSelectDialog.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/ItemRecords.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A drag of at most this many pixels both ways is a click.
constexpr int kChordClickSlop = 2;
// Stacked chords at one position: each new one this far above the last (diagrams the other amount).
constexpr int16_t kChordStackStep = 48, kDiagramStackStep = 120;

// Offsets are stored in 16 bits, so a sum that leaves the range stops at its end instead of
// wrapping: 32760 + 48 gives 32767, not a large negative offset on the other side of the staff.
int16_t ClampChordWord(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The draw origin is subtracted so that handle points do not depend on scrolling;
// ShowChordContextMenu hands the same origin to the hit test. A diagram's handle sits at the
// middle of its top edge and a chord's at its lower left corner: a window rectangle from 100 to
// 140 across puts the diagram handle at 120 and the chord handle at 100, less the origin.
POINT ChordHandlePoint(const Report_Object& report, bool diagram) {
    const RECT r = ReportRectToWindow(report.GetHiResRect());
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    return diagram ? POINT{(r.left + r.right) / 2 - origin.x, r.top - origin.y}
                   : POINT{r.left - origin.x, r.bottom - origin.y};
}

// The handle of the last build with the keys (hidden while the build runs), else a new one; -1 when the list
// cannot grow.
int ReuseOrAddChordHandle(SelectionHandleList& list, int16_t staff, int16_t measure, int16_t index, bool diagram) {
    // The used part of the list ends at the first entry of kind 0.
    for (int i = 0; i < list.GetCount() && list[i].kind != 0; ++i) {
        SELECTIONS& h = list[i];
        // Only hidden handles match, so a handle already claimed in this build is not given to a
        // second report with the same keys. The sub kind is compared only as diagram or not,
        // because a chord may have gained or lost its diagram since the last build;
        // FillChordHandle then writes the exact one.
        if (!h.visible && IsChordHandle(h) && h.keyHigh == measure && h.keyLow == staff && h.subKey == index &&
            (ChordHandleSubKind(h) == kChordDiagram) == diagram) {
            h.visible = true;
            return i;
        }
    }
    // The measure goes into keyHigh and the staff into keyLow, the order that each lookup here
    // relies on. The sub kind given is provisional for a chord that has a diagram.
    return list.AddHandle(measure, staff, kChordHandleKind, index, diagram ? kChordDiagram : kChordWithoutDiagram);
}

// Leaves the selected flag as it is, which is how a reused handle stays selected across a rebuild.
void FillChordHandle(SELECTIONS& h, const Report_Object& report, int16_t subKind, int16_t horz, int16_t vert,
                     int32_t reportId) {
    const POINT at = ChordHandlePoint(report, subKind == kChordDiagram);
    // The comparison has to come before the new point is stored, since afterwards a moved handle
    // could no longer be told from one that stayed.
    if (h.x != at.x || h.y != at.y)
        h.DropBackground();
    h.x = at.x;
    h.y = at.y;
    h.visible = true;
    h.style = HandleStyle::Square;
    h.showGuides = GetChordToolState().temporary;
    h.keys[ChordHandleField::SubKind] = subKind;
    h.keys[ChordHandleField::HorzOffset] = horz;
    h.keys[ChordHandleField::VertOffset] = vert;
    h.values[6] = reportId;
}

// The selected chords, each once, as (staff, measure, index), with whether the chord or its diagram is selected.
struct SelectedChord {
    int16_t staff = 0, measure = 0, index = 0;
    bool chord = false, diagram = false;
};
// A chord and its diagram have separate handles with the same keys; they merge here into one entry
// with both flags set, so that an edit touches the chord record once. Entries stand in the order
// of the handle list, and without a list the result is empty.
std::vector<SelectedChord> SelectedChords() {
    std::vector<SelectedChord> out;
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h)) {
        if (!IsChordHandle(*h))
            continue;
        auto it = std::find_if(out.begin(), out.end(), [&](const SelectedChord& c) {
            return c.staff == h->keyLow && c.measure == h->keyHigh && c.index == h->subKey;
        });
        // The insertion may move the vector's storage, so the iterator is taken again from its
        // result before a flag is set through it.
        if (it == out.end())
            it = out.insert(out.end(), SelectedChord{h->keyLow, h->keyHigh, h->subKey});
        (ChordHandleSubKind(*h) == kChordDiagram ? it->diagram : it->chord) = true;
    }
    return out;
}

// Later chords of a staff-measure first: removing one renumbers only those after it.
void SortLaterChordsFirst(std::vector<SelectedChord>& chords) {
    std::sort(chords.begin(), chords.end(), [](const SelectedChord& a, const SelectedChord& b) {
        // The index is compared with a and b swapped, which sorts it downwards while staff and
        // measure go upwards: indices 0, 2 and 1 of one staff-measure come out as 2, 1, 0.
        return std::tie(a.staff, a.measure, b.index) < std::tie(b.staff, b.measure, a.index);
    });
}

// The common end of the edits here. The move, delete and reset functions call it once their
// transaction has closed, so the painting sees the finished records. RebuildChordHandles reads the
// reports which that painting leaves, and the last repaint shows the handles it placed.
void AfterChordEdit(uint32_t hint) {
    UpdateScoreViews(hint);
    // The handles come from the drawing: drawn now, they stand where the chords went, not where they were.
    if (ToolHost* host = GetToolHost())
        if (HWND view = host->ActiveScoreView())
            UpdateWindow(view);
    Notify<PlaybackServices>().MarkMusicChanged(true);
    RebuildChordHandles();
    RepaintActiveScoreView();
}

// Follows the mouse with the selected handles; the chords move once, at the end.
class ChordHandleTracker : public ScvTrackMouse {
public:
    using ScvTrackMouse::ScvTrackMouse;
    // Only the handles shift during the drag; the chord records stay untouched. When the button is
    // released, ClickOnChordHandle either moves the chords by the whole distance or rebuilds the
    // handles, which puts them back on the drawn symbols.
    bool OnMove() override {
        if (SelectionHandleList* list = GetHandleList())
            for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
                if (IsChordHandle(*h))
                    h->Offset(deviceDelta.x, deviceDelta.y);
        RepaintActiveScoreView();
        lastPoint = currentPoint;
        return true;
    }
};

// The chord's point on the page in MVPU (y up): its beat's place plus posadd, the staff's top line plus the chord
// baseline plus lineadd; false when the staff-measure is not drawn.
bool ChordPagePoint(const ChordAssign& chord, int16_t staff, int16_t measure, int32_t& x, int32_t& y) {
    // On false, x and y are left as they were, so callers must test the result before they use
    // them.
    IMTRACKER frame;
    if (FindIMTReport(staff, measure, &frame) < 0)
        return false;
    // Offsets count from the beat and the baseline, not from the page: a beat at 1000 with a
    // posadd of 24 gives x = 1024. ReattachChordToBeat inverts these two sums, so a change to
    // either has to be made there too.
    x = GetBeatX(staff, measure, chord.horzEdu) + chord.posadd;
    y = frame.staffTop + GetChordBaselineOffset(BaselineType::Chord, frame.system, staff) + chord.lineadd;
    return true;
}

// The move the grid and the guides give the chord's point, in device pixels.
POINT ChordSnapMove(const ChordAssign& chord, int16_t staff, int16_t measure) {
    // A zero move stands both for a chord that is not drawn and for a point that nothing snapped,
    // so callers may add the result without a further test. It is in pixels and has to go through
    // DeviceMoveToFullSize before it is added to an offset.
    int32_t x = 0, y = 0;
    if (!ChordPagePoint(chord, staff, measure, x, y))
        return {};
    const POINT before = ReportPointToWindow(x, y);
    POINT at = before;
    if (!SnapToGridAndGuides(SnapItem::Chords, at))
        return {};
    return {at.x - before.x, at.y - before.y};
}

// The staff drawn at the staff-measure's measure in its system whose chord baseline lies nearest the page height y.
int16_t NearestChordStaff(const IMTRACKER& at, int32_t y) {
    // The search starts with the chord's own staff, which remains the answer if no report matches.
    // With chord baselines at heights 500 and 200, a y of 300 is 200 from the first and 100 from
    // the second, so the second staff wins; at equal distances the one found first stays.
    auto best = static_cast<int16_t>(at.staff);
    int64_t bestDistance = INT64_MAX;
    for (int32_t i = 0; i < CountIMTReports(); ++i) {
        IMTRACKER other;
        if (!GetIMTReport(i, &other) || other.system != at.system || other.measure != at.measure)
            continue;
        const auto staff = static_cast<int16_t>(other.staff);
        const int64_t distance =
            std::abs(int64_t{y} - other.staffTop - GetChordBaselineOffset(BaselineType::Chord, other.system, staff));
        if (distance < bestDistance)
            best = staff, bestDistance = distance;
    }
    return best;
}

// A chord dragged to a new place takes the beat under it: the staff-measure of its system that holds its point (the
// staff whose chord baseline lies nearest), the beat nearest there; its offsets keep it where it was dropped. A
// chord only lifted or lowered keeps its beat unless it lands over another staff. The new staff-measure in staff
// and measure.
void ReattachChordToBeat(ChordAssign& chord, int16_t& staff, int16_t& measure, bool horizontal) {
    // Works on the chord in memory and saves nothing. On each early return the chord, staff and
    // measure keep their values, so the caller just saves the chord with its moved offsets.
    int32_t x = 0, y = 0;
    IMTRACKER frame;
    if (!ChordPagePoint(chord, staff, measure, x, y) || FindIMTReport(staff, measure, &frame) < 0)
        return;
    // One measure a step, never beyond the system.
    while (CheckHorzBounds(frame, x)) {
    }
    const int16_t onStaff = NearestChordStaff(frame, y);
    // This test comes before any field is written, so a purely vertical move on the same staff
    // leaves the beat alone even if the chord's offset already reaches into another measure.
    if (!horizontal && onStaff == staff)
        return;
    // The frame still describes the old staff. The new staff's own report is needed for its top
    // line, from which the new lineadd is measured.
    IMTRACKER target;
    if (FindIMTReport(onStaff, frame.measure, &target) < 0)
        return;
    // The beat search takes a window x while GetBeatX answers in page units, hence the conversion
    // for this one call.
    const int32_t position = ChordPositionAtX(onStaff, frame.measure, ReportPointToWindow(x, y).x);
    const int32_t beatX = GetBeatX(onStaff, frame.measure, position);
    chord.horzEdu = position;
    // The offset absorbs the distance to the new beat: a chord dropped at x = 1100 whose nearest
    // beat lies at 1080 gets a posadd of 20, and ChordPagePoint again gives 1080 + 20 = 1100.
    chord.posadd = ClampChordWord(x - beatX);
    chord.lineadd =
        ClampChordWord(y - target.staffTop - GetChordBaselineOffset(BaselineType::Chord, target.system, onStaff));
    // Set last, when the chord is complete for its new place. The caller compares them with the
    // old pair to decide between saving and moving the record.
    staff = onStaff;
    measure = frame.measure;
}

} // namespace

bool IsChordHandle(const SELECTIONS& handle) {
    return handle.kind == kChordHandleKind;
}

// Test IsChordHandle first: other kinds use the same keys for other things, as an articulation
// handle does for its staff and measure.
int16_t ChordHandleSubKind(const SELECTIONS& handle) {
    return handle.keys[ChordHandleField::SubKind];
}

void ClearChordHandles() {
    ClearCurrentHandles(true);
}

// Works in three passes: hide the chord handles, show again or add one for each drawn chord and
// diagram, then remove what is still hidden. Reusing handles instead of clearing the list is what
// keeps the selection.
void RebuildChordHandles() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (int i = 0; i < list->GetCount() && (*list)[i].kind != 0; ++i)
        if (IsChordHandle((*list)[i]))
            (*list)[i].visible = false;
    const bool fretboards = GetShowFretboards();
    for (const IMTREPORT& frame : GetCurrentReportTable().reports) {
        const auto staff = static_cast<int16_t>(frame.staff);
        for (const Chord_Object& report : frame.attached.chords) {
            ChordAssign chord;
            // A report whose chord no longer loads gets no handle, and its old one stays hidden
            // and is removed at the end.
            if (!chord.Load(staff, frame.measure, report.incidentIndex))
                continue;
            // A diagram handle needs all three: fretboards shown in general, the chord's own flag,
            // and a chord that is not a no-chord.
            const bool withDiagram = fretboards && (chord.showPlay & ChordAssign::kShowFretboard) && !chord.IsNoChord();
            const int at = ReuseOrAddChordHandle(*list, staff, frame.measure, report.incidentIndex, false);
            if (at < 0)
                continue;
            FillChordHandle((*list)[at], report, withDiagram ? kChordWithDiagram : kChordWithoutDiagram, chord.posadd,
                            chord.lineadd, report.reportId);
            if (!withDiagram)
                continue;
            for (const Fretboard_Object& diagram : frame.attached.fretboards) {
                // The incident index ties a diagram to its chord; it is unique only within one
                // staff-measure, so the search stays inside this frame.
                if (diagram.incidentIndex != report.incidentIndex)
                    continue;
                const int d = ReuseOrAddChordHandle(*list, staff, frame.measure, report.incidentIndex, true);
                if (d >= 0)
                    FillChordHandle((*list)[d], diagram, kChordDiagram, chord.fbPosadd, chord.fbLineadd,
                                    diagram.reportId);
            }
        }
    }
    list->RemoveInvisibleHandles();
}

// With diagram false it finds the chord's handle whether or not the chord has a diagram. The
// pointer leads into the handle list, so look it up after a rebuild, as SelectReportedChord does,
// rather than keep it across one.
SELECTIONS* FindChordHandle(int16_t staff, int16_t measure, int16_t index, bool diagram) {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextVisibleHandle(nullptr) : nullptr; h; h = list->NextVisibleHandle(h))
        if (IsChordHandle(*h) && h->keyLow == staff && h->keyHigh == measure && h->subKey == index &&
            (ChordHandleSubKind(*h) == kChordDiagram) == diagram)
            return h;
    return nullptr;
}

// Works both ways: a selected chord brings in its diagram and a selected diagram its chord. The
// loop runs over a copy of the selection, so setting flags does not disturb it. After this,
// MoveSelectedChords sees the chord flag and moves the pair through the chord's offsets.
void SelectChordPartners() {
    for (const SelectedChord& c : SelectedChords()) {
        if (SELECTIONS* chord = FindChordHandle(c.staff, c.measure, c.index, false);
            chord && ChordHandleSubKind(*chord) == kChordWithDiagram)
            chord->selected = true;
        if (SELECTIONS* diagram = FindChordHandle(c.staff, c.measure, c.index, true))
            diagram->selected = true;
    }
}

int CountSelectedChordHandles() {
    SelectionHandleList* list = GetHandleList();
    return list ? list->CountHandles(kChordHandleKind, true) : 0;
}

// Selects just the one handle and does not call SelectChordPartners, so a nudge after picking a
// diagram this way moves the diagram against its chord.
bool SelectReportedChord(const HitList_Item& item) {
    ChordToolState& s = GetChordToolState();
    IMTRACKER frame;
    const auto* report = dynamic_cast<const Beat_Attached_Object*>(item.report.get());
    if (!report || item.reportIndex < 0 || !GetIMTReport(item.reportIndex, &frame))
        return false;
    s.staff = static_cast<int16_t>(frame.staff);
    s.measure = frame.measure;
    const bool diagram = dynamic_cast<const Fretboard_Object*>(report) != nullptr;
    const int16_t kind = diagram && GetShowFretboards() ? int16_t{1013} : int16_t{1010};
    // The baseline window is hidden and shown again only when the kind really changes, and not at
    // all while the tool is in temporary use.
    if (s.baselineKind != kind && !s.temporary) {
        s.baselineKind = kind;
        HideChordBaselineWindow();
        ShowChordBaselineWindow();
    }
    RebuildChordHandles();
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* h = FindChordHandle(s.staff, s.measure, report->incidentIndex, diagram);
    if (!list || !h)
        return false;
    list->DeselectAllHandles();
    h->selected = true;
    RepaintActiveScoreView();
    return true;
}

void ClickOnChordHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    list->SelectHandle(handle, click.shift);
    // A shift click can take the handle out of the selection; then there is nothing to drag.
    if (!handle.selected) {
        RepaintActiveScoreView();
        return;
    }
    // The partners must be selected before tracking starts, because the tracker shifts only
    // selected handles and a chord's diagram would otherwise stay behind.
    SelectChordPartners();
    SetHandleGuideLinesShown(true);
    RepaintActiveScoreView();
    const POINT start{click.x, click.y};
    ChordHandleTracker tracker(click.window);
    tracker.Track(start, TrackAxis::WithShift);
    SetHandleGuideLinesShown(false);
    const int32_t dx = tracker.currentPoint.x - start.x, dy = tracker.currentPoint.y - start.y;
    // The distance is measured from the press to the release, and one direction beyond the limit
    // is enough: 2 by 2 pixels is still a click, 3 by 0 is a drag.
    if (tracker.moved && (std::abs(dx) > kChordClickSlop || std::abs(dy) > kChordClickSlop)) {
        MoveSelectedChords(dx, dy, LibraryString::DragChordCaption, true, true);
        return;
    }
    // A click may still have shifted the handles by a pixel or two; the rebuild puts them back on
    // the drawn symbols.
    RebuildChordHandles();
    RepaintActiveScoreView();
}

bool IsBeatAttachDragAllowed() {
    // The one beat-attached drag option, which the expression tool keeps.
    return ScoreOnlyDragOption();
}

// Turns the pixel move into offset units once and applies it to each selected chord in one
// transaction. An empty selection or a zero move returns before the transaction opens, so no undo
// step is made.
void MoveSelectedChords(int32_t dx, int32_t dy, int32_t caption, bool snap, bool reattach) {
    std::vector<SelectedChord> chords = SelectedChords();
    if (chords.empty() || (dx == 0 && dy == 0))
        return;
    auto [mx, my] = DeviceMoveToFullSize(dx, dy);
    if (snap)
        for (const SelectedChord& c : chords) {
            // The snap is worked out on an unsaved copy of the first chord that is itself selected
            // and loads, at the place the move would take it. The correction joins the common
            // move, so the chords keep their distances: if the move is 100 and the snap adds 4,
            // all of them go by 104.
            ChordAssign first;
            if (!c.chord || !first.Load(c.staff, c.measure, c.index))
                continue;
            first.posadd = ClampChordWord(first.posadd + mx);
            first.lineadd = ClampChordWord(first.lineadd + my);
            const POINT move = ChordSnapMove(first, c.staff, c.measure);
            const auto [sx, sy] = DeviceMoveToFullSize(move.x, move.y);
            mx += sx, my += sy;
            break;
        }
    const bool toBeat = reattach && IsBeatAttachDragAllowed();
    SortLaterChordsFirst(chords);
    StartEditTransaction(caption);
    for (const SelectedChord& c : chords) {
        ChordAssign chord;
        if (!chord.Load(c.staff, c.measure, c.index))
            continue;
        // A chord selected with its diagram moves both; a diagram alone moves against its chord.
        if (!c.chord) {
            chord.fbPosadd = ClampChordWord(chord.fbPosadd + mx);
            chord.fbLineadd = ClampChordWord(chord.fbLineadd + my);
            chord.Save(c.staff, c.measure, c.index);
            continue;
        }
        chord.posadd = ClampChordWord(chord.posadd + mx);
        chord.lineadd = ClampChordWord(chord.lineadd + my);
        int16_t staff = c.staff, measure = c.measure;
        // The sideways test uses the move with the snap included, so a straight lift that the grid
        // pulls to one side also looks for a new beat.
        if (toBeat)
            ReattachChordToBeat(chord, staff, measure, mx != 0);
        // A new beat in the same staff-measure is only a changed horzEdu, so the record is saved
        // under its old index. Only another staff or measure needs MoveChord.
        if (staff != c.staff || measure != c.measure) {
            MoveChord(c.staff, c.measure, c.index, staff, measure, chord);
            if (staff != c.staff && GiveChordSymbolsTheirOwnRoute(staff))
                Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
        } else
            chord.Save(c.staff, c.measure, c.index);
    }
    EndEditTransaction(true, true);
    AfterChordEdit(ViewUpdateHint::Full);
}

// Changes only the chord in memory; storing it is left to the caller. The diagram's offsets are
// not touched.
void SnapChordToGrid(ChordAssign& chord, int16_t staff, int16_t measure) {
    const POINT move = ChordSnapMove(chord, staff, measure);
    if (move.x == 0 && move.y == 0)
        return;
    const auto [mx, my] = DeviceMoveToFullSize(move.x, move.y);
    chord.posadd = ClampChordWord(chord.posadd + mx);
    chord.lineadd = ClampChordWord(chord.lineadd + my);
}

// Neither snaps nor reattaches, so the grid cannot swallow a small step and the chord keeps its
// beat. A key that is no arrow key, or an empty selection, does nothing.
void NudgeSelectedChords(int32_t key) {
    int32_t dx = 0, dy = 0;
    if (!ArrowKeyStep(key, dx, dy) || CountSelectedChordHandles() == 0)
        return;
    MoveSelectedChords(dx, dy, LibraryString::NudgeChordCaption, false, false);
    ShowChordBaselineWindow();
}

// The chord record also holds the diagram's offsets and is deleted by its keys, so deleting with
// only a diagram selected removes the whole chord.
void DeleteSelectedChords() {
    SelectChordPartners();
    std::vector<SelectedChord> chords = SelectedChords();
    if (chords.empty())
        return;
    SortLaterChordsFirst(chords);
    {
        // The inner block closes the edit before AfterChordEdit draws the result.
        KeptEdit edit(LibraryString::DeleteChordCaption);
        for (const SelectedChord& c : chords)
            DeleteChordAndUpdateMeasure(c.staff, c.measure, c.index);
    }
    // The handles must go before the rebuild, since it matches them by index. After chord 1 of
    // three is deleted, the former chord 2 has index 1 and would take over the deleted chord's
    // handle along with its selection.
    ClearCurrentHandles(true);
    AfterChordEdit(ViewUpdateHint::Full);
}

void ResetSelectedChordPositions() {
    SelectionHandleList* list = GetHandleList();
    if (!list || CountSelectedChordHandles() == 0)
        return;
    {
        KeptEdit edit(LibraryString::ResetChordPositionsCaption);
        // Goes by handles rather than by SelectedChords, because the sub kind tells which offsets
        // to reset; a chord selected with its diagram is therefore handled twice, once for each.
        for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h))
            if (IsChordHandle(*h))
                ResetChordOffsets(h->keyLow, h->keyHigh, h->subKey, ChordHandleSubKind(*h), false);
    }
    AfterChordEdit(ViewUpdateHint::Full);
}

bool ShowChordContextMenu(HWND window, POINT point) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    SELECTIONS* h = list->FindHandleAtPoint(point, GetCurrentReportTable().DrawOrigin(), true);
    if (!h || !IsChordHandle(*h))
        return false;
    // A right click on a selected handle keeps the whole selection for the command; on an
    // unselected one it replaces the selection with that chord and its diagram.
    if (!h->selected) {
        list->DeselectAllHandles();
        h->selected = true;
        SelectChordPartners();
        RepaintActiveScoreView();
    }
    const int32_t command = ChooseChordContextCommand(window, point);
    return command != kNoMenuCommand && DoChordContextCommand(command);
}

// The first selected chord handle alone decides which commands are grayed, however many are
// selected. If its chord does not load, no menu appears.
int32_t ChooseChordContextCommand(HWND window, POINT point) {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr;
    while (h && !IsChordHandle(*h))
        h = list->NextSelectedHandle(h);
    ChordAssign chord;
    if (!h || !chord.Load(h->keyLow, h->keyHigh, h->subKey))
        return kNoMenuCommand;
    const bool fontFretboard = chord.UsesFontFretboard();
    const bool suffix = chord.suffix > 0;
    return TrackContextSubmenu(
        window, point, ChordCommand::ContextMenu, kNoMenuCommand, [fontFretboard, suffix](HMENU menu) {
            for (int id : {kCmdChordEditFretboard, kCmdChordChooseFretboard})
                EnableMenuItem(menu, id, MF_BYCOMMAND | (fontFretboard ? MF_GRAYED : MF_ENABLED));
            EnableMenuItem(menu, kCmdChordEditSuffix, MF_BYCOMMAND | (suffix ? MF_ENABLED : MF_GRAYED));
        });
}

// True means that the command belongs to this menu, not that anything changed: an empty selection
// or a dialog that reports no change also answers true.
bool DoChordContextCommand(int command) {
    switch (command) {
    case kCmdChordDelete:
        DeleteSelectedChords();
        return true;
    case kCmdChordResetPosition:
        ResetSelectedChordPositions();
        return true;
    case kCmdChordEditFretboard:
    case kCmdChordChooseFretboard: {
        const std::vector<SelectedChord> chords = SelectedChords();
        if (chords.empty())
            return true;
        ToolHost* host = GetToolHost();
        HWND owner = host ? host->MainWindow() : nullptr;
        // The fretboard and suffix commands act on the first selected chord only, the same one
        // whose record set the menu's gray states.
        const SelectedChord& chord = chords.front();
        if (command == kCmdChordEditFretboard ? EditChordFretboard(owner, chord.staff, chord.measure, chord.index)
                                              : ChooseChordFretboard(owner, chord.staff, chord.measure, chord.index))
            AfterChordEdit(ViewUpdateHint::Full);
        return true;
    }
    case kCmdChordEditSuffix: {
        const std::vector<SelectedChord> chords = SelectedChords();
        ChordAssign chord;
        if (chords.empty() || !chord.Load(chords.front().staff, chords.front().measure, chords.front().index))
            return true;
        ToolHost* host = GetToolHost();
        // The editor gets the suffix number rather than the chord, and the chord record is not
        // saved here.
        if (EditChordSuffix(host ? host->MainWindow() : nullptr, chord.suffix))
            AfterChordEdit(ViewUpdateHint::Full);
        return true;
    }
    case kCmdScopeThisOnly:
    case kCmdScopeAll:
        return true;
    default:
        return false;
    }
}

// Raises both offsets past those of the chords already at the position, each on its own, so the
// symbol and the diagram may rise by different numbers of steps. Chords at other positions do not
// count.
void ChordStackOffset(int16_t staff, int16_t measure, int32_t position, int16_t& lineadd, int16_t& fbLineadd) {
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, measure);
    auto raise = [&](int16_t& value, int16_t ChordAssign::*field, int16_t step) {
        // Each raise starts the scan again, because the new height may be taken by a chord already
        // passed. With lineadds of 48 and 0 in that order, a value of 0 matches the second and
        // becomes 48, then matches the first and becomes 96, which is free.
        for (bool moved = true; moved;) {
            moved = false;
            for (const ChordAssign& c : chords)
                if (c.horzEdu == position && c.*field == value) {
                    value = ClampChordWord(value + step);
                    moved = true;
                    break;
                }
        }
    };
    raise(lineadd, &ChordAssign::lineadd, kChordStackStep);
    raise(fbLineadd, &ChordAssign::fbLineadd, kDiagramStackStep);
}

// Sets the position and the four offsets; everything else in the chord must be filled in by the
// caller beforehand. Returns the new index, or a negative number if the chord could not be added.
int CreateChordAt(ChordAssign& chord, int16_t staff, int16_t measure, int32_t position, int32_t caption) {
    const int32_t adjustment = ChordBaselineAdjustment();
    chord.horzEdu = position;
    chord.posadd = ChordAssign::kDefaultPosadd;
    chord.fbPosadd = 0;
    chord.lineadd = ClampChordWord(adjustment);
    chord.fbLineadd = ClampChordWord(adjustment);
    if (FindChordAtPosition(staff, measure, position) >= 0)
        ChordStackOffset(staff, measure, position, chord.lineadd, chord.fbLineadd);
    // Snapping follows the stacking, so the grid has the last word on the symbol's place, and
    // precedes Add, so the record is stored with its final offsets.
    SnapChordToGrid(chord, staff, measure);
    StartEditTransaction(caption);
    const int index = chord.Add(staff, measure);
    // The staff's chord symbols play on a route of their own, not on its instrument.
    if (index >= 0 && GiveChordSymbolsTheirOwnRoute(staff))
        Notify<PlaybackServices>().RefreshPlaybackModelAndMixer(true);
    EndEditTransaction(index >= 0, true);
    return index;
}

// Only an exact position counts, not a near one. Where chords are stacked the lowest index is
// returned.
int FindChordAtPosition(int16_t staff, int16_t measure, int32_t position) {
    const std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, measure);
    for (size_t n = 0; n < chords.size(); ++n)
        if (chords[n].horzEdu == position)
            return static_cast<int>(n);
    return -1;
}

// Takes a window x, not a page x. Without a drawn entry in the staff-measure the answer is 0, its
// beginning.
int32_t ChordPositionAtX(int16_t staff, int16_t measure, int32_t clientX) {
    const ENTREPORT* entry = NearestDrawnEntry(staff, measure, clientX, std::nullopt);
    return entry ? entry->elapsedPosition : 0;
}
