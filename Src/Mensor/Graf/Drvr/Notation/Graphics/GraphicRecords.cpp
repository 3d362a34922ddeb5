/*
 * Stores graphic records as runs of consecutive incidents and addresses them by record number, so
 * number n begins at n times the run length. The tag decides the run length and whether a record
 * is keyed by one number or two. GraphicID wraps these functions with an identity that the cache
 * can compare, and takes on the new number when a record is appended. The page functions at the
 * end copy, move or delete whole records through the same calls.
 */
#include "GraphicRecords.h"

#include "Mensor/File/Stores/CurrentDocument.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>

namespace {
// Measure graphics alone are stored under two keys; for the other tags the second key is not
// passed to the store.
bool IsDetail(int16_t tag) {
    return tag == DetailTag::MeasureGraphic;
}
int16_t IncidentsOf(int16_t tag) {
    return IsDetail(tag) ? kMeasureGraphicIncidents : kOtherGraphicIncidents;
}
constexpr int32_t kOtherIncidentSize = 12;
constexpr int32_t kDetailIncidentSize = 10;
constexpr uint16_t kLastShapeGraphic = 32767;
} // namespace

GraphicID::GraphicID() : document(GetCurrentDocumentNumber()) {}

// The document is the one current at construction. It counts in comparisons but is not handed to
// the load and save functions.
GraphicID::GraphicID(int16_t tag, int16_t firstKey, int16_t secondKey, int16_t incident)
    : document(GetCurrentDocumentNumber()), tag(tag), firstKey(firstKey), secondKey(secondKey), incident(incident) {}

bool GraphicID::Load(GraphicRecord& record) const {
    return incident >= 0 && LoadGraphicRecord(tag, firstKey, secondKey, incident, record);
}

// Overwrites in place only when the id already names a record and no new one is asked for;
// otherwise the record is appended and the id changes to match. The last parameter has no effect.
bool GraphicID::Save(const GraphicRecord& record, bool create, int32_t) {
    if (firstKey != kNoSecondKey && incident >= 0 && !create)
        return SaveGraphicRecord(tag, firstKey, secondKey, static_cast<uint16_t>(incident), record) >= 0;
    return Create(record);
}

bool GraphicID::Create(const GraphicRecord& record) {
    // A first key of 0xFFFF, which is -1 as stored, asks for a new shape number. The id keeps that
    // number even if the save then fails.
    if (tag == OtherTag::ShapeGraphic && static_cast<uint16_t>(firstKey) == 0xFFFF)
        firstKey = NewShapeGraphicNumber();
    const int16_t n = SaveGraphicRecord(tag, firstKey, secondKey, kAppendGraphic, record);
    if (n < 0)
        return false;
    incident = n;
    return true;
}

bool GraphicID::Delete() {
    DeleteGraphicRecord(tag, firstKey, secondKey, incident);
    return true;
}

