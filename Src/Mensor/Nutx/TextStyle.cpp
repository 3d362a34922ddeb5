/*
 * Two styles are equal when each field but the encoding cache matches, so a style with its
 * encoding computed equals one without.
 */
#include "Mensor/Nutx/TextStyle.h"

bool TextStyle::operator==(const TextStyle& other) const {
    return font.font == other.font.font && font.size == other.font.size && font.efx == other.font.efx &&
           color == other.color && tracking == other.tracking && baselineShiftMVPU == other.baselineShiftMVPU &&
           superscript == other.superscript && fontCategory == other.fontCategory && urlId == other.urlId;
}
