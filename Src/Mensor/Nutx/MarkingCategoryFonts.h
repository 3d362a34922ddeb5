#pragma once
// The fonts of a marking category as text styles follow them. The category records are read by the expression
// code, which fills this; the text engine only applies it.

#include "Mensor/Util/MensorFont.h"

#include <cstdint>

struct MarkingCategoryFonts {
    static constexpr int32_t kKindKeepsFonts = 7; // text styles are not re-fonted for this kind

    int32_t kind = 0;
    bool hasMusicFont = false;
    bool hasNumberFont = false;
    MENSORFONT textFont;
    MENSORFONT musicFont;
    MENSORFONT numberFont;
};
