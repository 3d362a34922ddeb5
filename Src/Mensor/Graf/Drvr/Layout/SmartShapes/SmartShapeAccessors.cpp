// The small accessors of smart shapes: the anchors and music points of their ends, the hidden bit, handle copies
// between two shapes, the sub-tool of a type, and a slur made between two entries.

#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"

namespace {

// Kept within -1 to 1 by SetSlurDefaultDirection.
int32_t gSlurDefaultDirection = 0;

// The sub-tool of each type code.
constexpr int kToolOfType[SmartShapeType::Count] = {
    33200, 33200, 33201, 33202, 33205, 33205, 33214, 33214, 33211, 33211, // 0-9
    33210, 33209, 33208, 33208, 33203, 33200, 33211, 33204, 33207, 33207, // 10-19
    33212, 33212, 33213, 33213, 0,     33206, 33217, 33216, 33215, 33218, // 20-29
    0,     0,     0,     0,     0,     0,     0,     0,     33014, 33014, // 30-39
};

// The mask LevelEnd applies to the end's break flags: it clears the three named bits and keeps the
// rest. The cast is needed because ~ works on a promoted int.
constexpr uint16_t kBreakAdjKeptBits = static_cast<uint16_t>(
    ~(SmartShapeAdjFlag::Active | SmartShapeAdjFlag::DirectionTag | SmartShapeAdjFlag::ConnectionType));

// The term's entryOrPos is taken as an entry number here, which holds only for a shape whose ends
// hang on entries.
SmartShapeEntryAnchor EntryAnchorOf(const SmartShapeTerm& term, int16_t noteId) {
    return {term.staff, term.measure, term.entryOrPos, noteId};
}

void SetEntryAnchor(SmartShapeTerm& term, int16_t& noteId, const SmartShapeEntryAnchor& anchor) {
    term.staff = anchor.staff;
    term.measure = anchor.measure;
    term.entryOrPos = anchor.entry;
    noteId = anchor.noteId;
}

// The result tells whether the value changed, which CopyHandleValue passes on to its caller.
bool CopyIfDifferent(int16_t& to, int16_t from) {
    if (to == from)
        return false;
    to = from;
    return true;
}

// Measure and position move together, since a position means nothing without its measure. The
// staff is left as it was.
bool CopyPosition(SmartShapeTerm& to, const SmartShapeTerm& from) {
    const bool changed = to.measure != from.measure || to.entryOrPos != from.entryOrPos;
    to.measure = from.measure;
    to.entryOrPos = from.entryOrPos;
    return changed;
}

} // namespace

int32_t GetSlurDefaultDirection() {
    return gSlurDefaultDirection;
}

void SetSlurDefaultDirection(int32_t direction) {
    // A direction outside the range is stored as 0, not clamped to the nearer limit: 2 becomes 0,
    // not 1.
    gSlurDefaultDirection = direction >= -1 && direction <= 1 ? direction : 0;
}

SmartShapeEntryAnchor SmartShape::GetStartAnchor() const {
    return EntryAnchorOf(startTerm, startNoteId);
}

SmartShapeEntryAnchor SmartShape::GetEndAnchor() const {
    return EntryAnchorOf(endTerm, endNoteId);
}

void SmartShape::SetStartAnchor(const SmartShapeEntryAnchor& anchor) {
    SetEntryAnchor(startTerm, startNoteId, anchor);
}

void SmartShape::SetEndAnchor(const SmartShapeEntryAnchor& anchor) {
    SetEntryAnchor(endTerm, endNoteId, anchor);
}

SmartShapeLyricAnchor SmartShape::GetStartLyricAnchor() const {
    // The tag has a meaning only with a lyric number, so number 0 reads back with tag 0 whatever
    // the setter stored.
    return {startTerm.staff, startTerm.measure, startTerm.entryOrPos, startLyricNumber,
            startLyricNumber != 0 ? startLyricTag : int16_t{0}};
}

SmartShapeLyricAnchor SmartShape::GetEndLyricAnchor() const {
    return {endTerm.staff, endTerm.measure, endTerm.entryOrPos, endLyricNumber,
            endLyricNumber != 0 ? endLyricTag : int16_t{0}};
}

void SmartShape::SetStartLyricAnchor(const SmartShapeLyricAnchor& anchor) {
    startTerm.staff = anchor.staff;
    startTerm.measure = anchor.measure;
    startTerm.entryOrPos = anchor.entry;
    startLyricNumber = anchor.lyricNumber;
    startLyricTag = anchor.lyricTag;
}

void SmartShape::SetEndLyricAnchor(const SmartShapeLyricAnchor& anchor) {
    endTerm.staff = anchor.staff;
    endTerm.measure = anchor.measure;
    endTerm.entryOrPos = anchor.entry;
    endLyricNumber = anchor.lyricNumber;
    endLyricTag = anchor.lyricTag;
}

