#pragma once
// The repeat items of one staff of a measure: the bracket and text of the ending that starts there, the bracket of
// the backward repeat that ends there, each in its own display-list object and reported to the repeat tool; and the
// pass-number lists their texts carry. Page positions in MVPU; record y values count from the staff's top line.

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// Where one staff of a measure draws its repeat items: the measure's left and right barline x, the staff's top
// line y, the drawn piece [from, to) of a measure split across systems (stored width units), the staff's place in
// its instrument-use list, and the report's marker id.
struct RepeatItemPlace {
    int16_t staff = 0;
    int16_t measure = 0;
    int32_t xLeft = 0, xRight = 0, yRef = 0;
    bool split = false;
    int32_t from = 0, to = 0;
    uint16_t list = 0;
    int slot = 1;
    uint32_t markerId = 0;
};

// The ending that starts at the measure (its bracket, its text with the pass numbers at the text's '#'); true when
// drawn on the staff. Drawing with hit reports, the bracket rises over the staff-measure's highest music; `rise` takes
// how far (MVPU, 0 for none).
bool DrawRepeatEnding(const RepeatItemPlace& place, int32_t* rise = nullptr);
// The bracket of the measure's backward repeat, raised by `rise` with the ending it closes; true when drawn on the
// staff.
bool DrawBackRepeatBracket(const RepeatItemPlace& place, int32_t rise = 0);
// Text repeat `index` of the measure on the staff: its definition's text placed by the definition's justification
// between the measure's barlines; true when drawn.
bool DrawTextRepeat(const RepeatItemPlace& place, int16_t index);
// The measure's text repeats on the staff (all of them for a negative index, each whether or not an earlier one
// showed there); true when any was drawn.
bool DrawTextRepeats(const RepeatItemPlace& place, int16_t index);

// The text of the assignment's definition from x in the font, the definition's '#' replaced by the target repeat's
// text, the target measure's number or the pass numbers; x after it. Measuring only draws nothing; texts nested
// through their targets stop at depth 9 (the drawing half of TextRepeatAssign::DrawText).
class TextRepeatAssign;
int32_t DrawTextRepeatText(const TextRepeatAssign& assign, int16_t definition, int32_t x, int32_t y,
                           const MENSORFONT& font, bool keepFont, bool measureOnly, int depth);
// The pass numbers of the definition from x, ", " between them; x after them.
int32_t DrawTextRepeatPassNumbers(int32_t x, int32_t y, int16_t definition, bool measureOnly);

// The repeat items of measures m (and e, the last measure of the multimeasure rest starting at m) on the staff, as
// the measures' repeat flags ask.
void DrawMeasureRepeats(const RepeatItemPlace& place, int16_t lastMeasure, const MSPEC& first, const MSPEC& last);

// The pass numbers of the measure's ending from x, ", " between them, with a closing "." when asked; x after them.
// Measuring only draws nothing.
int32_t DrawEndingPassNumbers(int32_t x, int32_t y, int16_t measure, bool measureOnly, bool trailingDot);
int32_t DrawPassNumber(int number, int32_t x, int32_t y, bool measureOnly);
// count code units of the text at (x, y) in the current font, drawn or only measured; the end x rounded.
int32_t DrawRepeatTextRun(const char16_t* text, int32_t count, int32_t x, int32_t y, bool draw);