// Orders field by field from the document down, with the page key last, so the copies of one
// record on several pages lie side by side: the same id with keys 2 and 5 gives -1. Fields compare
// as signed, so incident -1 comes before 0.
int GraphicID::Compare(const GraphicID& a, int16_t aKey, const GraphicID& b, int16_t bKey) {
    const int16_t left[] = {a.document, a.tag, a.firstKey, a.secondKey, a.incident, aKey};
    const int16_t right[] = {b.document, b.tag, b.firstKey, b.secondKey, b.incident, bKey};
    for (size_t i = 0; i < std::size(left); ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}

// The page key takes no part, so copies of a record made for different pages count as the same
// record.
bool GraphicID::SameRecord(const GraphicID& other) const {
    return document == other.document && tag == other.tag && firstKey == other.firstKey &&
           secondKey == other.secondKey && incident == other.incident;
}

bool LoadGraphicRecord(int16_t tag, int16_t firstKey, int16_t secondKey, int16_t n, GraphicRecord& record) {
    if (n < 0)
        return false;
    // The record is cleared before reading, so old contents do not survive a failed load; a
    // negative number returns earlier and leaves it untouched. A run read only in part counts as a
    // failure.
    record = GraphicRecord();
    const int16_t incidents = IncidentsOf(tag);
    const int16_t first = static_cast<int16_t>(n * incidents);
    if (IsDetail(tag))
        return LoadDetailIncis(tag, static_cast<uint16_t>(firstKey), static_cast<uint16_t>(secondKey), first, incidents,
                               &record) == incidents;
    return LoadOtherIncis(tag, static_cast<uint16_t>(firstKey), first, incidents, &record) == incidents;
}

// Returns the record's number, or -1 on failure. kAppendGraphic is tested as a bit of n, so an
// ordinary record number must not contain it.
int16_t SaveGraphicRecord(int16_t tag, int16_t firstKey, int16_t secondKey, uint16_t n, const GraphicRecord& record) {
    const int16_t incidents = IncidentsOf(tag);
    const auto c1 = static_cast<uint16_t>(firstKey), c2 = static_cast<uint16_t>(secondKey);
    if (n & kAppendGraphic) {
        const int first = IsDetail(tag) ? AppendDetailIncis(tag, c1, c2, incidents, &record)
                                        : AppendOtherIncis(tag, c1, incidents, &record);
        // The append reports the first incident of the new run; dividing by the run length gives
        // the record number, so with runs of 4, incident 8 would be record 2.
        return first < 0 ? -1 : static_cast<int16_t>(first / incidents);
    }
    const auto first = static_cast<int16_t>(n * incidents);
    const bool saved = IsDetail(tag) ? SaveDetailIncis(tag, c1, c2, first, incidents, &record)
                                     : SaveOtherIncis(tag, c1, first, incidents, &record);
    return saved ? static_cast<int16_t>(n) : -1;
}

// The whole run goes at once, since removing part of it would shift the start of the records
// behind it.
bool DeleteGraphicRecord(int16_t tag, int16_t firstKey, int16_t secondKey, int16_t n) {
    if (n < 0)
        return false;
    const int16_t incidents = IncidentsOf(tag);
    const auto first = static_cast<int16_t>(n * incidents);
    if (IsDetail(tag))
        return DeleteDetailIncis(tag, static_cast<uint16_t>(firstKey), static_cast<uint16_t>(secondKey), first,
                                 incidents);
    return DeleteOtherIncis(tag, static_cast<uint16_t>(firstKey), first, incidents);
}

bool DeleteAllGraphicRecords(int16_t tag, int16_t firstKey, int16_t secondKey) {
    if (IsDetail(tag))
        return DeleteDetailIncis(tag, static_cast<uint16_t>(firstKey), static_cast<uint16_t>(secondKey), 0, kInciToEnd);
    return DeleteOtherIncis(tag, static_cast<uint16_t>(firstKey), 0, kInciToEnd);
}

int16_t CountGraphicRecords(int16_t tag, int16_t firstKey, int16_t secondKey) {
    const int count = IsDetail(tag)
                          ? CountDetailIncis(tag, static_cast<uint16_t>(firstKey), static_cast<uint16_t>(secondKey))
                          : CountOtherIncis(tag, static_cast<uint16_t>(firstKey));
    // The division drops an incomplete run at the end, which LoadGraphicRecord would refuse as
    // well.
    return static_cast<int16_t>(count / IncidentsOf(tag));
}

int16_t MovePageGraphic(int16_t from, int16_t n, int16_t to, bool copy) {
    GraphicRecord record;
    if (!LoadGraphicRecord(OtherTag::PageGraphic, from, kNoSecondKey, n, record))
        return -1;
    // The copy is appended before the original is deleted, so a failed save loses nothing. The
    // record goes over unchanged, its start and end included, unlike in TransferPageGraphics.
    const int16_t moved = SaveGraphicRecord(OtherTag::PageGraphic, to, kNoSecondKey, kAppendGraphic, record);
    if (moved >= 0 && !copy)
        DeleteGraphicRecord(OtherTag::PageGraphic, from, kNoSecondKey, n);
    return moved;
}

bool TransferPageGraphics(int16_t a, int16_t b, bool copy) {
    const auto from = static_cast<uint16_t>(a), to = static_cast<uint16_t>(b);
    if (!(copy ? CopyOtherCmper(OtherTag::PageGraphic, from, to) : MoveOtherCmper(OtherTag::PageGraphic, from, to)))
        return false;
    for (int16_t n = 0, count = CountGraphicRecords(OtherTag::PageGraphic, b, kNoSecondKey); n < count; ++n) {
        GraphicRecord record;
        if (!LoadGraphicRecord(OtherTag::PageGraphic, b, kNoSecondKey, n, record))
            return false;
        // The records still name the pages they came with, so each one on the target page is set
        // to start and end there. The saves overwrite in place, which keeps the count taken at the
        // start valid. A failure part way leaves the earlier records already changed.
        record.start = record.end = b;
        if (SaveGraphicRecord(OtherTag::PageGraphic, b, kNoSecondKey, static_cast<uint16_t>(n), record) < 0)
            return false;
    }
    return true;
}

// A b of -1 means no upper limit: 3 and -1 delete the graphics of page 3 and every later one.
// Having no page graphics at all counts as success.
bool DeletePageGraphics(int16_t a, int16_t b) {
    SCVLIST<short> pages;
    // The pages are listed before anything is deleted, so the deletions do not disturb the walk.
    if (!ListOtherCmpers(OtherTag::PageGraphic, 1, 0x7FFF, pages))
        return true;
    for (int32_t i = 0; i < pages.GetSize(); ++i) {
        const int16_t page = pages[i];
        if (page < a || (b != -1 && page > b))
            continue;
        if (!DeleteAllGraphicRecords(OtherTag::PageGraphic, page, kNoSecondKey))
            return false;
    }
    return true;
}

int16_t NewShapeGraphicNumber() {
    // The upper limit is the largest int16_t, so a number from this range stays positive in the
    // cast and cannot be mistaken for the 0xFFFF that asks for a new one.
    return static_cast<int16_t>(GetFreeOtherCmper(OtherTag::ShapeGraphic, 1, kLastShapeGraphic, true));
}
