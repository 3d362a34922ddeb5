// The first page of a score drawn to a PDF through the printer path and to a bitmap of the screen context agree:
// the PDF rendered by pdftoppm and the bitmap differ in few pixels. The bitmaps stay in the test folder as
// page-NAME.png.
#include "PageLayoutFixture.h"

#include "Mensor/Graf/Drvr/StaffNames.h"
#include "Mensor/Graf/Output/EGraphicsContextHardGDIplus.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int kDpi = 72;
// Pixels darker than this count as ink.
constexpr int kInkLevel = 160;
// The paper's outline and shadow on the screen lie within this many pixels of the page's edges.
constexpr int kEdge = 4;

// A binary PGM (P5, 8 bits) as written by pdftoppm -gray.
bool ReadPgm(const std::string& path, int& width, int& height, std::vector<uint8_t>& pixels) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    if (!(in >> magic >> width >> height >> maxValue) || magic != "P5" || maxValue != 255 || width <= 0 || height <= 0)
        return false;
    in.get();
    pixels.resize(static_cast<size_t>(width) * height);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size())));
}

int Gray(uint32_t rgb) {
    return static_cast<int>(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

} // namespace

TEST_F(PageLayoutTest, TheFirstPageDrawsTheSameToThePdfKitAndToTheScreenContext) {
    struct Score {
        const char* name;
        void (*build)();
    } scores[] = {
        {"OneStaff",
         [] {
             ScoreBuilder b;
             b.Measures(4).Staff(1);
             for (int16_t m = 1; m <= 4; ++m)
                 b.Layer(1, m, 0, {Note(QUARTER, {0}), Note(QUARTER, {32}), Note(HALF, {64})});
         }},
        {"TwoStaves",
         [] {
             ScoreBuilder b;
             b.Measures(12).Staff(1).Staff(2);
             for (int16_t m = 1; m <= 12; ++m) {
                 b.Layer(1, m, 0, {Note(HALF, {64, 112}), Note(QUARTER, {144}), Note(QUARTER, {112})});
                 b.Layer(2, m, 0, {Note(WHOLE, {-112})});
             }
             SetClef(2, 1, kBassClef);
         }},
        {"Quartet",
         [] {
             ScoreBuilder b;
             b.Measures(8).Staff(1).Staff(2).Staff(3).Staff(4);
             for (int16_t m = 1; m <= 8; ++m)
                 for (int16_t s = 1; s <= 4; ++s)
                     b.Layer(s, m, 0, {Note(HALF, {static_cast<int16_t>(16 * (5 - 2 * s))}), Note(HALF, {0})});
             SetClef(3, 1, kAltoClef);
             SetClef(4, 1, kBassClef);
             NameQuartet();
         }},
    };
    for (const Score& score : scores) {
        SCOPED_TRACE(score.name);
        TearDown();
        SetUp();
        // Default staff names are for the screen only: the two outputs show the same names.
        SetShowDefaultStaffNames(false);
        score.build();
        RespaceDocument();
        std::string png = std::string("page-") + score.name + ".png";
        std::string pdf = std::string(::testing::TempDir()) + score.name + ".pdf";
        std::string rendered = std::string(::testing::TempDir()) + score.name;

        BeginBitmap(kDpi);
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        ASSERT_TRUE(dc->WritePng(png));
        GetGState().EndDrawing();

        static std::string pdfPath;
        pdfPath = pdf;
        SetPrinterDCProvider([] { return GdiDC::CreatePdf(pdfPath, 612, 792, kDpi); });
        ASSERT_TRUE(GetGState().BeginDrawing(100, OutputType::Printer, 1));
        GetCurrentReportTable().DrawPage(1, 0, nullptr, true, 0, nullptr, true);
        GetGState().EndDrawing();
        ASSERT_EQ(std::system(("pdftoppm -r 72 -gray -singlefile " + pdf + " " + rendered).c_str()), 0);

        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        ASSERT_TRUE(ReadPgm(rendered + ".pgm", width, height, pixels));
        ASSERT_EQ(width, dc->Width());
        ASSERT_EQ(height, dc->Height());
        auto screenInk = [&](int x, int y) { return Gray(dc->GetPixel(x, y)) < kInkLevel; };
        auto pdfInk = [&](int x, int y) { return pixels[static_cast<size_t>(y) * width + x] < kInkLevel; };
        // Glyphs may land a pixel apart: ink counts as matched by ink of the other within one pixel.
        auto near = [&](auto&& inked, int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (inked(x + dx, y + dy))
                        return true;
            return false;
        };
        int ink = 0, differing = 0;
        for (int y = kEdge; y < height - kEdge; ++y)
            for (int x = kEdge; x < width - kEdge; ++x) {
                bool screen = screenInk(x, y), pdf = pdfInk(x, y);
                ink += screen;
                differing += (screen && !near(pdfInk, x, y)) || (pdf && !near(screenInk, x, y));
            }
        EXPECT_GT(ink, 2000) << "the page shows staves and notes";
        EXPECT_LT(differing, ink / 200) << differing << " of " << ink << " ink pixels differ";
        std::remove(pdf.c_str());
        std::remove((rendered + ".pgm").c_str());
    }
}
