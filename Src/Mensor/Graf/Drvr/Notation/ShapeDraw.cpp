/*
 * Draws or measures a shape from a copy of the preloaded one, which wins over shapeId, or from one
 * loaded by a positive shapeId; failing both, the result is an empty rectangle at (x, y).
 */
#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"

RECT DrawShapeAt(RECT* out, int32_t x, int32_t y, int16_t shapeId, const Shape* preloaded, bool draw,
                 int32_t horizontalPercent, int32_t verticalPercent) {
    Shape shape;
    RECT at{x, y, x, y};
    if (preloaded)
        shape = *preloaded;
    if (preloaded || (shapeId > 0 && shape.Load(static_cast<uint16_t>(shapeId))))
        at = DrawLoadedShapeAtScale(shape, x, y, draw, horizontalPercent, verticalPercent);
    if (out)
        *out = at;
    return at;
}
