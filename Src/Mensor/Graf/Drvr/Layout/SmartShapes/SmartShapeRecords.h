#pragma once
// The records of smart shapes: the 92-byte shape (Others SmartShape, cmper = shape number), the mark of each measure
// it crosses (Others SmartShapeMeasMark) with the centre record of a measure inside it (Details SmartShapeCenter),
// and the mark of each entry it hangs on (Details SmartShapeEntryMark); the operations that keep them consistent.

#include <cstdint>
#include <functional>
#include <vector>

#pragma pack(push, 1)
// Control-point adjustment: the two inner control points (or the values that stand in their place).
struct SmartShapeCtlAdj {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    uint16_t ctlFlags = 0;
};
static_assert(sizeof(SmartShapeCtlAdj) == 10);

// Adjustment of the open end of a system piece.
struct SmartShapeBreakAdj {
    int16_t dx = 0, dy = 0;
    uint16_t breakFlags = 0;
};
static_assert(sizeof(SmartShapeBreakAdj) == 6);

struct SmartShapeTerm {
    int16_t staff = 0;
    int16_t measure = 0;
    // The entry number of an entry-attached end, else the position in the measure (MDUR).
    int32_t entryOrPos = 0;
    int16_t xOffset = 0, yOffset = 0;
    uint16_t termFlags = 0;
    SmartShapeCtlAdj segCtlAdj;
    SmartShapeBreakAdj breakAdj;
};
static_assert(sizeof(SmartShapeTerm) == 30);

struct SmartShapeRecord {
    int16_t shapeType = 0;
    uint32_t flags = 0;
    SmartShapeTerm startTerm;
    SmartShapeTerm endTerm;
    SmartShapeCtlAdj singleCtlAdj;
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

    // The incident of the shape's mark in the measure, or -1 with the mark zeroed but for its shape.
    static int Find(int16_t shapeId, int16_t measure, SmartShapeMeasMark& mark);
    // Appends the mark, or overwrites the shape's mark in the measure; nothing when the measure does not load.
    static bool Save(const SmartShapeMeasMark& mark, int16_t shapeId, int16_t measure);
    static bool Append(const SmartShapeMeasMark& mark, int16_t measure);
    static void RemoveShape(int16_t shapeId, int16_t measure);
    static void RefreshMeasureFlag(int16_t measure);
    bool Load(int16_t measure, int inci);
    // Every mark of the document in (measure, incident) order; start with measure 0.
    static bool Next(int16_t& measure, int& inci);
    static bool NextInMeasure(int16_t measure, int& inci);
    static bool First(int16_t& measure, int& inci);
    // For the data check: a mark of a missing shape goes; a shape whose start staff is gone is deleted (true).
    static bool Validate(int16_t measure, int& inci);
};
static_assert(sizeof(SmartShapeMeasMark) == 12);

struct SmartShapeEntryMark {
    int16_t shapeId = 0;
    int16_t unused[4] = {};

    bool Load(int32_t entryNumber, int inci);
    static int Find(int32_t entryNumber, int16_t shapeId, SmartShapeEntryMark& mark);
    // Steps over the marks of one entry (entryNumber fixed, non-zero) or of the document (entryNumber 0 first).
    static bool Next(int32_t& entryNumber, int16_t& shapeId, int& inci, bool oneEntry);
    static bool Save(const SmartShapeEntryMark& mark, int16_t shapeId, int32_t entryNumber);
    // The incident, or -1 when the entry does not load.
    static int Append(const SmartShapeEntryMark& mark, int32_t entryNumber);
    static void RemoveEntryMarks(int16_t shapeId, int32_t entryNumber);
    static void RefreshEntryFlag(int32_t entryNumber);
};
static_assert(sizeof(SmartShapeEntryMark) == 10);

// The older mark of lyric shapes on an entry; the upgrade turns each into an entry mark.
struct SmartShapeLyricMark {
    int16_t shapeId = 0;
    int16_t unused[4] = {};

