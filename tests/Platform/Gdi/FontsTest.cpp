/*
 * Checks looking up fonts by face name, reading a font file's bytes, and the message font with the
 * screen resolution. Document names such as Arial count as installed because they resolve to an
 * installed family. The byte tests ask for the size first and then read into a buffer of that
 * size, so they need Liberation Sans on the machine.
 */
#include "Platform/Gdi/Fonts.h"
#include "Platform/Gdi/GdiFonts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(Fonts, FacesThatDocumentsNameResolveToInstalledFaces) {
    struct Case {
        const char* face;
        const char* resolved;
    } cases[] = {{"Times New Roman", "Liberation Serif"},
                 {"arial", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},
                 {"Liberation Sans", "Liberation Sans"},
                 {"Cadenzo", "Cadenzo"}};
    for (const Case& c : cases)
        EXPECT_EQ(GdiFace::StandInFamily(c.face), c.resolved) << c.face;
}

TEST(Fonts, InstalledFaceIsFoundAndMissingFaceIsNot) {
    EXPECT_TRUE(IsFontInstalled(u"Liberation Sans"));
    EXPECT_TRUE(IsFontInstalled(u"LIBERATION SANS"));
    EXPECT_TRUE(IsFontInstalled(u"Arial"));
    // fontconfig would offer a fallback for any name: a face that is not installed must not be answered with it.
    EXPECT_FALSE(IsFontInstalled(u"No Such Face 7Q"));
    EXPECT_FALSE(IsFontInstalled(u""));
    EXPECT_FALSE(IsFontInstalled(nullptr));
}

TEST(Fonts, WholeFontFileOfAFace) {
    // With no buffer the call copies nothing and answers how many bytes there are.
    DWORD size = GetFontDataByFace(u"Liberation Sans", 0, 0, nullptr, 0);
    ASSERT_NE(size, GDI_ERROR);
    ASSERT_GT(size, 1000u);
    std::vector<unsigned char> bytes(size);
    ASSERT_EQ(GetFontDataByFace(u"Liberation Sans", 0, 0, bytes.data(), size), size);
    const unsigned char trueType[4] = {0, 1, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), trueType, 4), 0);

    // From an offset, and cut to the buffer.
    unsigned char part[8];
    ASSERT_EQ(GetFontDataByFace(u"Liberation Sans", 0, 4, part, sizeof part), sizeof part);
    EXPECT_EQ(std::memcmp(part, bytes.data() + 4, sizeof part), 0);
    // An offset exactly at the end leaves 0 bytes, which is an answer and not GDI_ERROR; an offset
    // far past the end is an error.
    EXPECT_EQ(GetFontDataByFace(u"Liberation Sans", 0, size, nullptr, 0), 0u);
}

TEST(Fonts, FontDataFailures) {
    unsigned char b[4];
    EXPECT_EQ(GetFontDataByFace(u"No Such Face 7Q", 0, 0, b, 4), GDI_ERROR);
    EXPECT_EQ(GetFontDataByFace(u"Liberation Sans", 0x66796c67, 0, b, 4), GDI_ERROR); // a single table
    EXPECT_EQ(GetFontDataByFace(u"Liberation Sans", 0, 0xFFFFFF00u, b, 4), GDI_ERROR);
}

TEST(Fonts, MessageFontAndScreenResolution) {
    WCHAR face[LF_FACESIZE];
    LONG height = 0;
    ASSERT_TRUE(GetMessageFont(face, LF_FACESIZE, height));
    EXPECT_TRUE(IsFontInstalled(face));
    // 9 * 96 / 72 = 12, negative because a font height below zero means the character height
    // without internal leading.
    EXPECT_EQ(height, -12); // 9 points at 96 pixels per inch
    EXPECT_EQ(GetScreenPixelsPerInch(), 96);
    WCHAR tiny[3];
    EXPECT_FALSE(GetMessageFont(tiny, 3, height));
}
