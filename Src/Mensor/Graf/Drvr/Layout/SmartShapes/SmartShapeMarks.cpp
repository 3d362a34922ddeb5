// The satellite records of smart shapes (measure marks, entry marks, centre records) and the operations that keep
// them consistent with the shapes.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/NoteIdRemap.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordKeys.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"
#include "Mensor/Graf/Drvr/Layout/Staves/StaffSpec.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kShapeMarkShapeTag = OtherTag::SmartShape;
constexpr int16_t kShapeMeasMarkTag = OtherTag::SmartShapeMeasMark;
constexpr int16_t kShapeEntryMarkTag = DetailTag::SmartShapeEntryMark;
// The lyric marks are entry marks of the same handling under a tag of their own.
constexpr int16_t kShapeLyricMarkTag = DetailTag::OldSmartShapeEntryMark;
constexpr int16_t kShapeCenterTag = DetailTag::SmartShapeCenter;
// A centre record's 22 bytes over three incidents.
constexpr int16_t kCenterIncis = 3;
// The note id of a note is the low five bits of its id field.
constexpr uint16_t kNoteIdBits = 0x1F;
constexpr uint16_t kNoteInUse = 0x8000;

void SetMeasureShapeBit(int16_t measure, bool on) {
    // A measure that cannot be loaded is left alone, and one whose bit already agrees is not saved
    // again.
    MSPEC spec;
    if (!spec.Load(measure))
        return;
    const auto flag = static_cast<uint16_t>(on ? spec.auxflag | MeasureAuxFlag::SmartShapes
                                               : spec.auxflag & ~MeasureAuxFlag::SmartShapes);
    if (flag != spec.auxflag) {
        spec.auxflag = flag;
        spec.Save();
    }
}

void SetEntryShapeBit(int32_t entry, bool on) {
    // The same bit that entries in a graph carry in xef sits in wordC of the stored record.
    // Changing it here does not touch an entry already loaded into a graph.
    ENTRYREC record{};
    if (!LoadEntry(entry, record))
        return;
    const auto flag =
        static_cast<int16_t>(on ? record.wordC | kEntrySmartShapeFlag : record.wordC & ~kEntrySmartShapeFlag);
    if (flag != record.wordC) {
        record.wordC = flag;
        SaveEntry(record);
    }
}

// Detail keys hold 16-bit parts, so an entry number is split over two of them: 70000 becomes high
// 1 and low 4464, as 65536 + 4464. NextEntryMarkRecord joins them again.
uint16_t EntryHigh(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) >> 16);
}

uint16_t EntryLow(int32_t entry) {
    return static_cast<uint16_t>(static_cast<uint32_t>(entry) & 0xFFFF);
}

// The note ids of an entry's notes in use, in storage order.
std::vector<int16_t> NoteIdsOf(int32_t entry) {
    std::vector<int16_t> ids;
    ENTRYREC record{};
    if (!LoadEntry(entry, record))
        return ids;
    // The stored count is clamped so that the loop stays within the record's notes.
    const int count = std::clamp<int>(record.count, 0, kMaxEntryNotes);
    for (int i = 0; i < count; ++i)
        ids.push_back(static_cast<int16_t>(record.notes[i].words[2] & kNoteIdBits));
    return ids;
}

bool IsTablatureAt(int16_t staff, int16_t measure) {
    StaffSpec spec;
    // A measure of 0 or less is looked up as measure 1. An unknown staff or a failed load counts
    // as not tablature.
    return staff > 0 && spec.Load(staff, measure > 0 ? measure : int16_t{1}, 0, kStaffSpecRecordVersion) &&
           spec.IsTablature();
}

// The first non-zero note id of the entry, its notes scanned from the last one backwards.
int16_t LastNoteIdOf(int32_t entry) {
    const std::vector<int16_t> ids = NoteIdsOf(entry);
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        if (*it != 0)
            return *it;
    // Also the answer for an entry that cannot be loaded, so 0 means no particular note.
    return 0;
}

template <typename Mark> bool LoadEntryMarkRecord(int16_t tag, int32_t entry, int inci, Mark& mark) {
    // Reset first, so a failed load hands back a default mark rather than what the caller had in
    // it.
    mark = Mark();
    return inci >= 0 && LoadEntryDetailInci(tag, entry, static_cast<int16_t>(inci), &mark);
}

