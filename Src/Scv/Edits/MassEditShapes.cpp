/*
 * Keeps smart shapes, their per-measure marks and measure expressions in step with mass edits. A
 * shape record holds its two ends, while each measure it touches can hold a mark naming the shape,
 * so copying, moving or closing a gap has to change both. Marks and expressions are addressed by
 * their index in a measure, and deleting one shifts those behind it; the code therefore collects
 * first, then deletes or copies, mostly from the last index down. Entry-attached shapes are found
 * through their entries, measure-attached ones through measure and position.
 */
#include "Scv/Edits/MassEditShapes.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/SelectionRegion.h"
#include "Mensor/Graf/Drvr/Layout/Expressions/MeasureExpressions.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/InstrumentUseList.h"
#include "Mensor/Graf/Drvr/Notation/Measures/AddMeasures.h"
#include "Scv/Edits/RegionFrameWalk.h"
#include "Scv/Views/ScvRegion.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kAnyStaffKind = -1;

// Returns the first match, so a staff listed twice counts at its earlier place. The copy functions
// use this index to pair a source staff with the destination staff at the same place in the other
// list.
int PositionOf(const StaffNumbers& staves, int16_t staff) {
    for (int i = 0; i < staves.GetSize(); ++i)
        if (staves[i] == staff)
            return i;
    return -1;
}

// The measure-assigned shape of mark i of the measure; false for an entry shape or one that does not load.
bool LoadMeasureShape(int16_t measure, int i, SmartShapeMeasMark& mark, SmartShape& shape) {
    return LoadMeasMark(measure, i, mark) && shape.Load(mark.shapeId) && !shape.IsEntryShape();
}

// The second-class flag comes before the first-class one, the same order as the options array of
// ClearRegionExpressions; two bools swapped by mistake would still compile.
bool ClassEnabled(const ScoreExpressionRecord& record, bool secondClass, bool firstClass) {
    return record.IsSecondClass() ? secondClass : firstClass;
}

// Point a lies at or after point b (measure, then position).
bool AtOrAfter(int16_t measureA, int32_t positionA, int16_t measureB, int32_t positionB) {
    // Positions count only inside one measure: measure 5 position 0 lies after measure 4 position
    // 3000. Equal points give true, so the region tests built on this include both boundaries.
    return measureA != measureB ? measureA > measureB : positionA >= positionB;
}

// The shape moved or copied to the staff, its measures shifted; measures appended when it would end past the last.
void ShiftShape(SmartShape& shape, int shift, int16_t staff) {
    shape.startTerm.measure = static_cast<int16_t>(shape.startTerm.measure + shift);
    shape.endTerm.measure = static_cast<int16_t>(shape.endTerm.measure + shift);
    shape.startTerm.staff = shape.endTerm.staff = staff;
    // Counted after the ends are shifted: with 20 measures and a shape now ending in 23, three are
    // appended. A shift of zero or backwards never adds measures.
    const int last = MSPEC::CountMeasures();
    if (shift > 0 && shape.endTerm.measure > last)
        AddMeasures(static_cast<int16_t>(shape.endTerm.measure - last), false, 0);
}

// Whether the end's music is gone: its entry was cleared, its measure removed, or its position cleared.
bool EndRemoved(const SmartShape& shape, const SmartShapeTerm& end, const SCVREGION& region, int16_t first,
                int16_t moveFrom) {
    // An entry shape is judged by whether its entry still loads, so the music must be cleared
    // before this is asked.
    if (shape.IsEntryShape()) {
        ENTRYREC record{};
        return !LoadEntry(end.entryOrPos, record);
    }
    // The removed measures run from first up to but not including moveFrom; when the two are equal
    // the range is empty and only the cleared positions below can match.
    if (end.measure >= first && end.measure < moveFrom)
        return true;
    const ScvRegion area(region);
    return area.ContainsStaffAndMeasure(end.staff, end.measure) &&
           AtOrAfter(end.measure, end.entryOrPos, region.start.meas, region.start.duraPos) &&
           AtOrAfter(region.end.meas, region.end.duraPos, end.measure, end.entryOrPos);
}

