#pragma once
// Marking categories travelling with the expression definitions of a clip: the category with the names of its
// fonts, stored in another document as an equal category it has (the one of the same number first), or as a new
// category with its fonts mapped by name.

#include "Mensor/File/ScoreFiles/ExprDefLib.h"

#include <cstdint>

// The category's packet and the names of its fonts; nothing for a category the document lacks. 0 or the error.
int WriteMarkingCategoryPackets(LIBFILE& file, int16_t category);
// The document's number of the category; 0 when it could not be stored or a font could not be had.
int16_t StoreMarkingCategory(const MarkingCategoryGroup& group);
