/*
 * Turns a shape's instruction list into straight segments and measures the result. One pass keeps
 * a stack of group levels, the placement of the current object, the pen position and the start of
 * the subpath; lines, curves and closings all add their segments through LineTo, which also
 * advances the pen. The bounds are then taken from those segments, and the height lookup needs
 * both the segments and the box computed from them.
 */
#include "Mensor/File/Records/ShapePath.h"

#include "Mensor/File/Records/Shape.h"

#include <algorithm>
#include <cmath>

namespace {

// Pieces a curve is divided into.
constexpr int kCurvePieces = 16;

struct PathPoint {
    double x = 0, y = 0;
};

// One group level of the walk: where its objects are placed from and at which scales (per mille).
struct GroupLevel {
    PathPoint origin;
    double xScale = kShapeFullScale;
    double yScale = kShapeFullScale;
};

// Good for one Run, which moves the collected segments out and does not reset the pen. It holds a
// reference, so the shape must outlive it.
class PathWalk {
public:
    explicit PathWalk(const Shape& shape) : shape_(shape) {}

    std::vector<ShapeSegment> Run() {
        // The base level, at the origin and full scale, stays on the stack throughout, so
        // levels.back() is valid even for objects outside a group.
        std::vector<GroupLevel> levels(1);
        const int count = shape_.GetInstructionCount();
        for (int i = 0; i < count; ++i) {
            const PATHINST& inst = shape_.Instructions()[i];
            if (inst.revNum != kShapeRevision)
                continue;
            if (!Operands(inst))
                continue;
            switch (inst.tag) {
            case ShapeOp::StartGroup:
            case ShapeOp::StartObject: {
                const GroupLevel& outer = levels.back();
                // The origin is scaled by the enclosing level, not by the object's own scales: 40
                // inside a half-scale group at 100 lands at 120.
                const PathPoint at{outer.origin.x + Op(inst, 0) * outer.xScale / kShapeFullScale,
                                   outer.origin.y + Op(inst, 1) * outer.yScale / kShapeFullScale};
                // Scales multiply down the levels, half within half giving a quarter. The values
                // are built before push_back, which may reallocate and leave outer dangling.
                const GroupLevel inner{at, Op(inst, 6) * outer.xScale / kShapeFullScale,
                                       Op(inst, 7) * outer.yScale / kShapeFullScale};
                if (inst.tag == ShapeOp::StartGroup)
                    levels.push_back(inner);
                object_ = inner;
                current_ = start_ = at;
                break;
            }
            case ShapeOp::EndGroup:
                // An end without a matching start must not remove the base level.
                if (levels.size() > 1)
                    levels.pop_back();
                break;
            case ShapeOp::RelMove:
                current_ = start_ = Moved(current_, Op(inst, 0), Op(inst, 1));
                break;
            case ShapeOp::RelLine:
                LineTo(Moved(current_, Op(inst, 0), Op(inst, 1)));
                break;
            case ShapeOp::RelCurve:
            case ShapeOp::Slur:
            case ShapeOp::Tie:
                CurveTo(inst);
                break;
            case ShapeOp::ClosePath:
                LineTo(start_);
                break;
            default:
                break;
            }
        }
        return std::move(segments_);
    }

private:
    bool Operands(const PATHINST& inst) const {
        return inst.dataOff >= 0 && inst.dataOff + inst.numData <= shape_.Operands().GetSize();
    }
    // An operand beyond numData reads as 0, so a curve with too few values repeats its last point.
    double Op(const PATHINST& inst, int k) const {
        if (k >= inst.numData)
            return 0;
        const PATHDATA& d = shape_.Operands()[inst.dataOff + k];
        return shape_.IsFloatData() ? static_cast<double>(d.f) : static_cast<double>(d.l);
    }
    PathPoint Moved(const PathPoint& from, double dx, double dy) const {
        return {from.x + dx * object_.xScale / kShapeFullScale, from.y + dy * object_.yScale / kShapeFullScale};
    }
    void LineTo(const PathPoint& to) {
        segments_.push_back({current_.x, current_.y, to.x, to.y});
        current_ = to;
    }
    // Each point of a curve is relative to the one before it.
    void CurveTo(const PATHINST& inst) {
        // A copy is needed because LineTo changes current_ while the pieces are being made.
        const PathPoint p0 = current_;
        const PathPoint p1 = Moved(p0, Op(inst, 0), Op(inst, 1));
        const PathPoint p2 = Moved(p1, Op(inst, 2), Op(inst, 3));
        const PathPoint p3 = Moved(p2, Op(inst, 4), Op(inst, 5));
        for (int k = 1; k <= kCurvePieces; ++k) {
            // At the last piece t is 1, so the weights are 0, 0, 0 and 1 and the curve ends
            // exactly on p3.
            const double t = static_cast<double>(k) / kCurvePieces, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            LineTo({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
    }

    const Shape& shape_;
    GroupLevel object_;
    PathPoint current_, start_;
    std::vector<ShapeSegment> segments_;
};

} // namespace

std::vector<ShapeSegment> ShapePathSegments(const Shape& shape) {
    return PathWalk(shape).Run();
}

ShapePathBox ShapePathBounds(const std::vector<ShapeSegment>& segments) {
    ShapePathBox box;
    for (const ShapeSegment& s : segments) {
        for (const PathPoint p : {PathPoint{s.x0, s.y0}, PathPoint{s.x1, s.y1}}) {
            // The first point replaces the zero defaults; otherwise a path away from the origin
            // would have its box stretched to 0.
            if (box.empty) {
                box = {p.x, p.y, p.x, p.y, false};
                continue;
            }
            box.left = std::min(box.left, p.x);
            box.right = std::max(box.right, p.x);
            box.bottom = std::min(box.bottom, p.y);
            box.top = std::max(box.top, p.y);
        }
    }
    return box;
}

double ShapePathHeightAt(const std::vector<ShapeSegment>& segments, const ShapePathBox& box, double x) {
    double highest = box.bottom;
    for (const ShapeSegment& s : segments) {
        const double lo = std::min(s.x0, s.x1), hi = std::max(s.x0, s.x1);
        if (x < lo || x > hi)
            continue;
        // A vertical segment gives its higher end, which also avoids dividing by zero. From (0,
        // 10) to (20, 30) at x = 5, y is 15; with the box bottom at 10 the height is 5.
        const double y = hi == lo ? std::max(s.y0, s.y1) : s.y0 + (s.y1 - s.y0) * (x - s.x0) / (s.x1 - s.x0);
        highest = std::max(highest, y);
    }
    return highest - box.bottom;
}
