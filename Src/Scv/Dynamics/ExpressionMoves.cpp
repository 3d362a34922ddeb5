/*
 * Moves expressions by dragging, by arrow keys and by reset. A drag first records the starting
 * places, then moves handles on screen, and changes the records from the total distance when the
 * mouse is released. MoveSelectedExpressions handles the selected records, and MoveGroupMembers
 * must follow it to carry the same change to unselected members of a group. Afterwards the views
 * are drawn again, the handles are rebuilt from them and the selection is brought back to group
 * leaders.
 */
#include "Scv/Dynamics/ExpressionMoves.h"

#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/VirtualKeys.h"
#include "Scv/Dynamics/ExpressionCreation.h"
#include "Scv/Dynamics/ExpressionEdits.h"
#include "Scv/Dynamics/ExpressionHandles.h"
#include "Scv/Tools/SelectionHandleDrawing.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The offsets are 16-bit fields. A sum of 40000 is held at 32767; a plain cast would wrap it to
// -25536 and throw the expression to the other side.
int16_t ClampToWord(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A move of device pixels as full-size MVPU (report units are MVPU at the drawing's zoom), y upward, at least one
// MVPU in the move's direction.
std::pair<int32_t, int32_t> DeviceMoveToFullSize(int32_t dx, int32_t dy) {
    const auto [mx, my] = DeviceMoveToReportUnits(dx, dy);
    const float zoom = GetCurrentReportTable().drawZoom;
    const double scale = zoom > 0 ? 100.0 / zoom : 1.0;
    auto full = [scale](int32_t v) {
        const auto scaled = static_cast<int32_t>(std::lround(v * scale));
        // At zoom 50, 30 report units become 60. At zoom 400, 1 unit would round from 0.25 to 0,
        // so it is raised to 1; otherwise small moves would have no effect when zoomed in.
        return scaled == 0 && v != 0 ? (v > 0 ? 1 : -1) : scaled;
    };
    return {full(mx), full(my)};
}

// Callers ask before moving, so that the playback data is discarded only if a selected expression
// can be heard.
bool AnySelectedAffectsPlayback() {
    SelectionHandleList* list = GetHandleList();
    for (SELECTIONS* h = list ? list->NextHandle(nullptr, true, true) : nullptr; h;
         h = list->NextHandle(h, true, true)) {
        ScoreExpressionRecord record;
        if (LoadHandleExpression(*h, record) && ExpressionAffectsPlayback(record))
            return true;
    }
    return false;
}

// Follows the mouse with the selected handles; the records change once, at the end.
class ExpressionHandleTracker : public ScvTrackMouse {
public:
    using ScvTrackMouse::ScvTrackMouse;
    bool OnMove() override {
        if (SelectionHandleList* list = GetHandleList())
            for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true))
                if (IsExpressionHandle(*h))
                    h->Offset(deviceDelta.x, deviceDelta.y);
        RepaintActiveScoreView();
        // The handles have taken this step, so the reference point follows; the same distance must
        // not be added twice.
        lastPoint = currentPoint;
        return true;
    }
};

// After a move: the views drawn again and the handles built from the new drawing.
void SettleMovedExpressions(bool playbackRelevant) {
    if (playbackRelevant)
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
    // The drawing has to be renewed first, because the handles are built from its reports.
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildExpressionHandles();
    RefreshHandleOffsets();
    KeepGroupLeadersSelected();
    RepaintActiveScoreView();
}

} // namespace

// Records the origins against which later moves are measured. The playback question is answered
// once here rather than at every step of the drag.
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

bool ExpressionDragHelper::EndDrag(POINT, POINT, bool) {
    rects.Clear();
    return true;
}

// Takes the distance from the start of the drag, not from the previous call, because the move
// below begins at the recorded origins.
bool ExpressionDragHelper::DragTo(int32_t dx, int32_t dy) {
    rects.Clear();
    MoveSelectedExpressions(dx, dy, false);
    if (playbackRelevant)
        Notify<PlaybackServices>().MarkMusicChanged(false);
    return true;
}

// A drag counts from the offsets recorded at its start, a nudge from the record's present ones.
// From an offset of 10, drag calls with 5 and then 8 units give 15 and 18, while two such nudges
// give 15 and 23. A drag therefore needs RecordDragOrigins beforehand.
void MoveSelectedExpressions(int32_t dx, int32_t dy, bool nudge) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    const auto [mx, my] = DeviceMoveToFullSize(dx, dy);
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        ScoreExpressionRecord record;
        if (!LoadHandleExpression(*h, record))
            continue;
        const ExprAuxValues aux = ExprHandleAux(*h);
        const POINT before{h->values[ExprHandleField::OriginX], h->values[ExprHandleField::OriginY]};
        if (!nudge) {
            const POINT now{before.x + dx, before.y + dy};
            // The handle is placed at origin plus distance. It is often there already after
            // tracking, and then its saved background is left alone.
            if (now.x != h->x || now.y != h->y) {
                h->x = now.x;
                h->y = now.y;
                h->DropBackground();
            }
        }
        const int32_t startHorz = nudge ? record.horzMvpuOff : aux.horzOffset;
        const int32_t startVert = nudge ? record.vertOff : aux.vertOffset;
        // An axis without device movement keeps its starting offset, so a purely vertical drag
        // leaves the horizontal one as it was.
        record.horzMvpuOff = ClampToWord(startHorz + (dx != 0 ? mx : 0));
        record.vertOff = ClampToWord(startVert + (dy != 0 ? my : 0));
        SaveMeasureExpressionLinked(ExprHandleMeasure(*h), ExprHandleIndex(*h), record);
    }
}

