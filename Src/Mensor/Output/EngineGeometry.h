#pragma once
// Rectangles, points and random numbers of the engine. Device rectangles have y growing downwards; page
// rectangles (y up) are named so.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

bool RectContainsPoint(const RECT& r, POINT p);
bool RectContainsPointInclusive(const RECT& r, POINT p);
bool RectsOverlap(const RECT& a, const RECT& b);
// Empty results (no overlap, or both empty) give an empty rectangle and false.
bool IntersectRects(RECT* out, const RECT& a, const RECT& b);
bool UnionRects(RECT* out, const RECT& a, const RECT& b);
bool IsRectEmpty(const RECT& r);
void InflateRectBy(RECT& r, int dx, int dy);
void DeflateRectBy(RECT& r, int dx, int dy);
// The box of four points: left the smallest x, right the largest, top the largest y, bottom the smallest y (page
// rectangle), each truncated toward zero.
RECT QuadBounds(const float x[4], const float y[4]);
RECT QuadBoundsD(const double x[4], const double y[4]);
void ScaleRectPerMyriad(RECT& r, int32_t d);

// 16-bit random numbers: -32768..32767, and a value between a and b in either order.
int32_t Random16();
int32_t RandomInRange(int16_t a, int16_t b);
