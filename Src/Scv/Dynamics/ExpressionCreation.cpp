/*
 * Creates expression assignments from clicks and copies existing ones to neighbouring staves. A
 * click on the score either drags a selection rectangle or goes through CreateExpressionAtClick,
 * which takes a definition from a metatool or the chooser, turns the point into a distance within
 * the measure and hands it to AssignExpression and AddExpressionAssignment. The new record's key
 * is then kept as pending until a redraw has produced a handle that can be selected. Copies work
 * on staff slots and run as one transaction over the selected handles.
 */
#include "Scv/Dynamics/ExpressionCreation.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Dynamics/ExpressionHandles.h"
#include "Scv/Dynamics/ExpressionSelection.h"
#include "Scv/Dynrots/ExpressionToolHelpers.h"
#include "Scv/Tools/BeatAttachment.h"
#include "Scv/Tools/Metatools.h"
#include "Scv/Tools/RubberBands.h"
#include "Scv/Tools/ToolHost.h"
#include "Scv/Tools/ToolMessageRecords.h"
#include "Scv/Tools/TrackMouse.h"
#include "Scv/Views/ScoreViews.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The kind that the chooser starts with at the next click; a metatool or a finished choice updates
// it.
bool lastExpressionKindIsText = true;
// The new expression whose handle the next drawing makes selected (index -1: none).
NewExpressionKey pendingNewExpression;
// Puts both remembered values back to their starting state, so a pending key does not survive a
// reset.
const GlobalReset lastExpressionKindReset([] {
    lastExpressionKindIsText = true;
    pendingNewExpression = NewExpressionKey{};
});

constexpr uint16_t kExprLayerBits = ScoreExpressionFlag::LayerMask;

// An id of 0 or below is refused before any load, which also keeps a negative one from being
// turned into a large unsigned number.
bool DefinitionExists(int16_t id, bool isText) {
    int16_t words[kOtherInciWords] = {};
    return id > 0 &&
           LoadOtherInci(isText ? OtherTag::TextExprDef : OtherTag::ShapeExprDef, static_cast<uint16_t>(id), 0, words);
}

// The last expression assigned, kept in the minus key's metatool.
void RememberLastExpression(int16_t definition, bool isText) {
    METADYNAM(definition, isText ? METADYNAM::kTextExpression : METADYNAM::kShapeExpression).Save(kLastItemMetatool);
}

// The x (page units) of a position of the frame's music, spaced as its entries were drawn.
int32_t PositionX(int32_t report, const IMTRACKER& frame, int32_t position) {
    return frame.left + frame.MDURToFrameX(position, true, GetLastEntryReference(report));
}

// The nearest entry of the staff-measure report to the distance from its music start: its position and what is
// left over; position 0 and the whole distance without entries.
void SnapToEntries(int32_t report, const IMTRACKER& frame, int32_t distance, int32_t& position, int32_t& rest) {
    position = 0;
    rest = distance;
    const IMTREPORT* stored = GetIMTReportAt(report);
    if (!stored)
        return;
    // PositionX includes the frame's left edge, so the x of position 0 is taken off to compare
    // entries with a distance counted from the music's start.
    const int32_t start = PositionX(report, frame, 0);
    int32_t best = -1;
    for (const ENTREPORT& entry : stored->entries) {
        // Grace notes are passed over, so an expression never snaps to one.
        if (entry.IsGrace())
            continue;
        const int32_t x = PositionX(report, frame, entry.elapsedPosition) - start;
        // With entries at 0, 120 and 240, a distance of 130 gives the second entry and a rest of
        // 10. The comparison is strict, so in a tie the earlier one in the list stays: 60 gives
        // the first entry and a rest of 60.
        if (best < 0 || std::abs(distance - x) < best) {
            best = std::abs(distance - x);
            position = entry.elapsedPosition;
            rest = distance - x;
        }
    }
}

