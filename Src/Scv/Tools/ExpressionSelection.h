#pragma once
// The expression selection dialog as the tools use it: the definition a new expression gets.

#include <cstdint>

// The playback value handed to the dialog when no staff gives one.
inline constexpr int32_t kNoPlaybackValue = -1;

// Runs the dialog starting on the kind given (text or shape) and on the definition given (none for 0), with the
// playback value of the staff the expression is for (the designer's playback page starts from it); on OK the chosen
// definition and its kind, and the staff-list choice (-1 every staff, 0 this staff, else a staff-list number).
// changed tells that definitions were created or edited while it was open. False when cancelled.
bool ChooseExpressionDefinition(int16_t& definition, bool& isText, bool& changed, int32_t playbackValue,
                                int16_t* staffListChoice = nullptr);
