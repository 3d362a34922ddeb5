#pragma once
// A multimeasure rest (Others MultimeasureRest, cmper = its first measure, two incidents): one measure-wide rest
// with a number standing for the measures first … stopBefore - 1. The record; its drawing is a measure item.

#include <cstdint>

namespace MultimeasureRestFlag {
// Short rests are drawn as rest symbols (up to symbolMeasures measures) rather than the bar.
inline constexpr uint16_t RestSymbols = 0x0001;
} // namespace MultimeasureRestFlag

#pragma pack(push, 1)
struct MultimeasureRestData {
    int16_t measureWidth = 360;
    int16_t stopBefore = 0;
    int16_t vertNumberAdjust = -12;
    int16_t shape = 1;
    int16_t startNumbering = 2;
    int16_t symbolMeasures = 9;
    int16_t spaceBetween = 48;
    int16_t horizNumberAdjust = 0;
    int16_t adjustStartPoint = 0;
    int16_t adjustEndPoint = 0;
    int16_t reserved = 0;
    uint16_t flag = 0;
};
#pragma pack(pop)
static_assert(sizeof(MultimeasureRestData) == 24);

class MultimeasureRest : public MultimeasureRestData {
public:
    void SetDefaults() { static_cast<MultimeasureRestData&>(*this) = MultimeasureRestData(); }
    // Both incidents of the rest starting at the measure; false (and the defaults) when there is none.
    bool Load(int16_t measure);
    bool Save(int16_t measure) const;
    static bool Exists(int16_t measure);
    static bool Delete(int16_t measure);
    // The first measure of the next rest after the measure; false when there is none.
    static bool Next(int16_t& measure);
    // The document's defaults of new rests (its stopBefore unused).
    static MultimeasureRest DocumentDefaults();
};

// Whether a rest holds the measure (its first measure up to the one before stopBefore).
bool IsMeasureInMultimeasureRest(int16_t measure);
// The rests that overlap first..last: the smallest first measure and the largest last one (-1, -1 when none).
bool FindMultimeasureRests(int16_t first, int16_t last, int16_t& firstOut, int16_t& lastOut);
// Deletes the rests that overlap first..last; the range they covered as FindMultimeasureRests gives it.
bool DeleteMultimeasureRests(int16_t first, int16_t last, int16_t& firstOut, int16_t& lastOut);

// The shape numbers that the rests and the document's defaults draw, in the score and every linked part, kept in
// step when shapes are renumbered, moved up or down the list, or deleted; true when anything changed.
bool ShapeRenumbered(int16_t oldShape, int16_t newShape);
bool IsShapeUsedByMultimeasureRests(int16_t shape);
bool ShapesShifted(int16_t from, int16_t delta);
bool ShapeDeleted(int16_t shape);