    bool Load(int32_t entryNumber, int inci);
    static int Find(int32_t entryNumber, int16_t shapeId, SmartShapeLyricMark& mark);
    static bool Next(int32_t& entryNumber, int16_t& shapeId, int& inci, bool oneEntry);
};
static_assert(sizeof(SmartShapeLyricMark) == 10);

struct CenterShape {
    SmartShapeBreakAdj leftAdj;
    SmartShapeBreakAdj rightAdj;
    SmartShapeCtlAdj ctlAdj;

    bool Load(int16_t shapeId, int16_t centerNum);
    bool Save(int16_t shapeId, int16_t centerNum) const;
    // The next centre number of the shape after centerNum (0 starts before the first).
    static bool Next(int16_t shapeId, int16_t& centerNum);
    void SwapBytes();
};
static_assert(sizeof(CenterShape) == 22);
#pragma pack(pop)

namespace SmartShapeFlag {
inline constexpr uint32_t EndHeightMode = 0x3;
inline constexpr uint32_t EndHeightFromFarEnd = 0x1;
inline constexpr uint32_t SlurInsetMode = 0xC;
inline constexpr uint32_t SlurShapeMode = 0x30;
inline constexpr uint32_t NotHorizontalMark = 0x100;
inline constexpr uint32_t StartAfterSignatures = 0x200;
inline constexpr uint32_t Horizontal = 0x400;
inline constexpr uint32_t TypeValid = 0x8000;
inline constexpr uint32_t SpanByDistance = 0x20000000;
inline constexpr uint32_t EntryBased = 0x40000000;
// The slur modes' values.
inline constexpr uint32_t SlurInsetOff = 0x04;
inline constexpr uint32_t SlurInsetOn = 0x08;
inline constexpr uint32_t SlurShapeOff = 0x10;
inline constexpr uint32_t SlurShapeOn = 0x20;
} // namespace SmartShapeFlag

namespace SmartShapeFlag2 {
inline constexpr uint16_t Display = 0x0001;
inline constexpr uint16_t BendDown = 0x1000;
inline constexpr uint16_t BendUp = 0x2000;
inline constexpr uint16_t BendDirection = 0x3000;
} // namespace SmartShapeFlag2

// The flags word of a stored adjustment (term offsets, control points, break ends).
namespace SmartShapeAdjFlag {
inline constexpr uint16_t Active = 0x4000;
inline constexpr uint16_t DirectionTag = 0x0300;
inline constexpr uint16_t TagBelow = 0x0100;
inline constexpr uint16_t TagAbove = 0x0200;
inline constexpr uint16_t ConnectionType = 0x00FF;
} // namespace SmartShapeAdjFlag

namespace SmartShapeType {
inline constexpr int16_t SlurDown = 0;
inline constexpr int16_t SlurUp = 1;
inline constexpr int16_t Decrescendo = 2;
inline constexpr int16_t Crescendo = 3;
inline constexpr int16_t OctaveDown = 4;
inline constexpr int16_t OctaveUp = 5;
inline constexpr int16_t DashedBracketBelow = 6;
inline constexpr int16_t DashedBracketAbove = 7;
inline constexpr int16_t DashedSlurDown = 8;
inline constexpr int16_t DashedSlurUp = 9;
inline constexpr int16_t DashedLine = 10;
inline constexpr int16_t SolidLine = 11;
inline constexpr int16_t SolidBracketAbove = 12;
inline constexpr int16_t SolidBracketBelow = 13;
inline constexpr int16_t Trill = 14;
inline constexpr int16_t SlurAuto = 15;
inline constexpr int16_t DashedSlurAuto = 16;
inline constexpr int16_t TrillExtension = 17;
inline constexpr int16_t SolidDoubleBracketAbove = 18;
inline constexpr int16_t SolidDoubleBracketBelow = 19;
inline constexpr int16_t TwoOctavesDown = 20;
inline constexpr int16_t TwoOctavesUp = 21;
inline constexpr int16_t DashedDoubleBracketAbove = 22;
inline constexpr int16_t DashedDoubleBracketBelow = 23;
inline constexpr int16_t InvisibleShape = 24;
inline constexpr int16_t Glissando = 25;
inline constexpr int16_t TabSlide = 26;
inline constexpr int16_t BendHat = 27;
inline constexpr int16_t BendCurve = 28;
inline constexpr int16_t CustomLine = 29;
inline constexpr int16_t SolidLineStartHookUp = 30;
inline constexpr int16_t SolidLineStartHookDown = 31;
inline constexpr int16_t DashedLineStartHookUp = 32;
inline constexpr int16_t DashedLineStartHookDown = 33;
inline constexpr int16_t SolidLineHooksUpDown = 34;
inline constexpr int16_t SolidLineHooksDownUp = 35;
inline constexpr int16_t DashedLineHooksUpDown = 36;
inline constexpr int16_t DashedLineHooksDownUp = 37;
inline constexpr int16_t LyricHyphen = 38;
inline constexpr int16_t WordExtension = 39;
// Codes from here on are not drawn.
inline constexpr int16_t Count = 40;
} // namespace SmartShapeType

