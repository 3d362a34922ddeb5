/*
 * Turns clicks, dragged bands and copy commands into expression assignments stored per measure. A
 * click or band first yields a definition, from a held metatool or the selection dialog;
 * AssignExpression then makes either one record or a whole group through the category's staff
 * list, and both ways end in AddExpressionAssignment, which computes position, offsets and layer.
 * The records are drawn and the new one's key is kept until its handle can be selected.
 * Transactions nest: a function ends only the one it opened itself, so a click with all its copies
 * stays one step.
 */
#include "Scv/Expressions/ExpressionCreation.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/PlaybackServices.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SubsystemRegistry.h"
#include "Mensor/File/Undo/EditTransactions.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Metatools/Metatools.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Layout/Staves/ShowStaffList.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExpressionDrawing.h"
#include "Mensor/Graf/Drvr/Notation/ReportObjects/SelectionHandles.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Graf/Drvr/Reports/FrameLookups.h"
#include "Mensor/Graf/Drvr/Reports/ReportTableQueries.h"
#include "Mensor/Graf/Dyna/MarkingCategory.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Graf/Dyna/ShapeExpression.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Play/PlaySpec.h"
#include "Mensor/Util/LibraryStringIds.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UserInterface.h"
#include "Scv/Expressions/ExpressionBaselines.h"
#include "Scv/Expressions/ExpressionHandles.h"
#include "Scv/Expressions/ExpressionInPlace.h"
#include "Scv/Expressions/ExpressionToolHelpers.h"
#include "Scv/Selection/BeatAttachment.h"
#include "Scv/Selection/MeasureSelection.h"
#include "Scv/Tools/ExpressionSelection.h"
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

// The kind on which the dialog opens for the next click. CreateExpressionAtClick updates it after
// a choice, while a band starts on text and leaves it alone.
bool lastExpressionKindIsText = true;
// The new expression whose handle the next drawing makes selected (index -1: none).
NewExpressionKey pendingNewExpression;
const GlobalReset lastExpressionKindReset([] {
    lastExpressionKindIsText = true;
    pendingNewExpression = NewExpressionKey{};
});

constexpr uint16_t kExprLayerBits = ScoreExpressionFlag::LayerMask;
// A band narrower and lower than this many pixels is a click.
constexpr int32_t kBandMinimum = 2;
// A region start with this position means the very end of its measure; AssignExpressionToRegion
// turns it into position 0 of the next one.
constexpr int32_t kEndOfMeasurePosition = 0x7FFFFFFF;

bool DefinitionExists(int16_t id, bool isText) {
    int16_t words[kOtherInciWords] = {};
    // The test for a positive id comes first because the cast would turn a negative id into a
    // large, valid-looking record number.
    return id > 0 &&
           LoadOtherInci(isText ? OtherTag::TextExprDef : OtherTag::ShapeExprDef, static_cast<uint16_t>(id), 0, words);
}

// The last expression assigned, kept in the minus key's metatool.
void RememberLastExpression(int16_t definition, bool isText) {
    METADYNAM(definition, isText ? METADYNAM::kTextExpression : METADYNAM::kShapeExpression).Save(kLastItemMetatool);
}

// The x (page units) of a position of the frame's music, spaced as its entries were drawn (in the width the system
// gave the measure).
int32_t PositionX(int32_t /*report*/, const IMTRACKER& frame, int32_t position) {
    // The result includes the frame's left edge. Callers that need a distance subtract the x of
    // position 0, which cancels that edge.
    return frame.left + frame.MDURToDrawnFrameX(position);
}

// The nearest entry of the staff-measure report to the distance from its music start: its position and what is
// left over; position 0 and the whole distance without entries.
void SnapToEntries(int32_t report, const IMTRACKER& frame, int32_t distance, int32_t& position, int32_t& rest) {
    // These defaults are set before the report is looked up, so a missing report or one without
    // usable entries still gives a complete answer.
    position = 0;
    rest = distance;
    const IMTREPORT* stored = GetIMTReportAt(report);
    if (!stored)
        return;
    const int32_t start = PositionX(report, frame, 0);
    // Negative means no entry has been measured yet. With distance 500 and entries at 0, 480 and
    // 900, best goes from 500 to 20 and stays there, giving the second entry's position and a rest
    // of 20. A point left of its entry gives a negative rest, and on a tie the earlier entry wins.
    int32_t best = -1;
    for (const ENTREPORT& entry : stored->entries) {
        // Grace entries are no snapping targets, so the position found belongs to an ordinary
        // entry.
        if (entry.IsGrace())
            continue;
        const int32_t x = PositionX(report, frame, entry.elapsedPosition) - start;
        if (best < 0 || std::abs(distance - x) < best) {
            best = std::abs(distance - x);
            position = entry.elapsedPosition;
            rest = distance - x;
        }
    }
}

