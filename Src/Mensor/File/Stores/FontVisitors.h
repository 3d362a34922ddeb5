#pragma once
// The font operations every record kind that stores a MENSORFONT offers to the document-wide font maintenance,
// written once over a kind's walk: the walk hands each record's font to the visit and saves the records whose
// font the visit changed.

#include "Mensor/Util/BitVector.h"
#include "Mensor/Util/MensorFont.h"

#include <functional>

// Answers whether the record counts (was found, matched); sets changed when it changed the font.
using FontVisit = std::function<bool(MENSORFONT& font, bool& changed)>;
// Walks the records of a kind; true when any visit counted. stopAtFirst ends the walk at the first that counts.
using FontWalk = bool (*)(const FontVisit& visit, bool stopAtFirst);

bool RenumberFonts(FontWalk walk, int16_t from, int16_t to);
bool FontIsUsed(FontWalk walk, int16_t font);
bool ShiftFonts(FontWalk walk, int16_t from, int16_t delta);
bool ClearFont(FontWalk walk, int16_t font);
bool MarkFonts(FontWalk walk, BitVector& used);
bool ReplaceFonts(FontWalk walk, const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                  const MENSORFONT& replaceFlags);
bool ReplaceFontsScaled(FontWalk walk, const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                        const MENSORFONT& replaceFlags, int num, int den);