template <typename Mark> int FindEntryMarkRecord(int16_t tag, int32_t entry, int16_t shapeId, Mark& mark) {
    const int count = CountEntryDetailIncis(tag, entry);
    for (int i = 0; i < count; ++i)
        if (LoadEntryMarkRecord(tag, entry, i, mark) && mark.shapeId == shapeId)
            return i;
    // The loop leaves the last mark it loaded here, which belongs to another shape, so it is
    // cleared before reporting the miss.
    mark = Mark();
    return -1;
}

// Steps (entry, inci) to the next mark of the tag: over one entry, or over the document in entry-key order.
bool NextEntryMarkRecord(int16_t tag, int32_t& entry, int16_t& shapeId, int& inci, bool oneEntry) {
    // Within one entry the caller starts with inci at -1 and keeps entry fixed; each call moves to
    // the next index until the count is reached.
    if (oneEntry) {
        if (inci + 1 >= CountEntryDetailIncis(tag, entry))
            return false;
        ++inci;
        int16_t words[5] = {};
        LoadEntryDetailInci(tag, entry, static_cast<int16_t>(inci), words);
        // The shape id is the first word of the record, for both kinds of entry mark.
        shapeId = words[0];
        return true;
    }
    eDetailKey key;
    // Entry 0 with inci -1 leaves the key as constructed, which starts the walk; otherwise the key
    // names the mark last returned and the search goes on from there.
    if (entry != 0 || inci >= 0) {
        key.tag = tag;
        key.cmper1 = static_cast<int16_t>(EntryHigh(entry));
        key.cmper2 = static_cast<int16_t>(EntryLow(entry));
        key.inci = static_cast<int16_t>(inci);
    }
    if (!NextEntryDetailInci(key, tag))
        return false;
    // Each half passes through uint16_t so that no sign spreads into the upper bits. Entry 40000
    // has the low half -25536 as int16_t; joined without the cast it would fill the high half with
    // ones.
    entry = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(key.cmper1)) << 16) |
                                 static_cast<uint16_t>(key.cmper2));
    inci = key.inci;
    int16_t words[5] = {};
    LoadEntryDetailInci(tag, entry, key.inci, words);
    shapeId = words[0];
    return true;
}

// Writes the marks of a shape whose record has just been saved. It appends without looking for
// earlier marks, so an id that already has some would get them twice. A shape whose end measure
// lies before its start gets no measure marks.
void SaveMarksOfNewShape(int16_t id, const SmartShape& shape, bool centres) {
    for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
        SmartShapeMeasMark mark;
        mark.shapeId = id;
        // Only the measures between the two ends get a centre record: a shape over measures 3 to 6
        // gets one for 4 and one for 5.
        if (centres && m != shape.startTerm.measure && m != shape.endTerm.measure) {
            mark.centerNum = GetFreeCenterNum(id);
            // Saved at once, so that the next call to GetFreeCenterNum finds this number taken.
            CenterShape().Save(id, mark.centerNum);
        }
        if (MSPEC::MeasureExists(m))
            SmartShapeMeasMark::Append(mark, m);
        // Leaves before the increment, so the counter does not step past the last id.
        if (m == SmartShape::kLastId)
            break;
    }
    if (shape.IsAttachedToEntries()) {
        SmartShapeEntryMark mark;
        mark.shapeId = id;
        SmartShapeEntryMark::Append(mark, shape.startTerm.entryOrPos);
        // When both ends hang on one entry, a single mark serves them.
        if (shape.endTerm.entryOrPos != shape.startTerm.entryOrPos)
            SmartShapeEntryMark::Append(mark, shape.endTerm.entryOrPos);
    }
}

// Null when no one listens; a later hook replaces the earlier one.
SmartShapeDeletedHook gSmartShapeDeletedHook = nullptr;

} // namespace

void SetSmartShapeDeletedHook(SmartShapeDeletedHook hook) {
    gSmartShapeDeletedHook = hook;
}

void NotifySmartShapeDeleted(const SmartShape& shape) {
    if (gSmartShapeDeletedHook)
        gSmartShapeDeletedHook(shape);
}

// Measure marks.

int CountMeasMarks(int16_t measure) {
    return CountOtherIncis(kShapeMeasMarkTag, static_cast<uint16_t>(measure));
}

bool LoadMeasMark(int16_t measure, int inci, SmartShapeMeasMark& mark) {
    mark = SmartShapeMeasMark();
    return inci >= 0 &&
           LoadOtherInci(kShapeMeasMarkTag, static_cast<uint16_t>(measure), static_cast<int16_t>(inci), &mark);
}

