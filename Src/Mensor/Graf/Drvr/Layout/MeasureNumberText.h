#pragma once
// The display text of a measure number.

#include "Mensor/Util/ScvUString.h"

#include <cstdint>

ScvUString GetMeasureNumberText(int16_t measure);
