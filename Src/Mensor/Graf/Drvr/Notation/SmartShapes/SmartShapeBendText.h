#pragma once
// The bend amount written at the end of a bend curve, in half steps: "1/4", "1/2", a whole step as its word (when
// the document asks for it) or whole numbers with a "1/2" for an odd half step, in the three bend-text fonts.

#include "Mensor/Graf/Drvr/Notation/ReportObjects/ReportObject.h"

#include <cstdint>

// The default font kinds of the bend text: the word of a whole step, whole numbers and fractions.
namespace BendTextFontKind {
inline constexpr int FullStep = 40;
inline constexpr int Number = 41;
inline constexpr int Fraction = 42;
} // namespace BendTextFontKind

// Drawn 8 MVPU above the point when visible, the document's bend-text option is on and the amount is not negative.
void DrawBendText(int32_t amount, const EPOINT& point, bool visible);
