#include "Mensor/Nutx/TextStyleMask.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kStyleGroup[] = {TextStyleBit::Bold, TextStyleBit::Italic, TextStyleBit::Underline,
                               TextStyleBit::Strikeout};
constexpr int kFontGroupExtra[] = {TextStyleBit::Font, TextStyleBit::Size, TextStyleBit::Absolute,
                                   TextStyleBit::Hidden};
// Effect bits 0x08 and 0x10 (mask bits 5 and 6) are never applied.
constexpr int kAppliedEffects[] = {TextStyleBit::Bold,      TextStyleBit::Italic,   TextStyleBit::Underline,
                                   TextStyleBit::Strikeout, TextStyleBit::Absolute, TextStyleBit::Hidden};

void SetBits(TEXT_STYLE_MASK& mask, const int* bits, int count, bool value) {
    for (int i = 0; i < count; ++i) {
        if (value)
            mask.SetBit(bits[i], false, false);
        else
            mask.ClearBit(bits[i]);
    }
}

} // namespace

void SetStyleGroup(TEXT_STYLE_MASK& mask, bool value) {
    SetBits(mask, kStyleGroup, static_cast<int>(std::size(kStyleGroup)), value);
}

void SetFontGroup(TEXT_STYLE_MASK& mask, bool value) {
    SetBits(mask, kFontGroupExtra, static_cast<int>(std::size(kFontGroupExtra)), value);
    SetStyleGroup(mask, value);
}

bool IsStyleGroupSet(const TEXT_STYLE_MASK& mask) {
    for (int bit : kStyleGroup)
        if (!mask.GetBit(bit))
            return false;
    return true;
}

void CopyMaskedStyle(TextStyle& target, const TextStyle& source, const TEXT_STYLE_MASK& mask, int mode) {
    if (mode == AddRelativeSize) {
        if (mask.GetBit(TextStyleBit::Size))
            target.font.size = static_cast<int16_t>(std::max(target.font.size + source.font.size, 1));
        return;
    }
    if (mask.GetBit(TextStyleBit::Font)) {
        // The encoding cached for the font stays valid while the font does.
        if (target.font.font != source.font.font)
            target.encodingCache = TextStyle::kEncodingUnknown;
        target.font.font = source.font.font;
    }
    if (mask.GetBit(TextStyleBit::Size))
        target.font.size = source.font.size;
    for (int bit : kAppliedEffects) {
        if (!mask.GetBit(bit))
            continue;
        const auto effect = static_cast<uint16_t>(1u << (bit - TextStyleBit::FirstEffect));
        target.font.efx = static_cast<uint16_t>((target.font.efx & ~effect) | (source.font.efx & effect));
    }
    if (mask.GetBit(TextStyleBit::Color))
        target.color = source.color;
    if (mask.GetBit(TextStyleBit::Tracking))
        target.tracking = source.tracking;
    if (mask.GetBit(TextStyleBit::Baseline))
        target.baselineShiftMVPU = source.baselineShiftMVPU;
    if (mask.GetBit(TextStyleBit::Superscript))
        target.superscript = source.superscript;
    if (mask.GetBit(TextStyleBit::FontCategory))
        target.fontCategory = source.fontCategory;
    if (mask.GetBit(TextStyleBit::UrlId))
        target.urlId = source.urlId;
}
