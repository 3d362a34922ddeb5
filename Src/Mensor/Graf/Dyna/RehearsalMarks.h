#pragma once
// The numbering of rehearsal marks: six styles, the text of a mark's number, its reading back, and the count of
// the measures up to a mark that carry the same expression.

#include "Mensor/Util/ScvUString.h"

#include <cstdint>

class TextExpression;

namespace RehearsalMarkStyle {
inline constexpr int16_t Letters = 1;
inline constexpr int16_t LetterNumber = 2;
inline constexpr int16_t LowerLetters = 3;
inline constexpr int16_t LowerLetterNumber = 4;
inline constexpr int16_t Numbers = 5;
inline constexpr int16_t MeasureNumber = 6;
} // namespace RehearsalMarkStyle

ScvUString RehearsalMarkStyleName(int16_t style);
ScvUString RehearsalMarkText(int16_t style, int32_t n);
int16_t RehearsalMarkSequenceFromText(int16_t style, const ScvUString& text);
int16_t CountRehearsalSequence(int16_t style, int16_t measure, int16_t id);
// A rehearsal mark's number as its sequence style gives it at the measure (the marks of expression id up to it), and
// the mark's text for a number, as a plug-in asks for them.
int16_t GetAutoSequenceNumber(int16_t style, int16_t measure, int16_t id);
ScvUString GetSequenceText(int16_t style, int32_t number);
// The style name of a rehearsal mark; empty for any other expression.
ScvUString RehearsalMarkStyleNameOf(const TextExpression& expression);
// Lets the texts' rehearsal insert show the marks' numbers (chained before the earlier insert sources).
void RegisterRehearsalMarkInserts();
