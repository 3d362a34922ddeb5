#pragma once
// The expression selection dialog as the tools use it: the definition a new expression gets.

#include <cstdint>

// Runs the dialog starting on the kind given (text or shape), nothing preselected; on OK the chosen definition and
// its kind, and the staff-list choice (-1 every staff, 0 this staff, else a staff-list number). changed tells that
// definitions were created or edited while it was open. False when cancelled.
bool ChooseExpressionDefinition(int16_t& definition, bool& isText, bool& changed, int16_t* staffListChoice = nullptr);
