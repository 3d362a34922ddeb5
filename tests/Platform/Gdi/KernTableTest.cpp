// The 'kern' table reader: subtables added up, an overriding one replacing the sum, subtables of other directions
// and formats passed over, damaged counts and lengths read as far as the bytes go; and the kerning pairs of the
// program's text faces, read from the table, are those the font library answers pair by pair.

#include "Platform/Gdi/KernTable.h"
#include "Platform/Gdi/GdiFonts.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <string>
#include <tuple>
#include <vector>

namespace {

// One kerning entry by glyph numbers, not character codes; the amount is signed, and negative
// draws the glyphs together.
struct Pair {
    uint16_t left, right;
    int16_t amount;
};

// Font tables are big-endian, so the high byte goes first whatever the machine's own order.
void Put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

// A subtable of the coverage word with its pairs; a stated pair count other than the pairs' own when given.
std::vector<uint8_t> Subtable(unsigned coverage, const std::vector<Pair>& pairs, int statedCount = -1) {
    // The header is seven 16-bit words, 14 bytes: version, length, coverage, pair count and three
    // search fields. Each pair adds 6 bytes, so two pairs give a length of 26. The length always
    // follows the real pairs, even when the stated count does not, which lets a test damage the
    // count alone.
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, static_cast<unsigned>(14 + 6 * pairs.size()));
    Put16(out, coverage);
    Put16(out, statedCount < 0 ? static_cast<unsigned>(pairs.size()) : static_cast<unsigned>(statedCount));
    // The three binary search fields stay zero, so the reader has to manage without them.
    for (int i = 0; i < 3; ++i)
        Put16(out, 0);
    for (const Pair& p : pairs) {
        Put16(out, p.left);
        Put16(out, p.right);
        // The cast keeps the two's complement bits: -40 is written as 0xFFD8.
        Put16(out, static_cast<uint16_t>(p.amount));
    }
    return out;
}

// A 4-byte header, version and subtable count, followed by the subtables end to end with no
// padding.
std::vector<uint8_t> Table(const std::vector<std::vector<uint8_t>>& subtables, unsigned version = 0) {
    std::vector<uint8_t> out;
    Put16(out, version);
    Put16(out, static_cast<unsigned>(subtables.size()));
    for (const auto& s : subtables)
        out.insert(out.end(), s.begin(), s.end());
    return out;
}

// Writes the pairs in the order they were read, so comparing the text checks order as well as
// amounts.
std::string Text(const std::vector<KernGlyphPair>& pairs) {
    std::string text;
    for (const KernGlyphPair& p : pairs)
        text += std::to_string(p.left) + "," + std::to_string(p.right) + "=" + std::to_string(p.amount) + " ";
    return text;
}

// Bits of the coverage word: the low ones are flags and the high byte is the format, so 0x0200 is
// format 2. A word of 0 lacks the horizontal bit and therefore marks a vertical subtable.
constexpr unsigned kHorizontal = 0x0001, kMinimum = 0x0002, kOverride = 0x0008, kFormatTwo = 0x0200;

} // namespace

TEST(KernTableTest, SubtablesAddUpAndAnOverridingOneReplacesTheSum) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool readable;
        std::string pairs;
    };
    // In the first case 5,6 gets -40 + -2 = -42 and 3,4 moves ahead of it. In the second the
    // override sets 5,6 to -7 and leaves 3,4 at 10, as it does not name that pair.
    const Case cases[] = {
        {"two horizontal subtables add up, sorted by glyphs",
         Table({Subtable(kHorizontal, {{5, 6, -40}, {3, 4, 10}}), Subtable(kHorizontal, {{5, 6, -2}})}), true,
         "3,4=10 5,6=-42 "},
        {"an overriding subtable replaces the sum of its pairs only",
         Table({Subtable(kHorizontal, {{5, 6, -40}, {3, 4, 10}}), Subtable(kHorizontal | kOverride, {{5, 6, -7}})}),
         true, "3,4=10 5,6=-7 "},
        {"minimum, vertical and format 2 subtables are passed over",
         Table({Subtable(kHorizontal | kMinimum, {{1, 2, 9}}), Subtable(0, {{1, 2, 9}}),
                Subtable(kHorizontal | kFormatTwo, {{1, 2, 9}}), Subtable(kHorizontal, {{1, 2, 3}})}),
         true, "1,2=3 "},
        {"sums of zero are left out", Table({Subtable(kHorizontal, {{1, 2, 5}}), Subtable(kHorizontal, {{1, 2, -5}})}),
         true, ""},
        {"the first pair of a key counts within a subtable", Table({Subtable(kHorizontal, {{1, 2, 5}, {1, 2, 8}})}),
         true, "1,2=5 "},
        {"a count past the bytes is read as far as they go", Table({Subtable(kHorizontal, {{1, 2, 5}}, 900)}), true,
         "1,2=5 "},
        {"another version is no table", Table({Subtable(kHorizontal, {{1, 2, 5}})}, 1), false, ""},
        {"four bytes short of a header", {0, 0}, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<KernGlyphPair> pairs;
        EXPECT_EQ(ReadKernTable(c.bytes.data(), c.bytes.size(), pairs), c.readable) << c.name;
        EXPECT_EQ(Text(pairs), c.pairs) << c.name;
    }
}

