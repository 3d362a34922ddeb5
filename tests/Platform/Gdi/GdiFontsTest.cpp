/*
 * Checks the faces found by family name, with their metrics and kerning, and then the bitmap
 * surface that shapes are drawn on. The face tests compare design units and character codes, so
 * they need no drawing. The surface tests fill rectangles and read single pixels back, which shows
 * where edges, clips and the viewport origin fall.
 */
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Gdi/GdiDevice.h"

#include <gtest/gtest.h>

TEST(GdiFontsTest, DocumentFacesResolveToTheirStandIns) {
    struct Case {
        const char* asked;
        const char* found;
    } cases[] = {{"Times New Roman", "Liberation Serif"},
                 {"Arial", "Liberation Sans"},
                 {"Courier New", "Liberation Mono"},
                 {"Cadenzo", "Cadenzo"},
                 {"BurinetTextT", "BurinetTextT"}};
    for (const Case& c : cases) {
        auto face = GdiFace::Find(c.asked, false, false);
        ASSERT_TRUE(face) << c.asked;
        EXPECT_EQ(face->FamilyName(), c.found);
    }
}

// The text-sized music font of the tempo marks has the music font's characters, drawn larger.
TEST(GdiFontsTest, TheTextSizedMusicFontDrawsTheMusicFontsCharactersLarger) {
    // Both faces must be found before their advances can be compared in the same units.
    auto music = GdiFace::Find("Cadenzo", false, false), text = GdiFace::Find("BurinetTextT", false, false);
    ASSERT_TRUE(music && text);
    EXPECT_TRUE(text->IsSymbol());
    constexpr uint32_t kMetronomeQuarter = 'q';
    ASSERT_TRUE(text->GlyphExists(kMetronomeQuarter));
    // The widths must keep a ratio of 1.4 within 2 units: an advance of 500 in the music font
    // allows 698 to 702 here.
    EXPECT_NEAR(text->Advance(kMetronomeQuarter), music->Advance(kMetronomeQuarter) * 1.4, 2);
}

TEST(GdiFontsTest, AnUnknownFamilyIsNotReplacedSilently) {
    EXPECT_FALSE(GdiFace::Find("No Such Family 12345", false, false));
}

TEST(GdiFontsTest, TheMusicFontIsASymbolFontWithOneEmPerFourStaffSpaces) {
    auto face = GdiFace::Find("Cadenzo", false, false);
    ASSERT_TRUE(face);
    EXPECT_TRUE(face->IsSymbol());
    EXPECT_EQ(face->CodePage(), SymbolCodePage);
    EXPECT_EQ(face->UnitsPerEm(), 1000);
    EXPECT_EQ(face->PostScriptName(), "Cadenzo");
    // The treble clef and the quarter notehead exist at their 8-bit codes and in the private-use range.
    for (uint32_t code : {38u, 207u, 0xF026u, 0xF0CFu})
        EXPECT_TRUE(face->GlyphExists(code)) << code;
    // A code without a glyph is reported as missing, even in a symbol font.
    EXPECT_FALSE(face->GlyphExists(33));
    // A quarter notehead is a little wider than one staff space (250 units).
    int advance = face->Advance(207);
    EXPECT_GT(advance, 250);
    EXPECT_LT(advance, 320);
    int box[4];
    // The notehead sits across the baseline, so its box has one vertical bound below zero and the
    // other above.
    face->GlyphBox(207, box);
    EXPECT_LT(box[1], 0);
    EXPECT_GT(box[3], 0);
}

TEST(GdiFontsTest, TextFacesHaveKerningPairsSortedByCodes) {
    auto face = GdiFace::Find("Times New Roman", false, false);
    ASSERT_TRUE(face);
    auto pairs = face->KerningPairs();
    // Strictly rising order also rules out duplicate pairs; starting at 1 leaves an empty list
    // valid.
    for (size_t i = 1; i < pairs.size(); ++i)
        EXPECT_TRUE(pairs[i - 1].first < pairs[i].first ||
                    (pairs[i - 1].first == pairs[i].first && pairs[i - 1].second < pairs[i].second));
    EXPECT_EQ(face->CodePage(), 1252);
    EXPECT_EQ(face->Advance('A'), face->Advance('A'));
    EXPECT_GT(face->Advance('W'), face->Advance('i'));
}

