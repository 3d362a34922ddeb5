/*
 * Moves the items attached to measures later in time by a given duration, from an insertion point
 * on, for the staves in a range of slots. The walk goes from the last measure back to the
 * insertion measure, and in each one it shifts expressions, then staff by staff the chords, text
 * blocks, graphics, ossias and MIDI expressions. Smart shapes follow in a pass of their own, and
 * placed graphics are refreshed at the end. Each kind turns its stored place into a measure and
 * position, tests it against the insertion point, moves it forward and stores it again, in another
 * measure's list if it crossed a barline. Measures are appended when an item would land beyond the
 * last one.
 */
#include "Scv/Clipboard/InsertedTimeShifts.h"

#include "Mensor/Edit/Entr/BeatChart.h"
#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Records/OssiaRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasPoint.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasureChartMapping.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/DrawingNotify.h"
#include "Mensor/Graf/Drvr/Notation/Graphics/GraphicRecords.h"
#include "Mensor/Graf/Dyna/ScoreExpression.h"
#include "Mensor/Nutx/TextBlockRecords.h"
#include "Mensor/Play/MeasureEvents.h"
#include "Scv/Edits/MassEditShapes.h"
#include "Scv/MeasureEdits/InsertDeleteMeasures.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The record goes in after the last one of the staff's measure at or before its position.
template <class Record, class Position>
void InsertByPosition(int16_t tag, uint16_t staff, uint16_t measure, const Record& record, Position Record::*position) {
    // Records at an equal position stay in front, so a new one goes behind its equals: among 0,
    // 1024, 1024 and 2048, a record at 1024 gets index 3. A record that fails to load also ends
    // the search.
    int16_t index = 0;
    for (Record other; LoadDetailInci(tag, staff, measure, index, &other) && other.*position <= record.*position;)
        ++index;
    if (index < CountDetailIncis(tag, staff, measure))
        InsertDetailInci(tag, staff, measure, index, &record);
    else
        AppendDetailInci(tag, staff, measure, &record);
}

// The measure says it holds items of a kind (on), or that it holds none (off); saved only when that changes.
void SetMeasureHoldsFlag(int16_t measure, uint16_t flag, bool on) {
    // A measure that doesn't load is left alone, and so is one whose flag already has the wanted
    // state.
    MSPEC spec;
    if (!spec.Load(measure) || ((spec.meflag & flag) != 0) == on)
        return;
    spec.meflag = on ? static_cast<uint16_t>(spec.meflag | flag) : static_cast<uint16_t>(spec.meflag & ~flag);
    spec.Save();
}

// Items placed by an offset from the measure's left barline (MVPU): the offset read as a position of the measure,
// and a position as an offset in its measure.
MeasPoint PlacedPoint(int16_t staff, int16_t measure, int32_t offset) {
    // Negative positions are allowed, so an item left of the first beat keeps its distance from it
    // instead of being pulled onto it.
    return {measure, MeasureXToMDUR(MSPEC(measure).measpace, offset, staff, measure, MapFlag::AllowNegative, 0)};
}

