#include "Scv/Expressions/ExpressionMoves.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Expressions/ExpressionCreation.h"
#include "Scv/Expressions/ExpressionEdits.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Expressions/ExpressionInPlace.h"
#include "Scv/Expressions/ExpressionToolHelpers.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Tools/DragOptions.h"
#include "Scv/Tools/GridsAndGuides.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"
#include "Scv/Win/Prefs/ProgramOptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Horizontal mode 8: after the clef, key and time signature, as the second form of mode 2.
constexpr int32_t kAfterSignaturesToo = 8;

int16_t ClampToWord(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

bool AnySelectedAffectsPlayback() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h)) {
        ScoreExpressionRecord record;
        if (LoadHandleExpression(*h, record) && ExpressionAffectsPlayback(record))
            return true;
    }
    return false;
}

// Follows the mouse with the selected expressions: inside the move's edit transaction, opened at the first move,
// their offsets follow the mouse and they are drawn in place; where they land is settled at the end.
class ExpressionHandleTracker : public ScvTrackMouse {
public:
    using ScvTrackMouse::ScvTrackMouse;
    bool OnMove() override {
        if (!transactionOpen)
            transactionOpen = StartEditTransaction(LibraryString::MoveExpressionCaption) != 0;
        // Nothing is changed outside an undo step.
        if (!transactionOpen)
            return false;
        MoveSelectedExpressions(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y, false, false, false);
        DrawSelectedExpressions();
        RepaintActiveScoreView();
        lastPoint = currentPoint;
        return true;
    }
    bool transactionOpen = false;
};

// Whether a selected expression left the staff or measure its handle recorded before the move.
bool AnySelectedChangedPlace() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextSelectedHandle(nullptr) : nullptr; h; h = list->NextSelectedHandle(h)) {
        const ExprAuxValues aux = ExprHandleAux(*h);
        if (IsExpressionHandle(*h) && (aux.staff != ExprHandleStaff(*h) || aux.measure != ExprHandleMeasure(*h)))
            return true;
    }
    return false;
}

// After a move: the moved expressions drawn in place (the views drawn again when asked or when one changed its staff
// or measure) and the handles built from the new drawing.
void SettleMovedExpressions(bool playbackRelevant, bool inPlace = true) {
    if (playbackRelevant)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    if (!inPlace || AnySelectedChangedPlace())
        RedrawScoreViewsNow();
    else
        DrawSelectedExpressions();
    BuildExpressionHandles();
    RefreshHandleOffsets();
    KeepGroupLeadersSelected();
    RepaintActiveScoreView();
}

} // namespace

bool ExpressionDragHelper::BeginDrag(GdiDC&, POINT start) {
    startX = start.x;
    startY = start.y;
    RecordDragOrigins();
    playbackRelevant = AnySelectedAffectsPlayback();
    return true;
}

bool ExpressionDragHelper::Move(GdiDC&, int32_t dx, int32_t dy) {
    return DragTo(dx, dy);
}

bool ExpressionDragHelper::EndDrag(POINT start, POINT current, bool moved) {
    rects.Clear();
    // Dropped: snapped, attached to the beat, staff and measure it stands at, its group following.
    if (moved && (current.x != start.x || current.y != start.y)) {
        MoveSelectedExpressions(current.x - start.x, current.y - start.y, false, true, true);
        MoveGroupMembers();
    }
    return true;
}

bool ExpressionDragHelper::DragTo(int32_t dx, int32_t dy) {
    rects.Clear();
    MoveSelectedExpressions(dx, dy, false, false, false);
    if (playbackRelevant)
        Notify<PlaybackServices>().MarkMusicChanged(false);
    return true;
}

