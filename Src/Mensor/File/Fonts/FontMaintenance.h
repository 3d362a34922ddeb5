#pragma once
// The document-wide font passes that the data check and the font replacement run: every record kind that stores
// fonts in a fixed order, the stem-connection table, and the font-name records.

#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>

// The record kinds of the font replacement, in the order it visits them: every kind that stores fonts (the key
// signatures' fonts are in their attribute records, and shapes hold fonts too). Kinds without a registered walk hold
// no fonts yet.
inline constexpr int16_t kFontReplacementTags[] = {
    DetailTag::AcciAlter,      OtherTag::ArticDef,       OtherTag::ChordSuffix,
    OtherTag::FretStyle,       OtherTag::Fretboard,      OtherTag::KeySigAttrib,
    OtherTag::MarkingCategory, OtherTag::MeasNumbRegion, DetailTag::NoteAlter,
    OtherTag::SmartLineStyle,  OtherTag::StaffSpec,      OtherTag::StaffStyle,
    OtherTag::TextRepeatDef,   OtherTag::TextRepeatText, OtherTag::Shape};

// Every font matching from (through the find mask) takes to (as the replace flags say), in every kind in the order
// above; each kind is visited even after one changed something. True when any record changed.
bool ReplaceFontInRecords(const MENSORFONT& from, const MENSORFONT& to, const MENSORFONT& findMask,
                          const MENSORFONT& replaceFlags);
// The same matching fonts take replace's font and effects as the flags say, their sizes scaled by num / den (with
// num = den = -1 a missing size is filled), in every kind in the same order. The key formats store no size of
// their own: they are visited with den 0, which keeps sizes. True when any record matched or changed.
bool ReplaceFontInRecordsRange(int den, int num, const MENSORFONT& from, const MENSORFONT& to,
                               const MENSORFONT& findMask, const MENSORFONT& replaceFlags);
// The same pass with the ratio given last, as the font utilities give it.
bool ScaleFontsInRecords(const MENSORFONT& from, const MENSORFONT& to, const MENSORFONT& findMask,
                         const MENSORFONT& replaceFlags, int num, int den);
// Each of the 128 stem connections takes font `to` when (there is no filter, the filter's font is 0, or the entry's
// font is `from`) and (there is no flag or it is set).
void ReplaceStemConnectionFont(const MENSORFONT* filter, const bool* flag, int16_t from, int16_t to);
// Sets the bit of every stem connection's font, growing the vector.
void MarkStemConnectionFonts(BitVector& used);
// Deletes every incident of the font-name record of the number.
bool DeleteFontNameRecord(int16_t number);