int16_t OffsetIn(int16_t staff, const MeasPoint& point) {
    const int32_t x = MeasureMDURToX(staff, point.meas, point.pos, 0, MapFlag::AllowNegative, 0);
    // The offset is held to the 16-bit range, since a plain cast could turn a far right place into
    // a negative one.
    return static_cast<int16_t>(
        std::clamp<int32_t>(x, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// One shift over one region. The object holds only the insertion point, the slots and the
// duration; the items are read from and written back to the document as it goes.
class TimeShift {
public:
    // Only the slot is taken from the region's end. Its end measure plays no part, because
    // everything after the start point moves.
    TimeShift(const SCVREGION& region, int32_t duration)
        : list(static_cast<uint16_t>(region.start.iuList)), firstSlot(region.start.iuSlot),
          lastSlot(region.end.iuSlot), from{region.start.meas, region.start.duraPos}, duration(duration) {}

    void Run();

private:
    bool OnStaves(int16_t staff) const {
        // Slot 0 stands for a staff that isn't in the list, and staff numbers of 0 or below get it
        // without a lookup; neither is ever in range.
        const int slot = staff > 0 ? InstToSlot(list, staff, -1) : 0;
        return slot != 0 && slot >= firstSlot && slot <= lastSlot;
    }
    // Whether the point moves; a point before the first beat stays in its measure.
    bool Moves(const MeasPoint& point) const { return point.pos >= 0 && !(point < from); }
    // Gives the point one duration later, and makes sure its measure exists before a caller stores
    // anything there. With measures of length 4096 and a duration of 1024, position 3584 of
    // measure 5 becomes position 512 of measure 6.
    MeasPoint Moved(MeasPoint point) const {
        point.MoveForward(duration, false);
        if (point.meas > MSPEC::CountMeasures())
            AppendMeasuresUpTo(point.meas);
        return point;
    }
    void ShiftExpressionsAfterInsert(int16_t measure);
    void ShiftChords(int16_t staff, int16_t measure);
    // Whether an item placed by its offset moves: all from the insertion point on, before the first beat too.
    bool MovesPlaced(const MeasPoint& point) const { return !(point.meas == from.meas && point.pos < from.pos); }
    void ShiftGraphicsAfterInsert(int16_t staff, int16_t measure);
    void ShiftOssiasAfterInsert(int16_t staff, int16_t measure);
    // The details of the staff's measure that stand at an MDUR position (a field of their record); in a later
    // measure a moved one goes in among the others by its position, and the measure shows it holds the kind.
    template <class Record, class Position>
    void ShiftStaffDetails(int16_t tag, int16_t staff, int16_t measure, Position Record::*position,
                           uint16_t presenceFlag);
    void ShiftSmartShapesAfterInsert();

    uint16_t list;
    int16_t firstSlot, lastSlot;
    // The insertion point, itself part of what moves. With measure 5, position 1024: position 512
    // of measure 5 stays, 1024 moves, and so does position 0 of measure 6. Position -100 of
    // measure 6 stays under Moves but goes along under MovesPlaced.
    MeasPoint from;
    int32_t duration;
};

void TimeShift::Run() {
    // Last measure first, so that an item moved on is not met again.
    for (auto m = static_cast<int16_t>(MSPEC::CountMeasures()); m >= from.meas; --m) {
        // Expressions are listed by measure for all staves together, so this runs once per measure
        // and checks each one's staff itself.
        ShiftExpressionsAfterInsert(m);
        for (int16_t slot = firstSlot; slot <= lastSlot; ++slot)
            if (const int16_t staff = SlotToInst(list, slot, -1); staff > 0 && staff != kPlaceholderStaff) {
                ShiftChords(staff, m);
                ShiftStaffDetails(DetailTag::MeasureTextAssign, staff, m, &MeasTextAssignRecord::position,
                                  MeasureFlag::HasTexts);
                ShiftGraphicsAfterInsert(staff, m);
                ShiftOssiasAfterInsert(staff, m);
                // The presence flag 0 means that no measure flag is set for MIDI expressions.
                ShiftStaffDetails(DetailTag::MidiExpression, staff, m, &MidiExprs::position, 0);
            }
    }
    // Kept out of the measure loop: shapes are walked by number and hold both ends, so a call per
    // measure would shift them again and again.
    ShiftSmartShapesAfterInsert();
    RefreshPlacedGraphics();
}

void TimeShift::ShiftGraphicsAfterInsert(int16_t staff, int16_t measure) {
    // The index advances only past a record that stays in this measure. After a deletion the next
    // record has taken the same index, and the count is read afresh each time.
    for (int16_t n = 0; n < CountGraphicRecords(DetailTag::MeasureGraphic, staff, measure);) {
        GraphicRecord record;
        if (!LoadGraphicRecord(DetailTag::MeasureGraphic, staff, measure, n, record)) {
            ++n;
            continue;
        }
        const MeasPoint point = PlacedPoint(staff, measure, record.left);
        if (!MovesPlaced(point)) {
            ++n;
            continue;
        }
        const MeasPoint to = Moved(point);
        const int16_t toMeasure = to.meas;
        // The offset is worked out anew in the target measure, as the same position can lie at a
        // different distance from the barline there.
        record.left = OffsetIn(staff, to);
        if (toMeasure == measure) {
            SaveGraphicRecord(DetailTag::MeasureGraphic, staff, measure, static_cast<uint16_t>(n++), record);
            continue;
        }
        DeleteGraphicRecord(DetailTag::MeasureGraphic, staff, measure, n);
        SaveGraphicRecord(DetailTag::MeasureGraphic, staff, toMeasure, kAppendGraphic, record);
    }
}

void TimeShift::ShiftOssiasAfterInsert(int16_t staff, int16_t measure) {
    // Set once an ossia has gone to another measure; without that, this measure's flag needs no
    // second look.
    bool left = false;
    MeasOssiaAssign assign;
    for (int16_t index = 0; LoadMeasOssiaAssign(assign, staff, measure, index);) {
        const MeasPoint point = PlacedPoint(staff, measure, assign.leftadd);
        if (!MovesPlaced(point)) {
            ++index;
            continue;
        }
        const MeasPoint to = Moved(point);
        const int16_t toMeasure = to.meas;
        assign.leftadd = OffsetIn(staff, to);
        if (toMeasure == measure) {
            SaveMeasOssiaAssign(assign, staff, measure, index++, false);
            continue;
        }
        // The assignment is already held in memory with its new offset, so it can be removed here
        // before it is added to the later measure.
        DeleteMeasOssiaAssign(staff, measure, index);
        left = true;
        if (SaveMeasOssiaAssign(assign, staff, toMeasure, kAppendOssiaAssign, false) >= 0)
            SetMeasureHoldsFlag(toMeasure, MeasureFlag::HasOssias, true);
    }
    // The measure says it holds ossias only while one of any staff is left in it.
    int16_t anyStaff = -1, incident = -1;
    if (left && !NextMeasOssiaAssignInMeasure(anyStaff, measure, incident))
        SetMeasureHoldsFlag(measure, MeasureFlag::HasOssias, false);
}

void TimeShift::ShiftExpressionsAfterInsert(int16_t measure) {
    bool left = false;
    // Expressions that fail to load, or belong to staves outside the slots, are passed over and
    // keep their place.
    for (int i = 0; i < CountMeasureExpressions(measure); ++i) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(measure, i, record) || !OnStaves(GetExpressionStaff(record)))
            continue;
        const MeasPoint point{measure, record.GetPosition()};
        if (!Moves(point))
            continue;
        const MeasPoint to = Moved(point);
        record.SetPosition(to.pos);
        if (to.meas == measure) {
            SaveMeasureExpression(measure, i, record);
            continue;
        }
        // Stepping the index back makes the loop's increment land on the expression that moved up
        // into the gap.
        DeleteMeasureExpression(measure, i--);
        left = true;
        if (AppendMeasureExpression(to.meas, record) >= 0)
            UpdateMeasureExpressionFlag(to.meas);
    }
    if (left)
        UpdateMeasureExpressionFlag(measure);
}

void TimeShift::ShiftChords(int16_t staff, int16_t measure) {
    // The chords are sorted into those that stay and those that move before anything is written,
    // so the stored list isn't changed while it is being read.
    std::vector<ChordAssign> chords = LoadStaffMeasureChords(staff, measure);
    std::vector<ChordAssign> kept;
    std::vector<std::pair<ChordAssign, int16_t>> moved;
    for (ChordAssign& chord : chords) {
        const MeasPoint point{measure, chord.horzEdu};
        if (!Moves(point)) {
            kept.push_back(chord);
            continue;
        }
        const MeasPoint to = Moved(point);
        chord.horzEdu = to.pos;
        moved.emplace_back(chord, to.meas);
    }
    // With nothing to move, the stored chords aren't rewritten.
    if (moved.empty())
        return;
    // The whole list of this staff's measure is cleared first; otherwise the chords inserted again
    // below would be there twice.
    DeleteDetailsMatching(DetailTag::ChordAssign, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure));
    for (const ChordAssign& chord : kept)
        chord.Insert(staff, measure);
    for (const auto& [chord, to] : moved)
        if (chord.Insert(staff, to) >= 0)
            SetMeasureChordFlag(to, true);
    SetMeasureChordFlag(measure, !kept.empty());
}

