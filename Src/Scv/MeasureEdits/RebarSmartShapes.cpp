/*
 * Moves smart shapes along with the entries they hang on while measures are being refilled.
 * LogSmartShapeAnchors parks the first sighting of a shape in a shared list and hands the second
 * straight to ReattachSmartShape, which rewrites the shape's end measures and shifts its
 * per-measure marks to match. Begin and End calls must pair up, since the nesting counter decides
 * whether sightings are logged and when the leftovers are replayed.
 */
#include "Scv/MeasureEdits/RebarSmartShapes.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Util/ScvList.h"

#include <algorithm>
#include <utility>

namespace {

SCVLIST<SSREBARLOGELEM>& AnchorLog() {
    static SCVLIST<SSREBARLOGELEM> log;
    return log;
}

int16_t batchDepth = 0;

// A shape has at most one element in the log, because its second sighting removes the element
// instead of adding another.
int FindLogged(int16_t shape) {
    SCVLIST<SSREBARLOGELEM>& log = AnchorLog();
    for (int i = 0; i < log.GetSize(); ++i)
        if (log[i].shape == shape)
            return i;
    return -1;
}

bool Within(int16_t m, int16_t first, int16_t last) {
    return m >= first && m <= last;
}

// The shape's mark of measure `from` goes to measure `to`, its centre record with it.
void MoveMeasMark(int16_t shape, int16_t from, int16_t to) {
    // The mark is read before it is removed, so its contents can be written to the new measure. If
    // the old measure had none, a mark carrying only the shape number is added.
    const int inci = FindMeasMark(shape, from);
    SmartShapeMeasMark mark;
    mark.shapeId = shape;
    if (inci >= 0) {
        LoadMeasMark(from, inci, mark);
        RemoveShapeMeasMarks(shape, from);
    }
    if (FindMeasMark(shape, to) < 0)
        AppendMeasMark(mark, to);
}

void DropMeasMark(int16_t shape, int16_t measure) {
    const int inci = FindMeasMark(shape, measure);
    if (inci < 0)
        return;
    SmartShapeMeasMark mark;
    // The centre record is found through the number in the mark, so it is deleted while the mark
    // is still loaded.
    if (LoadMeasMark(measure, inci, mark) && mark.centerNum != 0)
        DeleteDetailIncis(DetailTag::SmartShapeCenter, static_cast<uint16_t>(shape),
                          static_cast<uint16_t>(mark.centerNum), 0, kInciToEnd);
    RemoveShapeMeasMarks(shape, measure);
}

// The marks of the old span follow the shape to its new span, walked so that no mark lands on one still to move.
void MoveMeasMarks(int16_t shape, int16_t oldStart, int16_t oldEnd, int16_t newStart, int16_t newEnd) {
    // Moving later, the walk runs backwards. Old span 3..5 to new span 5..6 gives shift 2 and n 2:
    // measure 5 would go to 7, outside the new span, and is dropped; then 4 goes to 6 and 3 to 5.
    // Moving earlier or not at all, it runs forwards. Where the new span is longer, the extra
    // measures get fresh marks.
    const int shift = newStart - oldStart;
    const int n = std::max(newEnd - newStart, oldEnd - oldStart);
    for (int k = 0; k <= n; ++k) {
        const auto m = static_cast<int16_t>(shift <= 0 ? oldStart + k : oldStart + n - k);
        const auto to = static_cast<int16_t>(m + shift);
        if (Within(to, newStart, newEnd)) {
            if (Within(m, oldStart, oldEnd))
                MoveMeasMark(shape, m, to);
            else if (FindMeasMark(shape, to) < 0)
                AppendMeasMark(SmartShapeMeasMark{shape, 0, {}}, to);
        } else if (Within(m, oldStart, oldEnd)) {
            DropMeasMark(shape, m);
        }
    }
}

} // namespace

void LogSmartShapeAnchors(const TGRAF& frame, int16_t measure) {
    if (batchDepth < 1)
        return;
    for (int i = 0; i < frame.GetEntryCount() && frame.entries[i].IsValid(); ++i) {
        const TENTRY& e = frame.entries[i];
        if (!(e.xef & ExtraFlag::SmartShapes) || e.entnum == 0)
            continue;
        for (int k = 0; k < CountEntryMarks(e.entnum); ++k) {
            const int16_t shape = LoadEntryMark(e.entnum, k);
            if (shape == 0)
                continue;
            const SSREBARLOGELEM::Anchor anchor{e.entnum, measure};
            const int logged = FindLogged(shape);
            if (logged >= 0) {
                // Worked on as a copy, because the element leaves the log before the shape is
                // reattached.
                SSREBARLOGELEM element = AnchorLog()[logged];
                element.anchors[1] = anchor;
                AnchorLog().RemoveAt(logged);
                ReattachSmartShape(element);
            } else {
                SSREBARLOGELEM element;
                element.shape = shape;
                element.anchors[0] = anchor;
                AnchorLog().Append(element);
            }
        }
    }
}

void ReattachSmartShape(const SSREBARLOGELEM& element) {
    SmartShape shape;
    if (!shape.Load(element.shape))
        return;
    const int16_t oldStart = shape.startTerm.measure, oldEnd = shape.endTerm.measure;
    // An anchor not seen yet has entry 0 and is skipped, so that end keeps the measure it had.
    for (SmartShapeTerm* term : {&shape.startTerm, &shape.endTerm})
        for (const SSREBARLOGELEM::Anchor& anchor : element.anchors)
            if (anchor.entry != 0 && anchor.entry == term->entryOrPos)
                term->measure = anchor.measure;
    if (shape.startTerm.entryOrPos == shape.endTerm.entryOrPos)
        shape.endTerm.measure = shape.startTerm.measure;
    // If the ends have changed order, the note ids are swapped with the terms so that each stays
    // with its own end.
    if (shape.endTerm.measure < shape.startTerm.measure) {
        std::swap(shape.startTerm, shape.endTerm);
        std::swap(shape.startNoteId, shape.endNoteId);
    }
    if (shape.startTerm.measure == oldStart && shape.endTerm.measure == oldEnd)
        return;
    MoveMeasMarks(element.shape, oldStart, oldEnd, shape.startTerm.measure, shape.endTerm.measure);
    shape.Save(element.shape);
}

void ReplaySmartShapeLog() {
    SCVLIST<SSREBARLOGELEM>& log = AnchorLog();
    // Reattaching logs nothing, but take a copy: the log is emptied after.
    SCVLIST<SSREBARLOGELEM> pending = log;
    log.SetSize(0);
    for (int i = 0; i < pending.GetSize(); ++i)
        ReattachSmartShape(pending[i]);
}

void ReplaySmartShapeLogWhenIdle() {
    if (batchDepth == 0)
        ReplaySmartShapeLog();
}

void BeginRebarBatch() {
    ++batchDepth;
}

void EndRebarBatch() {
    // The counter never drops below zero, so an End without a Begin just replays the log.
    if (batchDepth > 0)
        --batchDepth;
    if (batchDepth == 0)
        ReplaySmartShapeLog();
}

int16_t GetRebarBatchDepth() {
    return batchDepth;
}
