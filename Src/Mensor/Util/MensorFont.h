#pragma once
// A font as records keep it: a number into the document's font names (0 is the music font), a size in points and
// effect bits. Six bytes, stored by value.
#include <cstdint>

struct MENSORFILE;

// Effect bits of MENSORFONT::efx.
namespace FontEffect {
inline constexpr uint16_t Bold = 0x01;
inline constexpr uint16_t Italic = 0x02;
inline constexpr uint16_t Underline = 0x04;
inline constexpr uint16_t Strikeout = 0x20;
inline constexpr uint16_t Absolute = 0x40; // the size follows neither staff nor view scaling
inline constexpr uint16_t Hidden = 0x80;
} // namespace FontEffect

// The font number of the music font.
inline constexpr int16_t kMusicFontNumber = 0;

struct MENSORFONT {
    int16_t font = 0;
    int16_t size = 0; // 0: no size given
    uint16_t efx = 0;

    // The current default font of a font kind (DefaultFonts.h).
    static MENSORFONT OfKind(int kind);
    void SetToDefault(int kind);

    // Whether this description matches find in the parts that findMask selects (a zero font or size in the mask
    // matches any; the mask's effect bits select the effects compared); on a match the parts that replaceFlags
    // selects are taken from replace.
    bool ReplaceIfMatches(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                          const MENSORFONT& replaceFlags);
    // The same matching fonts and effects only, with the size scaled by num / den; with num = den = -1 a missing
    // size is filled (24 for the music font, else 12) and a size that is set ends the replacement (false).
    bool ReplaceIfMatchesScaled(const MENSORFONT& find, const MENSORFONT& replace, const MENSORFONT& findMask,
                                const MENSORFONT& replaceFlags, int num, int den);

    // Three 16-bit values in field order; the first error of the file context is returned.
    int ReadFont(MENSORFILE& file);
    int WriteFont(MENSORFILE& file) const;
    int Dump(MENSORFILE& file) const;
    // Records of the other byte order: each field on its own.
    void SwapBytes();

    bool operator==(const MENSORFONT&) const = default;
};
static_assert(sizeof(MENSORFONT) == 6, "MENSORFONT is stored as six bytes");

// The masks of a font change: font (non-zero: the font matters), size (non-zero: the size matters) and the effect
// bits that matter; this one takes the whole font.
inline constexpr MENSORFONT kWholeFontMask{1, 1, 0xFF};

// A font size times num / den, rounded half up; the size as it is when den is not above 0.
inline int16_t ScaledFontSize(int16_t size, int num, int den) {
    if (den <= 0)
        return size;
    return static_cast<int16_t>((2 * size * num + den) / (2 * den));
}
