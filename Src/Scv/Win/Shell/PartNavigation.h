#pragma once
// The linked-part commands of a score window: the score, the next and the previous part, the first two parts by
// their place, and the switch between the score and its parts. A place is a part's rank in the document's order
// of parts: 0 the score, 1 the first linked part.

#include <cstdint>

namespace PartNavigation {

// The place of a part; 0 for the score or a part that does not exist.
int PlaceOfPart(uint16_t partId);
// The part at a place; the score for place 0 or a place past the last part.
uint16_t PartAtPlace(int place);
// The place that a command leads to from the current place among count linked parts; -1 when it leads nowhere.
int TargetPlace(unsigned command, int current, int count);

} // namespace PartNavigation
