#pragma once
// The stretches of a horizontal line that lie inside a frame shape, where text flows inside shaped frames.

#include "Mensor/Nutx/TextSegments.h"

#include <cstdint>

class Shape;

// Appends the spans of the line at y (MVPU) inside the measured shape, each narrowed by the margin (1/64 MVPU) at
// both ends; the number appended. Nothing for a shape without an outline or a line above or below it.
int GetShapeLineSpans(Shape& shape, int32_t y, int32_t margin64, TEXT_SPAN_LIST& spans);
