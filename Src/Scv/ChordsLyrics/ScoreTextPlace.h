#pragma once
// Where a text typed into the score stands on the view: the client x of a position of a staff-measure as it was
// drawn last, the client y of the staff's top line, and page distances of the staff as pixels.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <optional>

struct ENTREPORT;

struct ScoreTextPlace {
    int32_t x = 0;
    int32_t topLineY = 0;
    int16_t system = 0;
    // Pixels of one MVPU of the staff (its size in its system and the view's zoom).
    double pixelsPerMvpu = 0;
    int32_t Pixels(int32_t mvpu) const;
    // A font's size (points) as pixels at the staff's size.
    double FontPixels(const MENSORFONT& font) const;
};

// The place of the position in the staff-measure: the x of its entry (the nearest one after it, else the measure's
// music at the position's share of the measure); false when the staff-measure is not drawn.
bool FindScoreTextPlace(int16_t staff, int16_t measure, int32_t position, ScoreTextPlace& place);

// The entry of the staff-measure as drawn last whose middle is nearest the client x, grace notes left out, of the
// one layer or of any; null when none is drawn.
const ENTREPORT* NearestDrawnEntry(int16_t staff, int16_t measure, int32_t clientX, std::optional<int16_t> layer);
