// The drawing layer reads the document's font names; numbers the document does not name keep the built-in names.
#include "Mensor/File/Fonts/FontNames.h"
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
