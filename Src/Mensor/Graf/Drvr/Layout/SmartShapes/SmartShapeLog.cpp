/*
 * Copies entry-attached shapes along with their entries, one end at a time. While the log is open,
 * CopyEntrySmartShapes stores the first end it meets as an element; when the entry at the other
 * end is copied, it completes that element, makes the new shape and removes the element. A shape
 * with both ends on one entry is made at once. All calls share the single smartShapeLog, so
 * copying outside a Begin and End pair does nothing, and the outermost End drops the ends still
 * waiting.
 */
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeLog.h"

#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Platform/Win32/GlobalResets.h"

#include <algorithm>
#include <vector>

namespace {

// An entry of 0 means that this end has not been copied yet.
struct Anchor {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    int16_t noteId = 0;
};

// One end copied, waiting for the other.
struct SSENTLOGELEM {
    int16_t shape = 0;
    // The source entry whose copy filled the first end. The second end must come from a different
    // one.
    int32_t sourceEntry = 0;
    // The source note id at the end still missing, mapped to a destination note when that end's
    // entry is copied.
    int16_t otherNoteId = 0;
    Anchor start, end;
};

struct SmartShapeLogState {
    int depth = 0;
    bool copySlurs = true;
    bool copyOthers = true;
    std::vector<SSENTLOGELEM> elements;
};
SmartShapeLogState smartShapeLog;
// The function given here returns the log to its starting state: closed, both kinds on, nothing
// waiting.
const GlobalReset smartShapeLogReset([] { smartShapeLog = SmartShapeLogState(); });

constexpr int kUnmapped = -1;

TENTRY* FindEntry(TGRAF& graph, int32_t number) {
    for (int i = 0; i < graph.GetEntryCount(); ++i)
        if (graph.GetEntry(i)->entnum == number)
            return graph.GetEntry(i);
    // Null means the entry is not in this graph, though it may still exist in the document.
    return nullptr;
}

bool HasNoteId(const TENTRY& entry, int noteId) {
    return entry.FindNoteIndexById(noteId) >= 0;
}

// The destination note of a source note: the one copied from it, else the one of the same id.
int MapNoteId(const TENTRY& destination, int32_t sourceEntry, int16_t noteId) {
    // Id 0 stands for the entry as a whole and needs no matching note.
    if (noteId == 0)
        return 0;
    // The recorded origin goes first because a copied note may have a new id: if note 3 of the
    // source entry became note 5 here, 3 maps to 5 even when another note here has id 3.
    for (int i = 0; i < destination.numNotes && i < kMaxEntryNotes; ++i) {
        int16_t originId = 0;
        int32_t originEntry = 0;
        if (destination.GetNoteOrigin(i, originId, originEntry) && originEntry == sourceEntry && originId == noteId)
            return destination.notes[i].GetNoteID();
    }
    return HasNoteId(destination, noteId) ? noteId : kUnmapped;
}

void SetAnchor(SmartShapeTerm& term, int16_t& noteId, const Anchor& anchor) {
    term.staff = anchor.staff;
    term.measure = anchor.measure;
    term.entryOrPos = anchor.entry;
    noteId = anchor.noteId;
}

// The shape made again between the element's anchors, with its marks in the measures it spans.
void CreateLoggedSmartShape(const SSENTLOGELEM& element) {
    SmartShape shape;
    if (!shape.Load(element.shape))
        return;
    // The original anchors are kept because the next lines overwrite them, while the bend exchange
    // and the measure mapping below still need them.
    const SmartShape source = shape;
    const int16_t id = SmartShape::GetFreeId();
    // Both anchors must be set before ExchangeBendType, which reads this shape's own staff,
    // measure and entries.
    SetAnchor(shape.startTerm, shape.startNoteId, element.start);
    SetAnchor(shape.endTerm, shape.endNoteId, element.end);
    // A bend copied between a tablature staff and another takes the other staff's kind of bend.
    shape.ExchangeBendType(source);
    if (id == 0 || !shape.Save(id))
        return;
    AppendEntryMark(id, element.start.entry);
    AppendEntryMark(id, element.end.entry);
    for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
        // Measures correspond by their distance from the start: for a source starting in 5 and a
        // copy starting in 12, measure 13 takes its mark from 6.
        const auto from = static_cast<int16_t>(source.startTerm.measure + (m - shape.startTerm.measure));
        SmartShapeMeasMark mark;
        const int inci = FindMeasMark(element.shape, from);
        if (inci >= 0)
            LoadMeasMark(from, inci, mark);
        CenterShape center;
        // Centre records are kept under a shape id, so the copy gets its own record and number. If
        // the source has none to load, the mark's number becomes 0 rather than naming a centre the
        // new shape lacks.
        if (mark.centerNum != 0 && LoadCenterShape(element.shape, mark.centerNum, center)) {
            mark.centerNum = GetFreeCenterNum(id);
            SaveCenterShape(id, mark.centerNum, center);
        } else {
            mark.centerNum = 0;
        }
        mark.shapeId = id;
        AppendMeasMark(mark, m);
    }
}

bool MatchesAnchor(const SmartShapeTerm& term, int32_t entry, int16_t staff, int16_t measure) {
    // A staff or measure of 0 on either side matches anything; the entry must be equal.
    return term.entryOrPos == entry && (staff == 0 || term.staff == 0 || term.staff == staff) &&
           (measure == 0 || term.measure == 0 || term.measure == measure);
}

} // namespace

void BeginSmartShapeLog() {
    ++smartShapeLog.depth;
}

