#pragma once
// The records of a key format other than major and minor, all under the format's id: the Others records of its
// steps, map, attributes, tone centres and accidental orders and amounts, and the Details tables of the
// accidentals' octaves on each clef (cmper1 the id, cmper2 the clef slot).

#include "Mensor/File/Options/BuiltInTables.h"
#include "Mensor/File/Stores/RecordTags.h"

#include <cstdint>

inline constexpr int16_t kKeyFormatOtherTags[] = {
    OtherTag::KeyFormat,      OtherTag::KeyMap,          OtherTag::KeySigAttrib,
    OtherTag::ToneCenterFlat, OtherTag::ToneCenterSharp, OtherTag::AcciOrderFlat,
    OtherTag::AcciOrderSharp, OtherTag::AcciAmountFlat,  OtherTag::AcciAmountSharp};
inline constexpr int16_t kKeyFormatDetailTags[] = {DetailTag::KeyClefOctavesFlat, DetailTag::KeyClefOctavesSharp};

// Whether the two formats hold the same records, incident by incident.
bool KeyFormatsEqual(uint16_t a, uint16_t b);
// Every record of the format goes.
void DeleteKeyFormatRecords(uint16_t id);
