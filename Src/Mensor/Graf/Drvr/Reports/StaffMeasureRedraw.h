#pragma once
// A staff-measure of the drawn view drawn again after an edit changed it, in place of its last drawing: each part of
// it that a system of the current report table shows, where and at the scale it was last drawn, into the current
// context and the recording display list, between a staff-measure marker and its end. Only that staff's music of
// the measure is drawn, and its reports replace the ones its last drawing left.

#include <cstdint>

// False when the table shows no part of the staff-measure; nothing is drawn then. The ties the music starts or ends
// stay as the page drew them.
bool DrawStaffMeasureAgain(int16_t staff, int16_t measure);

class Shape;
// Only the measure's assignment at the index drawn again, on each system of the current report table that shows the
// staff it stands on, where and at the scale the page draws it, into the current context and the recording display
// list (inside a range of its staff-measure); its report replaces the one its last drawing left. A shape it draws from
// its shape number is loaded into the shape given first. The report id of the new drawing; 0 when none was drawn
// (the page shows it nowhere, or only in a part of a split measure).
int32_t DrawExpressionAgain(int16_t measure, int index, Shape* shape);

struct MeasureDrawOptions;
// The layout and editing pass of the staff-measure where the first system of the current report table that shows
// it drew it, with the options (an edit mode saves the frame the entry-editing engine changed); nothing is drawn.
// False when no system shows it or the engine left the frame unchanged.
bool EditStaffMeasureAgain(int16_t staff, int16_t measure, const MeasureDrawOptions& options);
