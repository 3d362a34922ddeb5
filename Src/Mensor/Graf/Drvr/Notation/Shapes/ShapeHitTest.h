#pragma once
// The questions asked of a drawn shape while it is run again: the stroke and fill passes show every segment,
// ellipse and rectangle they make to one of these (page MVPU, y up; boxes in 1/64 MVPU).

#include "Mensor/Util/ScvList.h"
#include "Platform/Win32/WinTypes.h"

#include <cstdint>

namespace ShapeHitMode {
inline constexpr int None = 0;
inline constexpr int Point = 1;
inline constexpr int LineCrossings = 2;
inline constexpr int YIntercept = 3;
inline constexpr int Rectangle = 4;
} // namespace ShapeHitMode

class SCVHITTEST {
public:
    virtual ~SCVHITTEST() = default;
    // True when the run may stop testing the current curve.
    virtual bool TestSegment(int16_t instruction, double x1, double y1, double x2, double y2, bool filled) = 0;
    // (x, y) is the lower left corner of the ellipse's box.
    virtual void TestEllipse(int16_t instruction, double x, double y, double width, double height, bool filled) = 0;
    virtual void TestRect(int16_t instruction, const RECT& hiRes, bool filled) = 0;
    virtual bool IsDone() const = 0;
};

// The instruction under a point: the last hit in drawing order, or the start of a filled object holding it.
class HITPOINTSTUFF : public SCVHITTEST {
public:
    HITPOINTSTUFF(int32_t x, int32_t y, int32_t tolerance) : px(x), py(y), tol(tolerance) {}
    bool TestSegment(int16_t instruction, double x1, double y1, double x2, double y2, bool filled) override;
    void TestEllipse(int16_t instruction, double x, double y, double width, double height, bool filled) override;
    void TestRect(int16_t instruction, const RECT& hiRes, bool filled) override;
    bool IsDone() const override { return false; }
    bool Contains(const RECT& mvpu) const;

    int32_t px, py, tol;
    int16_t result = -1;
    int16_t crossings = 0;
};

// The x positions where the outline crosses a level.
class HITLINESTUFF : public SCVHITTEST {
public:
    HITLINESTUFF(SCVLIST<int32_t>& list, int32_t y) : xs(list), ly(y) {}
    bool TestSegment(int16_t instruction, double x1, double y1, double x2, double y2, bool filled) override;
    void TestEllipse(int16_t instruction, double x, double y, double width, double height, bool filled) override;
    void TestRect(int16_t instruction, const RECT& hiRes, bool filled) override;
    bool IsDone() const override { return false; }

    SCVLIST<int32_t>& xs;
    int32_t ly;
};

// The y where the outline first meets a vertical line.
class HITYINTERCEPTSTUFF : public SCVHITTEST {
public:
    explicit HITYINTERCEPTSTUFF(int32_t x) : lx(x) {}
    bool TestSegment(int16_t instruction, double x1, double y1, double x2, double y2, bool filled) override;
    void TestEllipse(int16_t instruction, double x, double y, double width, double height, bool filled) override;
    void TestRect(int16_t instruction, const RECT& hiRes, bool filled) override;
    bool IsDone() const override { return found; }

    int32_t lx;
    int32_t y = 0;
    bool found = false;
};

// Whether an end point of an outline segment lies in a rectangle (MVPU).
class HITRECTSTUFF : public SCVHITTEST {
public:
    explicit HITRECTSTUFF(const RECT& r) : rect(r) {}
    bool TestSegment(int16_t instruction, double x1, double y1, double x2, double y2, bool filled) override;
    void TestEllipse(int16_t, double, double, double, double, bool) override {}
    void TestRect(int16_t, const RECT&, bool) override {}
    bool IsDone() const override { return found; }

    RECT rect;
    bool found = false;
};
