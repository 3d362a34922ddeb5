// The drawing layer reads the document's font names, and a new font name learns its character set from the
// face that draws it.
#include "Mensor/File/FontNames.h"
#include "Mensor/Graf/Output/FontNames.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

using DocumentFontsTest = ScoreTest;

TEST_F(DocumentFontsTest, NewFontNamesTakeTheCharsetOfTheirFace) {
    struct Case {
        int16_t font;
        const char* name;
        uint16_t encoding;
    } cases[] = {{10, "Cadenzo", 0x2000 | SymbolCharset}, {11, "Times New Roman", 0x2000 | AnsiCharset}};
    for (const Case& c : cases) {
        ASSERT_TRUE(CreateFontName(c.font, c.name)) << c.name;
        FontNameRecord record;
        ASSERT_TRUE(LoadFontNameRecord(record, c.font));
        EXPECT_EQ(record.encoding, c.encoding) << c.name;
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
