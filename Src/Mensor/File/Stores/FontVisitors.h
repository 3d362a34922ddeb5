#pragma once
// The font operations every record kind that stores a MENSORFONT offers to the document-wide font maintenance,
// written once over a kind's walk: the walk hands each record's font to the visit and saves the records whose
// font the visit changed.

#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <cstdint>
#include <functional>

// Answers whether the record counts (was found, matched); sets changed when it changed the font.
using FontVisit = std::function<bool(MENSORFONT& font, bool& changed)>;
// The record keys a walk visits, first to last inclusive: the record number of a definition kind, the entry
// number of the kinds attached to notes. The default takes every record.
struct FontWalkRange {
    int32_t first = INT32_MIN;
    int32_t last = INT32_MAX;
    bool Contains(int32_t key) const { return key >= first && key <= last; }
};
inline constexpr FontWalkRange kEveryFontRecord{};

// Walks the records of a kind whose keys lie in the range; true when any visit counted. stopAtFirst ends the walk
// at the first that counts.
using FontWalk = bool (*)(const FontVisit& visit, bool stopAtFirst, const FontWalkRange& range);

bool RenumberFonts(FontWalk walk, int16_t from, int16_t to);
bool FontIsUsed(FontWalk walk, int16_t font);
bool ShiftFonts(FontWalk walk, int16_t from, int16_t delta);
bool ClearFont(FontWalk walk, int16_t font);
bool MarkFonts(FontWalk walk, BitVector& used);
bool ReplaceFonts(FontWalk walk, const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                  const MENSORFONT& replaceFlags, const FontWalkRange& range = kEveryFontRecord);
bool ReplaceFontsScaled(FontWalk walk, const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                        const MENSORFONT& replaceFlags, int num, int den);
