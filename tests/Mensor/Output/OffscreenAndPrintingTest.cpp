/*
 * Checks drawing that goes to a memory bitmap or a print file instead of a window. The bitmap
 * tests draw, read pixels back and copy the result into a second bitmap that plays the window. The
 * printing tests switch the shared GState between screen and printer output, so a drawing begun
 * there must be ended before the screen's resolution is back.
 */
#include "DrawingFixture.h"
#include "Mensor/Output/OffscreenBitmap.h"
#include "Mensor/Output/WinFontList.h"

#include <cstdio>
#include <gtest/gtest.h>

class OffscreenBitmapTest : public CleanStateTest {};

TEST_F(OffscreenBitmapTest, AFreshSurfaceIsWhiteAndAnEmptyOneIsInvalid) {
    // Left and right are both 10, so the rectangle has height but no width.
    OffscreenBitmap empty(RECT{10, 10, 10, 40});
    EXPECT_FALSE(empty.IsValid());
    OffscreenBitmap bitmap(RECT{100, 50, 140, 80});
    ASSERT_TRUE(bitmap.IsValid());
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 40; x += 9)
            EXPECT_EQ(bitmap.GetDC()->GetPixel(x, y), 0xFFFFFFu);
}

TEST_F(OffscreenBitmapTest, WindowCoordinatesLandInTheBitmapAndCopiesAreClipped) {
    OffscreenBitmap bitmap(RECT{100, 50, 140, 80});
    // Drawn in window coordinates: the bitmap's corner is (100, 50).
    bitmap.GetDC()->FillRect(110, 60, 120, 70, 0);
    EXPECT_EQ(bitmap.GetDC()->GetPixel(10, 10), 0u);
    // Window (110, 60) less the corner (100, 50) is bitmap (10, 10), the rectangle's first pixel;
    // (9, 9) must stay white.
    EXPECT_EQ(bitmap.GetDC()->GetPixel(9, 9), 0xFFFFFFu);
    auto window = GdiDC::CreateBitmap(200, 200);
    bitmap.BlitRect(*window, {0, 0, 50, 50}); // outside the bounds: nothing
    EXPECT_EQ(window->GetPixel(110, 60), 0xFFFFFFu);
    bitmap.BlitTo(*window);
    EXPECT_EQ(window->GetPixel(110, 60), 0u);
    EXPECT_EQ(window->GetPixel(109, 60), 0xFFFFFFu);

    OffscreenBitmap copy(bitmap);
    EXPECT_EQ(copy.GetDC()->GetPixel(10, 10), 0u);
    bitmap.GetDC()->FillRect(100, 50, 140, 80, 0xFFFFFF);
    EXPECT_EQ(copy.GetDC()->GetPixel(10, 10), 0u); // the copy keeps its own picture
}

TEST_F(OffscreenBitmapTest, TheCurrentContextDrawsIntoTheBitmap) {
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    OffscreenBitmap bitmap(RECT{0, 0, 60, 60});
    ASSERT_TRUE(bitmap.BeginDrawing(100));
    g.SetPageHeight(60);
    // At 96 dpi and 100 percent a pixel is 3 MVPU, and y runs up from the page height: the top is
    // at 60 - 120 / 3 = 20.
    FRECT box{30, 120, 90, 60}; // MVPU: pixels 10..30 across, 20..40 down
    CurrentContext()->Rectangle(box, 0, 1, 0);
    bitmap.EndDrawing();
    EXPECT_EQ(bitmap.GetDC()->GetPixel(20, 30), 0u);
    EXPECT_EQ(bitmap.GetDC()->GetPixel(5, 5), 0xFFFFFFu);
}

class PrintingTest : public DrawingTest {};

TEST_F(PrintingTest, PrintingDrawsThroughTheSamePathIntoTheFileBackEnd) {
    // Static, so that the provider lambda can name it without a capture.
    static std::string path;
    path = std::string(::testing::TempDir()) + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           std::string(".pdf");
    SetPrinterDCProvider([] { return GdiDC::CreatePdf(path, 612, 792, 300); });
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    ASSERT_TRUE(g.BeginDrawing(100, OutputType::Printer, PrintColor::Black));
    EXPECT_EQ(ScreenPrinterContext().horizontalResolution, 300);
    // The page is 792 points high, 11 inches, which is 3300 dots at 300 dpi.
    g.SetPageHeight(3300);
    SetCurrentFont({1, 14, 0});
    TextRunArgs run;
    run.encoding = 1;
    CurrentContext()->DrawTextW(u"Printed page", 12, 288, 2880, nullptr, run);
    g.EndDrawing();
    EXPECT_EQ(ScreenPrinterContext().horizontalResolution, 96);
    FILE* pipe = popen(("pdftotext " + path + " - 2>&1").c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[256] = {};
    // One byte stays zero, so buffer can be printed as a C string if the search fails.
    size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    EXPECT_NE(std::string(buffer, n).find("Printed page"), std::string::npos) << buffer;
    std::remove(path.c_str());
}

TEST_F(PrintingTest, ANewFontListMakesContextsRealiseTheirFontsAgain) {
    Begin(50, 50);
    SetCurrentFont({1, 12, 0});
    context->SelectFont();
    ASSERT_GE(context->fontState.face, 0);
    ForgetDocumentFonts(0);
    // A face of -1 marks the font as not realised; SelectFont must then find it again.
    EXPECT_EQ(context->fontState.face, -1);
    EXPECT_TRUE(context->SelectFont());
}