template <class Record, class Position>
void TimeShift::ShiftStaffDetails(int16_t tag, int16_t staff, int16_t measure, Position Record::*position,
                                  uint16_t presenceFlag) {
    const auto s = static_cast<uint16_t>(staff), m = static_cast<uint16_t>(measure);
    for (int16_t i = 0; i < CountDetailIncis(tag, s, m);) {
        Record record;
        // A record that can't be loaded is stepped over like one that stays, so the loop still
        // comes to its end.
        if (!LoadDetailInci(tag, s, m, i, &record) || !Moves({measure, static_cast<int32_t>(record.*position)})) {
            ++i;
            continue;
        }
        const MeasPoint to = Moved({measure, static_cast<int32_t>(record.*position)});
        // The point is packed: its fields are read by value.
        const int16_t toMeasure = to.meas;
        const int32_t at = to.pos;
        // The position is capped at the largest value its field can hold: if that is a 16-bit
        // signed field, 40000 is stored as 32767 and doesn't wrap.
        record.*position = static_cast<Position>(std::min<int32_t>(at, std::numeric_limits<Position>::max()));
        if (toMeasure == measure) {
            // Saving in place keeps the order within the measure, since all records from the
            // insertion point on move by the same amount.
            SaveDetailInci(tag, s, m, i++, &record);
            continue;
        }
        DeleteDetailInci(tag, s, m, i);
        // The target measure has had its own turn already, so the record is sorted in among items
        // that have their final positions.
        InsertByPosition(tag, s, static_cast<uint16_t>(toMeasure), record, position);
        if (presenceFlag != 0)
            SetMeasureHoldsFlag(toMeasure, presenceFlag, true);
    }
}

