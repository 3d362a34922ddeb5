/*
 * Runs tables of characters and texts through the case-mapping and caseless comparison functions
 * and checks each answer against a fixed one. Mapping of single UTF-16 units comes first, then
 * comparison of UTF-16 texts, then the same comparisons on byte strings. The ASCII and the Unicode
 * forms get the same rows, so that a row shows where the two part. The tests share no state and
 * may run in any order.
 */
#include "Platform/Win32/CharCase.h"

#include <gtest/gtest.h>

namespace {

TEST(CharCaseTest, SimpleMappingOfOneUnit) {
    struct Case {
        WCHAR c;
        WCHAR upper;
        WCHAR lower;
    };
    // Mapping one unit can't change the length, so U+00DF, whose full upper case is two letters,
    // stays itself. Half a surrogate pair and zero also come back unchanged. U+0130 goes down to a
    // plain 'i', but 'i' doesn't lead back to it.
    const Case cases[] = {
        {u'a', u'A', u'a'},
        {u'Z', u'Z', u'z'},
        {u'1', u'1', u'1'},
        {u'\u00e9', u'\u00c9', u'\u00e9'},
        {u'\u00ff', u'\u0178', u'\u00ff'},
        {u'\u00df', u'\u00df', u'\u00df'},
        {u'\u03c3', u'\u03a3', u'\u03c3'},
        {u'\u0130', u'\u0130', u'i'},
        {0xD800, 0xD800, 0xD800},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CharUpperChar(c.c), c.upper) << static_cast<int>(c.c);
        EXPECT_EQ(CharLowerChar(c.c), c.lower) << static_cast<int>(c.c);
    }
}

TEST(CharCaseTest, AsciiComparisonFoldsOnlyTheLettersAToZ) {
    const struct {
        std::u16string_view a, b;
        int ascii, unicode;
    } cases[] = {
        {u"Settings", u"SETTINGS", 0, 0},
        {u"abc", u"ABD", -1, -1},
        {u"abcd", u"ABC", 1, 1},
        {u"", u"", 0, 0},
        {u"", u"a", -1, -1},
        {u"Z", u"_", 1, 1}, // letters fold to lower case, so 'Z' sorts after '_'
        {u"\u00C9t\u00E9", u"\u00E9T\u00C9", -1, 0},
        {u"\u03A3", u"\u03C3", -1, 0},
        {u"x\u00E9", u"X\u00C9", 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareNoCaseAscii(c.a, c.b), c.ascii);
        // Swapping the texts must flip the sign; for equal texts -0 is still 0, so the line holds
        // for each row.
        EXPECT_EQ(CompareNoCaseAscii(c.b, c.a), -c.ascii);
        EXPECT_EQ(CompareNoCase(c.a, c.b), c.unicode);
        EXPECT_EQ(EqualsNoCaseAscii(c.a, c.b), c.ascii == 0);
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.unicode == 0);
    }
}

TEST(CharCaseTest, BytesCompareAsUnsignedAndFoldAsTheirLatinOneCharacters) {
    EXPECT_EQ(CompareNoCaseAscii("\xE9", "z"), 1); // a byte above 0x7F sorts after ASCII
    // The ASCII form leaves both bytes alone and 0xE9 is above 0xC9; the next line folds them and
    // finds them equal.
    EXPECT_EQ(CompareNoCaseAscii("\xE9", "\xC9"), 1);
    EXPECT_EQ(CompareNoCase("\xE9t\xE9", "\xC9T\xC9"), 0);
    EXPECT_TRUE(EqualsNoCaseAscii("Cadenzo", "cADENZO"));
    EXPECT_FALSE(EqualsNoCaseAscii("Cadenzo", "Cadenz"));
    EXPECT_TRUE(StartsWithNoCaseAscii("Sonata Std", "sonata"));
    EXPECT_FALSE(StartsWithNoCaseAscii("Son", "sonata"));
    EXPECT_TRUE(EndsWithNoCaseAscii("libDeEcho.SO", ".so"));
    // A text shorter than the suffix must answer false, without a look before its start.
    EXPECT_FALSE(EndsWithNoCaseAscii("so", ".so"));
    EXPECT_TRUE(StartsWithNoCase(u"\"C:/PROGRAMME/\u00C9DITEUR\" %1", u"\"c:/programme/\u00E9diteur\""));
}

} // namespace