namespace {

// Whether the definition's category places its expressions through a staff list.
bool UsesCategoryStaffList(const ScoreExpressionRecord& record) {
    ScoreExpression assignment(record);
    MarkingCategory category;
    return category.Load(static_cast<int16_t>(assignment.GetCategoryId())) && category.GetUsesStaffList();
}

// The x of a drawn staff-measure's middle, in window pixels.
int32_t FrameMiddleX(const IMTRACKER& frame) {
    const RECT r = ReportRectToWindow(frame.frameRect);
    return (r.left + r.right) / 2;
}

// The staff-measure a dragged expression belongs to when its handle went from one window point to another: the
// frame nearest the new point once that differs from the frame nearest the old one (an expression below its staff
// may stand nearer the next staff), unless the category keeps its staves or, in another measure, the place the
// definition's alignment gives is still in the old measure.
int32_t ChooseDropFrame(POINT from, POINT at, int32_t oldReport, const IMTRACKER& old,
                        const ScoreExpressionRecord& record, IMTRACKER& chosen) {
    chosen = old;
    int direction = 0;
    IMTRACKER candidate;
    // The move counts from the middle of the mark's own frame: a mark drawn clear of its notes may stand over the
    // next staff's frame, and still belongs to its own staff until it is moved off it.
    const RECT ownRect = ReportRectToWindow(old.frameRect);
    const POINT own{from.x, (ownRect.top + ownRect.bottom) / 2};
    const int32_t before = FindIMTReportAtPoint(own, &direction, nullptr);
    const int32_t found = FindIMTReportAtPoint(POINT{at.x, own.y + at.y - from.y}, &direction, &candidate);
    if (found < 0 || found == before || found == oldReport)
        return oldReport;
    if ((candidate.staff != old.staff || candidate.system != old.system) && UsesCategoryStaffList(record))
        return oldReport;
    if (candidate.measure != old.measure) {
        ExprPositioning positioning;
        positioning.LoadForDefinition(record.IsShape(), record.dynumber);
        const RECT oldRect = ReportRectToWindow(old.frameRect);
        const int32_t middle = FrameMiddleX(candidate);
        switch (positioning.horizontalMode) {
        case ExprPositioning::kLeftEdge:
        case ExprPositioning::kTimeSignature:
        case ExprPositioning::kAfterSignatures:
        case ExprPositioning::kManual:
        case kAfterSignaturesToo:
            if (at.x < oldRect.left && at.x > middle)
                return oldReport;
            break;
        case ExprPositioning::kRightEdge:
            if (at.x >= oldRect.right && at.x < middle)
                return oldReport;
            break;
        default:
            break;
        }
    }
    chosen = candidate;
    return found;
}

// The place of a dragged expression in its new staff-measure: the new position and horizontal offset, with the
// drawn point kept where the handle went (the full-size move mx from where it stood in the old frame).
void PlaceInNewFrame(ScoreExpressionRecord& record, const IMTRACKER& old, int32_t newReport, const IMTRACKER& chosen,
                     int32_t startHorz, int32_t mx, int32_t& position, int32_t& offset) {
    ExprPositioning positioning;
    positioning.LoadForDefinition(record.IsShape(), record.dynumber);
    const int32_t oldX = CalcXPosForReport(positioning, old, {});
    const int32_t newX = CalcXPosForReport(positioning, chosen, {});
    // A note-aligned expression is drawn from its position's place in the old frame.
    const int32_t oldPlace =
        positioning.IsNoteAligned() ? old.MDURToDrawnFrameX(record.GetPosition()) - old.MDURToDrawnFrameX(0) : 0;
    // The drawn x at full size from the new frame's place.
    const int32_t drawn = oldX + oldPlace + startHorz + mx - newX;
    position = 0;
    offset = drawn;
    if (!positioning.IsNoteAligned())
        return;
    // A note-aligned expression takes the entry nearest to where it was dropped.
    int32_t best = -1;
    const IMTREPORT* stored = GetIMTReportAt(newReport);
    if (!stored)
        return;
    for (const ENTREPORT& entry : stored->entries) {
        if (entry.IsGrace())
            continue;
        const int32_t x = chosen.MDURToDrawnFrameX(entry.elapsedPosition);
        const int32_t start = chosen.MDURToDrawnFrameX(0);
        const int32_t distance = std::abs(drawn - (x - start));
        if (best < 0 || distance < best) {
            best = distance;
            position = entry.elapsedPosition;
            offset = positioning.horizontalMode == ExprPositioning::kStartOfMusic ? drawn - (x - start) : 0;
        }
    }
}

// A note-aligned expression dropped in its own measure takes the entry (or, placed from the start of the music, the
// beat) under its handle at the window point; its offset keeps it where it was dropped.
void TakeBeatUnderHandle(SELECTIONS& handle, ScoreExpressionRecord& record, const IMTRACKER& frame, POINT window) {
    ExprPositioning positioning;
    positioning.LoadForDefinition(record.IsShape(), record.dynumber);
    if (!positioning.IsNoteAligned())
        return;
    const EPOINT page = WindowPointToReportUnits(window);
    const BeatDragData drag{window, page.x * kHiResPerMVPU, page.y * kHiResPerMVPU, 0};
    int32_t x64 = 0, y64 = 0;
    const int32_t distance = GetDragOffsetFromBeat(drag, frame, x64, y64);
    // Entry-aligned modes need an entry at their position; from the start of the music any beat will do.
    const int mode = positioning.horizontalMode == ExprPositioning::kStartOfMusic ? BeatSnapMode::EntriesAndBeats
                                                                                  : BeatSnapMode::Entries;
    int32_t position = 0;
    const int32_t before = record.GetPosition();
    if (MoveAuxToBeat(handle, frame, distance, position, mode) < 0 || position == before)
        return;
    record.horzMvpuOff =
        ClampToWord(record.horzMvpuOff - (frame.MDURToDrawnFrameX(position) - frame.MDURToDrawnFrameX(before)));
    record.SetPosition(position);
    record.graceNoteIndex = 0;
}

} // namespace

