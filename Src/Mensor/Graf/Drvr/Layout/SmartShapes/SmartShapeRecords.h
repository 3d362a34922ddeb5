#pragma once
// The records of smart shapes as mass edits copy, move and delete them: the 92-byte shape (Others SmartShape), the
// mark of each measure it crosses (Others SmartShapeMeasMark) with the centre record of a measure inside it
// (Details SmartShapeCenter), and the mark of each entry it hangs on (Details SmartShapeEntryMark). Drawing and
// editing shapes is the smart-shape subsystem's; these are the record operations it will own.

#include <cstdint>

#pragma pack(push, 1)
struct SmartShapeTerm {
    int16_t staff = 0;
    int16_t measure = 0;
    // The entry number of an entry-attached end, else the position in the measure (MDUR).
    int32_t entryOrPos = 0;
    int16_t xOffset = 0, yOffset = 0;
    uint16_t termFlags = 0;
    int16_t segCtlAdj[5] = {};
    int16_t breakAdj[3] = {};
};
static_assert(sizeof(SmartShapeTerm) == 30);

struct SmartShapeRecord {
    int16_t shapeType = 0;
    uint32_t flags = 0;
    SmartShapeTerm startTerm;
    SmartShapeTerm endTerm;
    int16_t singleCtlAdj[5] = {};
    int16_t startNoteId = 0, endNoteId = 0;
    int16_t lineStyleId = 0;
    uint16_t flags2 = 0;
    int16_t startLyricNumber = 0, endLyricNumber = 0;
    int16_t startLyricTag = 0, endLyricTag = 0;
};
static_assert(sizeof(SmartShapeRecord) == 92);

struct SmartShapeMeasMark {
    int16_t shapeId = 0;
    // The shape's centre record of a measure strictly inside it; 0 in its first and last measures.
    int16_t centerNum = 0;
    int16_t unused[4] = {};
};
static_assert(sizeof(SmartShapeMeasMark) == 12);

struct CenterShape {
    int16_t words[11] = {};
};
static_assert(sizeof(CenterShape) == 22);
#pragma pack(pop)

namespace SmartShapeFlag {
inline constexpr uint32_t TypeValid = 0x8000;
inline constexpr uint32_t EntryBased = 0x40000000;
} // namespace SmartShapeFlag

namespace SmartShapeType {
inline constexpr int16_t LyricHyphen = 38;
inline constexpr int16_t WordExtension = 39;
} // namespace SmartShapeType

// An entry with entry marks has this bit of its second flag word.
inline constexpr uint16_t kEntrySmartShapeFlag = 0x0020;

class SmartShape : public SmartShapeRecord {
public:
    bool Load(int16_t id);
    bool Save(int16_t id) const;
    // The first free shape number from 1; 0 when none.
    static int16_t GetFreeId();
    // The shape with its measure marks, centre records and entry marks; false when it did not exist.
    static bool Delete(int16_t id);

    bool IsAttachedToEntries() const { return (flags & SmartShapeFlag::EntryBased) != 0; }
    // Entry-attached, or a lyric shape: handled through its entries, not its measures.
    bool IsEntryShape() const;
};

int CountMeasMarks(int16_t measure);
bool LoadMeasMark(int16_t measure, int inci, SmartShapeMeasMark& mark);
// The shape's mark in the measure; -1 when it has none.
int FindMeasMark(int16_t shapeId, int16_t measure);
// Appends the mark and sets the measure's smart-shape bit; false when the measure does not load.
bool AppendMeasMark(const SmartShapeMeasMark& mark, int16_t measure);
bool DeleteMeasMark(int16_t measure, int inci);
// Every mark of the shape in the measure goes; the measure's bit follows what is left.
void RemoveShapeMeasMarks(int16_t shapeId, int16_t measure);

int CountEntryMarks(int32_t entry);
// The shape of the entry's mark; 0 when there is none.
int16_t LoadEntryMark(int32_t entry, int inci);
// Appends a mark of the shape and sets the stored entry's bit.
bool AppendEntryMark(int16_t shapeId, int32_t entry);
// Every mark of the shape on the entry goes; the stored entry's bit follows what is left.
void RemoveEntryMarks(int16_t shapeId, int32_t entry);

bool LoadCenterShape(int16_t shapeId, int16_t centerNum, CenterShape& center);
bool SaveCenterShape(int16_t shapeId, int16_t centerNum, const CenterShape& center);
int16_t GetFreeCenterNum(int16_t shapeId);