// The marks of the removed measures go with their centre records; those of a measure-attached shape after them
// move back over the gap with its end (an entry-attached shape's marks move with its entries' measures).
void CloseShapeOverRemoval(int16_t id, SmartShape& shape, int16_t first, int16_t moveFrom) {
    RemoveShapeMarksOver(id, first, static_cast<int16_t>(moveFrom - 1));
    if (shape.IsEntryShape())
        return;
    // With first 3, moveFrom 5 and a shape ending in 8, the shift is 2: marks 5, 6, 7 and 8 go to
    // 3, 4, 5 and 6, and the end becomes 6.
    const int shift = moveFrom - first;
    // Going upwards matters: each mark lands in a measure whose own mark was already removed or
    // moved on. Downwards, the mark from 7 would reach 5 while the mark of 5 was still there, and
    // Find could no longer tell them apart.
    for (int16_t m = moveFrom; m > 0 && m <= shape.endTerm.measure; ++m) {
        SmartShapeMeasMark mark;
        if (SmartShapeMeasMark::Find(id, m, mark) < 0)
            continue;
        RemoveShapeMeasMarks(id, m);
        AppendMeasMark(mark, static_cast<int16_t>(m - shift));
    }
    shape.endTerm.measure = static_cast<int16_t>(shape.endTerm.measure - shift);
    shape.Save(id);
}

} // namespace

void RemoveShapeMarksOver(int16_t shapeId, int16_t first, int16_t last) {
    for (int16_t m = std::max<int16_t>(first, 1); m <= last; ++m) {
        SmartShapeMeasMark mark;
        if (SmartShapeMeasMark::Find(shapeId, m, mark) < 0)
            continue;
        // A centerNum of 0 means that the mark has no centre record. Otherwise the record is
        // stored under the shape and this number, and must go with the mark or nothing would refer
        // to it.
        if (mark.centerNum != 0)
            DeleteDetailIncis(DetailTag::SmartShapeCenter, static_cast<uint16_t>(shapeId),
                              static_cast<uint16_t>(mark.centerNum), 0, kInciToEnd);
        RemoveShapeMeasMarks(shapeId, m);
    }
}

// Works in two passes, because deleting or closing a shape changes the mark lists that the first
// pass reads. A shape has marks in several measures, so each number is kept once.
void FitSmartShapesToRemoval(const SCVREGION& region, int16_t first, int16_t moveFrom) {
    std::vector<int16_t> ids;
    // The m > 0 test also ends the loop when the 16-bit counter wraps to a negative value after
    // 32767; other measure loops here rely on it too.
    for (int16_t m = region.start.meas; m > 0 && m <= region.end.meas; ++m)
        for (int i = 0; i < CountMeasMarks(m); ++i) {
            SmartShapeMeasMark mark;
            if (LoadMeasMark(m, i, mark) && std::find(ids.begin(), ids.end(), mark.shapeId) == ids.end())
                ids.push_back(mark.shapeId);
        }
    for (int16_t id : ids) {
        SmartShape shape;
        if (!shape.Load(id))
            continue;
        // The ends are tested before the gap is closed, since both tests use measure numbers from
        // before the removal. Only a shape with both ends surviving, one on each side of the gap,
        // reaches CloseShapeOverRemoval.
        if (EndRemoved(shape, shape.startTerm, region, first, moveFrom) ||
            EndRemoved(shape, shape.endTerm, region, first, moveFrom))
            SmartShape::Delete(id);
        else if (shape.startTerm.measure < first && shape.endTerm.measure >= moveFrom && first < moveFrom)
            CloseShapeOverRemoval(id, shape, first, moveFrom);
    }
}

// The list comes out in rising mark order, which lets callers walk it backwards and delete without
// upsetting indices still to be used. A shape running in from an earlier measure is left out, so
// it is handled only where it starts.
bool CollectMeasureSmartShapes(int16_t measure, SCVLIST<MassEditSmartShapeInfo>& list, const StaffNumbers& staves) {
    list.SetSize(0);
    for (int i = 0; i < CountMeasMarks(measure); ++i) {
        SmartShapeMeasMark mark;
        SmartShape shape;
        if (LoadMeasureShape(measure, i, mark, shape) && shape.startTerm.measure == measure &&
            PositionOf(staves, shape.startTerm.staff) >= 0)
            list.Append({shape.startTerm.staff, mark.shapeId, static_cast<int16_t>(i)});
    }
    return list.GetSize() > 0;
}