// The staff of an assignment target: 0 the report's, -1 and -2 the first and last staff of its list.
int16_t ResolveTargetStaff(int16_t staff, const IMTRACKER& frame) {
    if (staff == 0)
        return static_cast<int16_t>(frame.staff);
    if (staff == kExpressionTopStaff)
        return SlotToInst(frame.iuList, GetFirstStaffSlot(frame.iuList), kIUPlainStaff);
    if (staff == kExpressionBottomStaff)
        return SlotToInst(frame.iuList, CountInstruments(frame.iuList, -1), kIUPlainStaff);
    return staff;
}

// An assignment equal to the copy (offsets and the last word aside).
bool SameButOffsets(ScoreExpressionRecord a, ScoreExpressionRecord b) {
    a.horzMvpuOff = b.horzMvpuOff = 0;
    a.vertOff = b.vertOff = 0;
    a.unused = b.unused = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Answers false, with the selection as it was, when the expression has no handle yet. A member of
// a group gives way to its leader, which is selected in its place.
bool SelectOnlyExpressionHandle(int16_t staff, int16_t measure, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    SELECTIONS* h = list ? FindExpressionHandle(staff, measure, index) : nullptr;
    if (!h)
        return false;
    list->DeselectAllHandles();
    if (SELECTIONS* leader = FindGroupLeader(*h, false))
        h = leader;
    h->selected = true;
    return true;
}

} // namespace

bool GetLastExpressionKindIsText() {
    return lastExpressionKindIsText;
}

void SetLastExpressionKindIsText(bool text) {
    lastExpressionKindIsText = text;
}

// Forgets the key only once a handle was found and selected; otherwise it stays pending and the
// next call tries again. With nothing pending it returns before rebuilding the handles.
void SelectPendingNewExpression() {
    if (pendingNewExpression.index < 0)
        return;
    BuildExpressionHandles();
    if (SelectOnlyExpressionHandle(pendingNewExpression.staff, pendingNewExpression.measure,
                                   pendingNewExpression.index))
        pendingNewExpression = NewExpressionKey{};
}

bool ExpressionAffectsPlayback(const ScoreExpressionRecord& record) {
    return ScoreExpression(record).AffectsPlayback();
}

void InvalidatePlaybackFor(const ScoreExpressionRecord& record) {
    if (ExpressionAffectsPlayback(record))
        Notify<PlaybackServices>().InvalidatePlaybackData(false, false);
}