void MoveSelectedExpressions(int32_t dx, int32_t dy, bool nudge, bool snap, bool reattachAllowed) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const POINT origin = GetCurrentReportTable().DrawOrigin();
    if (snap) {
        // The first selected handle lands on the grid or a guide; the others keep their distance from it.
        if (const SELECTIONS* first = FirstSelectedExpressionHandle()) {
            POINT at{first->values[ExprHandleField::OriginX] + dx + origin.x,
                     first->values[ExprHandleField::OriginY] + dy + origin.y};
            const POINT before = at;
            if (SnapToGridAndGuides(SnapItem::Expressions, at)) {
                dx += at.x - before.x;
                dy += at.y - before.y;
            }
        }
    }
    const auto [mx, my] = DeviceMoveToFullSize(dx, dy);
    const bool reattach = reattachAllowed && IsExpressionReattachEnabled();
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        ScoreExpressionRecord record;
        if (!LoadHandleExpression(*h, record))
            continue;
        const ExprAuxValues aux = ExprHandleAux(*h);
        const POINT before =
            nudge ? POINT{h->x, h->y} : POINT{h->values[ExprHandleField::OriginX], h->values[ExprHandleField::OriginY]};
        const POINT now{before.x + dx, before.y + dy};
        if (!nudge && (now.x != h->x || now.y != h->y)) {
            h->x = now.x;
            h->y = now.y;
            h->DropBackground();
        }
        // A member of a group whose leader moves follows the leader (MoveGroupMembers).
        if (ExprHandleGroup(*h) > 0 && !IsGroupLeader(*h) && IsGroupLeaderSelected(*h))
            continue;
        const int32_t startHorz = nudge ? record.horzMvpuOff : aux.horzOffset;
        const int32_t startVert = nudge ? record.vertOff : aux.vertOffset;
        const int16_t measure = ExprHandleMeasure(*h), index = ExprHandleIndex(*h);
        IMTRACKER old;
        const int32_t oldReport = FindIMTReport(ExprHandleStaff(*h), measure, &old);
        const bool mayMove =
            reattach && oldReport >= 0 && (dx != 0 || dy != 0) && (ExprHandleGroup(*h) <= 0 || IsGroupLeader(*h));
        IMTRACKER chosen;
        const int32_t newReport =
            mayMove ? ChooseDropFrame(POINT{before.x + origin.x, before.y + origin.y},
                                      POINT{now.x + origin.x, now.y + origin.y}, oldReport, old, record, chosen)
                    : oldReport;
        if (newReport == oldReport) {
            record.horzMvpuOff = ClampToWord(startHorz + (dx != 0 ? mx : 0));
            record.vertOff = ClampToWord(startVert + (dy != 0 ? my : 0));
            // Dropped sideways in its measure, it attaches to the beat it now stands at.
            if (mayMove && !nudge && dx != 0)
                TakeBeatUnderHandle(*h, record, old, POINT{now.x + origin.x, now.y + origin.y});
            SaveMeasureExpressionLinked(measure, index, record);
            continue;
        }
        int32_t position = 0, offset = 0;
        PlaceInNewFrame(record, old, newReport, chosen, startHorz, dx != 0 ? mx : 0, position, offset);
        record.horzMvpuOff = ClampToWord(offset);
        // The height on the page stays: the offset carries the distance between the two staves.
        record.vertOff = ClampToWord(GetStaffRelativeOffset(startVert, h, old, chosen, dy != 0 ? my : 0, 0, true));
        const bool newMeasure = chosen.measure != measure;
        if (newMeasure && record.staffGroup > 0)
            record.staffGroup = GetNextGroupNumber(chosen.measure);
        const int moved = MoveExpressionAssignment(position, chosen.measure, record, measure, index,
                                                   static_cast<int16_t>(chosen.staff), !UsesCategoryStaffList(record));
        if (moved < 0)
            continue;
        if (!newMeasure) {
            SaveMeasureExpressionLinked(measure, index, record);
        } else {
            UpdateMeasureExpressionFlag(measure);
            UpdateMeasureExpressionFlag(chosen.measure);
            RenumberHandlesAfterDelete(measure, index);
        }
        SetExprHandleKeys(*h, static_cast<int16_t>(chosen.staff), chosen.measure, static_cast<int16_t>(moved));
        h->keys[ExprHandleField::Group] = record.staffGroup;
    }
}

