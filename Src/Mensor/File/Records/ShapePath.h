#pragma once
// The geometry of a shape's path without drawing it: its lines and curves as straight segments in MVPU (y growing
// upward), placed by the origins and scales of their objects and groups. Playback samples an executable shape's
// path through it: the height of the path above the bottom of its box at a place across the box.

#include <vector>

class Shape;

struct ShapeSegment {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The segments of the shape run at the origin; curves are divided into straight pieces. Rotations are not
// applied (an executable shape's level curve is drawn upright).
std::vector<ShapeSegment> ShapePathSegments(const Shape& shape);

struct ShapePathBox {
    double left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
    double Width() const { return right - left; }
};
ShapePathBox ShapePathBounds(const std::vector<ShapeSegment>& segments);
// The highest point of the path at x, measured from the bottom of the box; 0 where the path does not pass.
double ShapePathHeightAt(const std::vector<ShapeSegment>& segments, const ShapePathBox& box, double x);
