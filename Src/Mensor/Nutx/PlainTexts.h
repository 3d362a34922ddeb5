#pragma once
// A stored text as its reader sees it: the characters without the caret commands of its fonts, styles and inserts.

#include "Mensor/Util/ScvUString.h"

#include <cstdint>

// Empty when the text does not exist.
ScvUString LoadPlainText(uint16_t tag, uint16_t number);