void MoveGroupMembers() {
    SelectionHandleList* list = GetHandleList();
    if (!list || GetCurrentPartId() != SCORE_PART_ID)
        return;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        if (!IsExpressionHandle(*h) || ExprHandleGroup(*h) <= 0 || !IsGroupLeader(*h))
            continue;
        ScoreExpressionRecord leader;
        if (!LoadHandleExpression(*h, leader))
            continue;
        const ExprAuxValues aux = ExprHandleAux(*h);
        const int16_t from = aux.measure, to = ExprHandleMeasure(*h);
        ScoreExpressionRecord member;
        for (int i = 0; LoadMeasureExpression(from, i, member);) {
            if ((from == to && i == ExprHandleIndex(*h)) || member.staffGroup != aux.group) {
                ++i;
                continue;
            }
            member.vertOff = ClampToWord(member.vertOff + leader.vertOff - aux.vertOffset);
            member.horzMvpuOff = ClampToWord(member.horzMvpuOff + leader.horzMvpuOff - aux.horzOffset);
            member.staffGroup = leader.staffGroup;
            if (from == to) {
                member.SetPosition(leader.GetPosition());
                SaveMeasureExpression(from, i, member);
                ++i;
                continue;
            }
            // Into the leader's new measure, on its own staff; the later members of the old measure move up.
            MoveExpressionAssignment(leader.GetPosition(), to, member, from, i, 0, false);
            RenumberHandlesAfterDelete(from, static_cast<int16_t>(i));
        }
        if (from != to)
            UpdateMeasureExpressionFlag(from);
    }
}