TEST(KernTableTest, ASubtableTooShortForAPairEndsTheTable) {
    // An empty subtable is 14 bytes, less than the 20 that a header and one pair take. Reading
    // stops there, so the pair 3,4 after it is not reported.
    std::vector<uint8_t> empty = Subtable(kHorizontal, {});
    std::vector<KernGlyphPair> pairs;
    std::vector<uint8_t> bytes = Table({Subtable(kHorizontal, {{1, 2, 5}}), empty, Subtable(kHorizontal, {{3, 4, 6}})});
    ASSERT_TRUE(ReadKernTable(bytes.data(), bytes.size(), pairs));
    EXPECT_EQ(Text(pairs), "1,2=5 ");
    // A length running past the bytes is cut at their end.
    bytes = Table({Subtable(kHorizontal, {{1, 2, 5}, {3, 4, 6}})});
    // The table is 4 + 14 + 12 = 30 bytes. At 27 the second pair has only 3 of its 6 bytes left
    // and is dropped whole.
    bytes.resize(bytes.size() - 3);
    // The vector still holds the first call's pair, so the reader must replace its contents;
    // appending would give 1,2=5 twice.
    ASSERT_TRUE(ReadKernTable(bytes.data(), bytes.size(), pairs));
    EXPECT_EQ(Text(pairs), "1,2=5 ");
}

TEST(KernTableTest, TheTextFacesKerningPairsAreTheFontLibrarysPairByPair) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    size_t compared = 0;
    for (const auto& [family, bold, italic] : {std::tuple{"Times New Roman", false, false},
                                               {"Arial", true, false},
                                               {"Courier New", false, true},
                                               {"Arial", false, false}}) {
        // The face is found by its document name, and FreeType then opens the same file on its
        // own, so both sides read the same font.
        auto face = GdiFace::Find(family, bold, italic);
        ASSERT_TRUE(face) << family;
        FT_Face own = nullptr;
        ASSERT_EQ(FT_New_Face(library, face->FilePath().c_str(), 0, &own), 0) << face->FilePath();
        std::vector<GdiKerningPair> expected;
        // Without a kerning table the expected list stays empty, and the face must then report no
        // pairs either.
        if (FT_HAS_KERNING(own))
            for (uint32_t a = 32; a < 256; ++a)
                for (uint32_t b = 32; b < 256; ++b) {
                    // Glyph 0 means that the font lacks the character, so such codes are skipped.
                    // Running a outside b builds the list sorted by first and then second code,
                    // the order in which KerningPairs is compared.
                    const FT_UInt left = FT_Get_Char_Index(own, a), right = FT_Get_Char_Index(own, b);
                    FT_Vector delta{};
                    // Unscaled kerning is in font units and needs no character size set on the
                    // face.
                    if (left && right && FT_Get_Kerning(own, left, right, FT_KERNING_UNSCALED, &delta) == 0 &&
                        delta.x != 0)
                        expected.push_back(
                            {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<int32_t>(delta.x)});
                }
        FT_Done_Face(own);
        const std::vector<GdiKerningPair> pairs = face->KerningPairs();
        ASSERT_EQ(pairs.size(), expected.size()) << face->FilePath();
        for (size_t i = 0; i < pairs.size(); ++i)
            ASSERT_TRUE(pairs[i].first == expected[i].first && pairs[i].second == expected[i].second &&
                        pairs[i].amount == expected[i].amount)
                << face->FilePath() << " pair " << i;
        compared += pairs.size();
    }
    FT_Done_FreeType(library);
    // Faces without any kerning would match trivially; this makes sure that real pairs were
    // compared.
    EXPECT_GT(compared, 0u) << "the text faces have kerning to compare";
}
