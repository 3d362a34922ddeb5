/*
 * Tests the box around a piece's two end points, widened by a margin, against the visible area
 * held in the drawing state.
 */
#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeVisibility.h"

#include "Mensor/Graf/Drvr/Notation/SmartShapes/SmartShapeEndPoints.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

bool IsSmartShapePieceVisible(const SmartShapeEndPoint& start, const SmartShapeEndPoint& end, float penWidth) {
    const GState& g = GetGState();
    // Rounded up so the box is never too small: a width of 225 gives 113, and a negative width
    // counts as 0.
    const int32_t margin = static_cast<int32_t>(std::ceil(std::max(penWidth, 0.0f) / 2));
    if (g.ClassifyVertical(std::max(start.y, end.y) + margin, std::min(start.y, end.y) - margin) != 0)
        return false;
    const long double zoom = g.uniformZoom / 100.0L;
    const int32_t left = RoundToInt((std::min(start.x, end.x) - margin) * zoom);
    const int32_t right = RoundToInt((std::max(start.x, end.x) + margin) * zoom);
    return right >= g.visibleLeft && left <= g.visibleRight;
}
