#pragma once
// The warnings of the application frame that the user may silence.

#include "Scv/Win/Prefs/SilenceableWarning.h"

// Before a score is printed: true when the score is shown transposed or the concert-pitch warning is off, else the
// answer of the warning (dialog 1662).
bool ConfirmConcertPitchPrinting();
