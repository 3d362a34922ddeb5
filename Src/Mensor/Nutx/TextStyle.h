#pragma once
// The looks of a run of styled text and the insert part of a parsed caret command.

#include "Mensor/Nutx/CaretTokens.h"
#include "Mensor/Util/MensorFont.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#pragma pack(push, 1)
struct TextColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t unused = 0;
    bool operator==(const TextColor&) const = default;
};

enum TextFontCategory : int32_t {
    FontCategoryNamed = 0,
    FontCategoryText = 1,
    FontCategoryMusic = 2,
    FontCategoryNumber = 3,
};

// The font command's word of a font category: the plain font word for a category out of range.
constexpr CaretToken FontToken(int32_t category) {
    switch (category) {
    case FontCategoryText:
        return tts_fontTxt;
    case FontCategoryMusic:
        return tts_fontMus;
    case FontCategoryNumber:
        return tts_fontNum;
    default:
        return tts_font;
    }
}

// Whether the token is one of the font command's words.
constexpr bool IsFontToken(CaretToken token) {
    return token == tts_font || token == tts_fontTxt || token == tts_fontMus || token == tts_fontNum;
}

// The font triple of MENSORFONT, packed to sit inside the packed records of styled text.
struct TextFont {
    int16_t font = 0;
    int16_t size = 0;
    uint16_t efx = 0;

    TextFont() = default;
    TextFont(const MENSORFONT& f) : font(f.font), size(f.size), efx(f.efx) {}
    operator MENSORFONT() const { return MENSORFONT{font, size, efx}; }
};

// The ranges of a style's spacing: tracking in thousandths of an em, the baseline and superscript shifts in MVPU.
constexpr int32_t kLeastTextTracking = -1000;
constexpr int32_t kMostTextTracking = 10000;
constexpr int32_t kLargestTextShift = 0x7FFF;

struct TextStyle {
    TextFont font;
    TextColor color;
    int32_t tracking = 0;
    int32_t baselineShiftMVPU = 0;
    int32_t superscript = 0;
    int32_t fontCategory = FontCategoryNamed;
    int16_t urlId = 0;
    int16_t encodingCache = kEncodingUnknown; // the font's encoding class as last computed

    static constexpr int16_t kEncodingUnknown = -1;
    static constexpr int16_t kEncodingSingleByte = 0;
    static constexpr int16_t kEncodingDoubleByte = 1;

    void Assign(const TextStyle& other) { *this = other; }
    // The encoding worked out for a font stays valid while the font does.
    void SetFontNumber(int16_t number) {
        if (font.font != number)
            encodingCache = kEncodingUnknown;
        font.font = number;
    }
    // Every field but the encoding cache, which comes last.
    bool operator==(const TextStyle& other) const;
};
static_assert(sizeof(TextStyle) == 30, "TextStyle is packed");
static_assert(offsetof(TextStyle, encodingCache) + sizeof(int16_t) == sizeof(TextStyle),
              "the encoding cache is the last field");

// Packed without padding: the compared fields are the bytes before the cache.
inline bool TextStyle::operator==(const TextStyle& other) const {
    return std::memcmp(this, &other, offsetof(TextStyle, encodingCache)) == 0;
}

// What an insert command stands for; the processor writes the token and the one field that token uses.
struct CaretInsert {
    int16_t token = 0;
    int32_t dateFormat = 0;
    uint8_t timeFlag = 0;
    int16_t pageOffset = 0;
    int16_t staffNumber = 0;
    int32_t timeFormat = 0;
};
static_assert(sizeof(CaretInsert) == 15, "CaretInsert is packed");
#pragma pack(pop)
