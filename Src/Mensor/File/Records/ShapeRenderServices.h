#pragma once
// What the shape record asks of drawing: running a shape to measure and paint it, and the hit tests that run it
// again. Drawing registers its renderer at start-up; without it the neutral answers below are given (and the
// check of the registry fails).

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class Shape;

struct ShapeRenderServices {
    virtual ~ShapeRenderServices() = default;
    virtual int16_t CalcBoundingBox(Shape&, int32_t /*x*/, int32_t /*y*/, bool /*draw*/) { return 0; }
    virtual int16_t HitTestPoint(Shape&, int32_t /*x*/, int32_t /*y*/, int32_t /*tolerance*/) { return -1; }
    virtual bool HitTestRect(Shape&, const RECT&) { return false; }
    virtual int FindLineCrossings(Shape&, SCVLIST<int32_t>&, int32_t /*y*/) { return 0; }
    virtual bool FindYIntercept(Shape&, int32_t /*x*/, int32_t& /*y*/) { return false; }
};