// The staff of an assignment target: 0 the report's, -1 and -2 the first and last staff of its list.
int16_t ResolveTargetStaff(int16_t staff, const IMTRACKER& frame) {
    // Positive numbers pass through unchanged, without a check that the staff is in the frame's
    // list; the caller finds that out when it looks for the staff's report.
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
    // Both records are taken by value, so clearing the fields leaves the caller's data untouched.
    // The comparison is bytewise, so every other field has to match, including staff, group and
    // flags.
    a.horzMvpuOff = b.horzMvpuOff = 0;
    a.vertOff = b.vertOff = 0;
    a.unused = b.unused = 0;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SelectOnlyExpressionHandle(int16_t staff, int16_t measure, int16_t index) {
    SelectionHandleList* list = GetHandleList();
    // The handle is looked up before anything is deselected, so a failed search leaves the user's
    // selection as it was.
    SELECTIONS* h = list ? FindExpressionHandle(staff, measure, index) : nullptr;
    if (!h)
        return false;
    list->DeselectAllHandles();
    // For a member of a group the leader's handle is selected in its place.
    if (SELECTIONS* leader = FindGroupLeader(*h, false))
        h = leader;
    h->selected = true;
    return true;
}

// The marking category of a definition; false when the definition or the category does not load.
bool LoadDefinitionCategory(int16_t definition, bool isText, MarkingCategory& category) {
    int16_t id = 0;
    if (isText) {
        TextExprDef text;
        if (!text.Load(definition))
            return false;
        id = static_cast<int16_t>(text.GetCategoryId());
    } else {
        ShapeExprDef shape;
        if (!shape.Load(definition))
            return false;
        id = shape.GetCategory();
    }
    return category.Load(id);
}

// The flag bits of a staff-list member shown in the score only, in the parts only, or in both.
void SetStaffListShowBits(ScoreExpressionRecord& record, bool scoreOnly, bool partsOnly) {
    // Both bits are cleared first, so a record that had one of them can be reused. The bits say
    // where the member is hidden, the reverse of the arguments: score only sets HiddenInParts.
    // With neither argument set the member shows in both.
    record.flag &= static_cast<uint16_t>(~(ScoreExpressionFlag::HiddenInParts | ScoreExpressionFlag::HiddenInScore));
    if (scoreOnly)
        record.flag |= ScoreExpressionFlag::HiddenInParts;
    else if (partsOnly)
        record.flag |= ScoreExpressionFlag::HiddenInScore;
}

// The new members of one placement through a category's staff list: the first member that can be placed sets the
// position (converted from the click), and every other one takes exactly that position.
class StaffListPlacement {
public:
    StaffListPlacement(const MarkingCategory& category, int16_t definition, int32_t report, bool isText,
                       bool fromMetatool, int32_t mdur, int32_t mvpu, int32_t vertical, int32_t above, int32_t below,
                       bool keepVertical)
        : list_(category.GetStaffList()), definition_(definition), report_(report), isText_(isText),
          fromMetatool_(fromMetatool), mdur_(mdur), mvpu_(mvpu), vertical_(vertical), above_(above), below_(below),
          keepVertical_(keepVertical) {}

    // Merges the score list and the part list so that each staff gets one record. With score
    // staves 1 and 3 and part staves 3 and 5, staff 1 becomes score only, staff 3 shows in both
    // and staff 5 is parts only. The key receives the first member placed, and only when at least
    // one was.
    bool Place(NewExpressionKey* key) {
        ShowStaffList staves(SL_TYPE_CATEGORY, list_, false);
        staves.ExpandAllStaves();
        std::vector<int16_t> partStaves;
        for (int i = 0; i < staves.lists[ShowStaffList::kPartList].GetSize(); ++i)
            partStaves.push_back(staves.lists[ShowStaffList::kPartList][i]);
        struct Waiting {
            int16_t staff;
            bool scoreOnly, partsOnly;
        };
        // Until a first member is placed, a staff without a drawn report is refused, because there
        // is nothing to convert the click against. Such staves wait here and are tried again once
        // a position is known. A failure after that point is not queued, since a second try would
        // run with the same values.
        std::vector<Waiting> waiting;
        for (int i = 0; i < staves.lists[ShowStaffList::kScoreList].GetSize(); ++i) {
            const int16_t staff = staves.lists[ShowStaffList::kScoreList][i];
            const auto inParts = std::find(partStaves.begin(), partStaves.end(), staff);
            const bool scoreOnly = inParts == partStaves.end();
            // Removing each staff that is also in the score list leaves exactly the parts-only
            // staves for the second loop.
            if (!scoreOnly)
                partStaves.erase(inParts);
            if (!PlaceMember(staff, scoreOnly, false) && !placed_)
                waiting.push_back({staff, scoreOnly, false});
        }
        for (const int16_t staff : partStaves)
            if (!PlaceMember(staff, false, true) && !placed_)
                waiting.push_back({staff, false, true});
        // Now placed_ is set, so the calls pass convert as false and use the first member's report
        // when a staff has none of its own.
        if (placed_)
            for (const Waiting& w : waiting)
                PlaceMember(w.staff, w.scoreOnly, w.partsOnly);
        if (key && placed_)
            *key = first_;
        return placed_;
    }

private:
    // Before the first success the click's values go in and are converted; afterwards position_
    // and offset_ go in unconverted. If the first member snapped to position 1024 with offset 20,
    // every later member is stored with these same inputs, even where its own staff has no entry
    // at 1024.
    bool PlaceMember(int16_t staff, bool scoreOnly, bool partsOnly) {
        NewExpressionKey key;
        ScoreExpressionRecord record;
        if (!AddExpressionAssignment(definition_, report_, isText_, fromMetatool_, placed_ ? position_ : mdur_,
                                     placed_ ? offset_ : mvpu_, vertical_, !placed_, above_, below_, &key, staff,
                                     &record, keepVertical_, true))
            return false;
        // One number is drawn on the first success and shared by all members, which is what ties
        // them together as a group.
        if (group_ == 0)
            group_ = static_cast<int16_t>(GetNextGroupNumber(key.measure));
        record.staffGroup = group_;
        record.staffList = list_;
        // With list number 0 neither bit is set, whatever the arguments say.
        SetStaffListShowBits(record, list_ != 0 && scoreOnly, list_ != 0 && partsOnly);
        // AddExpressionAssignment has already stored the record without group and list, so it is
        // saved again under the same index.
        ScoreExpression(record).Save(key.measure, key.index, false);
        if (!placed_) {
            placed_ = true;
            position_ = record.GetPosition();
            offset_ = record.horzMvpuOff;
            first_ = key;
            // AddExpressionAssignment leaves the key's group at 0, so the real number is filled in
            // here for drawing and selecting.
            first_.group = group_;
        }
        return true;
    }

    int16_t list_;
    int16_t definition_;
    int32_t report_;
    bool isText_, fromMetatool_;
    int32_t mdur_, mvpu_, vertical_, above_, below_;
    bool keepVertical_;
    bool placed_ = false;
    int32_t position_ = 0, offset_ = 0;
    int16_t group_ = 0;
    NewExpressionKey first_;
};

// The page y (MVPU, y upward, at full size) of a window point over the frame.
int32_t ClickPageY(POINT point, const IMTRACKER& frame) {
    const EPOINT at = WindowPointToReportUnits(point);
    const float zoom = frame.drawZoom > 0 ? frame.drawZoom : GetCurrentReportTable().drawZoom;
    // Dividing by the zoom brings the point back to full size: y 600 at zoom 50 gives 1200. A
    // frame without a zoom of its own takes the table's, and if that is not positive either, 100
    // keeps the division valid.
    return static_cast<int32_t>(std::lround(at.y * 100.0 / (zoom > 0 ? zoom : 100)));
}

// The distance (MVPU at full size) of a window point from the start of the frame's music.
int32_t ClickMusicDistance(POINT point, int32_t report, const IMTRACKER& frame) {
    const EPOINT at = WindowPointToReportUnits(point);
    const float zoom = frame.drawZoom > 0 ? frame.drawZoom : GetCurrentReportTable().drawZoom;
    const auto fullX = static_cast<int32_t>(std::lround(at.x * 100.0 / (zoom > 0 ? zoom : 100)));
    // Negative when the point lies left of the music start, for instance over a clef. Callers pass
    // the distance on together with position 0 and let the assignment convert it.
    return fullX - PositionX(report, frame, 0);
}

} // namespace