int FindMeasMark(int16_t shapeId, int16_t measure) {
    SmartShapeMeasMark mark;
    return SmartShapeMeasMark::Find(shapeId, measure, mark);
}

bool AppendMeasMark(const SmartShapeMeasMark& mark, int16_t measure) {
    return SmartShapeMeasMark::Append(mark, measure);
}

bool DeleteMeasMark(int16_t measure, int inci) {
    // Later marks of the measure move down by one index. The measure's bit is not brought up to
    // date here; RefreshMeasureFlag does that.
    return DeleteOtherInci(kShapeMeasMarkTag, static_cast<uint16_t>(measure), static_cast<int16_t>(inci));
}

void RemoveShapeMeasMarks(int16_t shapeId, int16_t measure) {
    SmartShapeMeasMark::RemoveShape(shapeId, measure);
}

int SmartShapeMeasMark::Find(int16_t shapeId, int16_t measure, SmartShapeMeasMark& mark) {
    const int count = CountMeasMarks(measure);
    for (int i = 0; i < count; ++i)
        if (LoadMeasMark(measure, i, mark) && mark.shapeId == shapeId)
            return i;
    mark = SmartShapeMeasMark();
    // On a miss the mark comes back as a default one that already names the shape, ready to be
    // filled in and saved.
    mark.shapeId = shapeId;
    return -1;
}

bool SmartShapeMeasMark::Save(const SmartShapeMeasMark& mark, int16_t shapeId, int16_t measure) {
    if (!MSPEC::MeasureExists(measure))
        return false;
    SetMeasureShapeBit(measure, true);
    SmartShapeMeasMark found;
    const int inci = Find(shapeId, measure, found);
    if (inci < 0)
        return AppendOtherInci(kShapeMeasMarkTag, static_cast<uint16_t>(measure), &mark) >= 0;
    return SaveOtherInci(kShapeMeasMarkTag, static_cast<uint16_t>(measure), static_cast<int16_t>(inci), &mark);
}

bool SmartShapeMeasMark::Append(const SmartShapeMeasMark& mark, int16_t measure) {
    if (!MSPEC::MeasureExists(measure))
        return false;
    SetMeasureShapeBit(measure, true);
    return AppendOtherInci(kShapeMeasMarkTag, static_cast<uint16_t>(measure), &mark) >= 0;
}

void SmartShapeMeasMark::RemoveShape(int16_t shapeId, int16_t measure) {
    // Searches anew after each deletion, because the indexes shift, and so removes duplicates too.
    // The bit is refreshed afterwards, as other shapes may still have marks in the measure.
    for (int inci; (inci = FindMeasMark(shapeId, measure)) >= 0;)
        DeleteMeasMark(measure, inci);
    RefreshMeasureFlag(measure);
}

void SmartShapeMeasMark::RefreshMeasureFlag(int16_t measure) {
    SetMeasureShapeBit(measure, CountMeasMarks(measure) > 0);
}

bool SmartShapeMeasMark::Load(int16_t measure, int inci) {
    return LoadMeasMark(measure, inci, *this);
}

bool SmartShapeMeasMark::NextInMeasure(int16_t measure, int& inci) {
    // Start with inci at -1 to reach the first mark. Only the index moves; loading the mark is
    // left to the caller.
    if (inci + 1 >= CountMeasMarks(measure))
        return false;
    ++inci;
    return true;
}

bool SmartShapeMeasMark::Next(int16_t& measure, int& inci) {
    eOtherKey key;
    // Measure 0 with inci -1 starts at the first mark of the document; any other pair continues
    // after that mark, across measures.
    if (measure != 0 || inci >= 0) {
        key.tag = kShapeMeasMarkTag;
        key.cmper = measure;
        key.inci = static_cast<int16_t>(inci);
    }
    if (!NextOtherInci(key, kShapeMeasMarkTag))
        return false;
    measure = key.cmper;
    inci = key.inci;
    return true;
}

bool SmartShapeMeasMark::First(int16_t& measure, int& inci) {
    measure = 0;
    inci = -1;
    return Next(measure, inci);
}