void EndSmartShapeLog() {
    // An End without a Begin is ignored, and an inner End only lowers the depth.
    if (smartShapeLog.depth == 0 || --smartShapeLog.depth > 0)
        return;
    for (auto it = smartShapeLog.elements.rbegin(); it != smartShapeLog.elements.rend(); ++it)
        if (it->start.entry != 0 && it->end.entry != 0)
            CreateLoggedSmartShape(*it);
    smartShapeLog.elements.clear();
    smartShapeLog.copySlurs = smartShapeLog.copyOthers = true;
}

void SetSmartShapeLogKinds(bool slurs, bool others) {
    // The kinds belong to the one shared log, so a call at an inner level also changes them for
    // the outer ones.
    smartShapeLog.copySlurs = slurs;
    smartShapeLog.copyOthers = others;
}

void DetachEntrySmartShapes(TENTRY& entry, TGRAF& graph) {
    entry.xef &= static_cast<uint16_t>(~kEntrySmartShapeFlag);
    // Counts down because RemoveEntryMarks shortens the list being walked. The shape records
    // themselves stay.
    for (int i = CountEntryMarks(entry.entnum) - 1; i >= 0; --i) {
        const int16_t id = LoadEntryMark(entry.entnum, i);
        SmartShape shape;
        if (shape.Load(id)) {
            const int32_t other =
                shape.startTerm.entryOrPos == entry.entnum ? shape.endTerm.entryOrPos : shape.startTerm.entryOrPos;
            if (TENTRY* otherEntry = FindEntry(graph, other))
                otherEntry->xef &= static_cast<uint16_t>(~kEntrySmartShapeFlag);
        }
        RemoveEntryMarks(id, entry.entnum);
    }
}

void CopyEntrySmartShapes(int16_t srcStaff, int16_t srcMeasure, const TENTRY& source, TENTRY& destination, TGRAF& graph,
                          int16_t dstStaff, int16_t dstMeasure, bool merge) {
    if (!(source.xef & kEntrySmartShapeFlag) || smartShapeLog.depth == 0)
        return;
    if (!merge)
        DetachEntrySmartShapes(destination, graph);
    // A shape with both ends on the entry has two marks there: it is copied once.
    std::vector<int16_t> seen;
    for (int i = 0; i < CountEntryMarks(source.entnum); ++i) {
        const int16_t id = LoadEntryMark(source.entnum, i);
        SmartShape shape;
        if (std::find(seen.begin(), seen.end(), id) != seen.end() || !shape.Load(id))
            continue;
        seen.push_back(id);
        if (!(shape.IsSlur() ? smartShapeLog.copySlurs : smartShapeLog.copyOthers))
            continue;
        const bool atStart = MatchesAnchor(shape.startTerm, source.entnum, srcStaff, srcMeasure);
        const bool atEnd = MatchesAnchor(shape.endTerm, source.entnum, srcStaff, srcMeasure);
        if (!atStart && !atEnd)
            continue;
        // An element from the same source entry is passed over, so an entry copied twice does not
        // pair with itself. If entry 10 is copied twice and then entry 11, the first waiting copy
        // of 10 gets the end; the second waits for the next copy of 11.
        auto waiting =
            std::find_if(smartShapeLog.elements.begin(), smartShapeLog.elements.end(),
                         [&](const SSENTLOGELEM& e) { return e.shape == id && e.sourceEntry != source.entnum; });
        if (waiting != smartShapeLog.elements.end()) {
            const int mapped = MapNoteId(destination, source.entnum, waiting->otherNoteId);
            // Both references are chosen before the empty end is written, since they are told
            // apart by start.entry being 0.
            Anchor& empty = waiting->start.entry == 0 ? waiting->start : waiting->end;
            const Anchor& filled = waiting->start.entry == 0 ? waiting->end : waiting->start;
            if (mapped != kUnmapped) {
                empty = {dstStaff, dstMeasure, destination.entnum, static_cast<int16_t>(mapped)};
                TENTRY* other = FindEntry(graph, filled.entry);
                // An end outside this graph is accepted as it is; one inside it must still have
                // the note it was logged with.
                if (!other || filled.noteId == 0 || HasNoteId(*other, filled.noteId)) {
                    destination.xef |= kEntrySmartShapeFlag;
                    if (other)
                        other->xef |= kEntrySmartShapeFlag;
                    CreateLoggedSmartShape(*waiting);
                }
            }
            // The element goes even when no shape was made. Erasing ends the use of waiting, empty
            // and filled, so it comes last.
            smartShapeLog.elements.erase(waiting);
            continue;
        }
        SSENTLOGELEM element;
        element.shape = id;
        const int16_t ownNote = atStart ? shape.startNoteId : shape.endNoteId;
        const int mapped = MapNoteId(destination, source.entnum, ownNote);
        if (mapped == kUnmapped)
            continue;
        const Anchor here{dstStaff, dstMeasure, destination.entnum, static_cast<int16_t>(mapped)};
        (atStart ? element.start : element.end) = here;
        if (atStart && atEnd) {
            const int other = MapNoteId(destination, source.entnum, shape.endNoteId);
            // Copying an entry onto itself with the start on the whole entry would only lay a
            // second shape over the first.
            if (other == kUnmapped || (destination.entnum == source.entnum && mapped == 0))
                continue;
            element.end = {dstStaff, dstMeasure, destination.entnum, static_cast<int16_t>(other)};
            destination.xef |= kEntrySmartShapeFlag;
            CreateLoggedSmartShape(element);
            continue;
        }
        element.sourceEntry = source.entnum;
        element.otherNoteId = atStart ? shape.endNoteId : shape.startNoteId;
        smartShapeLog.elements.push_back(element);
    }
}
