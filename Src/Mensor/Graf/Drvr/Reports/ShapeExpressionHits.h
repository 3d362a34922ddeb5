#pragma once
// The drawn shape expressions of the current report table found by their outlines: a point on or inside one (the
// shape run again where it was drawn), or a rectangle holding part of one's outline.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"

#include <cstdint>
#include <vector>

class Expression_Object;

// How far from a line a point still hits it (MVPU).
inline constexpr int32_t kShapeExpressionHitTolerance = 6;

// The last drawn shape expression whose outline passes within tolerance of the point, or whose filled outline
// holds it (page MVPU); null when none does.
const Expression_Object* FindShapeExpressionAtPoint(const EPOINT& point, int32_t tolerance);
// Every drawn shape expression with an outline point in the rectangle (page MVPU).
std::vector<const Expression_Object*> FindShapeExpressionsInRect(const EHRECT& rect);
