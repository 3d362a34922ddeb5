/*
 * Checks how a sixteen-bit mask chooses which attributes of a text style are copied, added or
 * compared. Masks are built bit by bit, by group or from the differences between two styles, and
 * are read back as a string whose first character is bit 0. Some of them then drive a transfer
 * from a source style into a target style, where the tests look at what changed and also at what
 * had to stay.
 */
#include "Mensor/Nutx/TextStyleMask.h"

#include <gtest/gtest.h>

namespace {

std::string Bits(const TEXT_STYLE_MASK& mask) {
    std::string out;
    for (int bit = 0; bit < TextStyleBit::Count; ++bit)
        out += mask.GetBit(bit) ? '1' : '0';
    return out;
}

TEXT_STYLE_MASK MaskOf(std::initializer_list<int> bits) {
    TEXT_STYLE_MASK mask;
    for (int bit : bits)
        mask.SetBit(bit, false, false);
    return mask;
}

TEST(TextStyleMask, StyleAndFontBitsNameTheirAttributes) {
    TEXT_STYLE_MASK mask;
    EXPECT_EQ(Bits(mask), "0000000000000000");
    mask.SetStyleGroup(true);
    // Bits 2, 3, 4 and 7 are set. An effect's value is 1 << (bit - 2), so they give 0x01 + 0x02 +
    // 0x04 + 0x20 = 0x27.
    EXPECT_EQ(Bits(mask), "0011100100000000");
    EXPECT_TRUE(mask.IsStyleGroupSet());
    EXPECT_EQ(mask.GetEffects(), 0x27);
    mask.SetFontGroup(true);
    // The font group adds bits 0, 1, 8 and 9. Only 8 and 9 are effects, 0x40 and 0x80, which
    // raises 0x27 to 0xE7.
    EXPECT_EQ(Bits(mask), "1111100111000000");
    EXPECT_EQ(mask.GetEffects(), 0xE7);
    mask.SetStyleGroup(false);
    EXPECT_FALSE(mask.IsStyleGroupSet());
    EXPECT_EQ(Bits(mask), "1100000011000000");
    mask.SetFontGroup(false);
    EXPECT_EQ(Bits(mask), "0000000000000000");
}

// Bits 5 and 6 stand for 0x08 and 0x10, which GetEffects leaves out even when they are set. Bits 2
// to 9 together therefore give 0xFF - 0x18 = 0xE7.
TEST(TextStyleMask, EffectsOfTheMaskNeverHoldTheTwoUnappliedEffects) {
    const struct {
        std::initializer_list<int> bits;
        uint16_t effects;
    } cases[] = {
        {{5, 6}, 0},
        {{TextStyleBit::Italic, 5}, 0x02},
        {{TextStyleBit::Hidden, TextStyleBit::Font, TextStyleBit::Color}, 0x80},
        {{2, 3, 4, 5, 6, 7, 8, 9}, 0xE7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskOf(c.bits).GetEffects(), c.effects) << Bits(MaskOf(c.bits));
}

TEST(TextStyleMask, MaskedCopyTakesOnlyTheNamedAttributes) {
    TextStyle target, source;
    target.font = MENSORFONT{1, 10, 0x18};
    target.encodingCache = 0;
    source.font = MENSORFONT{4, 14, 0x27};
    source.tracking = 7;
    source.color = {1, 2, 3, 0};
    source.urlId = 9;
    // Effects 0x08 and 0x10 are never applied, although they are marked as differing.
    const TEXT_STYLE_MASK mask =
        MaskOf({TextStyleBit::Font, TextStyleBit::Bold, 5, 6, TextStyleBit::Tracking, TextStyleBit::UrlId});
    mask.CopyMasked(target, source);
    EXPECT_EQ(int{target.font.font}, 4);
    // The font number went from 1 to 4, so the encoding cached for the old font no longer holds.
    EXPECT_EQ(int{target.encodingCache}, TextStyle::kEncodingUnknown);
    EXPECT_EQ(int{target.font.size}, 10);
    // Only Bold (0x01) is taken from the source's 0x27, and the target keeps its own 0x18, giving
    // 0x19.
    EXPECT_EQ(int{target.font.efx}, 0x19);
    EXPECT_EQ(int32_t{target.tracking}, 7);
    EXPECT_EQ(int16_t{target.urlId}, 9);
    EXPECT_EQ(TextColor{target.color}, TextColor{});

    target.encodingCache = 2;
    mask.CopyMasked(target, source);
    EXPECT_EQ(int{target.encodingCache}, 2) << "the same font keeps what was worked out for it";
}

TEST(TextStyleMask, RelativeApplyAddsOnlyTheSizeAndKeepsItPositive) {
    TextStyle target, source;
    target.font = MENSORFONT{1, 10, 0};
    source.font = MENSORFONT{4, -30, 0x01};
    const TEXT_STYLE_MASK mask = MaskOf({TextStyleBit::Font, TextStyleBit::Size, TextStyleBit::Bold});
    mask.ApplyRelative(target, source);
    // 10 - 30 would be -20, so the size is held at 1.
    EXPECT_EQ(int{target.font.size}, 1);
    source.font.size = 2;
    mask.CopyMaskedStyle(target, source, AddRelativeSize);
    // 1 + 2 = 3. The Font and Bold bits are in the mask too, but this mode ignores them.
    EXPECT_EQ(int{target.font.size}, 3);
    EXPECT_EQ(int{target.font.font}, 1);
    EXPECT_EQ(int{target.font.efx}, 0);

    mask.CopyMaskedStyle(target, source, 2);
    EXPECT_EQ(int{target.font.size}, 3) << "an unknown mode changes nothing";
    mask.CopyMaskedStyle(target, source, CopyMaskedAttributes);
    EXPECT_EQ(int{target.font.size}, 2);
    EXPECT_EQ(int{target.font.font}, 4);
    EXPECT_EQ(int{target.font.efx}, 0x01);
}

TEST(TextStyleMask, DifferencesAreMarkedOrClearedByTheirGroup) {
    TextStyle a, b;
    a.font = MENSORFONT{1, 12, 0x08};
    b.font = MENSORFONT{1, 14, 0x10};
    b.color = {9, 0, 0, 0};
    b.superscript = 3;
    b.fontCategory = FontCategoryMusic;
    b.urlId = 2;

    TEXT_STYLE_MASK marked;
    // The last argument is the value given to the bits of differing attributes: 1 sets them, 0
    // clears them. Bits of equal attributes are not touched.
    marked.MarkDifferences(a, b, 1);
    EXPECT_EQ(Bits(marked), "0100011000000000") << "size and effects 0x08 and 0x10";
    marked.MarkAllDifferences(a, b, 1);
    EXPECT_EQ(Bits(marked), "0100011000100100") << "colour and superscript; category and url not compared";

    TEXT_STYLE_MASK cleared;
    cleared.SetAll(true);
    cleared.MarkAllDifferences(a, b, 0);
    // The zeros stand at bits 1, 5, 6, 10 and 13, the same ones that were marked above.
    EXPECT_EQ(Bits(cleared), "1011100111011011");
    cleared.SetAll(true);
    cleared.MarkDifferences(a, a, 0);
    EXPECT_EQ(Bits(cleared), "1111111111111111") << "equal attributes leave their bits alone";
}

} // namespace
