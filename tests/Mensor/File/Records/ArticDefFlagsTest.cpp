// The single settings of an articulation definition's flag words: how its copies run, its four options and the
// automatic position as the designer's combo offers it.

#include "Mensor/File/Records/ArticDef.h"

#include <gtest/gtest.h>

namespace {

TEST(ArticDefFlagsTest, TheFlipKindIsReadFromTheTwoCopyBits) {
    struct Case {
        uint16_t flags;
        int kind;
    } cases[] = {{0x0000, ArticDef::kFlipNone},
                 {0x0020, ArticDef::kFlipNone},
                 {0x0040, ArticDef::kFlipVertical},
                 {0x0060, ArticDef::kFlipHorizontal},
                 {0x0F9F, ArticDef::kFlipNone}};
    for (const Case& c : cases) {
        ArticDef def;
        def.flags = c.flags;
        EXPECT_EQ(def.GetFlipKind(), c.kind) << std::hex << c.flags;
    }
}

TEST(ArticDefFlagsTest, EachOptionSetsAndClearsItsOwnBitAlone) {
    struct Case {
        void (ArticDef::*set)(bool);
        uint16_t ArticDef::*word;
        uint16_t bit;
    } cases[] = {{&ArticDef::SetOption80, &ArticDef::flags, 0x0080},
                 {&ArticDef::SetOption1000, &ArticDef::flags, 0x1000},
                 {&ArticDef::SetOption200, &ArticDef::flags, 0x0200},
                 {&ArticDef::SetPlaybackOption1, &ArticDef::flags2, 0x0001}};
    for (const Case& c : cases) {
        ArticDef def;
        def.flags = def.flags2 = 0x4444;
        (def.*c.set)(true);
        EXPECT_EQ(def.*c.word, 0x4444 | c.bit);
        (def.*c.set)(false);
        EXPECT_EQ(def.*c.word, 0x4444 & ~c.bit);
        uint16_t ArticDef::*other = c.word == &ArticDef::flags ? &ArticDef::flags2 : &ArticDef::flags;
        EXPECT_EQ(def.*other, 0x4444) << "the other word is left alone";
    }
}

TEST(ArticDefFlagsTest, ThePositionChoiceMapsToTheModeBits) {
    // Choice, the bits it stores (with the mode-chosen bit 0x08), and the choice read back.
    struct Case {
        int choice;
        uint16_t bits;
        int readBack;
    } cases[] = {{1, 0x0, 1}, {2, 0xC, 2}, {3, 0x8, 3}, {4, 0x9, 4},
                 {5, 0xA, 5}, {6, 0xB, 6}, {7, 0x0, 1}, {0, 0x0, 1}};
    for (const Case& c : cases) {
        ArticDef def;
        def.flags = 0x2F0F;
        def.SetPositionChoice(c.choice);
        EXPECT_EQ(def.flags, 0x2F00 | c.bits) << c.choice;
        EXPECT_EQ(def.GetPositionChoice(), c.readBack) << c.choice;
    }
    ArticDef def;
    def.flags = 0x000D; // a mode 5 the combo does not offer
    EXPECT_EQ(def.GetPositionChoice(), 1);
    def.flags = 0x0004; // a mode without the chosen bit
    EXPECT_EQ(def.GetPositionChoice(), 1);
}

} // namespace
