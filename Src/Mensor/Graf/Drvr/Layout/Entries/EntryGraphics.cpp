/*
 * Finds the extremes of an entry's notehead heights, starting from the first head rather than zero
 * so that wholly negative page positions also work.
 */
#include "Mensor/Graf/Drvr/Layout/Entries/EntryGraphics.h"

#include <algorithm>

int32_t EntryGraphics::TopNote() const {
    if (noteCount == 0)
        return restY;
    int32_t top = heads[0].y;
    for (int i = 1; i < noteCount; ++i)
        top = std::max(top, heads[i].y);
    return top;
}

int32_t EntryGraphics::BottomNote() const {
    if (noteCount == 0)
        return restY;
    int32_t bottom = heads[0].y;
    for (int i = 1; i < noteCount; ++i)
        bottom = std::min(bottom, heads[i].y);
    return bottom;
}
