#include "Mensor/Util/DefaultFonts.h"
#include "Mensor/Util/FontTexts.h"
#include "Mensor/Util/MensorFile.h"
#include "Mensor/Util/MensorFont.h"
#include "support/CleanState.h"
#include "support/ScratchFolder.h"

#include <cstring>
#include <string>

using FontsTest = CleanStateTest;

namespace {
constexpr MENSORFONT kAnyMask{0, 0, 0};
constexpr MENSORFONT kAllFlags{1, 1, 0xFFFF};
} // namespace

TEST_F(FontsTest, ReplaceIfMatchesByMask) {
    struct Case {
        MENSORFONT own, find, replace, mask, flags;
        bool matches;
        MENSORFONT after;
    } cases[] = {
        // A mask of zeros matches every description.
        {{3, 10, 0x01}, {7, 99, 0}, {5, 14, 0x02}, kAnyMask, kAllFlags, true, {5, 14, 0x02}},
        // Mask effects 0x01: only descriptions whose bold bit equals the find's.
        {{3, 10, 0x01}, {0, 0, 0x01}, {5, 14, 0x02}, {0, 0, 0x01}, kAllFlags, true, {5, 14, 0x02}},
        {{3, 10, 0x00}, {0, 0, 0x01}, {5, 14, 0x02}, {0, 0, 0x01}, kAllFlags, false, {3, 10, 0x00}},
        // Font and size in the mask.
        {{3, 10, 0}, {3, 0, 0}, {5, 14, 0}, {1, 0, 0}, kAllFlags, true, {5, 14, 0}},
        {{4, 10, 0}, {3, 0, 0}, {5, 14, 0}, {1, 0, 0}, kAllFlags, false, {4, 10, 0}},
        {{3, 10, 0}, {0, 12, 0}, {5, 14, 0}, {0, 1, 0}, kAllFlags, false, {3, 10, 0}},
        // Only the flagged parts are replaced; effects bit by bit.
        {{3, 10, 0x05}, {0, 0, 0}, {5, 14, 0x02}, kAnyMask, {0, 1, 0x03}, true, {3, 14, 0x06}},
    };
    for (const Case& c : cases) {
        MENSORFONT f = c.own;
        EXPECT_EQ(f.ReplaceIfMatches(c.find, c.replace, c.mask, c.flags), c.matches);
        EXPECT_EQ(f, c.after) << c.own.font << "/" << c.own.size << "/" << c.own.efx;
    }
}

