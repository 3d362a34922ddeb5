// Chord suffixes drawn from their elements, measured, and written as text.
#include "PageLayoutFixture.h"

#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/MusicCharacters.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/Graf/Drvr/Notation/ChordSuffixDraw.h"
#include "Mensor/Output/FontState.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int16_t kSuffix = 3;
constexpr int16_t kTextFont = 1, kSize = 12;
constexpr int16_t kSharpChar = '#', kFlatChar = 'b';

ChordSuffix Element(int32_t character, int16_t x, int16_t y, uint16_t flags = 0, uint16_t efx = 0) {
    ChordSuffix e;
    e.charHigh = int16_t(character >> 16);
    e.charLow = int16_t(character & 0xFFFF);
    e.xOffset = x;
    e.yOffset = y;
    e.font = kTextFont;
    e.size = kSize;
    e.efx = efx;
    e.flags = flags;
    return e;
}

void StoreSuffix(const std::vector<ChordSuffix>& elements) {
    for (size_t n = 0; n < elements.size(); ++n)
        ASSERT_TRUE(SaveOtherIncis(OtherTag::ChordSuffix, kSuffix, int16_t(2 * n), 2, &elements[n]));
}

class ChordSuffixDrawTest : public PageLayoutTest {
protected:
    void SetUp() override {
        PageLayoutTest::SetUp();
        GetMusicCharacters()[symChordSharp] = kSharpChar;
        GetMusicCharacters()[symChordFlat] = kFlatChar;
        GetDocOptions().sharpLift = -7;
        GetDocOptions().flatLift = 5;
        BeginBitmap(72);
    }
    // Draws the suffix at (100, 500) into a display list: the x reached and the list's dump.
    std::pair<int32_t, std::string> Draw(int32_t* lowest = nullptr) {
        DISPLIST list;
        list.BeginRecording(100);
        const int32_t x = DrawChordSuffix(kSuffix, 500, 100, true, lowest, false);
        list.EndRecording();
        return {x, list.Dump("suffix")};
    }
};

// maj7 with a sharp-flat prefixed 9 raised above it: the dump is kept as an expected file.
TEST_F(ChordSuffixDrawTest, ASuffixDrawsEachElementFromTheSameOrigin) {
    StoreSuffix({Element('m', 0, 0), Element('a', 14, 0), Element('j', 26, 0), Element(7, 34, 0, ChordSuffix::kNumber),
                 Element(9, 50, 12, ChordSuffix::kSharpPrefix | ChordSuffix::kFlatPrefix | ChordSuffix::kNumber),
                 Element(0, 0, 0), Element('x', 70, -10, ChordSuffix::kPlusPrefix)});
    int32_t lowest = 0;
    const auto [x, dump] = Draw(&lowest);
    ExpectMatchesFile(dump, "Mensor/Graf/Drvr/Notation/expected/ChordSuffix.txt");
    EXPECT_EQ(lowest, 490) << "the element below the origin";
    EXPECT_GT(x, 170) << "the rightmost element's end";

    char text[32];
    EXPECT_EQ(ChordSuffixText(kSuffix, text, sizeof text), 9);
    EXPECT_STREQ(text, "maj7b#9+x");
    EXPECT_EQ(ChordSuffixText(kSuffix, text, 1), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ChordSuffixText(kSuffix, text, 4), 3);
    EXPECT_STREQ(text, "maj");
}

// The flat prefix (0x80) comes first, each sign on its own lift of the chord options.
TEST_F(ChordSuffixDrawTest, PrefixesStandFourUnitsApartBeforeTheCharacter) {
    StoreSuffix({Element('9', 0, 0, ChordSuffix::kSharpPrefix | ChordSuffix::kFlatPrefix)});
    const auto [x, dump] = Draw();
    const size_t flat = dump.find("#98 ('b') at 100.00, 505.00");
    ASSERT_NE(flat, std::string::npos) << dump;
    const size_t sharp = dump.find("#35 ('#') at ", flat);
    ASSERT_NE(sharp, std::string::npos) << dump;
    float sharpX = 0, sharpY = 0;
    ASSERT_EQ(std::sscanf(dump.c_str() + sharp, "#35 ('#') at %f, %f", &sharpX, &sharpY), 2);
    EXPECT_EQ(sharpY, 493.0f);
    // The flat's advance and the gap of 4 before the sharp; the nine after both.
    EXPECT_GT(sharpX, 104.0f);
    EXPECT_EQ(sharpX, std::round(sharpX));
    EXPECT_GT(x, int32_t(sharpX) + 4);
}

TEST_F(ChordSuffixDrawTest, EmptyElementsDrawNothing) {
    StoreSuffix({Element(0, 10, 10), Element(0, 20, -20)});
    const auto [x, dump] = Draw();
    EXPECT_EQ(x, 100);
    EXPECT_EQ(dump.find("DLDATA_DRAWCHAR"), std::string::npos);
}

TEST_F(ChordSuffixDrawTest, OneFixedSizeElementMakesTheWholeSuffixFixedSize) {
    const ChordSuffix elements[] = {Element('a', 0, 0), Element('b', 10, 0, 0, ChordSuffix::kFixedSizeEffect)};
    EXPECT_TRUE(AnyFixedSizeElement(elements, 2));
    EXPECT_FALSE(AnyFixedSizeElement(elements, 1));
    GetGState().SetFontScale(50, true);
    // Offsets of a fixed-size suffix keep their size at half the scaling: 10 becomes 20.
    const int32_t fixedX = DrawChordSuffixElement(elements[0], 0, 0, false, nullptr, true, false);
    const int32_t scaledX = DrawChordSuffixElement(Element('a', 10, 0), 0, 0, false, nullptr, true, false);
    EXPECT_EQ(scaledX - fixedX, 20);
    GetGState().SetFontScale(100, true);
}

} // namespace