// How InitForType sets a new shape up.
enum class SmartShapeCategory : uint8_t { Slur, Hairpin, Level, Styled, Plain };
SmartShapeCategory GetSmartShapeCategory(int16_t type);
// The placement a measure-attached shape of the type gets: +1 above, -1 below, 0 from the shape itself.
int GetSmartShapeTypePlacement(int16_t type);

// The document options the records read: whether new hairpins are horizontal, the line style of new bend curves,
// and what slur shape mode 0 and inset mode 0 stand for.
bool SmartShapeHairpinsHorizontal();
int16_t SmartShapeDefaultBendCurveLineStyle();
bool SmartShapeSlurAvoidsByDefault();
bool SmartShapeSlurAvoidsAccidentalsByDefault();
// The flag bit of a line style that draws its lines horizontal.
inline constexpr int16_t kLineStyleHorizontalFlag = 0x0001;

// An entry with entry marks has this bit of its second flag word.
inline constexpr uint16_t kEntrySmartShapeFlag = 0x0020;
// Lyric kinds of a syllable (their detail tags).
inline constexpr int16_t kLyricTagVerse = 1108;
inline constexpr int16_t kLyricTagChorus = 1106;
inline constexpr int16_t kLyricTagSection = 1107;

// A lyric syllable as a hyphen or word extension names it.
struct SmartShapeLyricPos {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    int16_t lyricNumber = 0;
    int16_t lyricTag = 0;
    int16_t noteId = 0;
};

class NoteIdRemap;

// An end attached to an entry (and, when set, one of its notes).
struct SmartShapeEntryAnchor {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    int16_t noteId = 0;
};

// An end attached to a lyric syllable.
struct SmartShapeLyricAnchor {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entry = 0;
    int16_t lyricNumber = 0;
    int16_t lyricTag = 0;
};

// An end in the music: an entry number, or a position in the measure (MDUR).
struct SmartShapePoint {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t entryOrPos = 0;
};

// In memory the record is followed by whether it was read from the database and the number it was read from or
// last saved as (the clip packet of a shape is these 95 bytes, the id unaligned).
class SmartShape : public SmartShapeRecord {
public:
    // The stored record's size and the layouts of older files.
    static constexpr int kRecordBytes = 92;
    static constexpr int kOldRecordBytes = 76;
    static constexpr int kRecordBytes84 = 84;
    static constexpr int16_t kLastId = 0x7FFF;

    uint8_t loaded = 0;
    int16_t id = 0;

    SmartShape() = default;
    SmartShape(int16_t type, int16_t lineStyleId);

    void Clear();
    void Reset();
    void InitForType(int16_t type, int16_t lineStyleId);