void TimeShift::ShiftSmartShapesAfterInsert() {
    for (int16_t id = 0; SmartShape::GetNextId(id);) {
        SmartShape shape;
        // Shapes attached to entries are left as they are; the others hold a measure and a
        // position at each end.
        if (!shape.Load(id) || shape.IsEntryShape())
            continue;
        // The ends are changed in place below, and the old measures are still needed to find the
        // marks to remove.
        const SmartShape before = shape;
        // Each end is tested by itself, so a shape that begins before the insertion point and ends
        // after it grows longer, and one with a single end on the chosen staves moves only that
        // end.
        for (SmartShapeTerm* term : {&shape.startTerm, &shape.endTerm}) {
            const MeasPoint point{term->measure, term->entryOrPos};
            if (!OnStaves(term->staff) || !Moves(point))
                continue;
            const MeasPoint to = Moved(point);
            term->measure = to.meas;
            term->entryOrPos = to.pos;
        }
        if (shape.startTerm.measure == before.startTerm.measure && shape.endTerm.measure == before.endTerm.measure &&
            shape.startTerm.entryOrPos == before.startTerm.entryOrPos &&
            shape.endTerm.entryOrPos == before.endTerm.entryOrPos)
            continue;
        // The marks follow the measures the shape now crosses.
        RemoveShapeMarksOver(id, before.startTerm.measure, before.endTerm.measure);
        shape.Save(id);
        // Every measure from start to end gets one mark, both included: a shape from measure 3 to
        // 5 is marked in 3, 4 and 5. A start measure of 0 or below gets none.
        for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
            SmartShapeMeasMark mark;
            mark.shapeId = id;
            AppendMeasMark(mark, m);
        }
    }
}

} // namespace

// Adds one MIDI expression in the same order that the shift keeps, behind those at the same
// position.
void InsertMidiExpression(int16_t staff, int16_t measure, const MidiExprs& datum) {
    InsertByPosition(DetailTag::MidiExpression, static_cast<uint16_t>(staff), static_cast<uint16_t>(measure), datum,
                     &MidiExprs::position);
}

// Does nothing for a duration of 0 or less, or a start measure below 1. The walk from last to
// first relies on items moving forward only; one moved back would be met again and shifted twice.
void ShiftItemsAfterInsert(const SCVREGION& region, int32_t duration) {
    if (duration > 0 && region.start.meas > 0)
        TimeShift(region, duration).Run();
}