// Builds one assignment and appends it to the measure. With `convert`, `mvpu` is a distance from
// the start of the measure's music and is snapped to an entry; without it, `mdur` and `mvpu` are
// taken as position and offset directly. Answers false when the report, the measure or the append
// fails.
bool AddExpressionAssignment(int16_t definition, int32_t report, bool isText, bool /*fromMetatool*/, int32_t mdur,
                             int32_t mvpu, int32_t vertical, bool convert, int32_t above, int32_t below,
                             NewExpressionKey* key, int16_t staff, ScoreExpressionRecord* out, bool keepVertical,
                             bool noLayer) {
    IMTRACKER frame;
    if (!GetIMTReport(report, &frame))
        return false;
    const int16_t target = ResolveTargetStaff(staff, frame);
    int32_t targetReport = report;
    // An assignment meant for another staff is measured against that staff's report in the same
    // measure, so that snapping uses the right entries. Without such a report a converting call
    // gives up, while a direct one goes on with the original frame.
    if (target != static_cast<int16_t>(frame.staff)) {
        IMTRACKER other;
        targetReport = FindIMTReport(target, frame.measure, &other);
        if (targetReport < 0) {
            if (convert)
                return false;
            targetReport = report;
        } else {
            frame = other;
        }
    }
    MSPEC spec;
    if (!spec.Load(frame.measure))
        return false;
    ScoreExpression record;
    if (isText) {
        record.flag &= static_cast<uint16_t>(~ScoreExpressionFlag::Shape);
        record.SetPlaybackStart(ExprPlaybackStart::AtMdurPosition);
    } else {
        record.flag |= ScoreExpressionFlag::Shape;
    }
    record.SetDefinitionId(definition);
    // A negative code is stored as it is rather than as the staff it currently means. If -1
    // resolves to staff 3, the record keeps -1 while the layer choice and the returned key use 3.
    record.staffAssign = staff < 0 ? staff : target;
    ExpressionPlacement placement;
    // The placement is looked up from the record, so its kind and definition have to be set before
    // this call.
    LoadExpressionPlacement(record, placement);
    const int16_t layer = ChooseExpressionLayer(target, frame.measure, noLayer);
    // The layer is stored one higher, leaving 0 for none: layer 0 becomes 1, and a negative choice
    // becomes 0.
    record.flag = static_cast<uint16_t>((record.flag & ~kExprLayerBits) | (layer >= 0 ? layer + 1 : 0));
    if (placement.IsNoteAligned()) {
        int32_t position = mdur, rest = mvpu;
        if (convert)
            SnapToEntries(targetReport, frame, mvpu, position, rest);
        record.SetPosition(position);
        // Note-aligned placements snap to the entry and drop the remainder; mode 3 alone keeps it
        // as an offset. With a rest of 10 the offset is 10 in mode 3 and 0 in the others.
        record.horzMvpuOff = static_cast<int16_t>(placement.horizontalMode == 3 ? rest : 0);
    } else {
        record.horzMvpuOff = static_cast<int16_t>(mvpu);
    }
    // A position at or beyond the measure's end carries no layer. In a measure lasting 4096,
    // position 4095 keeps its layer and 4096 loses it.
    if (record.GetPosition() >= spec.GetTimeSig().GetMeasureDuration())
        record.flag &= static_cast<uint16_t>(~kExprLayerBits);
    // The vertical place comes from the definition's baseline; the baselines' values and a kept offset move it.
    (void)above;
    (void)below;
    record.vertOff = static_cast<int16_t>(keepVertical ? vertical : 0);
    const bool opened = StartEditTransaction(LibraryString::CreateExpressionCaption, false, 0, nullptr, nullptr) != 0;
    const int index = record.AppendAndMark(frame.measure);
    // Ended only if this call started it; when the start answers 0 the record is still appended
    // and no transaction is closed here.
    if (opened)
        EndEditTransaction(true, true);
    // The key is filled even if the append failed, with the negative index in it, so callers must
    // look at the result first.
    if (key) {
        key->system = frame.system;
        key->staff = target;
        key->measure = frame.measure;
        key->group = 0;
        key->index = static_cast<int16_t>(index);
        key->definition = definition;
    }
    if (out)
        *out = record;
    return index >= 0;
}

// Passes staff 0 and `convert` true, so the assignment goes to the report's own staff and `mvpu`
// is read as a distance to be snapped. Definition 0 is refused before a transaction starts.
bool AssignExpression(int32_t mdur, int32_t mvpu, int32_t vertical, int32_t report, int16_t definition,
                      bool fromMetatool, bool isText, int32_t above, int32_t below, NewExpressionKey* key,
                      bool keepVertical) {
    if (definition == 0)
        return false;
    // The assignment and the metatool that remembers it are one undo step.
    const bool opened = StartEditTransaction(LibraryString::CreateExpressionCaption, false, 0, nullptr, nullptr) != 0;
    const bool made = AddExpressionAssignment(definition, report, isText, fromMetatool, mdur, mvpu, vertical, true,
                                              above, below, key, 0, nullptr, keepVertical, false);
    RememberLastExpression(definition, isText);
    if (opened)
        EndEditTransaction(true, true);
    return made;
}

