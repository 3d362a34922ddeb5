#pragma once
// The drawing of one placed shape expression as its definition's flag word says: at the staff's size or its own
// full size, through the bracket entries its shape number names, or only while hidden items show.

#include <cstdint>

class Shape;

// Bits of a shape-expression definition's flag word.
namespace ShapeExprFlag {
inline constexpr uint16_t KindMask = 0x00FF;
inline constexpr uint16_t FullSize = 0x0100;
inline constexpr uint16_t DrawnByDetails = 0x0200;
inline constexpr uint16_t DisplayOptional = 0x0400;
// Offered in the expression selection dialog; only such definitions merge with their duplicates.
inline constexpr uint16_t OfferedInSelection = 0x0800;
inline constexpr uint16_t PlaybackOption = 0x1000;
inline constexpr uint16_t ExecutableShape = 0x2000;
inline constexpr uint16_t BreaksMultimeasureRest = 0x4000;
} // namespace ShapeExprFlag

// The drawing zoom set to zoom (percent) while it lives, with the point given converted to it (rounded half away
// from zero); the zoom before is set back at its end. A zoom of 0 or the current one changes nothing.
class ShapeExprZoom {
public:
    ShapeExprZoom(float zoom, int32_t& x, int32_t& y);
    ~ShapeExprZoom();
    ShapeExprZoom(const ShapeExprZoom&) = delete;
    ShapeExprZoom& operator=(const ShapeExprZoom&) = delete;

private:
    float previous_ = 0;
    bool changed_ = false;
};

// Draws (draw true) or measures the expression at (x, y) in the current zoom, which carries the size percentage of
// the staff it stands on: the shape passed, or shape number shapedef loaded when null. Justification 1 or 2 moves
// it left by half or all of its width. A drawn shape's bounding box is in the shape afterwards.
void DrawShapeExpressionAt(uint16_t flag, int16_t shapedef, Shape* shape, int32_t x, int32_t y, int32_t staffPercent,
                           int justification, bool draw);