void DeleteListedSmartShapes(const SCVLIST<MassEditSmartShapeInfo>& list, SCVLIST<MassEditSmartShapeInfo>* second,
                             int16_t measure) {
    for (int k = list.GetSize() - 1; k >= 0; --k) {
        // When the shape itself cannot be deleted, its mark is removed on its own so that the
        // measure does not keep it.
        if (!SmartShape::Delete(list[k].shape))
            DeleteMeasMark(measure, list[k].markIndex);
        // After mark 2 is deleted, a second-list index of 5 becomes 4 while an index of 1 stays.
        for (int j = 0; second && j < second->GetSize(); ++j)
            if ((*second)[j].markIndex > list[k].markIndex)
                --(*second)[j].markIndex;
    }
}

// Gives the copy a new number and rebuilds its marks and centre records measure by measure. The
// mark index may name any mark of the source measure; the shift is the distance between the two
// measures, not from the shape's own start.
int16_t CopySmartShape(int16_t dstMeasure, int16_t dstStaff, int16_t srcMeasure, int markIndex) {
    SmartShapeMeasMark mark;
    SmartShape shape;
    if (!LoadMeasMark(srcMeasure, markIndex, mark) || !shape.Load(mark.shapeId))
        return 0;
    // ShiftShape overwrites the measures, but the mark loop below must still walk the original
    // span, so that span is kept here.
    const SmartShape source = shape;
    ShiftShape(shape, dstMeasure - srcMeasure, dstStaff);
    const int16_t id = SmartShape::GetFreeId();
    if (id == 0 || !shape.Save(id))
        return 0;
    for (int16_t m = source.startTerm.measure; m > 0 && m <= source.endTerm.measure; ++m) {
        SmartShapeMeasMark copied;
        // The mark is looked up again by shape number, because the same shape can have a different
        // index in each measure. Where the source has no mark, a default one is appended, so the
        // copy is marked across its whole span.
        const int inci = FindMeasMark(mark.shapeId, m);
        if (inci >= 0)
            LoadMeasMark(m, inci, copied);
        // Centre records are stored per shape, so the copy can keep the same centre number under
        // its new id. If the record cannot be loaded or saved, the number is cleared so that the
        // mark does not point to nothing.
        CenterShape center;
        if (copied.centerNum != 0 &&
            !(LoadCenterShape(mark.shapeId, copied.centerNum, center) && SaveCenterShape(id, copied.centerNum, center)))
            copied.centerNum = 0;
        copied.shapeId = id;
        // Copying from measure 4 to 10 a shape that spans 4 to 6 puts its marks in 10, 11 and 12.
        AppendMeasMark(copied, static_cast<int16_t>(m + dstMeasure - srcMeasure));
    }
    return id;
}

void CopyMeasureSmartShapes(const StaffNumbers& dstStaves, int16_t dstMeasure, int16_t srcMeasure,
                            const StaffNumbers& srcStaves) {
    SCVLIST<MassEditSmartShapeInfo> sources, targets;
    // Sources are listed before the targets are deleted. Within one measure both lists index the
    // same marks, so the deletion is given the source list to correct; with different measures the
    // source indices are unaffected.
    CollectMeasureSmartShapes(srcMeasure, sources, srcStaves);
    CollectMeasureSmartShapes(dstMeasure, targets, dstStaves);
    DeleteListedSmartShapes(targets, srcMeasure == dstMeasure ? &sources : nullptr, dstMeasure);
    for (int k = sources.GetSize() - 1; k >= 0; --k) {
        // Staves pair by place: with sources 3, 5, 7 and destinations 4, 6, a shape on staff 5
        // goes to 6 and one on 7 is not copied.
        const int at = PositionOf(srcStaves, sources[k].startStaff);
        if (at >= 0 && at < dstStaves.GetSize())
            CopySmartShape(dstMeasure, dstStaves[at], srcMeasure, sources[k].markIndex);
    }
}

bool MoveSmartShape(int16_t dstMeasure, int16_t dstStaff, int16_t srcMeasure, int markIndex) {
    SmartShapeMeasMark mark;
    SmartShape shape;
    if (!LoadMeasMark(srcMeasure, markIndex, mark) || !shape.Load(mark.shapeId))
        return false;
    struct MeasMarkListItem {
        SmartShapeMeasMark mark;
        int16_t measure;
    };
    // All marks are taken out before any is put back, as the old and new spans may overlap. Moving
    // a shape over 4 to 6 on by one would otherwise put a mark in 5 that the loop then finds
    // again. Centre records need no change, because the shape keeps its number.
    std::vector<MeasMarkListItem> marks;
    for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
        const int inci = FindMeasMark(mark.shapeId, m);
        if (inci < 0)
            continue;
        MeasMarkListItem item{{}, m};
        LoadMeasMark(m, inci, item.mark);
        marks.push_back(item);
        RemoveShapeMeasMarks(mark.shapeId, m);
    }
    const int shift = dstMeasure - srcMeasure;
    ShiftShape(shape, shift, dstStaff);
    shape.Save(mark.shapeId);
    for (const MeasMarkListItem& item : marks)
        AppendMeasMark(item.mark, static_cast<int16_t>(item.measure + shift));
    return true;
}

