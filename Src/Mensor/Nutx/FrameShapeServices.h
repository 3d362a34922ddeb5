#pragma once
// What a text block framed by a shape asks of page drawing: the stretches of a line that lie inside the shape.
// Page drawing registers its answer at start-up.

#include "Mensor/Nutx/TextSegments.h"

#include <cstdint>

class Shape;

struct FrameShapeServices {
    virtual ~FrameShapeServices() = default;
    // Appends the inside spans of the measured shape at y (MVPU), each narrowed by the inset (1/64 MVPU) at both
    // ends; the number appended, 0 when the shape gives the line none.
    virtual int GetShapeLineSpans(Shape&, int32_t /*y*/, int32_t /*inset64*/, TEXT_SPAN_LIST&) { return 0; }
};