    // False, with the record cleared, for a number that holds no shape; entryAttached tells IsAttachedToEntries.
    bool Load(int16_t shapeId, bool* entryAttached = nullptr);
    bool LoadPrefix(int16_t shapeId, int length);
    // In a linked part without markParts the changed field groups become the part's own.
    bool Save(int16_t shapeId, bool markParts = false, int defaultMaskKind = 0);
    bool SaveSelf(bool markParts = false, int defaultMaskKind = 0);
    // The shape with its measure marks, centre records and entry marks; false when it did not exist.
    static bool Delete(int16_t shapeId);
    static bool GetNextId(int16_t& shapeId);
    static bool GetPreviousId(int16_t& shapeId);
    // One above the largest number in use (1 for none); the first gap when that would pass the last number.
    static int16_t GetFreeId();
    // Copies the record (not its marks) to a new number; 0 when that fails.
    static int16_t Duplicate(int16_t shapeId);
    // The stored record of the other byte order.
    static void SwapBytes(SmartShapeRecord& record);
    bool Equals(const SmartShape& other) const;

    bool HasType() const { return (flags & SmartShapeFlag::TypeValid) != 0; }
    bool IsEntryBased() const { return (flags & SmartShapeFlag::EntryBased) != 0; }
    bool IsSlur() const;
    bool IsEntrySlurOrHat() const;
    bool IsLyricType() const;
    bool IsAttachedToEntries() const;
    // The older name of IsAttachedToEntries, kept for the mass edits.
    bool IsEntryShape() const { return IsAttachedToEntries(); }
    bool IsNoteAttached() const { return IsEntryBased() && startNoteId != 0 && endNoteId != 0; }
    bool IsLineKind() const;
    bool HasHookedLineForm() const;
    bool WordExtensionLacksEndLyric() const;
    bool IsHairpin() const;
    bool IsOctave() const;
    bool IsTrill() const;
    bool IsBend() const;
    bool IsLineStyleType() const;
    bool IsHorizontal() const { return (flags & SmartShapeFlag::Horizontal) != 0; }

    uint32_t GetSlurShapeMode() const;
    uint32_t GetSlurShapeModeRaw() const { return flags & SmartShapeFlag::SlurShapeMode; }
    void SetSlurShapeMode(uint32_t value);
    uint32_t GetSlurInsetMode() const;
    uint32_t GetSlurInsetModeRaw() const { return flags & SmartShapeFlag::SlurInsetMode; }
    void SetSlurInsetMode(uint32_t value);
    void SetHorizontal(bool on);
    bool GetSlurDirection(int& dir) const;
    void SetSlurDirection(int dir);
    int GetBendDirection() const;
    void SetBendDirection(int dir);
    // False (no direction) but for entry-based typed slurs and bends.
    bool GetDirection(int& dir) const;
    int GetOctaveGlyphKind() const;

    // Saves the shape under a new number with its measure marks, centre records and entry marks.
    int16_t CreateNew();
    // Every shape with a mark on the entry (noteId 0), or those whose end on it has the note id.
    static bool DeleteAttachedToEntry(int32_t entryNumber, int16_t noteId);
    bool ResetEntryAdjustments();
    void SwapEnds();
    // A bend copied from the place of sourceShape to a staff of the other kind (tablature or not).
    bool ExchangeBendType(const SmartShape& sourceShape);
    static int16_t CreateWordExtension(const SmartShapeLyricPos& startLyric, const SmartShapeLyricPos& endPoint,
                                       int16_t shapeId);
    static int16_t CreateWordExtensionToSyllable(const SmartShapeLyricPos& startLyric,
                                                 const SmartShapeLyricPos& endLyric, int16_t shapeId);
    static int16_t CreateHyphen(const SmartShapeLyricPos& startLyric, const SmartShapeLyricPos& endLyric);
    // Translates the note id of the end on the entry through the remap of its renumbered notes.
    static bool RemapNoteIds(const NoteIdRemap& remap, int32_t entryNumber);
    // 1 when the current part shows the shape with values of its own, 2 when it shows the score's throughout.
    static int GetPartOverrideState(int16_t shapeId, bool measureAttached);
    bool HasManualAdjustment() const;