TEST_F(FontsTest, ReplaceIfMatchesScaled) {
    struct Case {
        MENSORFONT own;
        int num, den;
        bool result;
        MENSORFONT after;
    } cases[] = {
        {{0, 0, 0}, -1, -1, true, {0, 24, 0}},   // music font filled with 24
        {{3, 0, 0}, -1, -1, true, {3, 12, 0}},   // other fonts with 12
        {{3, 11, 1}, -1, -1, false, {3, 11, 1}}, // a size that is set ends it, effects untouched
        {{3, 11, 0}, 3, 2, true, {3, 17, 0}},    // 16.5 rounds up
        {{3, -11, 0}, 3, 2, true, {3, -17, 0}},  // half away from zero
        {{3, 11, 0}, 3, 0, true, {3, 11, 0}},    // a zero denominator leaves the size
    };
    for (const Case& c : cases) {
        MENSORFONT f = c.own;
        EXPECT_EQ(f.ReplaceIfMatchesScaled({0, 99, 0}, {0, 0, 0}, kAnyMask, {0, 1, 0}, c.num, c.den), c.result);
        EXPECT_EQ(f, c.after) << c.own.size << " " << c.num << "/" << c.den;
    }
    // The font is replaced first: the fill follows the new font.
    MENSORFONT f{3, 0, 0};
    EXPECT_TRUE(f.ReplaceIfMatchesScaled({3, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, -1, -1));
    EXPECT_EQ(f, (MENSORFONT{0, 24, 0}));
    // Sizes are not matched.
    MENSORFONT g{3, 10, 0};
    EXPECT_TRUE(g.ReplaceIfMatchesScaled({3, 77, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, 2, 1));
    EXPECT_EQ(g.size, 20);
}

TEST_F(FontsTest, DefaultTablesAndReset) {
    struct Case {
        int kind;
        MENSORFONT current, builtIn;
    } cases[] = {
        {0, {0, 24, 0}, {0, 24, 0}},  {4, {2, 12, 0}, {2, 12, 0}}, {7, {2, 10, 0}, {2, 10, 0}},
        {12, {1, 18, 0}, {1, 18, 0}}, {14, {0, 0, 0}, {0, 0, 0}},  {16, {2, 12, 2}, {2, 12, 2}},
        {17, {3, 36, 0}, {3, 36, 0}}, {31, {0, 0, 0}, {0, 0, 0}},  {40, {2, 10, 0}, {2, 12, 0}},
        {41, {2, 10, 0}, {2, 12, 0}}, {42, {2, 8, 0}, {2, 12, 0}}, {44, {0, 24, 0}, {0, 24, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MENSORFONT::OfKind(c.kind), c.current) << c.kind;
        EXPECT_EQ(BuiltInDefaultFonts()[c.kind], c.builtIn) << c.kind;
    }
    ASSERT_TRUE(SetDefaultFont(2, 0, 0, 0));
    ResetDefaultFonts();
    EXPECT_EQ(MENSORFONT::OfKind(2).size, 24);
    EXPECT_EQ(MENSORFONT::OfKind(40), (MENSORFONT{2, 12, 0}));

    MENSORFONT f{9, 9, 9};
    EXPECT_FALSE(GetDefaultFont(kFontKindCount, f));
    EXPECT_FALSE(StoreDefaultFont(-1, f));
    EXPECT_EQ(f, (MENSORFONT{9, 9, 9}));
    f.SetToDefault(17);
    EXPECT_EQ(f, (MENSORFONT{3, 36, 0}));
}

TEST_F(FontsTest, UpgradeOfOlderTables) {
    MENSORFONT table[kFontKindCount] = {};
    for (int k = 0; k < 40; ++k)
        table[k] = {static_cast<int16_t>(k), static_cast<int16_t>(k + 1), 0};
    table[2].size = 0;
    UpgradeDefaultFontTable(table, kFontKindCount);
    EXPECT_EQ(table[2].size, table[0].size);
    EXPECT_EQ(table[40], (MENSORFONT{2, 10, 0}));
    EXPECT_EQ(table[41], (MENSORFONT{2, 10, 0}));
    EXPECT_EQ(table[42], (MENSORFONT{2, 8, 0}));
    EXPECT_EQ(table[43], table[3]);
    EXPECT_EQ(table[44], table[26]);

    // A complete table is left as it is.
    MENSORFONT full[kFontKindCount];
    for (int k = 0; k < kFontKindCount; ++k)
        full[k] = {1, static_cast<int16_t>(k + 1), 0};
    MENSORFONT copy[kFontKindCount];
    std::copy(full, full + kFontKindCount, copy);
    UpgradeDefaultFontTable(full, kFontKindCount);
    EXPECT_TRUE(std::equal(full, full + kFontKindCount, copy));
}

TEST_F(FontsTest, ReadWriteAndDumpThroughTheFileContext) {
    ScratchFolder temp;
    MENSORFILE file;
    file.SetPath(temp.WideFile("font").c_str());
    ASSERT_EQ(file.Open(1), 0);
    MENSORFONT written{3, -12, 0x42};
    ASSERT_EQ(written.WriteFont(file), 0);
    ASSERT_EQ(written.Dump(file), 0);
    file.Close();
    std::string bytes = temp.Read("font");
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x03\x00\xf4\xff\x42\x00", 6));
    EXPECT_EQ(bytes.substr(6), "MENSORFONT: font(3) size(-12) efx(0x42)");

    ASSERT_EQ(file.Open(0), 0);
    MENSORFONT read;
    ASSERT_EQ(read.ReadFont(file), 0);
    EXPECT_EQ(read, written);
    file.Close();

    // The other byte order: each field swapped on its own.
    temp.Write("swapped", std::string("\x00\x03\xff\xf4\x00\x42", 6));
    MENSORFILE other;
    other.SetPath(temp.WideFile("swapped").c_str());
    ASSERT_EQ(other.Open(0), 0);
    other.byteSwap = 1;
    MENSORFONT swapped;
    ASSERT_EQ(swapped.ReadFont(other), 0);
    EXPECT_EQ(swapped, written);
    // A short file gives the file context's error.
    MENSORFONT past;
    EXPECT_NE(past.ReadFont(other), 0);
    other.Close();

    MENSORFONT s = written;
    s.SwapBytes();
    EXPECT_EQ(s, (MENSORFONT{0x0300, static_cast<int16_t>(0xf4ff), 0x4200}));
}

TEST_F(FontsTest, EngravingFontSpellings) {
    struct Case {
        const char* name;
        bool toSpaced;
        const char* result;
    } cases[] = {
        {"Burinet Time", false, "BurinetTime"},
        {"BurinetTime", true, "Burinet Time"},
        {"burinet time", false, "burinet time"},
        {"Burinet Font Extras", false, "BurinetFontExtras"},
        {"BurinetTextNCS", true, "Burinet Text NCS"},
        {"Burinet Time", true, "Burinet Time"},
        {"Arial", false, "Arial"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizeBurinetName(c.name, c.toSpaced), c.result) << c.name;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%s", c.name);
        NormalizeBurinetName(buffer, sizeof buffer, c.toSpaced);
        EXPECT_STREQ(buffer, c.result);
    }
    // A spelling that does not fit leaves the name.
    char small[12] = "BurinetTime";
    NormalizeBurinetName(small, sizeof small, true);
    EXPECT_STREQ(small, "BurinetTime");
}

TEST_F(FontsTest, EffectAndSizeTexts) {
    EXPECT_STREQ(EffectName(1), "plain");
    EXPECT_STREQ(EffectName(7), "strikeout");
    EXPECT_STREQ(EffectName(5), "");
    EXPECT_STREQ(EffectName(10), "");
    EXPECT_EQ(EffectDisplayName(9), "hidden");
    EXPECT_EQ(EffectDisplayName(0), "");

    char text[64];
    struct Case {
        uint16_t effects;
        const char* expected;
    } cases[] = {
        {0, "plain"}, {0x40, "plain"}, {0x03, "bold italic"}, {0x25, "bold underline strikeout"}, {0xC0, "hidden"}};
    for (const Case& c : cases) {
        EXPECT_EQ(EffectsText(c.effects, text, sizeof text), static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(text, c.expected) << c.effects;
    }
    EXPECT_EQ(EffectsText(0x03, text, 7), 6);
    EXPECT_STREQ(text, "bold i");

    EXPECT_EQ(SizeText(12, 0, text, sizeof text), 2);
    EXPECT_STREQ(text, "12");
    SizeText(1234, 0, text, 3);
    EXPECT_STREQ(text, "12");
    SizeText(12, FontEffect::Absolute | FontEffect::Bold, text, sizeof text);
    EXPECT_STREQ(text, "12 (fixed)");
    EffectsText(0x82, text, sizeof text);
    EXPECT_STREQ(text, "italic hidden");
}
