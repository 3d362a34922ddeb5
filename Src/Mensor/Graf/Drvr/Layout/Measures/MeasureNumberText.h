#pragma once
// The display text of a measure number.

#include "Mensor/Util/ScvUString.h"

#include <cstdint>

// The text of the first measure-number region holding the measure; the plain number outside every region.
ScvUString GetMeasureNumberText(int16_t measure);
