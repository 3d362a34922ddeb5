/*
 * Turns attribute bits into style changes and style differences into bits. The Copy functions read
 * the mask and write a target style: the effects go over together as one word, every other
 * attribute by its own bit. The Mark functions go the other way and touch only the bits of
 * attributes that differ, so calls over several pairs of styles add up in one mask.
 */
#include "Mensor/Nutx/TextStyleMask.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kStyleBits[] = {TextStyleBit::Bold, TextStyleBit::Italic, TextStyleBit::Underline,
                              TextStyleBit::Strikeout};
constexpr int kFontBits[] = {TextStyleBit::Font, TextStyleBit::Size, TextStyleBit::Absolute, TextStyleBit::Hidden};
// Effect bits 0x08 and 0x10 (mask bits 5 and 6) are never applied.
constexpr int kAppliedEffects[] = {TextStyleBit::Bold,      TextStyleBit::Italic,   TextStyleBit::Underline,
                                   TextStyleBit::Strikeout, TextStyleBit::Absolute, TextStyleBit::Hidden};
// Color is the bit after the last effect, so this is 10 - 2 = 8, one mask bit for each effect bit.
constexpr int kEffectCount = TextStyleBit::Color - TextStyleBit::FirstEffect;

// Mask bits start two above effect bits: Strikeout is mask bit 7, so its effect is 1 << 5, or
// 0x20.
constexpr uint16_t EffectOf(int bit) {
    return static_cast<uint16_t>(1u << (bit - TextStyleBit::FirstEffect));
}

template <std::size_t N> void SetBits(TEXT_STYLE_MASK& mask, const int (&bits)[N], bool on) {
    for (int bit : bits) {
        if (on)
            mask.SetBit(bit, false, false);
        else
            mask.ClearBit(bit);
    }
}

// An equal attribute leaves its bit as it was. A mask that starts full and is marked with on 0
// therefore ends with the attributes that were equal in every pair.
void Mark(TEXT_STYLE_MASK& mask, int bit, bool differs, int on) {
    if (!differs)
        return;
    if (on == 1)
        mask.SetBit(bit, false, false);
    else
        mask.ClearBit(bit);
}

} // namespace

void TEXT_STYLE_MASK::SetStyleGroup(bool on) {
    SetBits(*this, kStyleBits, on);
}

void TEXT_STYLE_MASK::SetFontGroup(bool on) {
    SetBits(*this, kFontBits, on);
    SetStyleGroup(on);
}

bool TEXT_STYLE_MASK::IsStyleGroupSet() const {
    return std::all_of(std::begin(kStyleBits), std::end(kStyleBits), [this](int bit) { return GetBit(bit); });
}

uint16_t TEXT_STYLE_MASK::GetEffects() const {
    uint16_t effects = 0;
    for (int bit : kAppliedEffects)
        if (GetBit(bit))
            effects |= EffectOf(bit);
    return effects;
}

void TEXT_STYLE_MASK::CopyMasked(TextStyle& target, const TextStyle& source) const {
    const uint16_t effects = GetEffects();
    // Effects outside the mask keep the target's value. With effects 0x03, target 0x21 and source
    // 0x02 give 0x20 | 0x02 = 0x22.
    target.font.efx = static_cast<uint16_t>((target.font.efx & ~effects) | (source.font.efx & effects));
    // Goes through SetFontNumber so that a changed font drops the cached encoding.
    if (GetBit(TextStyleBit::Font))
        target.SetFontNumber(source.font.font);
    if (GetBit(TextStyleBit::Size))
        target.font.size = source.font.size;
    if (GetBit(TextStyleBit::Color))
        target.color = source.color;
    if (GetBit(TextStyleBit::Tracking))
        target.tracking = source.tracking;
    if (GetBit(TextStyleBit::Baseline))
        target.baselineShiftMVPU = source.baselineShiftMVPU;
    if (GetBit(TextStyleBit::Superscript))
        target.superscript = source.superscript;
    if (GetBit(TextStyleBit::FontCategory))
        target.fontCategory = source.fontCategory;
    if (GetBit(TextStyleBit::UrlId))
        target.urlId = source.urlId;
}

void TEXT_STYLE_MASK::ApplyRelative(TextStyle& target, const TextStyle& source) const {
    // The source size is a signed step here. A step of -2 turns 12 into 10, and -20 stops at 1
    // instead of reaching zero or less.
    if (GetBit(TextStyleBit::Size))
        target.font.size = static_cast<int16_t>(std::max(target.font.size + source.font.size, 1));
}

void TEXT_STYLE_MASK::CopyMaskedStyle(TextStyle& target, const TextStyle& source, int mode) const {
    if (mode == CopyMaskedAttributes)
        CopyMasked(target, source);
    else if (mode == AddRelativeSize)
        ApplyRelative(target, source);
}

void TEXT_STYLE_MASK::MarkDifferences(const TextStyle& a, const TextStyle& b, int on) {
    Mark(*this, TextStyleBit::Font, a.font.font != b.font.font, on);
    Mark(*this, TextStyleBit::Size, a.font.size != b.font.size, on);
    // Covers all eight effects, also 0x08 and 0x10, which GetEffects leaves out when a mask is
    // applied.
    for (int bit = TextStyleBit::FirstEffect; bit < TextStyleBit::FirstEffect + kEffectCount; ++bit)
        Mark(*this, bit, ((a.font.efx ^ b.font.efx) & EffectOf(bit)) != 0, on);
}

// The FontCategory and UrlId bits are not compared, so they keep whatever the caller put in them.
void TEXT_STYLE_MASK::MarkAllDifferences(const TextStyle& a, const TextStyle& b, int on) {
    MarkDifferences(a, b, on);
    Mark(*this, TextStyleBit::Color, !(a.color == b.color), on);
    Mark(*this, TextStyleBit::Tracking, a.tracking != b.tracking, on);
    Mark(*this, TextStyleBit::Baseline, a.baselineShiftMVPU != b.baselineShiftMVPU, on);
    Mark(*this, TextStyleBit::Superscript, a.superscript != b.superscript, on);
}
