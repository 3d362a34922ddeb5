#include "DrawingFixture.h"
#include "Mensor/Output/FontAnnotation.h"
#include "Mensor/Output/WinFontList.h"
#include "support/ExpectedDump.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// The codes of the music font's table, read from the table the font is built from.
std::vector<int> TableCodes() {
    std::string path = FileInThisCheckout(__FILE__);
    path.erase(path.rfind("/tests/")) += "/Src/Resources/Fonts/CadenzoTable.txt";
    std::ifstream in(path);
    std::vector<int> codes;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        int code = std::stoi(line);
        if (line.find(" - ") == std::string::npos)
            codes.push_back(code);
    }
    return codes;
}
} // namespace

class MusicFontTest : public DrawingTest {};

// Renders every character of the table into one sheet (build/test/cadenzo-glyphs.png, looked at by eye once) and
// checks that each draws ink inside its own cell.
TEST_F(MusicFontTest, EveryCharacterOfTheTableDrawsAGlyph) {
    std::vector<int> codes = TableCodes();
    ASSERT_GT(codes.size(), 90u);
    constexpr int columns = 12, cell = 96; // MVPU: four staff spaces
    int rows = static_cast<int>((codes.size() + columns - 1) / columns);
    int width = columns * cell / 3, height = rows * 2 * cell / 3; // 96 dpi: 3 MVPU per pixel
    Begin(width, height);
    SetCurrentFont({0, 24, 0});
    GState& g = GetGState();
    for (size_t i = 0; i < codes.size(); ++i) {
        float x = static_cast<float>((i % columns) * cell + 24);
        float y = static_cast<float>(height * 3 - (i / columns) * 2 * cell - cell);
        DrawCharacterAt(*context, codes[i], x, y, true, 1);
        int inked = 0;
        for (int py = static_cast<int>(g.PlaceY(y + cell)); py < static_cast<int>(g.PlaceY(y - cell)); ++py)
            for (int px = static_cast<int>(g.PlaceX(x - 24)); px < static_cast<int>(g.PlaceX(x - 24 + cell)); ++px)
                inked += IsInk(px, py);
        EXPECT_GT(inked, 0) << "code " << codes[i];
    }
    dc->WritePng("cadenzo-glyphs.png");
}

TEST_F(MusicFontTest, TheBuiltInAnnotationsComeFromTheGlyphBoxes) {
    FontAnnotationList& list = GetFontAnnotations();
    int32_t index = list.FindByName("cadenzo"); // names compare without case
    ASSERT_GE(index, 0);
    const FontAnnotation* music = list.Get(index);
    EXPECT_FALSE(music->modified);
    // The quarter notehead reaches below the baseline; the treble clef far above and below it.
    EXPECT_FALSE(FontAnnotation::IsCharEmpty(music->GetCharRecord(207)));
    EXPECT_TRUE(FontAnnotation::IsCharEmpty(music->GetCharRecord(33)));
    // The default font's number falls back to the music font's entry.
    EXPECT_EQ(list.FindByFont(0), index);
}

TEST_F(MusicFontTest, CharacterBoxesFollowTheGlyphNotTheFontsLineHeight) {
    Begin(200, 200);
    // A text drawn first must not leave its face's annotations to the music font.
    SetCurrentFont({1, 12, 0});
    GetCharBounds(*context, 'a', 0, 0, 1);
    SetCurrentFont({0, 24, 0});
    FRECT notehead = GetCharBounds(*context, 207, 0, 0, 1);
    // A notehead spans about one staff space (24 MVPU) around its baseline.
    EXPECT_NEAR(notehead.top, 12, 3);
    EXPECT_NEAR(notehead.bottom, -12, 3);
    EXPECT_NEAR(notehead.left, 0, 1);
    EXPECT_NEAR(notehead.right, GetCharWidth(*context, 207, 1), 1);
    FRECT clef = GetCharBounds(*context, 38, 0, 0, 1);
    EXPECT_GT(clef.top, 60);
    EXPECT_LT(clef.bottom, -30);
}
