#pragma once
// A font as records keep it: a number into the document's font names (0 is the music font), a size in points and
// effect bits. Six bytes, stored by value.
#include <cstdint>

struct MENSORFONT {
    int16_t font = 0;
    int16_t size = 0; // 0: no size given
    uint16_t efx = 0;
};
static_assert(sizeof(MENSORFONT) == 6, "MENSORFONT is stored as six bytes");

// Effect bits of MENSORFONT::efx.
namespace FontEffect {
inline constexpr uint16_t Bold = 0x01;
inline constexpr uint16_t Italic = 0x02;
inline constexpr uint16_t Underline = 0x04;
inline constexpr uint16_t Strikeout = 0x20;
inline constexpr uint16_t Absolute = 0x40; // the size follows neither staff nor view scaling
inline constexpr uint16_t Hidden = 0x80;
} // namespace FontEffect