void MoveMeasureSmartShapes(int16_t dstMeasure, int16_t srcStaff, int16_t srcMeasure, int16_t dstStaff) {
    StaffNumbers target, source;
    target.Append(dstStaff);
    source.Append(srcStaff);
    SCVLIST<MassEditSmartShapeInfo> list;
    if (CollectMeasureSmartShapes(dstMeasure, list, target))
        DeleteListedSmartShapes(list, nullptr, dstMeasure);
    // Listed only after the destination has been cleared, so the indices are current; collecting
    // empties the list first, which lets it be reused here.
    CollectMeasureSmartShapes(srcMeasure, list, source);
    for (int k = list.GetSize() - 1; k >= 0; --k)
        MoveSmartShape(dstMeasure, dstStaff, srcMeasure, list[k].markIndex);
}

// Expects the entries themselves to be moved elsewhere; only the marks and the measures stored in
// the shape's ends change here. An end lying in another measure keeps its measure.
void MoveEntrySmartShapeMarks(int16_t dstMeasure, int16_t srcMeasure) {
    for (int i = CountMeasMarks(srcMeasure) - 1; i >= 0; --i) {
        SmartShapeMeasMark mark;
        SmartShape shape;
        if (!LoadMeasMark(srcMeasure, i, mark) || !shape.Load(mark.shapeId) || !shape.IsEntryShape())
            continue;
        if (shape.startTerm.measure == srcMeasure)
            shape.startTerm.measure = dstMeasure;
        if (shape.endTerm.measure == srcMeasure)
            shape.endTerm.measure = dstMeasure;
        shape.Save(mark.shapeId);
        RemoveShapeMeasMarks(mark.shapeId, srcMeasure);
        // A shape that already reached the destination measure has a mark there too. Removing it
        // first leaves one mark instead of two.
        RemoveShapeMeasMarks(mark.shapeId, dstMeasure);
        AppendMeasMark(mark, dstMeasure);
    }
}

int FindRegionSmartShapeMark(int firstIndex, const SCVREGION* region, int16_t staff, int16_t measure) {
    for (int i = firstIndex; i < CountMeasMarks(measure); ++i) {
        SmartShapeMeasMark mark;
        SmartShape shape;
        if (!LoadMeasureShape(measure, i, mark, shape) || shape.startTerm.staff != staff)
            continue;
        const SmartShapeTerm& start = shape.startTerm;
        const SmartShapeTerm& end = shape.endTerm;
        // With a region the whole shape must lie inside it, both boundaries included, and it may
        // have started in an earlier measure than this one. Without a region only the starting
        // measure counts, wherever the shape ends.
        const bool inside =
            region ? AtOrAfter(start.measure, start.entryOrPos, region->start.meas, region->start.duraPos) &&
                         AtOrAfter(region->end.meas, region->end.duraPos, end.measure, end.entryOrPos)
                   : start.measure == measure;
        if (inside)
            return i;
    }
    return -1;
}

void DeleteRegionSmartShapes(const SCVREGION* region, int16_t measure, int16_t staff) {
    // The search starts again from 0 after each deletion because the indices have shifted. A shape
    // that cannot be deleted loses its mark instead, so the next search does not find it again and
    // the loop can finish.
    for (int i; (i = FindRegionSmartShapeMark(0, region, staff, measure)) >= 0;) {
        SmartShapeMeasMark mark;
        LoadMeasMark(measure, i, mark);
        if (!SmartShape::Delete(mark.shapeId))
            DeleteMeasMark(measure, i);
    }
}

