#pragma once
// Which attributes of a TextStyle a style operation concerns: the ones a change applies, or the ones that are
// the same over a selection.

#include "Mensor/Nutx/TextStyle.h"
#include "Mensor/Util/BitVector.h"

namespace TextStyleBit {
inline constexpr int Font = 0; // applying it also makes the font's encoding be computed again
inline constexpr int Size = 1;
inline constexpr int FirstEffect = 2; // bits 2-9: effect bits 0x01 to 0x80
inline constexpr int Bold = 2;
inline constexpr int Italic = 3;
inline constexpr int Underline = 4;
inline constexpr int Strikeout = 7;
inline constexpr int Absolute = 8;
inline constexpr int Hidden = 9;
inline constexpr int Color = 10;
inline constexpr int Tracking = 11;
inline constexpr int Baseline = 12;
inline constexpr int Superscript = 13;
inline constexpr int FontCategory = 14;
inline constexpr int UrlId = 15;
inline constexpr int Count = 16;
} // namespace TextStyleBit

enum CopyStyleMode {
    CopyMaskedAttributes = 0,
    AddRelativeSize = 1, // the source size is added to the target's, at least 1
};

class TEXT_STYLE_MASK : public BitVector {
public:
    TEXT_STYLE_MASK() : BitVector(TextStyleBit::Count, false) {}

    // The style bits: bold, italic, underline and strikeout.
    void SetStyleGroup(bool on);
    // The font bits (font, size, fixed size, hidden) and the style bits.
    void SetFontGroup(bool on);
    bool IsStyleGroupSet() const;
    // The effect word of the set bits among the style bits, fixed size and hidden.
    uint16_t GetEffects() const;

    // Copies the attributes of the set bits; effects 0x08 and 0x10 are never copied.
    void CopyMasked(TextStyle& target, const TextStyle& source) const;
    // Adds the source size to the target's (at least 1) when the size bit is set; nothing else.
    void ApplyRelative(TextStyle& target, const TextStyle& source) const;
    // By mode: CopyMasked, ApplyRelative, or nothing for any other mode.
    void CopyMaskedStyle(TextStyle& target, const TextStyle& source, int mode) const;

    // For font, size and the eight effect bits where a and b differ: on 1 sets the bit, any other value clears it.
    void MarkDifferences(const TextStyle& a, const TextStyle& b, int on);
    // MarkDifferences, then the same for colour, tracking, baseline shift and superscript.
    void MarkAllDifferences(const TextStyle& a, const TextStyle& b, int on);
};
