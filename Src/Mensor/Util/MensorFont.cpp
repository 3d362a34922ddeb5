/*
 * Applies masked find-and-replace to font descriptions and carries them through a MENSORFILE as
 * binary words or as a line of text. Both replace methods share one test for font and effects and
 * one merge of the effect bits; they differ in how they treat the size. ReadFont and WriteFont
 * have to keep the same order of words.
 */
#include "Mensor/Util/MensorFont.h"

#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/MensorFile.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int16_t kFilledMusicFontSize = 24;
constexpr int16_t kFilledTextFontSize = 12;

// Effects are compared under the mask alone: with mask 0x03 and find 0x01, an own value of 0x05
// matches and 0x03 does not.
bool FontAndEffectsMatch(const MENSORFONT& own, const MENSORFONT& find, const MENSORFONT& findMask) {
    return (findMask.font == 0 || find.font == own.font) && (findMask.efx & find.efx) == (findMask.efx & own.efx);
}

// Bits set in the flags come from replace, the others stay: own 0x05, replace 0x02 and flags 0x03
// give 0x06.
uint16_t ReplacedEffects(uint16_t own, const MENSORFONT& replace, const MENSORFONT& replaceFlags) {
    return static_cast<uint16_t>((own & ~replaceFlags.efx) | (replace.efx & replaceFlags.efx));
}

} // namespace

MENSORFONT MENSORFONT::OfKind(int kind) {
    MENSORFONT font;
    GetDefaultFont(kind, font);
    return font;
}

void MENSORFONT::SetToDefault(int kind) {
    *this = OfKind(kind);
}

bool MENSORFONT::ReplaceIfMatches(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                  const MENSORFONT& replaceFlags) {
    // All tests come before the first assignment, so a false result leaves the font unchanged.
    if (!FontAndEffectsMatch(*this, find, findMask) || (findMask.size != 0 && find.size != size))
        return false;
    if (replaceFlags.font != 0)
        font = replace.font;
    if (replaceFlags.size != 0)
        size = replace.size;
    efx = ReplacedEffects(efx, replace, replaceFlags);
    return true;
}

bool MENSORFONT::ReplaceIfMatchesScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                        const MENSORFONT& replaceFlags, int num, int den) {
    if (!FontAndEffectsMatch(*this, find, findMask))
        return false;
    if (replaceFlags.font != 0)
        font = replace.font;
    if (replaceFlags.size != 0) {
        if (num == -1 && den == -1) {
            if (size != 0)
                return false;
            // Looks at the font number after the replacement above, so it is the new font that
            // decides between 24 and 12.
            size = font == kMusicFontNumber ? kFilledMusicFontSize : kFilledTextFontSize;
        } else if (den != 0) {
            // Scales the font's own size, and replace.size plays no part. Halves go away from
            // zero: 11 x 3 / 2 = 16.5 becomes 17. A zero den leaves the size alone.
            size = static_cast<int16_t>(std::round(static_cast<double>(size) * num / den));
        }
    }
    efx = ReplacedEffects(efx, replace, replaceFlags);
    return true;
}

int MENSORFONT::ReadFont(MENSORFILE& file) {
    if (int result = file.ReadInt16(font))
        return result;
    if (int result = file.ReadInt16(size))
        return result;
    return file.ReadUInt16(efx);
}

int MENSORFONT::WriteFont(MENSORFILE& file) const {
    // Each word is a copy, so swapping it for the file leaves this font as it is.
    for (uint16_t word : {static_cast<uint16_t>(font), static_cast<uint16_t>(size), efx}) {
        if (file.byteSwap)
            SwapBytes16(word);
        if (int result = file.Write(&word, sizeof word))
            return result;
    }
    return 0;
}

int MENSORFONT::Dump(MENSORFILE& file) const {
    char text[64];
    std::snprintf(text, sizeof text, "font(%d) size(%d) efx(%#x)", font, size, efx);
    if (int result = file.WriteLine("MENSORFONT: ", 0, false))
        return result;
    return file.WriteLine(text, 0, false);
}

void MENSORFONT::SwapBytes() {
    SwapBytes16(font);
    SwapBytes16(size);
    SwapBytes16(efx);
}
