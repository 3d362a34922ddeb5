// The drawing layer reads the document's font names; numbers the document does not name keep the built-in names.
#include "Mensor/File/Fonts/FontNames.h"
#include "Mensor/File/Records/Shape.h"
#include "Mensor/Nutx/DocumentFontsUsed.h"
#include "Mensor/Output/FontNames.h"
#include "support/Mensor/File/ScoreRecords.h"

#include <gtest/gtest.h>

#include <cstring>

using DocumentFontsTest = ScoreTest;

TEST_F(DocumentFontsTest, DrawingFindsTheDocumentsFontNames) {
    struct Case {
        int16_t font;
        const char* name;
    } cases[] = {{10, "Cadenzo"}, {11, "Times New Roman"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateFontName(c.font, c.name)) << c.name;
        DocumentFontFace face;
        ASSERT_TRUE(LookupFontName(c.font, &face));
        EXPECT_STREQ(face.name, c.name);
    }
}

TEST_F(DocumentFontsTest, NumbersTheDocumentDoesNotNameKeepTheBuiltInNames) {
    DocumentFontFace face;
    ASSERT_TRUE(LookupFontName(0, &face));
    EXPECT_STREQ(face.name, DefaultMusicFontName);
    EXPECT_FALSE(LookupFontName(200, &face));
}

// A shape's font instruction marks its font even when no text uses it; a number the document does not name is
// left out.
TEST_F(DocumentFontsTest, ShapesMarkTheFontsTheySet) {
    for (int16_t font = 1; font <= 3; ++font)
        ASSERT_TRUE(CreateFontName(font, "Times New Roman"));
    Shape shape;
    shape.AddObjectStart(0, 0, 0, 0, 0, 0, kShapeFullScale, kShapeFullScale, 0, 0, 0);
    shape.AddFont(2, 12, 0);
    shape.AddDrawChar('A');
    shape.AddFont(40, 12, 0);
    shape.AddStroke();
    shape.AddEnd();
    ASSERT_EQ(shape.Save(4), 4);
    const DocumentFontsUsed fonts;
    EXPECT_TRUE(fonts.Used().GetBit(2));
    EXPECT_FALSE(fonts.Used().GetBit(3));
    BitVector marked(fonts.Highest() + 1, false);
    DocumentFontsUsed::MarkShapeFonts(marked);
    for (int16_t font = 0; font <= fonts.Highest(); ++font)
        EXPECT_EQ(marked.GetBit(font), font == 2) << font;
}
