#include "Mensor/Graf/Drvr/Notation/ShapeDraw.h"

RECT DrawShapeAt(RECT* out, int32_t x, int32_t y, int16_t /*shapeId*/, const Shape* /*preloaded*/, bool /*draw*/,
                 int32_t /*horizontalPercent*/, int32_t /*verticalPercent*/) {
    const RECT at{x, y, x, y};
    if (out)
        *out = at;
    return at;
}