// Checks one mark during a walk and returns true only when a whole shape was deleted. A mark whose
// shape cannot be loaded is removed alone; a shape whose start staff has no record is deleted with
// its marks.
bool SmartShapeMeasMark::Validate(int16_t measure, int& inci) {
    SmartShapeMeasMark mark;
    if (!mark.Load(measure, inci))
        return false;
    SmartShape shape;
    if (!shape.Load(mark.shapeId)) {
        DeleteMeasMark(measure, inci);
        // The next mark has moved into this index, so stepping back lets the caller's increment
        // land on it.
        --inci;
        return false;
    }
    StaffSpec spec;
    if (!spec.LoadRecord(shape.startTerm.staff)) {
        SmartShape::Delete(mark.shapeId);
        --inci;
        return true;
    }
    return false;
}

// Entry marks.

int CountEntryMarks(int32_t entry) {
    return CountEntryDetailIncis(kShapeEntryMarkTag, entry);
}

int16_t LoadEntryMark(int32_t entry, int inci) {
    SmartShapeEntryMark mark;
    // A mark that cannot be loaded reads as shape id 0.
    return mark.Load(entry, inci) ? mark.shapeId : int16_t{0};
}

bool HasLyricShapeFrom(int32_t entry, int16_t shapeType, int16_t lyricTag, int16_t lyricNumber) {
    for (int i = 0, n = CountEntryMarks(entry); i < n; ++i) {
        SmartShape shape;
        // Only a shape that starts on the entry counts; one that merely ends there has its mark
        // here too but fails the entry test.
        if (shape.Load(LoadEntryMark(entry, i)) && shape.IsLyricType() && shape.shapeType == shapeType &&
            shape.startTerm.entryOrPos == entry && shape.startLyricTag == lyricTag &&
            shape.startLyricNumber == lyricNumber)
            return true;
    }
    return false;
}

bool AppendEntryMark(int16_t shapeId, int32_t entry) {
    // Adds a mark without looking for an existing one, so calling it for both ends of a shape on a
    // single entry leaves two marks there.
    SmartShapeEntryMark mark;
    mark.shapeId = shapeId;
    SetEntryShapeBit(entry, true);
    return AppendEntryDetailInci(kShapeEntryMarkTag, entry, &mark) >= 0;
}

void RemoveEntryMarks(int16_t shapeId, int32_t entry) {
    SmartShapeEntryMark::RemoveEntryMarks(shapeId, entry);
}

bool SmartShapeEntryMark::Load(int32_t entryNumber, int inci) {
    return LoadEntryMarkRecord(kShapeEntryMarkTag, entryNumber, inci, *this);
}

int SmartShapeEntryMark::Find(int32_t entryNumber, int16_t shapeId, SmartShapeEntryMark& mark) {
    return FindEntryMarkRecord(kShapeEntryMarkTag, entryNumber, shapeId, mark);
}

bool SmartShapeEntryMark::Next(int32_t& entryNumber, int16_t& shapeId, int& inci, bool oneEntry) {
    return NextEntryMarkRecord(kShapeEntryMarkTag, entryNumber, shapeId, inci, oneEntry);
}

bool SmartShapeEntryMark::Save(const SmartShapeEntryMark& mark, int16_t shapeId, int32_t entryNumber) {
    if (!EntryExists(entryNumber))
        return false;
    SetEntryShapeBit(entryNumber, true);
    SmartShapeEntryMark found;
    const int inci = Find(entryNumber, shapeId, found);
    if (inci < 0)
        return AppendEntryDetailInci(kShapeEntryMarkTag, entryNumber, &mark) >= 0;
    return SaveEntryDetailInci(kShapeEntryMarkTag, entryNumber, static_cast<int16_t>(inci), &mark);
}

int SmartShapeEntryMark::Append(const SmartShapeEntryMark& mark, int32_t entryNumber) {
    if (!EntryExists(entryNumber))
        return -1;
    SetEntryShapeBit(entryNumber, true);
    return AppendEntryDetailInci(kShapeEntryMarkTag, entryNumber, &mark);
}

void SmartShapeEntryMark::RemoveEntryMarks(int16_t shapeId, int32_t entryNumber) {
    // Counts down so that a deletion does not shift the marks still to be tested. The entry keeps
    // its bit if another shape's mark remains.
    for (int i = CountEntryMarks(entryNumber) - 1; i >= 0; --i)
        if (LoadEntryMark(entryNumber, i) == shapeId)
            DeleteEntryDetailInci(kShapeEntryMarkTag, entryNumber, static_cast<int16_t>(i));
    RefreshEntryFlag(entryNumber);
}

