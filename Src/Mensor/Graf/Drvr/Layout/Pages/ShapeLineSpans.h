#pragma once
// The stretches of a horizontal line that lie inside a frame shape, where text flows inside shaped frames.

#include "Platform/Win32/WinTypes.h"

#include <vector>

// A frame shape's closed outline (page units) and its bounds in 1/64 units; an empty outline means no outline.
// The least the shape library must hand over until it holds shapes.
struct ShapeOutline {
    std::vector<POINT> points;
    RECT bounds64{};
};

struct LineSpan {
    int32_t left = 0, right = 0;
};

// Appends the spans of the line at y inside the outline, each narrowed by the margin (1/64 units) at both ends;
// the number appended.
int GetShapeLineSpans(const ShapeOutline& shape, int32_t y, int32_t margin64, std::vector<LineSpan>& spans);
