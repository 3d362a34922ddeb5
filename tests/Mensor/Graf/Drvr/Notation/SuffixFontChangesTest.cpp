// Fonts found and replaced in the elements of every chord suffix: the criteria that choose the elements, what
// changes in them, and the spacing again from the new widths, each suffix starting afresh.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/Layout/Chords/ChordSuffixes.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/Chords/SuffixFontChanges.h"

#include <vector>

namespace suffix_font_changes_test {

// Each test appends elements to stored suffixes, runs ReplaceSuffixFonts over them and reads them
// back from the store, so the checks see saved values.
class SuffixFontChangesTest : public PageLayoutTest {
protected:
    // Elements are numbered in the order they are added, and that number is the k that Element
    // takes. The size is always 10, so a change of size shows.
    static void Add(int16_t suffix, char character, int16_t font, int16_t x, int16_t y = 0, uint16_t efx = 0) {
        ChordSuffix e;
        e.SetCharacter(character);
        e.font = font;
        e.size = 10;
        e.efx = efx;
        e.xOffset = x;
        e.yOffset = y;
        // A negative result means the element was not stored. The fatal assertion leaves this
        // helper but not the test that called it.
        ASSERT_GE(AppendSuffixElement(e, suffix), 0);
    }
    static ChordSuffix Element(int16_t suffix, int k) {
        ChordSuffix e;
        EXPECT_TRUE(LoadSuffixElement(e, suffix, k));
        return e;
    }
};

TEST_F(SuffixFontChangesTest, RespacingClosesUpAfterMatchesAndKeepsDistancesAfterOthers) {
    Add(1, 'm', 5, 0);
    Add(1, '7', 5, 30, 4);
    Add(1, 'b', 6, 60);
    Add(1, '9', 5, 80);
    // A second suffix with its own start at 5: a shift carried over from the first suffix would
    // move it.
    Add(2, 'x', 5, 5);
    SuffixFontChange change;
    change.find = MENSORFONT{5, 10, 0};
    change.replace = MENSORFONT{7, 14, 0};
    // The size is neither a criterion nor a change here, so the 14 in the replacement has no
    // effect.
    change.matchFont = change.changeFont = change.respace = change.alignVertically = true;
    ASSERT_TRUE(ReplaceSuffixFonts(change));

    const ChordSuffix m = Element(1, 0), seven = Element(1, 1), flat = Element(1, 2), nine = Element(1, 3);
    EXPECT_EQ(m.font, 7);
    EXPECT_EQ(m.size, 10) << "the size is not asked to change";
    // The width is measured from the element read back, already in font 7, so the position follows
    // the new width and not the old 30.
    EXPECT_EQ(seven.xOffset, m.xOffset + MeasureSuffixElementWidth(m)) << "at the right end of a match";
    EXPECT_EQ(seven.yOffset, 0) << "on the line of the suffix's first element";
    EXPECT_EQ(flat.font, 6) << "another font does not match";
    // An element that does not match is still moved, because the one before it matched.
    EXPECT_EQ(flat.xOffset, seven.xOffset + MeasureSuffixElementWidth(seven));
    // The old distance is 80 - 60 = 20.
    EXPECT_EQ(nine.xOffset, flat.xOffset + 20) << "after an element that did not match, its distance stays";
    EXPECT_EQ(nine.font, 7);
    EXPECT_EQ(Element(2, 0).xOffset, 5) << "each suffix starts without a shift";
    EXPECT_EQ(Element(2, 0).font, 7);
}

TEST_F(SuffixFontChangesTest, CriteriaChooseTheElementsAndNoneChoosesEvery) {
    constexpr uint16_t kBold = 0x0001;
    constexpr uint16_t kFixed = ChordSuffix::kFixedSizeEffect;
    Add(1, 'a', 5, 0, 0, kBold);
    Add(1, 'b', 5, 10, 0, kBold | kFixed);
    Add(1, 'c', 0, 20);
    struct Case {
        const char* name;
        bool matchSize, matchStyle;
        // With size as the criterion, the second element stays at 10, as its fixed-size bit is not
        // in the font looked for. With style, the third stays because it lacks kBold.
        std::vector<int> sizes;
    };
    const Case cases[] = {
        // The fixed-size bit counts for the size, not for the style; an element without a font keeps its size
        // unless the size is a criterion.
        {"size", true, false, {12, 10, 12}},
        {"style", false, true, {12, 12, 10}},
        {"none", false, false, {12, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t effects[] = {kBold, kBold | kFixed, 0};
        // Puts sizes and effects back first; otherwise the 12s from the case before would remain.
        for (int k = 0; k < 3; ++k) {
            ChordSuffix e = Element(1, k);
            e.size = 10;
            e.efx = effects[k];
            ASSERT_TRUE(SaveSuffixElement(e, 1, k));
        }
        SuffixFontChange change;
        change.find = MENSORFONT{5, 10, kBold};
        change.replace = MENSORFONT{5, 12, 0};
        change.matchSize = c.matchSize;
        change.matchStyle = c.matchStyle;
        change.changeSize = true;
        EXPECT_TRUE(ReplaceSuffixFonts(change));
        std::vector<int> sizes;
        for (int k = 0; k < 3; ++k)
            sizes.push_back(Element(1, k).size);
        EXPECT_EQ(sizes, c.sizes);
    }
    // The style changes; each element keeps its own fixed-size bit.
    ChordSuffix fixed = Element(1, 1);
    fixed.efx = kBold | kFixed;
    ASSERT_TRUE(SaveSuffixElement(fixed, 1, 1));
    SuffixFontChange style;
    // No criterion is set, so the elements are chosen without regard to font. The 12 is ignored,
    // since just the style is asked to change.
    style.replace = MENSORFONT{5, 12, 0x0002};
    style.changeStyle = true;
    ASSERT_TRUE(ReplaceSuffixFonts(style));
    EXPECT_EQ(Element(1, 0).efx, 0x0002);
    // kBold is replaced, not added to, while the fixed-size bit survives.
    EXPECT_EQ(Element(1, 1).efx, 0x0002 | kFixed);
    // The same change run again finds the styles already in place; the result tells whether
    // something changed, not whether elements matched.
    EXPECT_FALSE(ReplaceSuffixFonts(style)) << "nothing left to change";
}

} // namespace suffix_font_changes_test
