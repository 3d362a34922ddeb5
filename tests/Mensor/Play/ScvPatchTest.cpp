// Patches: the bytes each patch type keeps, the word form of play packets, and the patch texts.
#include "Mensor/Play/ScvPatch.h"

#include <gtest/gtest.h>

TEST(ScvPatchTest, TypesKeepTheirBankBytesAndTexts) {
    struct Case {
        uint8_t type;
        uint8_t lsb, msb; // as kept
        const char* text;
    } cases[] = {{PatchType::kProgramOnly, 0, 0, "PC 6"},        {PatchType::kBankMsbLsb, 3, 2, "C0 2, C32 3, PC 6"},
                 {PatchType::kBankMsb, 0, 2, "C0 2, PC 6"},      {PatchType::kBankLsb, 3, 0, "C32 3, PC 6"},
                 {PatchType::kExtraProgram, 3, 0, "PC 3, PC 6"}, {9, 0, 0, "???"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ScvPatch patch;
        patch.Set(c.type, 5, 2, 3);
        EXPECT_EQ(patch.GetProgram(), 5);
        EXPECT_EQ(patch.GetType(), c.type);
        EXPECT_EQ(patch.GetBankLSB(), c.lsb);
        EXPECT_EQ(patch.GetBankMSB(), c.msb);
        EXPECT_STREQ(PatchText(patch).GetText(), c.text);
    }
    ScvPatch words;
    // The first word has the type in its high byte; the second is 0x0203, MSB above LSB.
    words.SetWords(static_cast<int16_t>(1 << 8 | 5), static_cast<int16_t>(2 << 8 | 3));
    EXPECT_EQ(words.GetType(), PatchType::kBankMsbLsb);
    EXPECT_EQ(words.GetBankMSB(), 2);
    EXPECT_EQ(words.GetBankLSB(), 3);
}