void DeleteShapesInRegion(const SCVREGION& region, bool keepSlurs, bool keepOthers, bool measureAttached) {
    // Shapes are only noted during the walk and deleted afterwards, since deleting would change
    // the entry marks being counted. A shape marked on several entries is noted once.
    std::vector<int16_t> doomed;
    ForEachRegionFrame(region, nullptr, [&](TGRAF& graph, GFHOLD&, int16_t, int16_t, int, int32_t first, int32_t last) {
        for (int i = 0; i < graph.GetEntryCount() && graph.entries[i].IsValid(); ++i) {
            const TENTRY& entry = graph.entries[i];
            if (!entry.LiesIn(first, last))
                continue;
            for (int k = 0; k < CountEntryMarks(entry.entnum); ++k) {
                const int16_t id = LoadEntryMark(entry.entnum, k);
                SmartShape shape;
                if (std::find(doomed.begin(), doomed.end(), id) == doomed.end() && shape.Load(id) &&
                    !(shape.IsSlur() ? keepSlurs : keepOthers))
                    doomed.push_back(id);
            }
        }
    });
    for (int16_t id : doomed)
        SmartShape::Delete(id);
    if (!measureAttached)
        return;
    // The two keep flags are not consulted here: measure-attached shapes lying wholly in the
    // region go whatever their kind.
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t measure, int32_t, int32_t, int) {
        DeleteRegionSmartShapes(&region, measure, staff);
        return true;
    });
}

SCVMUSICPOINT MapPointToRegion(const SCVREGION& source, const SCVREGION& target, int16_t slot, int16_t measure,
                               int32_t position) {
    SCVMUSICPOINT point;
    point.iuList = target.start.iuList;
    point.iuSlot = static_cast<int16_t>(target.start.iuSlot + (slot - source.start.iuSlot));
    point.meas = static_cast<int16_t>(target.start.meas + (measure - source.start.meas));
    // If the source starts at measure 5 position 1024 and the target at measure 9 position 0, then
    // measure 5 position 2048 maps to measure 9 position 1024. Measure 6 position 512 maps to
    // measure 10 position 512, because later measures keep their positions.
    point.duraPos = measure == source.start.meas ? target.start.duraPos + (position - source.start.duraPos) : position;
    return point;
}

int CopyMeasureShapesToRegion(const SCVREGION& source, const SCVREGION& target) {
    const auto sourceList = static_cast<uint16_t>(source.start.iuList);
    const auto targetList = static_cast<uint16_t>(target.start.iuList);
    const ScvRegion area(source);
    std::vector<SmartShape> copies;
    for (int16_t m = source.start.meas; m > 0 && m <= source.end.meas; ++m)
        for (int i = 0; i < CountMeasMarks(m); ++i) {
            SmartShapeMeasMark mark;
            SmartShape shape;
            if (!LoadMeasureShape(m, i, mark, shape))
                continue;
            const SmartShapeTerm& start = shape.startTerm;
            const SmartShapeTerm& end = shape.endTerm;
            // Taking a shape only in its starting measure copies it once, although it may be
            // marked in many.
            if (start.measure != m || end.staff != start.staff || !area.ContainsStaffAndMeasure(start.staff, m) ||
                !AtOrAfter(m, start.entryOrPos, source.start.meas, source.start.duraPos) ||
                !AtOrAfter(source.end.meas, source.end.duraPos, end.measure, end.entryOrPos))
                continue;
            const auto slot = static_cast<int16_t>(InstToSlot(sourceList, start.staff, kAnyStaffKind));
            const SCVMUSICPOINT from = MapPointToRegion(source, target, slot, start.measure, start.entryOrPos);
            const SCVMUSICPOINT to = MapPointToRegion(source, target, slot, end.measure, end.entryOrPos);
            const int16_t staff = SlotToInst(targetList, from.iuSlot, kAnyStaffKind);
            // A shape is skipped when its slot has no staff in the target list or when it would
            // leave the existing measures. Unlike CopySmartShape, this never appends measures.
            if (staff <= 0 || from.meas < 1 || to.meas > MSPEC::CountMeasures())
                continue;
            shape.startTerm.staff = shape.endTerm.staff = staff;
            shape.startTerm.measure = from.meas;
            shape.startTerm.entryOrPos = from.duraPos;
            shape.endTerm.measure = to.meas;
            shape.endTerm.entryOrPos = to.duraPos;
            copies.push_back(shape);
        }
    // Made after the walk, so that a target overlapping the source does not copy its own copies.
    int made = 0;
    for (SmartShape& copy : copies)
        made += copy.CreateNew() != 0 ? 1 : 0;
    return made;
}