    SmartShapeEntryAnchor GetStartAnchor() const;
    SmartShapeEntryAnchor GetEndAnchor() const;
    void SetStartAnchor(const SmartShapeEntryAnchor& anchor);
    void SetEndAnchor(const SmartShapeEntryAnchor& anchor);
    SmartShapeLyricAnchor GetStartLyricAnchor() const;
    SmartShapeLyricAnchor GetEndLyricAnchor() const;
    void SetStartLyricAnchor(const SmartShapeLyricAnchor& anchor);
    void SetEndLyricAnchor(const SmartShapeLyricAnchor& anchor);
    SmartShapePoint GetStartPoint() const;
    SmartShapePoint GetEndPoint() const;
    void SetStartPoint(const SmartShapePoint& point);
    void SetEndPoint(const SmartShapePoint& point);
    bool HasNoteIds() const { return IsNoteAttached(); }
    bool IsHidden() const { return (flags2 & SmartShapeFlag2::Display) != 0; }
    void SetHidden(bool hidden);
    // A measure-attached shape's end takes the start's height; its break adjustment stops applying.
    void LevelEnd();
    // Copies one handle's values (selector 0-7) of another measure-attached shape; whether anything changed.
    bool CopyHandleValue(const SmartShape& other, int selector);
    // The smart-shape sub-tool that makes shapes of the type; 0 for none.
    static int GetToolId(int16_t type);
    // Deletes incident 0 of the shape's record.
    static bool Erase(int16_t shapeId);
    // A new entry-based shape of the type from one entry to another, with its marks; its number.
    static int16_t AddSlurBetween(const SmartShapeEntryAnchor& start, const SmartShapeEntryAnchor& end, int16_t type);
};

// The direction new slurs get: -1 below, 0 automatic, +1 above; any other value stores 0.
int32_t GetSlurDefaultDirection();
void SetSlurDefaultDirection(int32_t direction);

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
// Whether a lyric shape of the type starts at the entry's syllable of that lyric kind and number.
bool HasLyricShapeFrom(int32_t entry, int16_t shapeType, int16_t lyricTag, int16_t lyricNumber);
// Appends a mark of the shape and sets the stored entry's bit.
bool AppendEntryMark(int16_t shapeId, int32_t entry);
// Every mark of the shape on the entry goes; the stored entry's bit follows what is left.
void RemoveEntryMarks(int16_t shapeId, int32_t entry);

bool LoadCenterShape(int16_t shapeId, int16_t centerNum, CenterShape& center);
bool SaveCenterShape(int16_t shapeId, int16_t centerNum, const CenterShape& center);
int16_t GetFreeCenterNum(int16_t shapeId);

// Told when a shape is deleted, so that the open views drop its report objects; set by the drawing side.
using SmartShapeDeletedHook = void (*)(const SmartShape& shape);
void SetSmartShapeDeletedHook(SmartShapeDeletedHook hook);
void NotifySmartShapeDeleted(const SmartShape& shape);

// A key of three numbers, as the per-system drawing lists the pieces it has drawn.
struct SmartShapeKey {
    int16_t a = 0, b = 0, c = 0;
    bool operator==(const SmartShapeKey&) const = default;
};
// Appends the key unless an equal one is present; false when it was.
bool AddUniqueKey(std::vector<SmartShapeKey>& list, int16_t a, int16_t b, int16_t c);

// One shape found through the marks of a range of measures: kind 1 when it starts or ends in the range, 2 for a
// centre mark in the range's first measure, 3 for a centre mark in a later one.
struct SmartShapeMeasElem {
    int16_t shapeId = 0;
    int16_t centerNum = 0;
    int16_t kind = 0;
    int16_t measure = 0;
    SmartShape shape;
};
using SmartShapeMarkFilter = std::function<bool(const SmartShapeMeasMark& mark, int16_t first, int16_t last)>;
// Measure 0 stands for the document's first or last measure. One element per shape, with the shape loaded.
std::vector<SmartShapeMeasElem> CollectSmartShapesForMeasures(int16_t firstMeasure, int16_t lastMeasure,
                                                              const SmartShapeMarkFilter& filter);
void ForEachSmartShapeInMeasures(int16_t firstMeasure, int16_t lastMeasure,
                                 const std::function<bool(int16_t shapeId, int16_t centerNum)>& callback);
