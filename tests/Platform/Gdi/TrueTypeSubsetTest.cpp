// Embedded fonts cut to the glyphs a document shows: every glyph keeps its number and its bytes, composites bring
// their components, the rest is empty, and damaged tables give no font.
#include "Platform/Gdi/TrueTypeSubset.h"

#include "Platform/Gdi/GdiFonts.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Table data is big-endian: bytes 0x01 0x02 read as 0x0102, which is 258. at() checks the range,
// so a table cut short throws and fails the test instead of reading past its end.
uint32_t Read16(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint32_t>(d.at(at) << 8 | d.at(at + 1));
}
uint32_t Read32(const std::vector<uint8_t>& d, size_t at) {
    // Read16 returns an unsigned value, so a high half of 0x8000 or more shifts without signed
    // overflow.
    return Read16(d, at) << 16 | Read16(d, at + 2);
}

using Tables = std::map<uint32_t, std::vector<uint8_t>>;

// Splits a font file back into its tables. The table count stands at byte 4 and the 16-byte
// records start at byte 12, each holding tag, checksum, offset and length. Record 1 thus starts at
// byte 28, with its offset at 36 and its length at 40. The checksum is not looked at.
Tables TablesOfFile(const std::string& file) {
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    Tables tables;
    for (size_t i = 0; i < Read16(bytes, 4); ++i) {
        const size_t record = 12 + 16 * i, offset = Read32(bytes, record + 8), length = Read32(bytes, record + 12);
        tables[Read32(bytes, record)].assign(bytes.begin() + offset, bytes.begin() + offset + length);
    }
    return tables;
}

// The bytes of glyph g of the tables.
std::vector<uint8_t> GlyphBytes(Tables& t, uint32_t g) {
    // operator[] adds an empty table for an absent tag, hence the non-const parameter; the checked
    // reads below then throw.
    const std::vector<uint8_t>& loca = t[FontTableTag("loca")];
    const bool longOffsets = Read16(t[FontTableTag("head")], 50) != 0;
    // Short offsets are stored halved. For glyph 3 they stand at bytes 6 and 8 of loca, and a
    // stored 100 means byte 200 of glyf. Equal offsets give an empty vector, which is how a glyph
    // without an outline shows.
    const size_t from = longOffsets ? Read32(loca, 4 * g) : Read16(loca, 2 * g) * 2;
    const size_t to = longOffsets ? Read32(loca, 4 * g + 4) : Read16(loca, 2 * g + 2) * 2;
    const std::vector<uint8_t>& glyf = t[FontTableTag("glyf")];
    return {glyf.begin() + static_cast<ptrdiff_t>(from), glyf.begin() + static_cast<ptrdiff_t>(to)};
}

class TrueTypeSubsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        face = GdiFace::Find("Times New Roman", false, false);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use face
        // unchecked.
        ASSERT_TRUE(face);
        for (const uint32_t tag : {FontTableTag("head"), FontTableTag("hhea"), FontTableTag("hmtx"),
                                   FontTableTag("maxp"), FontTableTag("loca"), FontTableTag("glyf"),
                                   FontTableTag("cvt "), FontTableTag("fpgm"), FontTableTag("prep")})
            face->TableData(tag, original[tag]);
    }
    // The lookup holds a reference, so the tables must outlive it. An empty table counts as
    // absent, which makes clearing a table the same as erasing it.
    FontTableLookup Reader(Tables& tables) {
        return [&tables](uint32_t tag, std::vector<uint8_t>& out) {
            const auto found = tables.find(tag);
            if (found == tables.end() || found->second.empty())
                return false;
            out = found->second;
            return true;
        };
    }
    std::shared_ptr<GdiFace> face;
    Tables original;
};

} // namespace

TEST_F(TrueTypeSubsetTest, KeptGlyphsKeepTheirNumbersAndBytesAndBringTheirComponents) {
    const uint32_t capitalA = face->GlyphIndex('A'), eAcute = face->GlyphIndex(0xE9), zed = face->GlyphIndex('z');
    const std::vector<uint8_t> accented = GlyphBytes(original, eAcute);
    ASSERT_GE(accented.size(), 14u);
    // A negative contour count marks a composite glyph. Its header takes 10 bytes and the
    // component's flags 2, so the first component's glyph number is at bytes 12 and 13, hence the
    // 14 bytes asked for above.
    ASSERT_LT(static_cast<int16_t>(Read16(accented, 0)), 0) << "the accented letter is built of components";
    const uint32_t component = Read16(accented, 12);

    std::vector<bool> keep(static_cast<size_t>(face->GlyphCount()));
    // The component is not marked here, so finding it in the subset shows that the subsetter
    // followed the composite.
    keep[capitalA] = keep[eAcute] = true;
    const std::string file = SubsetTrueTypeFont(Reader(original), keep);
    ASSERT_FALSE(file.empty());
    Tables subset = TablesOfFile(file);
    const uint32_t count = Read16(subset[FontTableTag("maxp")], 4);
    // Numbers are kept, so the count reaches to the highest glyph needed: glyphs 36, 72 and 112
    // would give 113, with empty entries between them.
    EXPECT_EQ(count, std::max({capitalA, eAcute, component}) + 1);
    EXPECT_LT(count, Read16(original[FontTableTag("maxp")], 4));
    EXPECT_EQ(GlyphBytes(subset, capitalA), GlyphBytes(original, capitalA));
    EXPECT_EQ(GlyphBytes(subset, eAcute), accented);
    EXPECT_EQ(GlyphBytes(subset, component), GlyphBytes(original, component));
    EXPECT_EQ(GlyphBytes(subset, 0), GlyphBytes(original, 0)) << "the missing glyph stays";
    // Past the new count there is no loca entry to read, so the check applies just to numbers the
    // subset still has.
    if (zed < count) {
        EXPECT_TRUE(GlyphBytes(subset, zed).empty());
    }
    // The metrics of the glyphs kept are the face's.
    EXPECT_EQ(Read32(subset[FontTableTag("hmtx")], 4 * capitalA), Read32(original[FontTableTag("hmtx")], 4 * capitalA));
    // Instructions inside the kept glyphs can call functions defined in fpgm, so that table has to
    // stay whole.
    EXPECT_EQ(subset[FontTableTag("fpgm")], original[FontTableTag("fpgm")]);
    EXPECT_EQ(subset.count(FontTableTag("cmap")), 0u);
    EXPECT_LT(file.size(), 20000u);
}

TEST_F(TrueTypeSubsetTest, MissingShortOrDamagedTablesGiveNoFont) {
    // Sixteen glyphs need 17 loca entries, 34 bytes short or 68 long. The 20 bytes left by the
    // "short offsets" case hold 10 or 5, and a header of 40 bytes ends before the offset format at
    // byte 50.
    const std::vector<bool> keep(16, true);
    struct Damage {
        const char* what;
        void (*apply)(Tables&);
    } cases[] = {
        {"no glyph table", [](Tables& t) { t.erase(FontTableTag("glyf")); }},
        {"short header", [](Tables& t) { t[FontTableTag("head")].resize(40); }},
        {"short offsets", [](Tables& t) { t[FontTableTag("loca")].resize(20); }},
        {"offsets past the glyphs", [](Tables& t) { t[FontTableTag("glyf")].resize(100); }},
        {"no metrics", [](Tables& t) { t[FontTableTag("hmtx")].clear(); }},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one damage from adding to the next.
        Tables damaged = original;
        c.apply(damaged);
        EXPECT_TRUE(SubsetTrueTypeFont(Reader(damaged), keep).empty());
    }
}
