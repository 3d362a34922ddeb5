// The font options block: copied from and to the option variables through the document's option records, compared
// on its option words and characters, and set by a new default music font according to the font's family.

#include "DatabaseFixture.h"

#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Options/FontOptionsBlock.h"
#include "Mensor/File/Options/MusicCharacters.h"

#include <algorithm>
#include <string>

namespace {

class FontOptionsBlockTest : public DatabaseTest {
protected:
    // A block with a distinct value in every part.
    static FontOptionsBlock Distinct() {
        FontOptionsBlock b;
        b.FromGlobals();
        for (int k = 0; k < kFontKindCount; ++k)
            b.fonts[k] = {static_cast<int16_t>(k % 4), static_cast<int16_t>(10 + k), static_cast<uint16_t>(k % 3)};
        for (int k = 0; k < kClefCount; ++k)
            b.records[k].baseAdjust = static_cast<int16_t>(-100 * k - 7);
        for (int k = 0; k < FontOptionsBlock::kOptionWordsA; ++k)
            b.optionsA[k] = static_cast<int16_t>(300 + k);
        for (int k = 0; k < FontOptionsBlock::kCharacters; ++k)
            b.characters[k] = 61440 + 3 * k + 1;
        for (int k = 0; k < FontOptionsBlock::kOptionWordsB; ++k)
            b.optionsB[k] = static_cast<int16_t>(-40 + 7 * k);
        return b;
    }
    static std::string FontName0() {
        char name[kFontNameBufferSize] = {};
        FontNameRecord record;
        LoadFontName(record, kMusicFontNumber, name, sizeof name);
        return name;
    }
};

TEST_F(FontOptionsBlockTest, EveryPartComesBackFromTheSavedDocument) {
    const FontOptionsBlock written = Distinct();
    written.ToGlobals();
    SaveDocumentOptions();
    ResetDocumentOptions();
    FontOptionsBlock reset;
    reset.FromGlobals();
    ASSERT_FALSE(FontOptionsBlock::Equal(reset, written));
    LoadDocumentOptions();
    FontOptionsBlock read;
    read.FromGlobals();
    EXPECT_TRUE(FontOptionsBlock::Equal(read, written));
    for (int k = 0; k < kFontKindCount; ++k)
        EXPECT_EQ(read.fonts[k], written.fonts[k]) << "kind " << k;
    for (int k = 0; k < kClefCount; ++k)
        EXPECT_EQ(read.records[k].baseAdjust, written.records[k].baseAdjust) << "record " << k;
    EXPECT_TRUE(std::equal(std::begin(read.optionsB), std::end(read.optionsB), std::begin(written.optionsB)));
    // The characters are the document's flag characters.
    EXPECT_EQ(GetMusicCharacters()[symFlgUp], written.characters[0]);
    EXPECT_EQ(GetMusicCharacters()[symFlgStDn], written.characters[7]);
}

TEST_F(FontOptionsBlockTest, EqualComparesOptionWordsAndCharactersOnly) {
    struct Case {
        const char* what;
        void (*change)(FontOptionsBlock&);
        bool equal;
    };
    const Case cases[] = {
        {"nothing", [](FontOptionsBlock&) {}, true},
        {"a font", [](FontOptionsBlock& b) { b.fonts[9].size = 99; }, true},
        {"a record", [](FontOptionsBlock& b) { b.records[3].baseAdjust = 5; }, true},
        {"word A0", [](FontOptionsBlock& b) { ++b.optionsA[0]; }, false},
        {"word A17", [](FontOptionsBlock& b) { ++b.optionsA[17]; }, false},
        {"character C0", [](FontOptionsBlock& b) { ++b.characters[0]; }, false},
        {"character C7", [](FontOptionsBlock& b) { ++b.characters[7]; }, false},
        {"word B0", [](FontOptionsBlock& b) { ++b.optionsB[0]; }, false},
        {"word B11", [](FontOptionsBlock& b) { ++b.optionsB[11]; }, false},
    };
    const FontOptionsBlock base = Distinct();
    for (const Case& c : cases) {
        FontOptionsBlock changed = base;
        c.change(changed);
        EXPECT_EQ(FontOptionsBlock::Equal(base, changed), c.equal) << c.what;
        EXPECT_EQ(FontOptionsBlock::Equal(changed, base), c.equal) << c.what;
    }
}

TEST_F(FontOptionsBlockTest, ANewMusicFontSetsTheValuesOfItsFamily) {
    struct Case {
        const char* face;
        bool known; // the option words and characters change
        int16_t a0, a10, a16;
        int32_t c2, c6;
        int16_t b0, b7, b11;
        int16_t clef0; // the treble clef's baseline afterwards
    };
    constexpr int16_t kUnchanged = 300; // Distinct's A0
    const Case cases[] = {
        {"Sonata", true, 1696, 1536, 19, 61691, 0, 12, 128, 12, -1536},
        {"SONATA", true, 1696, 1536, 19, 61691, 0, 12, 128, 12, -1536},
        {"Vellano", true, 0, 1536, 24, 61515, 61555, 0, 128, 12, 0},
        {"BurinetFontSet", true, 0, 1536, 24, 61515, 61555, 0, 128, 12, 0},
        {"Cadenzo", true, 0, 1920, 20, 61515, 0, 0, 256, 8, 0},
        {"Brodisto", true, 0, 1920, 20, 61515, 0, 0, 256, 8, 0},
        {"Bopface", true, 0, 1536, 24, 61691, 61692, 0, 128, 8, 0},
        {"SonataText", false, kUnchanged, 0, 0, 0, 0, 0, 0, 0, 0},
        {"Serenade", false, kUnchanged, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const int16_t number = FontNameToNum(c.face, 20);
        ASSERT_GT(number, 0);
        FontOptionsBlock block = Distinct();
        const FontOptionsBlock before = block;
        SetDefaultMusicFont(block, {number, 22, FontEffect::Bold});
        EXPECT_STRCASEEQ(FontName0().c_str(), c.face);
        // The music kinds take font 0 at the new size whatever the family.
        for (int kind : {0, 1, 5, 18, 27, 29, 34, 38})
            EXPECT_EQ(block.fonts[kind], (MENSORFONT{kMusicFontNumber, 22, FontEffect::Bold})) << kind;
        EXPECT_EQ(block.fonts[4], before.fonts[4]);
        EXPECT_EQ(block.fonts[28].size, 22);
        EXPECT_EQ(block.fonts[13].size, before.fonts[13].size);
        EXPECT_EQ(block.fonts[13].efx, FontEffect::Bold);
        if (!c.known) {
            EXPECT_TRUE(FontOptionsBlock::Equal(block, before));
            EXPECT_EQ(block.records[0].baseAdjust, 0);
            continue;
        }
        EXPECT_EQ(block.optionsA[0], c.a0);
        EXPECT_EQ(block.optionsA[10], c.a10);
        EXPECT_EQ(block.optionsA[16], c.a16);
        EXPECT_EQ(block.characters[0], 61546);
        EXPECT_EQ(block.characters[2], c.c2);
        EXPECT_EQ(block.characters[6], c.c6);
        EXPECT_EQ(block.optionsB[0], c.b0);
        EXPECT_EQ(block.optionsB[7], c.b7);
        EXPECT_EQ(block.optionsB[11], c.b11);
        EXPECT_EQ(block.records[0].baseAdjust, c.clef0);
    }
}

TEST_F(FontOptionsBlockTest, KeptClefBaselinesStayWhenTheMusicFontChanges) {
    GetDocOptions().keepClefBaselines = 1;
    FontOptionsBlock block = Distinct();
    SetDefaultMusicFont(block, {FontNameToNum("Sonata", 20), 24, 0});
    EXPECT_EQ(block.optionsA[0], 1696);
    for (int k = 0; k < kClefCount; ++k)
        EXPECT_EQ(block.records[k].baseAdjust, Distinct().records[k].baseAdjust) << k;
}

} // namespace
