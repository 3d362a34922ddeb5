#pragma once
// A plain five-line staff drawn straight into a device context, for previews outside the score's page drawing.

#include <cstdint>

class GdiDC;

// Draws five lines from left to right (device units), a staff space apart at the drawing state's vertical scale.
// The top line lies at firstY, or, when secondY is not 0, the middle line lies halfway between the two. Returns the
// top line's y.
int32_t DrawStaffLines(GdiDC& dc, int32_t firstY, int32_t secondY, int32_t left, int32_t right);