void SmartShapeEntryMark::RefreshEntryFlag(int32_t entryNumber) {
    SetEntryShapeBit(entryNumber, CountEntryMarks(entryNumber) > 0);
}

bool SmartShapeLyricMark::Load(int32_t entryNumber, int inci) {
    return LoadEntryMarkRecord(kShapeLyricMarkTag, entryNumber, inci, *this);
}

int SmartShapeLyricMark::Find(int32_t entryNumber, int16_t shapeId, SmartShapeLyricMark& mark) {
    return FindEntryMarkRecord(kShapeLyricMarkTag, entryNumber, shapeId, mark);
}

bool SmartShapeLyricMark::Next(int32_t& entryNumber, int16_t& shapeId, int& inci, bool oneEntry) {
    return NextEntryMarkRecord(kShapeLyricMarkTag, entryNumber, shapeId, inci, oneEntry);
}

// Centre records.

bool CenterShape::Load(int16_t shapeId, int16_t centerNum) {
    *this = CenterShape();
    // Whole incidents are transferred, which is more than the structure holds, so they pass
    // through a buffer. It must be at least as large as the structure for the copy below.
    int16_t words[kCenterIncis * kDetailInciSize / 2] = {};
    // Shape 0 and centre 0 are refused; a measure mark uses centre number 0 to say that it has
    // none.
    if (shapeId == 0 || centerNum == 0 ||
        LoadDetailIncis(kShapeCenterTag, static_cast<uint16_t>(shapeId), static_cast<uint16_t>(centerNum), 0,
                        kCenterIncis, words) <= 0)
        return false;
    std::memcpy(this, words, sizeof *this);
    return true;
}

bool CenterShape::Save(int16_t shapeId, int16_t centerNum) const {
    // The words beyond the structure are written as zeros.
    int16_t words[kCenterIncis * kDetailInciSize / 2] = {};
    std::memcpy(words, this, sizeof *this);
    return shapeId != 0 && centerNum != 0 &&
           SaveDetailIncis(kShapeCenterTag, static_cast<uint16_t>(shapeId), static_cast<uint16_t>(centerNum), 0,
                           kCenterIncis, words);
}

bool CenterShape::Next(int16_t shapeId, int16_t& centerNum) {
    eDetailKey key;
    key.tag = kShapeCenterTag;
    key.cmper1 = shapeId;
    key.cmper2 = centerNum;
    // A centre's incidents are numbered 0 to 2, so starting from 3 moves past the current centre
    // to the next number. Begin with centerNum 0; at the end of the shape's centres it is left
    // unchanged.
    key.inci = kCenterIncis;
    if (!NextDetailInciOfCmper1(key, kShapeCenterTag, static_cast<uint16_t>(shapeId)) || key.cmper1 != shapeId ||
        key.cmper2 == centerNum)
        return false;
    centerNum = key.cmper2;
    return true;
}

// Swaps each 16-bit word in place, 0x1234 becoming 0x3412, so a second call restores the record.
// This holds only while the structure consists of 16-bit fields; a wider field would come out with
// its halves in the wrong order.
void CenterShape::SwapBytes() {
    auto* words = reinterpret_cast<uint16_t*>(this);
    for (size_t i = 0; i < sizeof *this / 2; ++i) {
        uint16_t w;
        std::memcpy(&w, words + i, 2);
        w = static_cast<uint16_t>((w >> 8) | (w << 8));
        std::memcpy(words + i, &w, 2);
    }
}

bool LoadCenterShape(int16_t shapeId, int16_t centerNum, CenterShape& center) {
    return center.Load(shapeId, centerNum);
}

bool SaveCenterShape(int16_t shapeId, int16_t centerNum, const CenterShape& center) {
    return center.Save(shapeId, centerNum);
}

int16_t GetFreeCenterNum(int16_t shapeId) {
    return static_cast<int16_t>(GetFreeDetailCmp2(kShapeCenterTag, static_cast<uint16_t>(shapeId), 1));
}

// Shapes with their marks.