bool GetLastExpressionKindIsText() {
    return lastExpressionKindIsText;
}

void SetLastExpressionKindIsText(bool text) {
    lastExpressionKindIsText = text;
}

void SelectPendingNewExpression() {
    if (pendingNewExpression.index < 0)
        return;
    // The search works on the handle list, so the list must be rebuilt after the new expression
    // was drawn.
    BuildExpressionHandles();
    // The key is cleared only on success. When the handle does not exist yet, the request stays
    // pending for a later call.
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

// Builds and appends one record. With convert set, mdur and mvpu together describe a point that is
// snapped to an entry; without it they are taken as the final position and offset. The staff may
// be 0 for the report's own staff or one of the negative top and bottom targets. Key and out are
// filled even when the append fails, so callers may use them only after a true answer.
bool AddExpressionAssignment(int16_t definition, int32_t report, bool isText, bool /*fromMetatool*/, int32_t mdur,
                             int32_t mvpu, int32_t vertical, bool convert, int32_t above, int32_t below,
                             NewExpressionKey* key, int16_t staff, ScoreExpressionRecord* out, bool keepVertical,
                             bool noLayer) {
    IMTRACKER frame;
    if (!GetIMTReport(report, &frame))
        return false;
    const int16_t target = ResolveTargetStaff(staff, frame);
    int32_t targetReport = report;
    if (target != static_cast<int16_t>(frame.staff)) {
        IMTRACKER other;
        targetReport = FindIMTReport(target, frame.measure, &other);
        if (targetReport < 0) {
            // A conversion needs the target staff's own entries and spacing, so it fails without a
            // report. With a ready position the record can still be made for that staff, and the
            // given report's frame stands in.
            if (convert)
                return false;
            targetReport = report;
        } else {
            // From here on, snapping and the reference line use the target staff's frame instead
            // of the clicked one.
            frame = other;
        }
    }
    MSPEC spec;
    // The measure's duration is needed below, and failing here leaves nothing stored.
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
    // A negative target is stored as it came, so the record keeps meaning top or bottom staff; a 0
    // becomes the report's staff number.
    record.staffAssign = staff < 0 ? staff : target;
    ExpressionPlacement placement;
    LoadExpressionPlacement(record, placement);
    const int16_t layer = ChooseExpressionLayer(target, frame.measure, noLayer);
    // The layer is stored one higher than its index: layer 0 gives 1, layer 2 gives 3, and a
    // negative answer leaves the bits 0.
    record.flag = static_cast<uint16_t>((record.flag & ~kExprLayerBits) | (layer >= 0 ? layer + 1 : 0));
    if (placement.IsNoteAligned()) {
        int32_t position = mdur, rest = mvpu;
        if (convert)
            SnapToEntries(targetReport, frame,
                          PositionX(targetReport, frame, mdur) - PositionX(targetReport, frame, 0) + mvpu, position,
                          rest);
        record.SetPosition(position);
        // What remains after snapping is kept only in horizontal mode 3; the other note-aligned
        // modes drop it, so the expression sits where its definition puts it.
        record.horzMvpuOff = static_cast<int16_t>(placement.horizontalMode == 3 ? rest : 0);
    } else {
        record.horzMvpuOff = static_cast<int16_t>(mvpu);
    }
    // A position at or after the measure's end belongs to no layer's entry. With a duration of
    // 4096, position 4096 clears the bits and 4095 keeps them.
    if (record.GetPosition() >= spec.GetTimeSig().GetMeasureDuration())
        record.flag &= static_cast<uint16_t>(~kExprLayerBits);
    ExprPositioning positioning;
    positioning.LoadForDefinition(!isText, definition);
    // What the vertical offset means depends on the definition's vertical mode. Only the two plain
    // staff modes take the values of the baseline windows, and the modes listed after them start
    // at 0.
    switch (positioning.verticalMode) {
    case ExprPositioning::kAboveStaff:
        record.vertOff = static_cast<int16_t>(above);
        break;
    case ExprPositioning::kBelowStaff:
        record.vertOff = static_cast<int16_t>(below);
        break;
    case ExprPositioning::kReferenceLineToo:
    case ExprPositioning::kLastNotes:
    case ExprPositioning::kFirstNotes:
    case ExprPositioning::kEntriesTop:
    case ExprPositioning::kEntriesBottom:
    case ExprPositioning::kAboveStaffOrEntries:
    case ExprPositioning::kBelowStaffOrEntries:
        record.vertOff = 0;
        break;
    // The page height becomes an offset from the reference line. With vertical -300, a baseline
    // offset of 20 and the line at -350, the result is -300 - 20 + 350 = 30. With keepVertical the
    // number is stored as given.
    default:
        // A place on the staff's reference line keeps the height the user chose (vertical: a page y at full size)
        // on the target staff.
        record.vertOff = static_cast<int16_t>(
            keepVertical ? vertical
                         : vertical - positioning.baselineYOffset -
                               ExpressionReferenceLineY(target, frame.measure, record.GetPosition(), frame.staffTop));
        break;
    }
    // A zero answer means this call opened no transaction, so it must not end one below; the
    // caller's then covers the append.
    const bool opened = StartEditTransaction(LibraryString::CreateExpressionCaption) != 0;
    const int index = record.AppendAndMark(frame.measure);
    if (opened)
        EndEditTransaction(true, true);
    if (key) {
        key->system = frame.system;
        key->staff = target;
        key->measure = frame.measure;
        // A single assignment has no group; StaffListPlacement puts the number in afterwards.
        key->group = 0;
        key->index = static_cast<int16_t>(index);
        key->definition = definition;
    }
    if (out)
        *out = record;
    return index >= 0;
}

bool AssignExpression(int32_t mdur, int32_t mvpu, int32_t vertical, int32_t report, int16_t definition,
                      bool fromMetatool, bool isText, int32_t above, int32_t below, NewExpressionKey* key,
                      bool keepVertical) {
    if (definition == 0)
        return false;
    // The assignment and the metatool that remembers it are one undo step.
    const bool opened = StartEditTransaction(LibraryString::CreateExpressionCaption) != 0;
    MarkingCategory category;
    bool made = false;
    // A category that uses a staff list decides the staves itself, and the report only supplies
    // the measure and the point. Otherwise one record goes to the report's own staff, and only
    // then may a layer be chosen.
    if (LoadDefinitionCategory(definition, isText, category) && category.GetUsesStaffList())
        made = StaffListPlacement(category, definition, report, isText, fromMetatool, mdur, mvpu, vertical, above,
                                  below, keepVertical)
                   .Place(key);
    else
        made = AddExpressionAssignment(definition, report, isText, fromMetatool, mdur, mvpu, vertical, true, above,
                                       below, key, 0, nullptr, keepVertical, false);
    // The definition is remembered whether or not an assignment was made.
    RememberLastExpression(definition, isText);
    if (opened)
        EndEditTransaction(true, true);
    return made;
}

namespace {

// The definition a new expression gets: the click's metatool, else the selection dialog (starting on the kind
// given, with the playback value), with the staff-list choice when asked. False when nothing was chosen.
bool ChooseNewDefinition(const TM_MOUSECLICK_DATA& click, bool startText, int32_t playbackValue, int16_t& definition,
                         bool& isText, bool& fromMetatool, int16_t* staffListChoice) {
    fromMetatool = false;
    isText = startText;
    // A held metatool key bypasses the dialog. When its slot is empty or its definition no longer
    // exists, the answer is false and the dialog is not shown as a substitute.
    if (const int16_t metatool = GetClickMetatoolKey(click); metatool != 0) {
        METADYNAM held;
        if (!held.Load(metatool))
            return false;
        // Every kind other than a shape expression is treated as text; DefinitionExists then
        // checks the id among the text definitions.
        isText = held.kind != METADYNAM::kShapeExpression;
        if (!DefinitionExists(held.expression, isText))
            return false;
        definition = held.expression;
        fromMetatool = true;
        return true;
    }
    bool changed = false;
    definition = 0;
    if (!ChooseExpressionDefinition(definition, isText, changed, playbackValue, staffListChoice))
        return false;
    // The dialog may have altered definitions that are already in use in the score, so the views
    // are redrawn before the new one is placed.
    if (changed)
        RedrawScoreViewsNow();
    return definition != 0;
}

// The staff-list copies of a new expression chosen in the dialog: every other staff of the frame's list (-1), or
// every other staff of a staff list the frame's list holds.
void CopyToChosenStaves(const ScoreExpressionRecord& record, int16_t measure, const IMTRACKER& frame, int16_t choice) {
    // Walks the slots of the frame's staff list and leaves out the expression's own staff, which
    // needs no copy. Each copy goes through CopyExpressionToStaff, so a staff that already holds
    // an equal expression gets no second one.
    const int16_t own = GetExpressionStaff(record);
    if (choice == kExpressionTopStaff) {
        const int ownSlot = InstToSlot(frame.iuList, own, kIUPlainStaff);
        const int last = CountInstruments(frame.iuList, -1);
        // The loop ends at the first refused copy. A record that belongs to a category's staff
        // list is refused for every staff, so going on would gain nothing.
        for (int slot = GetFirstStaffSlot(frame.iuList); slot <= last; ++slot)
            if (slot != ownSlot &&
                !CopyExpressionToStaff(SlotToInst(frame.iuList, slot, kIUPlainStaff), measure, record))
                break;
        return;
    }
    ShowStaffList staves(SL_TYPE_STAFFLIST, choice, false);
    const int last = CountInstruments(frame.iuList, -1);
    for (int slot = GetFirstStaffSlot(frame.iuList); slot <= last; ++slot) {
        const int16_t staff = SlotToInst(frame.iuList, slot, kIUPlainStaff);
        if (staff > 0 && staff != own &&
            staves.ContainsAt(staff, staves.GetTag(ShowStaffList::kScoreList), static_cast<int>(frame.iuList), slot))
            CopyExpressionToStaff(staff, measure, record);
    }
}

} // namespace

// The staff and measure given serve only to look up the playback value for the dialog. Where the
// expression goes is worked out from the click point itself, after the dialog has ended.
bool CreateExpressionAtClick(const TM_MOUSECLICK_DATA& click, int16_t staff, int16_t measure, int32_t above,
                             int32_t below) {
    int16_t definition = 0, staffListChoice = 0;
    bool isText = lastExpressionKindIsText, fromMetatool = false;
    if (!ChooseNewDefinition(click, lastExpressionKindIsText,
                             GetStaffPlaybackValue(staff, measure, StaffPlaybackMode::kExpressions), definition, isText,
                             fromMetatool, &staffListChoice))
        return false;
    lastExpressionKindIsText = isText;
    const POINT point{click.x, click.y};
    IMTRACKER frame;
    int direction = 0;
    const int32_t report = FindIMTReportAtPoint(point, &direction, &frame);
    if (report < 0)
        return false;
    const int32_t distance = ClickMusicDistance(point, report, frame);
    // Opened around the assignment and the copies, so that undoing removes all of them together.
    const bool opened = StartEditTransaction(LibraryString::CreateExpressionCaption) != 0;
    NewExpressionKey key;
    bool made = AssignExpression(0, distance, ClickPageY(point, frame), report, definition, fromMetatool, isText, above,
                                 below, &key, false);
    if (made && staffListChoice != 0) {
        ScoreExpressionRecord record;
        // The stored record is read back because it holds the snapped position and final offsets,
        // which the copies must share.
        if (!LoadMeasureExpression(key.measure, key.index, record)) {
            made = false;
        } else if (staffListChoice > 0 &&
                   !IsStaffInShowStaffList(key.staff, staffListChoice, OtherTag::StaffList1,
                                           static_cast<int>(frame.iuList), InstToSlot(frame.iuList, key.staff, 0))) {
            // A staff list that does not name the clicked staff places the expression only on its own staves.
            ScoreExpression::Delete(key.measure, key.index);
            // The deleted record may have been the measure's last expression, so the measure's
            // flag is brought up to date before any copies are appended. They are made from the
            // copy in record, which was loaded before the deletion.
            UpdateMeasureExpressionFlag(key.measure);
            CopyToChosenStaves(record, key.measure, frame, staffListChoice);
            // The key no longer names a stored record, so nothing is drawn in place or selected
            // through it. The function then answers false even when copies were made on the list's
            // staves.
            made = false;
        } else {
            CopyToChosenStaves(record, key.measure, frame, staffListChoice);
        }
    }
    if (opened)
        EndEditTransaction(true, true);
    // A lone expression or a category's group is drawn in place; copies on the chosen staves redraw the views.
    if (made && staffListChoice == 0)
        DrawNewExpression(key);
    else
        RedrawScoreViewsNow();
    if (made) {
        // The key is stored first and the selection tried at once; if the handle is not there yet,
        // the next SelectPendingNewExpression picks it up.
        pendingNewExpression = key;
        SelectPendingNewExpression();
    }
    Notify<PlaybackServices>().MarkMusicChanged(true);
    RepaintActiveScoreView();
    RefreshExprBaseLineWindow(false);
    return made;
}

// Places one expression on each staff the band covers, all in the measure where the band starts;
// further measures under the band get none. Answers false when the choice is cancelled or no staff
// took the expression.
bool AssignExpressionToRegion(const TM_MOUSECLICK_DATA& click, const RECT& rect) {
    SCVREGION region;
    if (!RegionFromRectPositions(region, rect, true, false))
        return false;
    // A band that starts at the very end of a measure starts in the next one.
    if (region.start.duraPos == kEndOfMeasurePosition) {
        // A start at the end of measure 4 becomes measure 5, position 0.
        ++region.start.meas;
        region.start.duraPos = 0;
    }
    int16_t definition = 0;
    bool isText = true, fromMetatool = false;
    // The null pointer means no staff choice is asked for, because the band already names the
    // staves.
    if (!ChooseNewDefinition(click, true, kNoPlaybackValue, definition, isText, fromMetatool, nullptr))
        return false;
    MarkingCategory category;
    const bool staffList = LoadDefinitionCategory(definition, isText, category) && category.GetUsesStaffList();
    ExprPositioning positioning;
    positioning.LoadForDefinition(!isText, definition);
    // Only this mode uses the page height in the assignment, so for the others the height is
    // passed as 0.
    const bool keepsHeight = positioning.verticalMode == ExprPositioning::kReferenceLine;
    if (StartEditTransaction(LibraryString::CreateExpressionCaption) == 0)
        return false;
    bool any = false;
    int32_t firstTop = 0, clickY = 0, position = 0, offset = 0;
    NewExpressionKey firstKey;
    std::vector<NewExpressionKey> made;
    for (int slot = region.start.iuSlot; slot <= region.end.iuSlot; ++slot) {
        const int16_t staff = SlotToInst(static_cast<uint16_t>(region.start.iuList), slot, kIUPlainStaff);
        IMTRACKER frame;
        // A slot without a staff, or a staff not drawn in this measure, is skipped and does not
        // end the loop.
        const int32_t report = staff > 0 ? FindIMTReport(staff, region.start.meas, &frame) : -1;
        if (report < 0)
            continue;
        if (!any) {
            // The first drawn staff is the reference from which the height on the others is
            // derived.
            firstTop = frame.staffTop;
            clickY = ClickPageY(POINT{rect.left, rect.top}, frame);
        }
        // Every staff keeps the height of the band's top over its own staff.
        const int32_t vertical = keepsHeight ? clickY + (frame.staffTop - firstTop) : 0;
        NewExpressionKey key;
        if (!AssignExpression(region.start.duraPos, 0, vertical, report, definition, fromMetatool, isText, 0, 0, &key,
                              false))
            continue;
        ScoreExpressionRecord record;
        // Each assignment snaps to the entries of its own staff, so staves with different rhythms
        // could end up at different positions. The stored record is therefore read back and given
        // the first one's values.
        if (any && LoadMeasureExpression(key.measure, key.index, record)) {
            // The staves below the first take the first one's place exactly.
            record.SetPosition(position);
            record.horzMvpuOff = static_cast<int16_t>(offset);
            ScoreExpression(record).Save(key.measure, key.index, false);
        } else if (!any && LoadMeasureExpression(key.measure, key.index, record)) {
            // The values are taken from the stored record, after snapping, and not from the band's
            // start.
            position = record.GetPosition();
            offset = record.horzMvpuOff;
            firstKey = key;
        }
        any = true;
        made.push_back(key);
        // For a category with a staff list the first successful call has placed the whole group;
        // another pass would place it again.
        if (staffList)
            break;
    }
    EndEditTransaction(any, true);
    if (!any)
        return false;
    for (const NewExpressionKey& key : made)
        DrawNewExpression(key);
    // Of all the new expressions only the first staff's is selected.
    pendingNewExpression = firstKey;
    SelectPendingNewExpression();
    Notify<PlaybackServices>().MarkMusicChanged(true);
    return true;
}

// A single click without a metatool key selects or clears, or makes an expression when it is
// dragged over an area without handles. A double click or a held metatool key creates at the
// point. Every path answers true, including the one that only beeps.
bool ClickOnScore(const TM_MOUSECLICK_DATA& click) {
    const POINT point{click.x, click.y};
    SelectionHandleList* list = GetHandleList();
    // Without a handle list there is nothing to select, so even a plain click goes on to creation.
    if (!click.doubleClick && GetClickMetatoolKey(click) == 0 && list) {
        ScvDragRectHandles band(click.window, point);
        band.Track(point, TrackAxis::Free);
        // One side over the limit is enough: a band 3 pixels wide and 0 high is a drag, one of 2
        // by 2 is a click.
        const bool dragged =
            band.rect.right - band.rect.left > kBandMinimum || band.rect.bottom - band.rect.top > kBandMinimum;
        if (dragged) {
            if (!click.shift)
                list->DeselectAllHandles();
            bool any = false;
            list->SelectHandlesInRect(band.rect, GetCurrentReportTable().DrawOrigin(), !click.shift, &any);
            // The call stands before the "or" on purpose: the other way round it would be skipped
            // once ordinary handles were found, and shape expressions in the band would stay
            // unselected.
            any = SelectShapeExpressionHandlesInRect(band.rect) || any;
            if (!any)
                AssignExpressionToRegion(click, band.rect);
            RepaintActiveScoreView();
            return true;
        }
        if (!click.shift)
            list->DeselectAllHandles();
        RepaintActiveScoreView();
        // With shift held the selection survives, but the baseline window still moves to the
        // clicked staff and keeps its value.
        OpenExprBaseLineWindow(true, &point);
        return true;
    }
    IMTRACKER frame;
    int direction = 0;
    if (FindIMTReportAtPoint(point, &direction, &frame) < 0) {
        MessageBeep(0);
        return true;
    }
    // The old handles are dropped before the dialog and the new drawing, so that the new
    // expression ends up as the selected one.
    ClearExpressionHandles(true);
    CreateExpressionAtClick(click, static_cast<int16_t>(frame.staff), frame.measure,
                            GetExprBaselineValue(ExprBaselineKind::Above),
                            GetExprBaselineValue(ExprBaselineKind::Below));
    return true;
}

// Refuses a staff number below 1 and any member of a category's staff list, whose staves are
// governed by that list. A true answer means the staff was accepted; the record may have been
// there already.
bool CopyExpressionToStaff(int16_t staff, int16_t measure, const ScoreExpressionRecord& record) {
    if (staff < 1 || record.staffList != 0)
        return false;
    ScoreExpressionRecord copy = record;
    copy.staffAssign = staff;
    int index = -1;
    ScoreExpressionRecord there;
    // The scan runs until an index does not load. Offsets are left out of the comparison, so a
    // copy the user has since nudged still counts as the same expression and is only selected.
    for (int i = 0; LoadMeasureExpression(measure, i, there); ++i)
        if (SameButOffsets(there, copy)) {
            index = i;
            break;
        }
    if (index < 0) {
        index = ScoreExpression(copy).AppendAndMark(measure);
        // The copy is drawn in place, so that it has a handle to select.
        if (index >= 0) {
            NewExpressionKey key;
            key.staff = staff;
            key.measure = measure;
            key.index = static_cast<int16_t>(index);
            DrawNewExpression(key);
            BuildExpressionHandles();
        }
    }
    // The copy is added to the selection and nothing is deselected, so several copies made in a
    // row are all selected.
    if (index >= 0)
        if (SELECTIONS* h = FindExpressionHandle(staff, measure, static_cast<int16_t>(index)))
            h->selected = true;
    return true;
}

// Starts at the slot above the given one: from slot 3 with first slot 1 it visits 2 and then 1, or
// only 2 with onlyOne. The answer is that of the last attempt, and false when there is no staff
// above.
bool CopyExpressionUpward(const ScoreExpressionRecord& record, uint16_t list, int slot, int16_t measure, bool onlyOne) {
    bool copied = false;
    for (int s = slot - 1; s >= GetFirstStaffSlot(list); --s) {
        copied = CopyExpressionToStaff(SlotToInst(list, s, kIUPlainStaff), measure, record);
        if (!copied || onlyOne)
            break;
    }
    return copied;
}

bool CopyExpressionDownward(const ScoreExpressionRecord& record, uint16_t list, int slot, int16_t measure,
                            bool onlyOne) {
    bool copied = false;
    // The count also serves as the last slot number. Starting from that slot the loop does not run
    // and the answer is false.
    const int last = CountInstruments(list, -1);
    for (int s = slot + 1; s <= last; ++s) {
        copied = CopyExpressionToStaff(SlotToInst(list, s, kIUPlainStaff), measure, record);
        if (!copied || onlyOne)
            break;
    }
    return copied;
}

// Kinds 0 and 2 copy upward, to one staff or to all of them; kind 1 copies to one staff below, and
// any other value to all staves below.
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
    // The sources are gathered before any copying, because CopyExpressionToStaff rebuilds the
    // handle list and selects the copies. Walking the live list meanwhile could meet new copies or
    // handles that are gone.
    std::vector<Source> sources;
    for (SELECTIONS* h = list->NextSelectedHandle(nullptr); h; h = list->NextSelectedHandle(h)) {
        ScoreExpressionRecord record;
        IMTRACKER frame;
        if (!LoadHandleExpression(*h, record) || FindIMTReport(ExprHandleStaff(*h), ExprHandleMeasure(*h), &frame) < 0)
            continue;
        const int slot = InstToSlot(frame.iuList, GetExpressionStaff(record), kIUPlainStaff);
        sources.push_back({record, ExprHandleMeasure(*h), frame.iuList, slot});
    }
    if (sources.empty() || StartEditTransaction(LibraryString::CreateExpressionCaption) == 0)
        return;
    for (const Source& s : sources) {
        // Slot numbers start at 1, so a lower value means the expression's staff was not found in
        // the list and there is no place to count from.
        if (s.slot < 1)
            continue;
        if (kind == 0 || kind == 2)
            CopyExpressionUpward(s.record, s.iuList, s.slot, s.measure, kind == 0);
        else
            CopyExpressionDownward(s.record, s.iuList, s.slot, s.measure, kind == 1);
    }
    EndEditTransaction(true, true);
    BuildExpressionHandles();
    RepaintActiveScoreView();
}
