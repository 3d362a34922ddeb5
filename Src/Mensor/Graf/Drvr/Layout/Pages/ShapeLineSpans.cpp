#include "Mensor/Graf/Drvr/Layout/Pages/ShapeLineSpans.h"

#include "Mensor/Util/Rounding.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kHiRes = 64;
} // namespace

int GetShapeLineSpans(const ShapeOutline& shape, int32_t y, int32_t margin64, std::vector<LineSpan>& spans) {
    const size_t n = shape.points.size();
    if (n < 2)
        return 0;
    const int32_t top = MulDivRound(shape.bounds64.top, 1, kHiRes);
    const int32_t bottom = MulDivRound(shape.bounds64.bottom, 1, kHiRes);
    if (y > std::max(top, bottom) || y < std::min(top, bottom))
        return 0;
    // Crossings of the closed outline with the line; an edge counts its lower end and not its upper one, so that
    // a vertex on the line is crossed once.
    std::vector<int32_t> crossings;
    for (size_t i = 0; i < n; ++i) {
        const POINT& a = shape.points[i];
        const POINT& b = shape.points[(i + 1) % n];
        if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y))
            continue;
        const double t = static_cast<double>(y - a.y) / (b.y - a.y);
        crossings.push_back(static_cast<int32_t>(std::lround(a.x + t * (b.x - a.x))));
    }
    std::sort(crossings.begin(), crossings.end());
    crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
    const int32_t margin = MulDivRound(margin64, 1, kHiRes);
    int added = 0;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const LineSpan span{crossings[i] + margin, crossings[i + 1] - margin};
        if (span.right <= span.left)
            continue;
        spans.push_back(span);
        ++added;
    }
    return added;
}
