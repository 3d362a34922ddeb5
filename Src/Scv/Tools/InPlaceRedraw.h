#pragma once
// Editing tools redraw only the staff-measure they changed: its drawing leaves the page's display list, the staff-
// measure is drawn again where it was into a new range of the list (its reports replacing the old ones), and the
// page played again from the list reaches the score view. The current tool is told around it, so that it can take
// its feedback off and put it back. Where the report table holds no drawing of the staff-measure the views are
// updated instead.

#include <cstdint>

// The in-place redraw of the staff-measure on the current score view; false when it fell back to updating the
// views.
bool RedrawStaffMeasureInPlace(int16_t measure, int16_t staff);
// The same for every staff-measure of the measure the table shows.
bool RedrawMeasureInPlace(int16_t measure);