bool SmartShape::Delete(int16_t shapeId) {
    // The record is loaded before anything is removed, because its measures and entries are the
    // only guide to where the marks are.
    SmartShape shape;
    if (!shape.Load(shapeId))
        return false;
    for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
        SmartShapeMeasMark mark;
        const int inci = SmartShapeMeasMark::Find(shapeId, m, mark);
        if (inci >= 0) {
            // The centre is found through the mark's number, so it goes before the mark does.
            if (mark.centerNum != 0)
                DeleteDetailIncis(kShapeCenterTag, static_cast<uint16_t>(shapeId),
                                  static_cast<uint16_t>(mark.centerNum), 0, kInciToEnd);
            DeleteMeasMark(m, inci);
        }
        if (m == kLastId)
            break;
    }
    if (shape.IsAttachedToEntries()) {
        SmartShapeEntryMark::RemoveEntryMarks(shapeId, shape.startTerm.entryOrPos);
        SmartShapeEntryMark::RemoveEntryMarks(shapeId, shape.endTerm.entryOrPos);
    }
    DeleteOtherIncis(kShapeMarkShapeTag, static_cast<uint16_t>(shapeId), 0, kInciToEnd);
    // The listener gets the loaded copy; by now the record and the marks found for it have been
    // deleted.
    NotifySmartShapeDeleted(shape);
    return true;
}

int16_t SmartShape::CreateNew() {
    const int16_t newId = GetFreeId();
    // Marks are written only once the record is saved, so a failure here leaves none behind.
    // Callers get 0 in that case.
    if (newId <= 0 || !Save(newId, true))
        return 0;
    SaveMarksOfNewShape(newId, *this, true);
    return newId;
}

bool SmartShape::DeleteAttachedToEntry(int32_t entryNumber, int16_t noteId) {
    bool deleted = false;
    // Note id 0 means the whole entry: shapes go whichever note they hang on.
    if (noteId == 0) {
        for (int16_t shapeId; CountEntryMarks(entryNumber) > 0;) {
            shapeId = LoadEntryMark(entryNumber, 0);
            // The mark is removed before the shape, so the loop still gets shorter when the shape
            // no longer exists and Delete does nothing.
            DeleteEntryDetailInci(kShapeEntryMarkTag, entryNumber, 0);
            if (Delete(shapeId))
                deleted = true;
        }
        SmartShapeEntryMark::RefreshEntryFlag(entryNumber);
        return deleted;
    }
    for (int i = CountEntryMarks(entryNumber) - 1; i >= 0; --i) {
        const int16_t shapeId = LoadEntryMark(entryNumber, i);
        SmartShape shape;
        if (!shape.Load(shapeId) || !shape.IsAttachedToEntries())
            continue;
        const bool onStart = shape.startTerm.entryOrPos == entryNumber && shape.startNoteId == noteId;
        const bool onEnd = shape.endTerm.entryOrPos == entryNumber && shape.endNoteId == noteId;
        if (!onStart && !onEnd)
            continue;
        if (Delete(shapeId))
            deleted = true;
        // Deleting may take away more than one mark of this entry. With five marks and i at 4, a
        // shape with two of them leaves three; i becomes 3 and the loop's decrement goes on at 2,
        // the last one left.
        i = std::min(i, CountEntryMarks(entryNumber));
    }
    return deleted;
}

bool SmartShape::RemapNoteIds(const NoteIdRemap& remap, int32_t entryNumber) {
    bool changed = false;
    for (int i = 0; i < CountEntryMarks(entryNumber); ++i) {
        SmartShape shape;
        const int16_t shapeId = LoadEntryMark(entryNumber, i);
        if (!shape.Load(shapeId) || !shape.IsAttachedToEntries())
            continue;
        int16_t* noteId = shape.startTerm.entryOrPos == entryNumber ? &shape.startNoteId
                          : shape.endTerm.entryOrPos == entryNumber ? &shape.endNoteId
                                                                    : nullptr;
        if (!noteId || *noteId == 0)
            continue;
        const int16_t to = remap.Get(*noteId);
        // A new id of 0 or the same id leaves the shape as it is and unsaved.
        if (to == 0 || to == *noteId)
            continue;
        *noteId = to;
        if (shape.Save(shapeId))
            changed = true;
    }
    return changed;
}

