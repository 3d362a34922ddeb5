#pragma once
// Expressions drawn again in place of their last drawings while the expression tool moves and creates them: the old
// drawings leave the page's display list, each expression is drawn anew where the page places it now (its report
// replacing the old one), and only where they were and where they are reach the score view. When the page holds no
// drawing to draw one on, the score views are drawn again from the score instead.

#include <cstdint>

struct OnScoreShapeStuff;
struct NewExpressionKey;

// The expression the record names; the record takes the report id of its new drawing and, for a shape expression,
// the shape as it was drawn. False when it fell back to drawing the views again.
bool DrawExpressionInPlace(OnScoreShapeStuff& record);
// The expression of every selected expression handle, in one update of the view.
bool DrawSelectedExpressions();
// A new assignment, with every member of its staff group in its measure.
bool DrawNewExpression(const NewExpressionKey& key);