bool CollectMeasureExpressions(SCVLIST<MassEditInstMeasExprInfo>& list, int16_t measure, const StaffNumbers& staves) {
    list.SetSize(0);
    for (int i = 0; i < CountMeasureExpressions(measure); ++i) {
        ScoreExpressionRecord record;
        if (!LoadMeasureExpression(measure, i, record))
            continue;
        const int16_t staff = GetExpressionStaff(record);
        if (PositionOf(staves, staff) >= 0)
            list.Append({staff, record.dynumber, static_cast<int16_t>(i)});
    }
    return list.GetSize() > 0;
}

void DeleteListedExpressions(const SCVLIST<MassEditInstMeasExprInfo>& list, int16_t measure, bool secondClass,
                             bool firstClass) {
    // Backwards, so that the indices still to come stay valid. The list does not hold the class,
    // so the record is loaded again to test it.
    for (int k = list.GetSize() - 1; k >= 0; --k) {
        ScoreExpressionRecord record;
        if (list[k].staff != 0 && LoadMeasureExpression(measure, list[k].index, record) &&
            ClassEnabled(record, secondClass, firstClass))
            DeleteMeasureExpression(measure, list[k].index);
    }
}

bool CopyExpression(int16_t dstMeasure, int index, int16_t srcMeasure, int16_t dstStaff, bool secondClass,
                    bool firstClass) {
    ScoreExpressionRecord record;
    if (!LoadMeasureExpression(srcMeasure, index, record) || !ClassEnabled(record, secondClass, firstClass))
        return false;
    const int at = AppendMeasureExpression(dstMeasure, record);
    if (at < 0)
        return false;
    // Only a positive staff assignment is redirected; zero and negative values are copied
    // unchanged. The record is saved again at the index that the append returned.
    if (record.staffAssign > 0 && record.staffAssign != dstStaff) {
        record.staffAssign = dstStaff;
        SaveMeasureExpression(dstMeasure, at, record);
    }
    return true;
}

void CopyMeasureExpressions(int16_t srcMeasure, int16_t dstMeasure, const StaffNumbers& srcStaves,
                            const StaffNumbers& dstStaves, bool secondClass, bool firstClass) {
    SCVLIST<MassEditInstMeasExprInfo> sources, targets;
    CollectMeasureExpressions(sources, srcMeasure, srcStaves);
    CollectMeasureExpressions(targets, dstMeasure, dstStaves);
    // The same class flags govern deleting and copying, so target expressions of a class that is
    // not being copied stay where they are.
    DeleteListedExpressions(targets, dstMeasure, secondClass, firstClass);
    for (int k = sources.GetSize() - 1; k >= 0; --k) {
        const int at = PositionOf(srcStaves, sources[k].staff);
        if (at >= 0 && at < dstStaves.GetSize())
            CopyExpression(dstMeasure, sources[k].index, srcMeasure, dstStaves[at], secondClass, firstClass);
    }
}

void ClearRegionExpressions(const SCVREGION& region, const bool* options) {
    const bool wholeMeasures = ScvRegion(region).IsFullStaffWholeMeasures();
    const auto list = static_cast<uint16_t>(region.start.iuList);
    for (int16_t m = region.start.meas; m > 0 && m <= region.end.meas; ++m)
        for (int i = 0; i < CountMeasureExpressions(m); ++i) {
            ScoreExpressionRecord record;
            if (!LoadMeasureExpression(m, i, record))
                continue;
            const int32_t position = record.GetPosition();
            if (!AtOrAfter(m, position, region.start.meas, region.start.duraPos) ||
                !AtOrAfter(region.end.meas, region.end.duraPos, m, position))
                continue;
            if (options && !ClassEnabled(record, options[0], options[1]))
                continue;
            const int16_t staff = GetExpressionStaff(record);
            // Slot 0 means no slot: an expression without a staff, or on a staff outside the list,
            // is left alone.
            const int slot = staff != 0 ? InstToSlot(list, staff, kAnyStaffKind) : 0;
            if (slot == 0 || slot < region.start.iuSlot || slot > region.end.iuSlot)
                continue;
            // Second-class expressions go only when the region covers whole measures of all
            // staves; in a smaller region they stay even if the options select them.
            if (wholeMeasures || !record.IsSecondClass()) {
                DeleteMeasureExpression(m, i);
                // The next expression has moved into this index, so the loop must visit it again.
                --i;
            }
        }
}