// Answers true only when an assignment was made; a cancelled chooser, a metatool that cannot be
// used or a point outside any report gives false. Staff and measure come from the report found
// under the point, not from the parameters.
bool CreateExpressionAtClick(const TM_MOUSECLICK_DATA& click, int16_t /*staff*/, int16_t /*measure*/, int32_t above,
                             int32_t below) {
    int16_t definition = 0;
    bool isText = lastExpressionKindIsText, fromMetatool = false;
    if (const int16_t metatool = GetClickMetatoolKey(click); metatool != 0) {
        METADYNAM held;
        if (!held.Load(metatool))
            return false;
        // Any kind other than shape is treated as text.
        isText = held.kind != METADYNAM::kShapeExpression;
        // A metatool can outlive the definition it names, so the definition is checked before it
        // is used.
        if (!DefinitionExists(held.expression, isText))
            return false;
        definition = held.expression;
        fromMetatool = true;
        lastExpressionKindIsText = isText;
    } else {
        bool changed = false;
        if (!ChooseExpressionDefinition(definition, isText, changed))
            return false;
        lastExpressionKindIsText = isText;
        // Redrawn before the point is looked up below, so that the lookup sees reports matching
        // the changed definitions.
        if (changed)
            UpdateScoreViews(ViewUpdateHint::Full);
        if (definition == 0)
            return false;
    }
    const POINT point{click.x, click.y};
    IMTRACKER frame;
    int direction = 0;
    const int32_t report = FindIMTReportAtPoint(point, 0, 0, false, &direction, &frame, false, false);
    if (report < 0)
        return false;
    // Report units are MVPU at the drawing's zoom; the frame's places are at full size.
    const EPOINT at = WindowPointToReportUnits(point);
    // The frame's zoom is preferred, then the table's, then 100. At zoom 50 an x of 150 report
    // units becomes 300 at full size; without this the distance would not fit the frame's places.
    const float zoom = frame.drawZoom > 0 ? frame.drawZoom : GetCurrentReportTable().drawZoom;
    const auto fullX = static_cast<int32_t>(std::lround(at.x * 100.0 / (zoom > 0 ? zoom : 100)));
    const int32_t distance = fullX - PositionX(report, frame, 0);
    const bool opened = StartEditTransaction(LibraryString::CreateExpressionCaption, false, 0, nullptr, nullptr) != 0;
    NewExpressionKey key;
    const bool made =
        AssignExpression(0, distance, 0, report, definition, fromMetatool, isText, above, below, &key, false);
    if (opened)
        EndEditTransaction(true, true);
    if (!made)
        return false;
    // Set before the redraw, since drawing may already select the new handle. In that case the key
    // is empty again and the call after the redraw does nothing.
    pendingNewExpression = key;
    UpdateScoreViews(ViewUpdateHint::Full);
    SelectPendingNewExpression();
    Notify<PlaybackServices>().MarkMusicChanged(true);
    RepaintActiveScoreView();
    return true;
}

// Answers true on every path, so the click counts as handled even if nothing was created or
// selected. A double click or a held metatool creates; any other click drags a selection
// rectangle.
bool ClickOnScore(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    if (click.doubleClick || GetClickMetatoolKey(click) != 0) {
        IMTRACKER frame;
        int direction = 0;
        // A creating click outside every report only beeps, without opening the chooser.
        if (FindIMTReportAtPoint(point, 0, 0, false, &direction, &frame, false, false) < 0) {
            MessageBeep(0);
            return true;
        }
        CreateExpressionAtClick(click, static_cast<int16_t>(frame.staff), frame.measure, 0, 0);
        return true;
    }
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return true;
    ScvDragRectHandles band(click.window, point);
    band.Track(point, TrackAxis::Free);
    // With shift held the earlier selection stays, and the rectangle's handles are combined with
    // it.
    if (!click.shift)
        list->DeselectAllHandles();
    bool any = false;
    list->SelectHandlesInRect(band.rect, GetCurrentReportTable().DrawOrigin(), !click.shift, &any);
    RepaintActiveScoreView();
    return true;
}

