#pragma once
// Smart shapes as the plug-in API moves them: one shape record, a measure mark in every measure the shape
// crosses, a center shape for every measure strictly between its first and last, and for shapes attached to
// entries an entry mark on the first and the last entry. The shape object keeps these records together when a
// plug-in creates, saves or deletes a shape; the small functions move one record of each kind.

#include "Scv/PlugIns/PlugInProtocol.h"

#include <cstddef>
#include <cstdint>

namespace pdk {

inline constexpr uint32_t kSmartShapeTag = 0x4F085378;
inline constexpr uint32_t kOlderSmartShapeTag = 0x4F075378;
inline constexpr int32_t kSmartShapeBytes = 92;
inline constexpr int32_t kOlderSmartShapeBytes = 84;
inline constexpr uint32_t kMeasureMarkTag = 0x6F744D78;   // otMx
inline constexpr uint32_t kCenterShapeTag = 0x44034378;   // center shapes, a detail {shape, center}
inline constexpr uint32_t kEntryMarkTag = 0x65644578;     // edEx
inline constexpr uint32_t kEntryAttachedShape = 1u << 30; // bit of the shape's flag

#pragma pack(push, 1)
struct SsEndPt {
    int16_t inst;
    int16_t meas;
    int32_t mdurOrEntry; // the position in MDUR, or the entry number of an entry-attached shape
};
struct SsEndPtAdj {
    int16_t xoffset;
    int16_t yoffset;
    int16_t flag;
};
struct SsCtlPtAdj {
    int16_t x1offset;
    int16_t y1offset;
    int16_t x2offset;
    int16_t y2offset;
    int16_t flag;
};
struct SsTermSeg {
    SsEndPt endPt;
    SsEndPtAdj endPtAdj;
    SsCtlPtAdj ctlPtAdj;
    SsEndPtAdj breakAdj;
};
struct SmartShapeRecord {
    int16_t shapeType;
    int32_t flag;
    SsTermSeg startTermSeg;
    SsTermSeg endTermSeg;
    SsCtlPtAdj fullCtlPtAdj;
    int16_t startNoteID;
    int16_t endNoteID;
    int16_t ssLineStyleID;
    int16_t flag2; // the older 84-byte layout ends here
    int16_t startLyricNum;
    int16_t endLyricNum;
    int16_t startLyricTag;
    int16_t endLyricTag;
};
struct SmartShapeMeasMark {
    int16_t shapeNum;
    int16_t centerShapeNum; // 0: none
    uint8_t reserved[8];
};
struct CenterShape {
    SsEndPtAdj breakAdj1;
    SsEndPtAdj breakAdj2;
    SsCtlPtAdj ctlPtAdj;
};
struct SmartShapeEntryMark {
    int16_t shapeNum;
    uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(SsTermSeg) == 30);
static_assert(sizeof(SmartShapeRecord) == kSmartShapeBytes);
static_assert(offsetof(SmartShapeRecord, startLyricNum) == kOlderSmartShapeBytes);
static_assert(sizeof(SmartShapeMeasMark) == 12);
static_assert(sizeof(CenterShape) == 22);
static_assert(sizeof(SmartShapeEntryMark) == 10);

// The shape tag and size in use: the current layout until a host answers a shape load with the older size.
uint32_t SmartShapeTagInUse();
int32_t SmartShapeSizeInUse();

// The shape object: the record itself, cleared by its constructor.
class CSmartShape : public SmartShapeRecord {
public:
    CSmartShape() : SmartShapeRecord{} {}
    bool LoadSmartShape(int16_t number);
    // Saves the record, then appends its marks (nothing is deleted first).
    bool SaveSmartShape(int16_t number);
    // Creates the record under a number the host assigns (handed back), then appends its marks.
    bool CreateSmartShape(int16_t& number);
    // Deletes the record and then the marks of the measures and entries still held in the object.
    bool DeleteSmartShape(int16_t number);
    // The shape after the given number (the number steps on).
    bool NextSmartShape(int16_t& number);
    bool IsEntryAttached() const { return (static_cast<uint32_t>(flag) & kEntryAttachedShape) != 0; }
    void AddShapeMarks(int16_t number);
    void DeleteShapeMarks(int16_t number);
};

// The shape record by value: no marks, no switch of layout.
bool LoadSmartShapeRecord(int16_t number, SmartShapeRecord& record);
bool SaveSmartShapeRecord(int16_t number, const SmartShapeRecord& record);
bool CreateSmartShapeRecord(int16_t& number, const SmartShapeRecord& record);
bool NextSmartShapeRecord(int16_t& number, SmartShapeRecord& record);

bool LoadCenterShape(CenterShape& record, int16_t shape, int16_t center);
bool SaveCenterShape(const CenterShape& record, int16_t shape, int16_t center);
bool CreateCenterShape(const CenterShape& record, int16_t shape, int16_t& center);
bool DeleteCenterShape(int16_t shape, int16_t center);

bool LoadMeasureMark(SmartShapeMeasMark& record, int16_t measure, int16_t inci);
bool SaveMeasureMark(const SmartShapeMeasMark& record, int16_t measure, int16_t inci);
bool CreateMeasureMark(const SmartShapeMeasMark& record, int16_t measure, int16_t& inci);
bool DeleteMeasureMark(int16_t measure, int16_t inci);
bool NextMeasureMark(SmartShapeMeasMark& record, int16_t& measure, int16_t& inci);
void DeleteShapeMeasureMarks(int16_t measure, int16_t shape);
bool DeleteShapeMeasureMarksAndCenters(int16_t measure, int16_t shape);

bool LoadEntryMark(SmartShapeEntryMark& record, int32_t entry, int16_t inci);
bool SaveEntryMark(const SmartShapeEntryMark& record, int32_t entry, int16_t inci);
bool CreateEntryMark(const SmartShapeEntryMark& record, int32_t entry, int16_t& inci);
bool DeleteEntryMark(int32_t entry, int16_t inci);
bool NextEntryMark(SmartShapeEntryMark& record, int32_t& entry, int16_t& inci);
void DeleteShapeEntryMarks(int32_t entry, int16_t shape);

// Copies the measure-attached shapes of the first measures of `from` into the same places of `to` (the smaller
// measure span of the two), each as a new shape with its marks; shapes on staves outside either region's slots are
// passed over. A shape crossing several of those measures is copied once for each.
void CopySmartShapes(PlugInRegion from, PlugInRegion to);

} // namespace pdk
