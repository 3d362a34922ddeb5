/*
 * Loads, saves, tests and deletes a measure's multimeasure rest, a record of two incidents under
 * the measure number; measures of 0 or less are refused throughout.
 */
#include "Mensor/Graf/Drvr/Layout/MultimeasureRest.h"

#include "Mensor/File/OtherAccess.h"
#include "Mensor/File/RecordTags.h"

namespace {
constexpr int16_t kIncidents = 2;
} // namespace

bool MultimeasureRest::Load(int16_t measure) {
    // Read into a local so that a partial read cannot leave half a record in the object; on
    // failure the object gets its defaults instead.
    MultimeasureRestData data;
    if (measure <= 0 || LoadOtherIncis(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0, kIncidents,
                                       &data) != kIncidents) {
        SetDefaults();
        return false;
    }
    static_cast<MultimeasureRestData&>(*this) = data;
    return true;
}

bool MultimeasureRest::Save(int16_t measure) const {
    const MultimeasureRestData& data = *this;
    return measure > 0 &&
           SaveOtherIncis(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0, kIncidents, &data);
}

bool MultimeasureRest::Exists(int16_t measure) {
    return measure > 0 && OtherInciExists(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0);
}

bool MultimeasureRest::Delete(int16_t measure) {
    return Exists(measure) &&
           DeleteOtherIncis(OtherTag::MultimeasureRest, static_cast<uint16_t>(measure), 0, kIncidents);
}