// Returns a shape to its unadjusted form and tells whether anything changed. The record is changed
// only in memory, so the caller has to save it; cleared centre records are written to the store
// straight away. Two kinds are handled: entry-based slurs not attached to notes, and lyric shapes
// that are not entry-based.
bool SmartShape::ResetEntryAdjustments() {
    const SmartShape before = *this;
    auto clearTerm = [](SmartShapeTerm& term) {
        term.xOffset = term.yOffset = 0;
        term.termFlags = 0;
        term.segCtlAdj = SmartShapeCtlAdj();
        term.breakAdj = SmartShapeBreakAdj();
    };
    if (IsEntryBased() && !IsNoteAttached() && IsSlur()) {
        SetSlurShapeMode(SmartShapeFlag::SlurShapeOn);
        SetSlurInsetMode(SmartShapeFlag::SlurInsetOn);
        clearTerm(startTerm);
        clearTerm(endTerm);
        singleCtlAdj = SmartShapeCtlAdj();
        int dir = 0;
        if (GetSlurDirection(dir) && dir != 0)
            SetSlurDirection(0);
        bool centresCleared = false;
        // Centres are stored under the shape's id, so a shape without one has none to visit.
        for (int16_t centerNum = 0; id > 0 && CenterShape::Next(id, centerNum);) {
            CenterShape center;
            const CenterShape cleared;
            // Centres already at their defaults are not written again and do not count as a
            // change.
            if (center.Load(id, centerNum) && std::memcmp(&center, &cleared, sizeof center) != 0) {
                cleared.Save(id, centerNum);
                centresCleared = true;
            }
        }
        // The comparison at the end sees only the record, so changed centres must be reported
        // here.
        if (centresCleared)
            return true;
    } else if (!IsEntryBased() && IsLyricType()) {
        clearTerm(startTerm);
        clearTerm(endTerm);
    } else {
        return false;
    }
    // Only the record part is compared, not the members SmartShape adds to it.
    return std::memcmp(static_cast<const SmartShapeRecord*>(this), static_cast<const SmartShapeRecord*>(&before),
                       sizeof(SmartShapeRecord)) != 0;
}

// Turns a bend into the kind that suits its new staff when only one of the two staves is
// tablature. The shape must already have its new anchors. The result is true just for the change
// to BendCurve; the change to BendHat alters the shape as well but returns false.
bool SmartShape::ExchangeBendType(const SmartShape& sourceShape) {
    if (!IsBend())
        return false;
    const bool sourceTab = IsTablatureAt(sourceShape.startTerm.staff, sourceShape.startTerm.measure);
    const bool ownTab = IsTablatureAt(startTerm.staff, startTerm.measure);
    if (sourceTab && !ownTab && shapeType == SmartShapeType::BendCurve) {
        shapeType = SmartShapeType::BendHat;
        lineStyleId = 0;
        // Off tablature the bend hangs on the entries as a whole, so both note ids go to 0.
        startNoteId = endNoteId = 0;
        return false;
    }
    if (!sourceTab && ownTab && shapeType == SmartShapeType::BendHat) {
        shapeType = SmartShapeType::BendCurve;
        lineStyleId = SmartShapeDefaultBendCurveLineStyle();
        // On tablature each end needs a note: the last one in the entry with an id other than 0.
        startNoteId = LastNoteIdOf(startTerm.entryOrPos);
        endNoteId = LastNoteIdOf(endTerm.entryOrPos);
        return true;
    }
    return false;
}

namespace {

int16_t CreateLyricShape(int16_t type, const SmartShapeLyricPos& start, const SmartShapeLyricPos& end,
                         int16_t endLyricNumber, int16_t endNoteId, int16_t shapeId) {
    SmartShape shape;
    shape.Clear();
    shape.shapeType = type;
    shape.flags = SmartShapeFlag::TypeValid | SmartShapeFlag::StartAfterSignatures | SmartShapeFlag::Horizontal;
    shape.startTerm.staff = start.staff;
    shape.startTerm.measure = start.measure;
    shape.startTerm.entryOrPos = start.entry;
    shape.endTerm.staff = end.staff;
    shape.endTerm.measure = end.measure;
    shape.endTerm.entryOrPos = end.entry;
    shape.startLyricNumber = start.lyricNumber;
    shape.startLyricTag = start.lyricTag;
    shape.endLyricNumber = endLyricNumber;
    // The tag is kept only with a lyric number, the same rule GetEndLyricAnchor applies when
    // reading.
    shape.endLyricTag = endLyricNumber != 0 ? end.lyricTag : int16_t{0};
    shape.endNoteId = endNoteId;
    // A given id is used as it stands; 0 asks for a free one.
    const int16_t id = shapeId != 0 ? shapeId : SmartShape::GetFreeId();
    if (id <= 0 || !shape.Save(id, true))
        return 0;
    // Lyric shapes get measure marks without centre records, even in the measures between their
    // ends.
    SaveMarksOfNewShape(id, shape, false);
    return id;
}

} // namespace

