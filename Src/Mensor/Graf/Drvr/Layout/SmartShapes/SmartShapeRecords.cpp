#include "Mensor/Graf/Drvr/Layout/SmartShapes/SmartShapeRecords.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/IncidentLists.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/OtherMultiInci.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstring>

namespace {

constexpr int16_t kShapeTag = OtherTag::SmartShape;
constexpr int16_t kMeasMarkTag = OtherTag::SmartShapeMeasMark;
constexpr int16_t kEntryMarkTag = DetailTag::SmartShapeEntryMark;
constexpr int16_t kCenterTag = DetailTag::SmartShapeCenter;
constexpr uint16_t kLastShapeId = 0x7FFF;
// A centre record's 22 bytes over three incidents.
constexpr int16_t kCenterIncis = 3;

void SetMeasureBit(int16_t measure, bool on) {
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

void SetEntryBit(int32_t entry, bool on) {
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

} // namespace

bool SmartShape::Load(int16_t id) {
    SmartShapeRecord& record = *this;
    if (id <= 0 || !OtherInciExists(kShapeTag, static_cast<uint16_t>(id), 0)) {
        record = SmartShapeRecord();
        return false;
    }
    return LoadOtherMultiInci(kShapeTag, static_cast<uint16_t>(id), 0, &record, sizeof record) > 0;
}

bool SmartShape::Save(int16_t id) const {
    const SmartShapeRecord& record = *this;
    return id > 0 && SaveOtherMultiInci(kShapeTag, static_cast<uint16_t>(id), 0, &record, sizeof record) > 0;
}

int16_t SmartShape::GetFreeId() {
    return static_cast<int16_t>(GetFreeOtherCmper(kShapeTag, 1, kLastShapeId, true));
}

bool SmartShape::IsEntryShape() const {
    return IsAttachedToEntries() ||
           ((flags & SmartShapeFlag::TypeValid) &&
            (shapeType == SmartShapeType::LyricHyphen || shapeType == SmartShapeType::WordExtension));
}

bool SmartShape::Delete(int16_t id) {
    SmartShape shape;
    if (!shape.Load(id))
        return false;
    for (int16_t m = shape.startTerm.measure; m > 0 && m <= shape.endTerm.measure; ++m) {
        const int inci = FindMeasMark(id, m);
        if (inci < 0)
            continue;
        SmartShapeMeasMark mark;
        LoadMeasMark(m, inci, mark);
        if (mark.centerNum != 0)
            DeleteDetailIncis(kCenterTag, static_cast<uint16_t>(id), static_cast<uint16_t>(mark.centerNum), 0,
                              kInciToEnd);
        DeleteMeasMark(m, inci);
    }
    if (shape.IsAttachedToEntries()) {
        RemoveEntryMarks(id, shape.startTerm.entryOrPos);
        RemoveEntryMarks(id, shape.endTerm.entryOrPos);
    }
    DeleteOtherIncis(kShapeTag, static_cast<uint16_t>(id), 0, kInciToEnd);
    return true;
}

int CountMeasMarks(int16_t measure) {
    return CountOtherIncis(kMeasMarkTag, static_cast<uint16_t>(measure));
}

bool LoadMeasMark(int16_t measure, int inci, SmartShapeMeasMark& mark) {
    return LoadOtherInci(kMeasMarkTag, static_cast<uint16_t>(measure), static_cast<int16_t>(inci), &mark);
}

int FindMeasMark(int16_t shapeId, int16_t measure) {
    SmartShapeMeasMark mark;
    for (int i = 0; i < CountMeasMarks(measure); ++i)
        if (LoadMeasMark(measure, i, mark) && mark.shapeId == shapeId)
            return i;
    return -1;
}

bool AppendMeasMark(const SmartShapeMeasMark& mark, int16_t measure) {
    if (!MSPEC::MeasureExists(measure))
        return false;
    SetMeasureBit(measure, true);
    return AppendOtherInci(kMeasMarkTag, static_cast<uint16_t>(measure), &mark) >= 0;
}

bool DeleteMeasMark(int16_t measure, int inci) {
    return DeleteOtherInci(kMeasMarkTag, static_cast<uint16_t>(measure), static_cast<int16_t>(inci));
}

void RemoveShapeMeasMarks(int16_t shapeId, int16_t measure) {
    for (int inci; (inci = FindMeasMark(shapeId, measure)) >= 0;)
        DeleteMeasMark(measure, inci);
    SetMeasureBit(measure, CountMeasMarks(measure) > 0);
}

int CountEntryMarks(int32_t entry) {
    return CountEntryDetailIncis(kEntryMarkTag, entry);
}

int16_t LoadEntryMark(int32_t entry, int inci) {
    int16_t words[5] = {};
    return LoadEntryDetailInci(kEntryMarkTag, entry, static_cast<int16_t>(inci), words) ? words[0] : 0;
}

bool AppendEntryMark(int16_t shapeId, int32_t entry) {
    const int16_t words[5] = {shapeId};
    SetEntryBit(entry, true);
    return AppendEntryDetailInci(kEntryMarkTag, entry, words) >= 0;
}

void RemoveEntryMarks(int16_t shapeId, int32_t entry) {
    for (int i = CountEntryMarks(entry) - 1; i >= 0; --i)
        if (LoadEntryMark(entry, i) == shapeId)
            DeleteEntryDetailInci(kEntryMarkTag, entry, static_cast<int16_t>(i));
    SetEntryBit(entry, CountEntryMarks(entry) > 0);
}

bool LoadCenterShape(int16_t shapeId, int16_t centerNum, CenterShape& center) {
    center = CenterShape();
    int16_t words[kCenterIncis * kDetailInciSize / 2] = {};
    if (shapeId == 0 || centerNum == 0 ||
        LoadDetailIncis(kCenterTag, static_cast<uint16_t>(shapeId), static_cast<uint16_t>(centerNum), 0, kCenterIncis,
                        words) <= 0)
        return false;
    std::memcpy(center.words, words, sizeof center.words);
    return true;
}

bool SaveCenterShape(int16_t shapeId, int16_t centerNum, const CenterShape& center) {
    int16_t words[kCenterIncis * kDetailInciSize / 2] = {};
    std::memcpy(words, center.words, sizeof center.words);
    return SaveDetailIncis(kCenterTag, static_cast<uint16_t>(shapeId), static_cast<uint16_t>(centerNum), 0,
                           kCenterIncis, words);
}

int16_t GetFreeCenterNum(int16_t shapeId) {
    return static_cast<int16_t>(GetFreeDetailCmp2(kCenterTag, static_cast<uint16_t>(shapeId), 1));
}