SmartShapePoint SmartShape::GetStartPoint() const {
    return {startTerm.staff, startTerm.measure, startTerm.entryOrPos};
}

SmartShapePoint SmartShape::GetEndPoint() const {
    return {endTerm.staff, endTerm.measure, endTerm.entryOrPos};
}

void SmartShape::SetStartPoint(const SmartShapePoint& point) {
    startTerm.staff = point.staff;
    startTerm.measure = point.measure;
    startTerm.entryOrPos = point.entryOrPos;
}

void SmartShape::SetEndPoint(const SmartShapePoint& point) {
    endTerm.staff = point.staff;
    endTerm.measure = point.measure;
    endTerm.entryOrPos = point.entryOrPos;
}

void SmartShape::SetHidden(bool hidden) {
    // The Display bit works in the hidden sense: set means hidden, clear means shown.
    if (hidden)
        flags2 |= SmartShapeFlag2::Display;
    else
        flags2 &= static_cast<uint16_t>(~SmartShapeFlag2::Display);
}

void SmartShape::LevelEnd() {
    if (IsEntryBased())
        return;
    // The end takes the start's height, so the shape lies level. An entry-based shape returns
    // above and keeps its offsets and break flags.
    endTerm.yOffset = startTerm.yOffset;
    endTerm.breakAdj.breakFlags &= kBreakAdjKeptBits;
}

// Copies what one handle controls from the other shape and returns whether this shape changed.
// Entry-based shapes are refused on either side, because their entryOrPos holds an entry number
// that cannot stand in for a position. Selectors without a case change nothing.
bool SmartShape::CopyHandleValue(const SmartShape& other, int selector) {
    if (IsEntryBased() || other.IsEntryBased())
        return false;
    switch (selector) {
    case 0:
        return CopyPosition(startTerm, other.startTerm);
    case 2:
        return CopyPosition(endTerm, other.endTerm);
    case 3: {
        // The start is copied into a variable first and tested last; with the start's result ahead
        // of the ||, a changed start would keep the end from being copied.
        const bool start = CopyPosition(startTerm, other.startTerm);
        return CopyPosition(endTerm, other.endTerm) || start;
    }
    case 4:
        return CopyIfDifferent(startTerm.yOffset, other.startTerm.yOffset);
    case 5: {
        // Both heights move by the difference of the two shapes' vertical centres.
        auto centre = [](const SmartShape& shape) {
            return shape.IsHorizontal() ? shape.startTerm.yOffset
                                        : static_cast<int16_t>((shape.startTerm.yOffset + shape.endTerm.yOffset) / 2);
        };
        // Moving both heights by one delta keeps the slope. Heights 10 and 30 have centre 20;
        // against another shape's 40 and 60, centre 50, delta is 30 and the result is 40 and 60. A
        // horizontal shape counts by its start height alone.
        const int delta = centre(other) - centre(*this);
        if (delta == 0)
            return false;
        startTerm.yOffset = static_cast<int16_t>(startTerm.yOffset + delta);
        endTerm.yOffset = static_cast<int16_t>(endTerm.yOffset + delta);
        return true;
    }
    case 6:
        return CopyIfDifferent(endTerm.yOffset, other.endTerm.yOffset);
    case 7: {
        // Stored first for the same reason as in case 3: both heights must be copied even when the
        // first one changed.
        const bool start = CopyIfDifferent(startTerm.yOffset, other.startTerm.yOffset);
        return CopyIfDifferent(endTerm.yOffset, other.endTerm.yOffset) || start;
    }
    default:
        return false;
    }
}

int SmartShape::GetToolId(int16_t type) {
    // The type is the index into the table, so it is checked against both bounds first. Type 10
    // gives 33210; type 24 and types outside the table give 0.
    return type >= 0 && type < SmartShapeType::Count ? kToolOfType[type] : 0;
}

bool SmartShape::Erase(int16_t shapeId) {
    // Removes just the shape's own record. Its measure marks, entry marks and centre records stay,
    // whereas Delete clears those too.
    return shapeId > 0 && DeleteOtherInci(OtherTag::SmartShape, static_cast<uint16_t>(shapeId), 0);
}

int16_t SmartShape::AddSlurBetween(const SmartShapeEntryAnchor& start, const SmartShapeEntryAnchor& end, int16_t type) {
    SmartShape shape(type, 0);
    // The flag and both anchors must be in place before CreateNew, which saves the record and then
    // derives the marks from its measures and entries. The result is the new id, or 0 when none
    // could be made.
    shape.flags |= SmartShapeFlag::EntryBased;
    shape.SetStartAnchor(start);
    shape.SetEndAnchor(end);
    return shape.CreateNew();
}