// Runs after the leaders' records have changed, while their handles still hold the offsets from
// before. The difference is the move: a leader going from 10 to 25 takes a member from 4 to 19.
void MoveGroupMembers() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        if (!IsExpressionHandle(*h) || !IsGroupLeader(*h))
            continue;
        ScoreExpressionRecord leader;
        if (!LoadHandleExpression(*h, leader))
            continue;
        const ExprAuxValues aux = ExprHandleAux(*h);
        const int16_t measure = ExprHandleMeasure(*h);
        ScoreExpressionRecord member;
        for (int i = 0; LoadMeasureExpression(measure, i, member); ++i) {
            if (i == ExprHandleIndex(*h) || member.staffGroup != aux.group)
                continue;
            // Members with a selected handle were already moved by MoveSelectedExpressions; moving
            // them here as well would double the distance.
            if (const SELECTIONS* own =
                    FindExpressionHandle(GetExpressionStaff(member), measure, static_cast<int16_t>(i));
                own && own->selected)
                continue;
            member.vertOff = ClampToWord(member.vertOff + leader.vertOff - aux.vertOffset);
            member.horzMvpuOff = ClampToWord(member.horzMvpuOff + leader.horzMvpuOff - aux.horzOffset);
            // The member also takes the leader's position in the measure, so both hang on the same
            // musical place.
            member.SetPosition(leader.GetPosition());
            SaveMeasureExpression(measure, i, member);
        }
    }
}

// Answers false only if the handle is not an expression's or no handle list exists. A double click
// opens the editor; a single click selects and may become a drag.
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
    // The click may have deselected the handle, and then there is nothing to drag.
    if (!handle.selected) {
        RepaintActiveScoreView();
        return true;
    }
    // The group is selected before the origins are recorded, so that its members have a starting
    // point too.
    SelectGroupMembers(true, nullptr);
    RecordDragOrigins();
    const bool playback = AnySelectedAffectsPlayback();
    SetHandleGuideLinesShown(true);
    RepaintActiveScoreView();
    const POINT start{click.x, click.y};
    ExpressionHandleTracker tracker(click.window);
    tracker.Track(start, TrackAxis::Free);
    SetHandleGuideLinesShown(false);
    if (tracker.moved) {
        // The whole distance from press to release is used, since the records have not changed
        // during tracking. If the mouse came back to its start, both are 0 and no transaction is
        // opened.
        const int32_t dx = tracker.currentPoint.x - start.x, dy = tracker.currentPoint.y - start.y;
        if ((dx != 0 || dy != 0) &&
            StartEditTransaction(LibraryString::MoveExpressionCaption, false, 0, nullptr, nullptr) != 0) {
            MoveSelectedExpressions(dx, dy, false);
            MoveGroupMembers();
            EndEditTransaction(true, true);
            SettleMovedExpressions(playback);
            return true;
        }
    }
    // Without a move, the members selected for the drag are let go again and the leaders stay
    // selected.
    KeepGroupLeadersSelected();
    RepaintActiveScoreView();
    return true;
}

// Keys that are not arrows, or an empty selection, leave everything untouched.
void NudgeSelectedExpressions(int32_t key) {
    int32_t dx = 0, dy = 0;
    if (!ArrowKeyStep(key, dx, dy))
        return;
    if (!FirstSelectedExpressionHandle())
        return;
    RefreshHandleOffsets();
    // The nudge itself adds to the present offsets, but MoveGroupMembers still needs the recorded
    // ones to work out how far a leader went.
    RecordDragOrigins();
    SelectGroupMembers(true, nullptr);
    const bool playback = AnySelectedAffectsPlayback();
    if (StartEditTransaction(LibraryString::NudgeExpressionCaption, false, 0, nullptr, nullptr) == 0)
        return;
    MoveSelectedExpressions(dx, dy, true);
    MoveGroupMembers();
    EndEditTransaction(true, true);
    SettleMovedExpressions(playback);
}

// Clears the manual offsets of the selected expressions and puts group members back on their
// leader's position. A second pass then clears the offsets of members that were not handled
// through a selected handle.
void ResetSelectedExpressions() {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    SelectGroupMembers(true, nullptr);
    if (StartEditTransaction(LibraryString::ResetExpressionCaption, false, 0, nullptr, nullptr) == 0)
        return;
    std::vector<ExprResetPair> groups;
    bool changed = false;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        ScoreExpressionRecord record;
        // A record with no position and no offsets has nothing to reset and is not saved.
        if (!LoadHandleExpression(*h, record) ||
            (record.horzMdurOffHi == 0 && record.horzMdurOffLo == 0 && record.horzMvpuOff == 0 && record.vertOff == 0))
            continue;
        record.horzMvpuOff = 0;
        // Leaders and ungrouped expressions keep their position and lose their offsets; a member
        // moves to the place of its leader.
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
        // Reaches the group's records by index rather than by handle, so members without a handle
        // are cleared too.
        for (int i = 0; LoadMeasureExpression(pair.measure, i, record); ++i)
            if (record.staffGroup == pair.staffGroup && (record.horzMvpuOff != 0 || record.vertOff != 0)) {
                record.horzMvpuOff = record.vertOff = 0;
                SaveMeasureExpression(pair.measure, i, record);
            }
    }
    EndEditTransaction(true, true);
    if (changed)
        SettleMovedExpressions(false);
    // Also needed when nothing changed, because the members selected at the start would otherwise
    // stay selected.
    KeepGroupLeadersSelected();
}