int16_t SmartShape::CreateWordExtension(const SmartShapeLyricPos& startLyric, const SmartShapeLyricPos& endPoint,
                                        int16_t shapeId) {
    // The end is a point in the music: lyric number 0, with the end's note id kept.
    // CreateWordExtensionToSyllable does the reverse, passing the end's lyric number and note id
    // 0.
    return CreateLyricShape(SmartShapeType::WordExtension, startLyric, endPoint, 0, endPoint.noteId, shapeId);
}

int16_t SmartShape::CreateWordExtensionToSyllable(const SmartShapeLyricPos& startLyric,
                                                  const SmartShapeLyricPos& endLyric, int16_t shapeId) {
    return CreateLyricShape(SmartShapeType::WordExtension, startLyric, endLyric, endLyric.lyricNumber, 0, shapeId);
}

int16_t SmartShape::CreateHyphen(const SmartShapeLyricPos& startLyric, const SmartShapeLyricPos& endLyric) {
    return CreateLyricShape(SmartShapeType::LyricHyphen, startLyric, endLyric, endLyric.lyricNumber, 0, 0);
}

bool AddUniqueKey(std::vector<SmartShapeKey>& list, int16_t a, int16_t b, int16_t c) {
    const SmartShapeKey key{a, b, c};
    // A linear search keeps the list in the order the keys were added.
    if (std::find(list.begin(), list.end(), key) != list.end())
        return false;
    list.push_back(key);
    return true;
}

std::vector<SmartShapeMeasElem> CollectSmartShapesForMeasures(int16_t firstMeasure, int16_t lastMeasure,
                                                              const SmartShapeMarkFilter& filter) {
    std::vector<SmartShapeMeasElem> elems;
    // A bound of 0 or less opens that side of the range: 1 for the first measure, the document's
    // measure count for the last.
    if (firstMeasure <= 0)
        firstMeasure = 1;
    if (lastMeasure <= 0)
        lastMeasure = static_cast<int16_t>(MSPEC::CountMeasures());
    for (int16_t m = firstMeasure; m > 0 && m <= lastMeasure; ++m) {
        const int count = CountMeasMarks(m);
        for (int i = 0; i < count; ++i) {
            SmartShapeMeasMark mark;
            if (!LoadMeasMark(m, i, mark) || (filter && !filter(mark, firstMeasure, lastMeasure)))
                continue;
            SmartShapeMeasElem elem;
            elem.shapeId = mark.shapeId;
            elem.centerNum = mark.centerNum;
            // Ranks a shape's marks so that the best one sorts first: a mark without a centre,
            // then a centre in the first measure asked for, then any other. For a shape over
            // measures 3 to 6 collected from 4 to 6, measure 6 wins with kind 1; collected from 4
            // to 5, measure 4 wins with kind 2.
            elem.kind = mark.centerNum == 0 ? 1 : m == firstMeasure ? 2 : 3;
            elem.measure = m;
            elems.push_back(elem);
        }
        if (m == SmartShape::kLastId)
            break;
    }
    // Puts each shape's marks side by side, which the loop below relies on. The sort is stable, so
    // marks of equal kind stay in measure order.
    std::stable_sort(elems.begin(), elems.end(), [](const SmartShapeMeasElem& a, const SmartShapeMeasElem& b) {
        return a.shapeId != b.shapeId ? a.shapeId < b.shapeId : a.kind < b.kind;
    });
    std::vector<SmartShapeMeasElem> kept;
    for (SmartShapeMeasElem& elem : elems) {
        // Only the first mark of each shape is kept, and the shape is loaded just for that one.
        // Marks whose shape cannot be loaded drop out.
        if (!kept.empty() && kept.back().shapeId == elem.shapeId)
            continue;
        if (!elem.shape.Load(elem.shapeId))
            continue;
        kept.push_back(elem);
    }
    return kept;
}

void ForEachSmartShapeInMeasures(int16_t firstMeasure, int16_t lastMeasure,
                                 const std::function<bool(int16_t shapeId, int16_t centerNum)>& callback) {
    // The list is complete before the first call, so marks a callback adds or removes do not
    // disturb the walk; a shape deleted meanwhile is still reported. Shapes come in id order, and
    // a false result stops.
    for (const SmartShapeMeasElem& elem : CollectSmartShapesForMeasures(firstMeasure, lastMeasure, nullptr))
        if (!callback(elem.shapeId, elem.centerNum))
            break;
}
