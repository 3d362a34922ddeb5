#pragma once
// Which parts and instruments of a document the practice product can practise: the eligibility of a part (one
// staff, or for an assessment a keyboard grand staff), the practice instrument a part is detected as, the filter
// that keeps only eligible parts in the linked-parts tables and popups, and the parts the export takes, as the
// practice-file settings choose them.

#include "Mensor/Util/ScvList.h"

#include <cstdint>
#include <vector>

class SVPartSpec;

namespace PracticeInstrument {
inline constexpr int16_t kNone = -1;
// The id a keyboard grand staff is practised as.
inline constexpr int16_t kKeyboard = 58;
// Never accepted as the instrument of an assessment.
inline constexpr int16_t kNotAssessable = 214;
} // namespace PracticeInstrument

// The current part's list 0 is two staves, treble over bass clef, untransposed, that its first staff group braces.
bool IsKeyboardGrandStaff();
// The current part has exactly one staff, or with assess a keyboard grand staff.
bool IsEligiblePracticePart(bool assess);
// The keyboard id for a keyboard grand staff, else none.
int16_t DetectPracticeInstrument();
// Keeps the eligible parts of the list in place: a part without a practice instrument gets the detected one
// stored, and in assessment mode a part that is left out loses its assessment flag. The current part stays.
void FilterPracticeParts(bool assess, SCVLIST<SVPartSpec>& parts);

// The linked parts (the score left out) with the practice flag that play on the route: a plain staff of theirs whose
// first layer the route plays. Appended to ids; the current part stays.
void FindPracticePartsOnRoute(int16_t route, SCVLIST<short>& ids);

// With the settings' multiple parts on, every linked part (the score left out) whose definition carries the
// practice flag, in part-id order; otherwise the settings' solo part alone.
std::vector<int16_t> GetPracticePartIds();