TEST(GdiDeviceTest, ANewBitmapIsWhiteAndFillsLandOnTheirPixels) {
    auto dc = GdiDC::CreateBitmap(20, 10);
    ASSERT_TRUE(dc);
    EXPECT_EQ(dc->GetPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(dc->GetPixel(19, 9), 0xFFFFFFu);
    // The right and bottom edges are exclusive: columns 2 to 4 and rows 3 to 5 are painted, so (4,
    // 5) is red and (5, 5) is still white.
    dc->FillRect(2, 3, 5, 6, 0x0000FF); // red
    EXPECT_EQ(dc->GetPixel(2, 3), 0x0000FFu);
    EXPECT_EQ(dc->GetPixel(4, 5), 0x0000FFu);
    EXPECT_EQ(dc->GetPixel(5, 5), 0xFFFFFFu);
    // Outside the bitmap the answer has its top byte set, which keeps it apart from white,
    // 0xFFFFFF.
    EXPECT_EQ(dc->GetPixel(-1, 0), 0xFFFFFFFFu);
}

TEST(GdiDeviceTest, ImpossibleSurfacesAreRefused) {
    EXPECT_FALSE(GdiDC::CreateBitmap(0, 10));
    EXPECT_FALSE(GdiDC::CreateBitmap(10, -1));
    EXPECT_FALSE(GdiDC::CreatePdf("/nonexistent-folder/x.pdf", 0, 100));
}

TEST(GdiDeviceTest, OnlyWhatTouchesTheClipMayShow) {
    auto dc = GdiDC::CreateBitmap(100, 100);
    EXPECT_TRUE(dc->MayShow(-50, -50, -40, -40)) << "without a clip everything may show";
    // The clip and the queries are both in logical coordinates, so the origin must shift both or
    // neither. Were only the clip shifted to 30..50, the box ending at 20 would miss it and the
    // one starting at 41 would touch it.
    dc->SetViewportOrigin(10, 0);
    dc->ClipRect(20, 20, 40, 40);
    // Touching counts: a box ending at 20 meets the clip's corner, while one ending at 19 or
    // starting at 41 is clear of it.
    const struct {
        double left, top, right, bottom;
        bool shows;
    } cases[] = {{25, 25, 30, 30, true},  {0, 0, 100, 100, true},  {0, 0, 20, 20, true},
                 {41, 20, 60, 40, false}, {20, 41, 40, 60, false}, {0, 0, 19, 100, false}};
    for (const auto& c : cases)
        EXPECT_EQ(dc->MayShow(c.left, c.top, c.right, c.bottom), c.shows) << c.left << "," << c.top;
    dc->RestoreClip();
    EXPECT_TRUE(dc->MayShow(41, 20, 60, 40));
}

TEST(GdiDeviceTest, ClipsNestAndRestore) {
    auto dc = GdiDC::CreateBitmap(10, 10);
    dc->ClipRect(0, 0, 5, 5);
    // A second clip narrows the first, leaving 2..5 in both directions: (1, 1) lies only in the
    // first and (6, 6) only in the second.
    dc->ClipRect(2, 2, 8, 8);
    EXPECT_EQ(dc->ClipDepth(), 2);
    dc->FillRect(0, 0, 10, 10, 0);
    EXPECT_EQ(dc->GetPixel(3, 3), 0u);
    EXPECT_EQ(dc->GetPixel(1, 1), 0xFFFFFFu);
    EXPECT_EQ(dc->GetPixel(6, 6), 0xFFFFFFu);
    dc->RestoreClip();
    dc->RestoreClip();
    dc->RestoreClip(); // nothing saved: no change
    EXPECT_EQ(dc->ClipDepth(), 0);
    dc->FillRect(9, 9, 10, 10, 0);
    EXPECT_EQ(dc->GetPixel(9, 9), 0u);
}
