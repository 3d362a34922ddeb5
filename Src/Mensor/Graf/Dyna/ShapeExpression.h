#pragma once
// Shape expressions: markings drawn from a shape. The definition (Others ShapeExprDef, cmper = number 1-0x7FFF,
// 34 bytes over incidents 0-2, the description from incident 3), its playback record (Others ShapeExprPlayback) and
// executable shape; the operations over every definition of the document with the measure assignments that name
// them; and the drawing of a placed shape expression.

#include "Mensor/File/Records/ExecShapes.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"
#include "Mensor/Graf/Dyna/TextExprDef.h"
#include "Mensor/Util/ScvString.h"
#include "Mensor/Util/ScvUString.h"

#include <cstdint>

inline constexpr int kShapeExprDefBytes = 34;
inline constexpr int kShapeExprPlaybackWords = 6;
// The category word of a definition read by number, walked or converted: category 7 without the "uses" bits.
inline constexpr uint16_t kShapeExprLoadedCategory = ExprCategoryWord::Miscellaneous;

#pragma pack(push, 1)
// The older 12-byte definition.
struct ShapeExprDefPre {
    int16_t shapedef = 0;
    int16_t dropped = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint16_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(ShapeExprDefPre) == 12, "the older shape-expression definition is one incident");

#pragma pack(push, 1)
class ShapeExprDef {
public:
    ShapeExprDef() = default;
    explicit ShapeExprDef(int16_t n);
    explicit ShapeExprDef(const ShapeExprDefPre& older);
    ShapeExprDef(const ShapeExprDef&) = default;
    ShapeExprDef& operator=(const ShapeExprDef&) = default;
    virtual ~ShapeExprDef() = default;

    virtual bool Load(int16_t n);
    virtual void Save(int16_t n);
    virtual void SetPlayback(const PlaybackSetting& spec);

    void SetPlaybackType(int type);
    int GetPlaybackType() const { return flag & ShapeExprFlag::KindMask; }
    bool AffectsPlayback() const;
    ExprPositioning GetPositioning() const;
    void SetPositioning(const ExprPositioning& set);
    ExprPositioning GetNotePositioning() const;
    void SetNotePositioning(const ExprPositioning& set);
    int16_t GetCategory() const;
    void SetCategory(int16_t n, bool keepOnly);
    bool GetBreakMultimeasureRest() const { return (flag & ShapeExprFlag::BreaksMultimeasureRest) != 0; }
    void SetBreakMultimeasureRest(bool on);

    static bool Exists(int16_t n);
    static bool DeleteRecord(int16_t n);
    static int16_t GetFreeNumber();
    static bool LoadIncident0(int16_t n, ShapeExprDefPre& buffer);
    static bool SaveIncident0(int16_t n, const ShapeExprDefPre& buffer);
    static bool CopyNumber(int16_t from, int16_t to);
    static bool MoveNumber(int16_t from, int16_t to);
    static bool GetNextId(int16_t& n);
    static bool GetPreviousId(int16_t& n);
    static bool LoadDescription(int16_t n, ScvUString& text);
    static bool SaveDescription(int16_t n, const ScvUString& text);
    static bool LoadDescription8(int16_t n, ScvString& text);
    static bool SaveDescription8(int16_t n, const ScvString& text);
    static bool DeleteWithPlayback(int16_t n);
    static bool MoveWithPlayback(int16_t from, int16_t to);

    // The 34 bytes as stored (the record starts after the object's table pointer).
    void* RecordBytes() { return &shapedef; }
    const void* RecordBytes() const { return &shapedef; }
    // The 17 words of a record of the other byte order.
    void SwapBytes();

    int16_t shapedef = 0;
    int16_t categorySpecific = 0;
    int16_t value = 0;
    int16_t auxdata1 = 0;
    int16_t playPass = 0;
    uint16_t flag = 0;
    int16_t horzAlign = ExprDefDefault::MeasAlign;
    int16_t justification = 0;
    int16_t horzOffset = 0;
    int16_t noteAlign = ExprDefDefault::NoteAlign;
    int16_t noteExprAlign = 0;
    int16_t noteXadjust = 0;
    int16_t vertAlign = ExprDefDefault::VertMeasAlign;
    uint16_t category = ExprCategoryWord::Flags | ExprCategoryWord::Miscellaneous;
    int16_t vertNoteAlign = ExprDefDefault::VertNoteAlign;
    int16_t vertOffsetBaseline = 0;
    int16_t vertOffsetEntry = 0;
};
#pragma pack(pop)

class ShapeExpression : public ShapeExprDef {
public:
    ShapeExpression() = default;
    explicit ShapeExpression(int16_t n);
    ShapeExpression(const ShapeExpression&) = default;
    ShapeExpression& operator=(const ShapeExpression&) = default;

    bool Load(int16_t n) override;
    void Save(int16_t n) override;
    void SetPlayback(const PlaybackSetting& spec) override;
    virtual void SaveSelf() { Save(number); }

    static bool Delete(int16_t n);
    static void DeleteAndCloseGap(int16_t n);
    static int16_t Duplicate(int16_t n, int16_t to);
    static void Swap(int16_t a, int16_t b);

    // With sameNumberSuffices, equal numbers make equal expressions.
    bool IsEqual(const ShapeExpression& other, bool sameNumberSuffices) const;
    bool operator==(const ShapeExpression& other) const { return IsEqual(other, false); }
    bool operator!=(const ShapeExpression& other) const { return !IsEqual(other, false); }
    bool IsEqualToStored(int16_t n) const;

    int16_t number = 0;
    int16_t playback[kShapeExprPlaybackWords] = {};
    EXECSHAPEREC execShape = EXECSHAPEREC::NewDefinition();
    Shape shape;
    ScvUString description;
};

// Measure assignments and entry-attached details that name shape definitions.
bool ChangeShapeExprInAssignments(int16_t from, int16_t to, int16_t toTag);
void ShiftShapeExprInAssignments(int16_t from, int16_t delta);
bool IsShapeExprAssigned(int16_t n);
bool ChangeShapeExprInNoteExpressions(int16_t from, int16_t to);
void DeleteShapeExprAssignments(int16_t n);
void ResetAssignmentsForDefinitionChange(const ShapeExprDef& old, const ShapeExpression& next);
// Document upgrade: every definition's entry offset becomes 0; every 8-bit description becomes UTF-16.
void ClearShapeExprEntryOffsets();
void ConvertShapeExprDescriptions();

// Draws (draw true) or measures one placed shape expression at (x, y) at the zoom scale (percent) as its flag word
// says (DrawShapeExpressionAt); the shape passed, or the definition's shape when null.
void DrawShapeExpression(const ShapeExprDef& definition, int16_t number, int32_t x, int32_t y, int32_t scale,
                         Shape* shape, int justification, bool draw = true);
// The expression tool's hook while it redraws a dragged expression.
using ShapeExpressionDrawHook = void (*)(int16_t number, Shape& shape);
void SetShapeExpressionDrawHook(ShapeExpressionDrawHook hook);
