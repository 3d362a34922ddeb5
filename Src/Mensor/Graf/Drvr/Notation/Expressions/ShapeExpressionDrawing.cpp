/*
 * Places one shape marking, either through bracket entries or as a loaded shape, and draws or only
 * measures it. Both routes measure first when the marking is centred or right-justified, because x
 * can't be shifted until the width is known. A full-size marking has its zoom changed before that,
 * so point and width share one scale.
 */
#include "Mensor/Graf/Drvr/Notation/Expressions/ShapeExpressionDrawing.h"

#include "Mensor/File/Records/Shape.h"
#include "Mensor/Graf/Drvr/Layout/Pages/PageCoordinates.h"
#include "Mensor/Graf/Drvr/Notation/BracketShapes.h"
#include "Mensor/Graf/Drvr/Notation/Expressions/ExprPositioning.h"
#include "Mensor/Graf/Drvr/Notation/Shapes/ShapeRenderer.h"
#include "Mensor/Output/GState.h"

#include <cmath>

namespace {

constexpr int32_t kShapeFullPercent = 100;

int32_t JustifiedShapeX(int32_t x, int32_t width, int justification) {
    if (justification == ExprPositioning::kJustifyCentre)
        return x - width / 2;
    return justification == ExprPositioning::kJustifyRight ? x - width : x;
}

bool IsShapeJustified(int justification) {
    return justification == ExprPositioning::kJustifyCentre || justification == ExprPositioning::kJustifyRight;
}

// Keeps the same place on the page under another zoom: 300 at zoom 50 becomes 150 at zoom 100.
int32_t AtZoom(int32_t v, float from, float to) {
    return static_cast<int32_t>(std::lround(static_cast<double>(v) * from / to));
}

} // namespace

ShapeExprZoom::ShapeExprZoom(float zoom, int32_t& x, int32_t& y) {
    GState& state = GetGState();
    previous_ = state.uniformZoom;
    changed_ = zoom > 0 && zoom != previous_;
    if (!changed_)
        return;
    // Recorded, so that a replayed page draws the marking at this zoom too.
    state.SetUniformScale(zoom, false, true);
    // These are the caller's own variables, and they stay converted after the old zoom returns.
    x = AtZoom(x, previous_, zoom);
    y = AtZoom(y, previous_, zoom);
}

ShapeExprZoom::~ShapeExprZoom() {
    if (changed_)
        GetGState().SetUniformScale(previous_, false, true);
}

void DrawShapeExpressionAt(uint16_t flag, int16_t shapedef, Shape* shape, int32_t x, int32_t y, int32_t staffPercent,
                           int justification, bool draw) {
    // Such a marking shows where hidden items do: on the screen, never on paper.
    if ((flag & ShapeExprFlag::DisplayOptional) && !IsScreenOutput())
        return;
    if (flag & ShapeExprFlag::DrawnByDetails) {
        const auto number = static_cast<uint16_t>(shapedef);
        // The undrawn pass returns a right end: from x 500, a result of 560 means width 60, so
        // centring starts at 470.
        if (IsShapeJustified(justification))
            x = JustifiedShapeX(x, DrawBracketEntries(number, y, y, x, false) - x, justification);
        DrawBracketEntries(number, y, y, x, draw);
        return;
    }
    Shape loaded;
    if (!shape) {
        // Tested before the cast, which would turn -1 into 65535.
        if (shapedef <= 0 || !loaded.Load(static_cast<uint16_t>(shapedef)))
            return;
        shape = &loaded;
    }
    // A full-size marking leaves out the reduction of its staff.
    const float zoom = (flag & ShapeExprFlag::FullSize) && staffPercent > 0
                           ? GetGState().uniformZoom * static_cast<float>(kShapeFullPercent) / staffPercent
                           : 0;
    // Staff percentage 75 at zoom 75 gives 100; 0 leaves the zoom alone. The object must live
    // until the final draw.
    const ShapeExprZoom atZoom(zoom, x, y);
    if (IsShapeJustified(justification)) {
        // Fills in the bounds that GetWidth reads next.
        DrawLoadedShapeAtScale(*shape, 0, 0, false, kShapeFullPercent, kShapeFullPercent);
        x = JustifiedShapeX(x, shape->GetWidth(), justification);
    }
    DrawLoadedShapeAtScale(*shape, x, y, draw, kShapeFullPercent, kShapeFullPercent);
}