bool ClickOnExpressionHandle(const TM_MOUSECLICK_DATA& click, SELECTIONS& handle) {
    if (!IsExpressionHandle(handle))
        return false;
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return false;
    if (click.doubleClick) {
        EditExpressionAndRefresh(handle, click.ctrl);
        return true;
    }
    list->SelectHandle(handle, click.shift);
    if (!handle.selected) {
        RepaintActiveScoreView();
        return true;
    }
    SelectGroupMembers(true, nullptr);
    RecordDragOrigins();
    const bool playback = AnySelectedAffectsPlayback();
    SetHandleGuideLinesShown(true);
    RepaintActiveScoreView();
    const POINT start{click.x, click.y};
    ExpressionHandleTracker tracker(click.window);
    tracker.Track(start, TrackAxis::Free);
    SetHandleGuideLinesShown(false);
    const int32_t dx = tracker.currentPoint.x - start.x, dy = tracker.currentPoint.y - start.y;
    const bool moved = tracker.moved && (dx != 0 || dy != 0);
    if (moved && !tracker.transactionOpen)
        tracker.transactionOpen = StartEditTransaction(LibraryString::MoveExpressionCaption) != 0;
    if (tracker.transactionOpen) {
        // Dropped: snapped, and over another measure or staff moved there. Back where it started: no edit.
        if (moved) {
            MoveSelectedExpressions(dx, dy, false, true, true);
            MoveGroupMembers();
        }
        EndEditTransaction(moved, true);
        SettleMovedExpressions(playback);
        return true;
    }
    KeepGroupLeadersSelected();
    RepaintActiveScoreView();
    return true;
}

void NudgeSelectedExpressions(int32_t key) {
    int32_t dx = 0, dy = 0;
    if (!ArrowKeyStep(key, dx, dy))
        return;
    if (!FirstSelectedExpressionHandle())
        return;
    RefreshHandleOffsets();
    RecordDragOrigins();
    SelectGroupMembers(true, nullptr);
    const bool playback = AnySelectedAffectsPlayback();
    if (StartEditTransaction(LibraryString::NudgeExpressionCaption) == 0)
        return;
    MoveSelectedExpressions(dx, dy, true, false, true);
    MoveGroupMembers();
    EndEditTransaction(true, true);
    SettleMovedExpressions(playback);
}

void ResetSelectedExpressions() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    SelectGroupMembers(true, nullptr);
    if (StartEditTransaction(LibraryString::ResetExpressionCaption) == 0)
        return;
    std::vector<ExprResetPair> groups;
    bool changed = false;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        ScoreExpressionRecord record;
        if (!LoadHandleExpression(*h, record) ||
            (record.horzMdurOffHi == 0 && record.horzMdurOffLo == 0 && record.horzMvpuOff == 0 && record.vertOff == 0))
            continue;
        record.horzMvpuOff = 0;
        if (!IsGroupLeader(*h))
            if (const SELECTIONS* leader = FindGroupLeader(*h, false)) {
                ScoreExpressionRecord led;
                if (LoadHandleExpression(*leader, led)) {
                    record.SetPosition(led.GetPosition());
                    record.horzMvpuOff = led.horzMvpuOff;
                }
            }
        record.vertOff = 0;
        SaveMeasureExpression(ExprHandleMeasure(*h), ExprHandleIndex(*h), record);
        changed = true;
        const int16_t group = ExprHandleGroup(*h);
        if (group > 0 && std::none_of(groups.begin(), groups.end(), [&](const ExprResetPair& p) {
                return p.measure == ExprHandleMeasure(*h) && p.staffGroup == group;
            }))
            groups.push_back({ExprHandleMeasure(*h), group});
    }
    for (const ExprResetPair& pair : groups) {
        ScoreExpressionRecord record;
        for (int i = 0; LoadMeasureExpression(pair.measure, i, record); ++i)
            if (record.staffGroup == pair.staffGroup && (record.horzMvpuOff != 0 || record.vertOff != 0)) {
                record.horzMvpuOff = record.vertOff = 0;
                SaveMeasureExpression(pair.measure, i, record);
            }
    }
    EndEditTransaction(true, true);
    if (changed)
        SettleMovedExpressions(false, false);
    KeepGroupLeadersSelected();
}
