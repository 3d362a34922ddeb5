#pragma once
// The drawing half of SmartShape for lines and brackets with hooks, hairpins, octave lines and trills: each drawer
// draws one piece of a shape from the piece's resolved points and fills the piece's hit points, which become the
// edit handles when the smart-shape tool has armed the handle hook of the shape's kind.

#include "Mensor/Graf/Drvr/Notation/ReportObject.h"
#include "Mensor/Util/ScvList.h"

#include <cstdint>

class SmartShape;

// The pieces of a shape on the systems it crosses: whole, first, last, middle.
namespace SmartShapeSegment {
inline constexpr int16_t Whole = 1;
inline constexpr int16_t First = 2;
inline constexpr int16_t Last = 3;
inline constexpr int16_t Middle = 4;
inline constexpr bool HasStart(int16_t kind) {
    return kind == Whole || kind == First;
}
inline constexpr bool HasEnd(int16_t kind) {
    return kind == Whole || kind == Last;
}
} // namespace SmartShapeSegment

// The points of one piece (page MVPU, y up): start, end and the two control values. Hairpins read their opening
// from y1.
struct SmartShapePiecePoints {
    int32_t sx = 0, sy = 0;
    int32_t ex = 0, ey = 0;
    int32_t x1 = 0, y1 = 0;
    int32_t x2 = 0, y2 = 0;
};

// What every per-kind drawer receives besides the shape.
struct SmartShapePiece {
    int16_t system = 0;    // handed on to the handle hook
    int16_t centerNum = 0; // handed on to the handle hook
    int32_t markerId = 0;  // the display key handed on to the handle hook
    SmartShapePiecePoints points;
    int16_t segmentKind = SmartShapeSegment::Whole;
    float scaleX = 100, scaleY = 100; // percentages
    bool draw = true;                 // false: the hit points only
};

class SmartShapeLineDraw {
public:
    // Plain and dashed lines, brackets with hooks and lyric extension lines.
    static void DrawLine(const SmartShape& shape, const SmartShapePiece& piece, SCVLIST<EPOINT>& handles);
    static void DrawHairpin(const SmartShape& shape, const SmartShapePiece& piece, SCVLIST<EPOINT>& handles);
    static void DrawOctaveLine(const SmartShape& shape, const SmartShapePiece& piece, SCVLIST<EPOINT>& handles);
    static void DrawTrill(const SmartShape& shape, const SmartShapePiece& piece, SCVLIST<EPOINT>& handles);

    // The hooks of a line type: the direction of its start and end hook (+1 up, -1 down, 0 none) and whether it is
    // dashed; a shape without a valid type is a solid line without hooks.
    struct LineForm {
        bool dashed = false;
        int8_t startHook = 0;
        int8_t endHook = 0;
    };
    static LineForm GetLineForm(const SmartShape& shape);
};
