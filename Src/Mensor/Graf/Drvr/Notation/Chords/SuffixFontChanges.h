#pragma once
// Fonts, sizes and styles found and replaced in the elements of every chord suffix of the document, each suffix's
// elements spaced again from their new widths and aligned on the suffix's line when asked. The caller holds the
// edit.

#include "Mensor/Util/MensorFont.h"

struct SuffixFontChange {
    MENSORFONT find;
    MENSORFONT replace;
    // Which elements match (none chosen: every element), and what changes in those that do.
    bool matchFont = false, matchSize = false, matchStyle = false;
    bool changeFont = false, changeSize = false, changeStyle = false;
    // Each matching element placed at the right end of the element before it when that one matched too.
    bool respace = false;
    // Each matching element on the line of its suffix's first element.
    bool alignVertically = false;
};

// Whether any element's offsets, font, size or effects changed.
bool ReplaceSuffixFonts(const SuffixFontChange& change);
// The size of every element of every suffix times num / den, rounded half up, as the chord symbols' font is scaled
// (a ratio not above 0 changes nothing). Whether any changed.
bool RescaleChordSuffixFonts(int num, int den);
