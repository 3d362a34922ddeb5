#pragma once
// A staff-measure of the drawn view drawn again after an edit changed it, in place of its last drawing: each part of
// it that a system of the current report table shows, where and at the scale it was last drawn, into the current
// context and the recording display list, between a staff-measure marker and its end. Only that staff's music of
// the measure is drawn, and its reports replace the ones its last drawing left.

#include <cstdint>

// False when the table shows no part of the staff-measure; nothing is drawn then. The ties the music starts or ends
// stay as the page drew them.
bool DrawStaffMeasureAgain(int16_t staff, int16_t measure);