// Answers false only for a staff below 1 or a record that belongs to a staff list. An equal copy
// already present counts as done, which lets the callers' loops go on to the next staff.
bool CopyExpressionToStaff(int16_t staff, int16_t measure, const ScoreExpressionRecord& record) {
    if (staff < 1 || record.staffList != 0)
        return false;
    ScoreExpressionRecord copy = record;
    copy.staffAssign = staff;
    int index = -1;
    ScoreExpressionRecord there;
    // Looks for an equal assignment first, so repeating the command adds no duplicates. The loop
    // ends at the first index that does not load.
    for (int i = 0; LoadMeasureExpression(measure, i, there); ++i)
        if (SameButOffsets(there, copy)) {
            index = i;
            break;
        }
    if (index < 0)
        index = ScoreExpression(copy).AppendAndMark(measure);
    if (index >= 0)
        if (SELECTIONS* h = FindExpressionHandle(staff, measure, static_cast<int16_t>(index)))
            h->selected = true;
    return true;
}

// From slot 4 in a list starting at 1, `onlyOne` copies to slot 3, and otherwise to 3, 2 and 1.
// The first refused copy stops the walk. The answer is that of the last attempt, or false when
// there is no slot above.
bool CopyExpressionUpward(const ScoreExpressionRecord& record, uint16_t list, int slot, int16_t measure, bool onlyOne) {
    bool copied = false;
    for (int s = slot - 1; s >= GetFirstStaffSlot(list); --s) {
        copied = CopyExpressionToStaff(SlotToInst(list, s, kIUPlainStaff), measure, record);
        if (!copied || onlyOne)
            break;
    }
    return copied;
}

// Mirrors the upward copy: it starts one slot below and runs to the list's last slot, with the
// same stop at a refused copy.
bool CopyExpressionDownward(const ScoreExpressionRecord& record, uint16_t list, int slot, int16_t measure,
                            bool onlyOne) {
    bool copied = false;
    const int last = CountInstruments(list, -1);
    for (int s = slot + 1; s <= last; ++s) {
        copied = CopyExpressionToStaff(SlotToInst(list, s, kIUPlainStaff), measure, record);
        if (!copied || onlyOne)
            break;
    }
    return copied;
}

// Kind 0 copies one staff up, 1 one staff down, 2 to every staff above, and any other value to
// every staff below.
void CopySelectedExpressions(int kind) {
    SelectionHandleList* list = GetHandleList();
    if (!list)
        return;
    struct Source {
        ScoreExpressionRecord record;
        int16_t measure;
        uint16_t iuList;
        int slot;
    };
    // The sources are gathered before anything is copied, because copying can select further
    // handles in the same list; a direct walk could then reach the copies and copy them again.
    std::vector<Source> sources;
    for (SELECTIONS* h = list->NextHandle(nullptr, true, true); h; h = list->NextHandle(h, true, true)) {
        ScoreExpressionRecord record;
        IMTRACKER frame;
        if (!LoadHandleExpression(*h, record) || FindIMTReport(ExprHandleStaff(*h), ExprHandleMeasure(*h), &frame) < 0)
            continue;
        const int slot = InstToSlot(frame.iuList, GetExpressionStaff(record), kIUPlainStaff);
        sources.push_back({record, ExprHandleMeasure(*h), frame.iuList, slot});
    }
    if (sources.empty() ||
        StartEditTransaction(LibraryString::CreateExpressionCaption, false, 0, nullptr, nullptr) == 0)
        return;
    for (const Source& s : sources) {
        // A slot below 1 gives no starting point in the list, so that source is skipped.
        if (s.slot < 1)
            continue;
        if (kind == 0 || kind == 2)
            CopyExpressionUpward(s.record, s.iuList, s.slot, s.measure, kind == 0);
        else
            CopyExpressionDownward(s.record, s.iuList, s.slot, s.measure, kind == 1);
    }
    EndEditTransaction(true, true);
    // The views come first, because the handles are built from the new drawing.
    UpdateScoreViews(ViewUpdateHint::Full);
    BuildExpressionHandles();
    RepaintActiveScoreView();
}
