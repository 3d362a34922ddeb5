#pragma once
// The drawing of a shape definition at a page place through the shape renderer; a shape that does not load
// measures as a point at its place.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class Shape;

// Shape shapeId (or the preloaded shape) at (x, y) MVPU, at the percentages; drawn only with draw. Its page
// rectangle (MVPU), also written to out when given.
RECT DrawShapeAt(RECT* out, int32_t x, int32_t y, int16_t shapeId, const Shape* preloaded, bool draw,
                 int32_t horizontalPercent, int32_t verticalPercent);
