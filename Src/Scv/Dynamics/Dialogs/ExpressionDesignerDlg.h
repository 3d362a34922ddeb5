#pragma once
// The expression designer: a modal sheet that edits copies of one marking (its text expression and its shape
// expression) on a text-and-shape page and a playback page; the caller keeps or drops the edited copies.

#include "Platform/Win32/WinTypes.h"

#include <cstdint>

class TextExpression;
class ShapeExpression;

// Runs the designer over the parent on copies of the two expressions and the is-text flag (1 text, 0 shape); on OK
// the copies are handed back into them and the answer is true; otherwise they stay as they were. The caller value
// reaches the playback page's patch controls.
bool RunExpressionDesigner(HWND parent, TextExpression& text, ShapeExpression& shape, uint8_t& isText,
                           int16_t callerValue);
