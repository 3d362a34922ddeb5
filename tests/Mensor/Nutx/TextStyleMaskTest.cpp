#include "Mensor/Nutx/TextStyleMask.h"

#include <gtest/gtest.h>

namespace {

std::string Bits(const TEXT_STYLE_MASK& mask) {
    std::string out;
    for (int bit = 0; bit < TextStyleBit::Count; ++bit)
        out += mask.GetBit(bit) ? '1' : '0';
    return out;
}

TEST(TextStyleMask, GroupsNameTheirBits) {
    TEXT_STYLE_MASK mask;
    EXPECT_EQ(Bits(mask), "0000000000000000");
    SetStyleGroup(mask, true);
    EXPECT_EQ(Bits(mask), "0011100100000000");
    EXPECT_TRUE(IsStyleGroupSet(mask));
    SetFontGroup(mask, true);
    EXPECT_EQ(Bits(mask), "1111100111000000");
    SetStyleGroup(mask, false);
    EXPECT_FALSE(IsStyleGroupSet(mask));
    EXPECT_EQ(Bits(mask), "1100000011000000");
}

TEST(TextStyleMask, MaskedCopyTakesOnlyTheNamedAttributes) {
    TextStyle target, source;
    target.font = MENSORFONT{1, 10, 0x18};
    target.encodingCache = 0;
    source.font = MENSORFONT{4, 14, 0x3F};
    source.tracking = 7;
    source.color = {1, 2, 3, 0};
    TEXT_STYLE_MASK mask;
    mask.SetBit(TextStyleBit::Font, false, false);
    mask.SetBit(TextStyleBit::Bold, false, false);
    mask.SetBit(5, false, false); // effect 0x08 is never applied
    mask.SetBit(TextStyleBit::Tracking, false, false);
    CopyMaskedStyle(target, source, mask, CopyMaskedAttributes);
    EXPECT_EQ(int{target.font.font}, 4);
    EXPECT_EQ(int{target.encodingCache}, TextStyle::kEncodingUnknown);
    EXPECT_EQ(int{target.font.size}, 10);
    EXPECT_EQ(int{target.font.efx}, 0x19);
    EXPECT_EQ(int32_t{target.tracking}, 7);
    EXPECT_EQ(TextColor{target.color}, TextColor{});

    TEXT_STYLE_MASK size;
    size.SetBit(TextStyleBit::Size, false, false);
    source.font.size = -30;
    CopyMaskedStyle(target, source, size, AddRelativeSize);
    EXPECT_EQ(int{target.font.size}, 1);
    source.font.size = 2;
    CopyMaskedStyle(target, source, size, AddRelativeSize);
    EXPECT_EQ(int{target.font.size}, 3);
    EXPECT_EQ(int{target.font.font}, 4);

    target.encodingCache = 2;
    CopyMaskedStyle(target, source, mask, CopyMaskedAttributes);
    EXPECT_EQ(int{target.encodingCache}, 2) << "the same font keeps what was worked out for it";
}

} // namespace
