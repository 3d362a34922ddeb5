#pragma once
// A page drawn through each of the three contexts at 150 dpi: the screen context into a bitmap, the PostScript
// context into a PostScript document that Ghostscript renders, the PDF context into a PDF page that pdftoppm
// renders; the pictures come back as grey levels. They stay in the test's scratch folder while it runs.
#include "PageLayoutFixture.h"

#include "Mensor/Output/EGraphicsContextPDF.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Post/PSDocument.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Platform/Gdi/GdiImages.h"
#include "Platform/Gdi/PdfKit.h"
#include "support/RunCommand.h"

#include <functional>

constexpr int kDpi = 150;
constexpr double kPageWidthPoints = 612, kPageHeightPoints = 792;
constexpr int kInkLevel = 160;

// A grayscale picture of a page.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> gray;
    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && gray[static_cast<size_t>(y) * width + x] < kInkLevel;
    }
};

inline Picture FromImage(const GdiImage& image) {
    Picture p{image.Width(), image.Height(), {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = image.Pixel(x, y);
            p.gray.push_back(static_cast<uint8_t>((((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3));
        }
    return p;
}

class OutputContextsTest : public PageLayoutTest {
protected:
    using Drawing = std::function<void()>;

    Picture Screen(const Drawing& draw) {
        BeginBitmap(kDpi);
        GetGState().SetPageHeight(dc->Height());
        draw();
        GetGState().EndDrawing();
        dc->WritePng(folder.File("screen.png"));
        auto image = GdiImage::Load(folder.File("screen.png"));
        return image ? FromImage(*image) : Picture();
    }

    Picture PostScript(const Drawing& draw) {
        const std::string ps = folder.File("page.ps");
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        EXPECT_TRUE(g.BeginDrawing(100, OutputType::PostScriptFile, 0));
        EGraphicsContextPostScript& c = PostScriptContext();
        c.ResetState();
        c.OutputFile().SetPathAnsi(ps.c_str());
        ResetFontTable();
        BeginFontDownload(true);
        PSDocumentRequest request;
        EXPECT_TRUE(BeginPSDocument(c, request));
        BeginPSPage(c, 1, 0);
        draw();
        EndPSPage(c, 1, 0);
        EndPSDocument(c, 1, 0);
        EndFontDownload(c);
        g.EndDrawing();
        // Ghostscript smooths text only: its smoothed thin lines would fall below the ink level between two
        // pixels, where the screen places each line on whole pixels.
        return Render("gs -q -dSAFER -dBATCH -dNOPAUSE -r150 -sDEVICE=png16m -dTextAlphaBits=4 -sOutputFile=" +
                          folder.File("ps.png") + " " + ps,
                      "ps.png");
    }

    Picture Pdf(const Drawing& draw) {
        const std::string pdf = folder.File("page.pdf");
        GState& g = GetGState();
        g.SetOutputType(OutputType::Screen);
        EXPECT_TRUE(g.BeginDrawing(100, OutputType::Pdf, 0));
        PdfDocument document;
        document.AddPage(kPageWidthPoints, kPageHeightPoints);
        const float resolution = static_cast<float>(ScreenPrinterContext().horizontalResolution);
        document.Scale(72 / resolution, 72 / resolution);
        EGraphicsContextPDF& c = PdfContext();
        c.SetDocument(&document);
        c.SetPageOpen(true);
        c.ResetState();
        draw();
        c.SetPageOpen(false);
        c.SetDocument(nullptr);
        g.EndDrawing();
        std::string message;
        EXPECT_TRUE(document.Write(pdf, &message)) << message;
        return Render("pdftoppm -r 150 -png -singlefile " + pdf + " " + folder.File("pdf"), "pdf.png");
    }

    Picture Render(const std::string& command, const std::string& png) {
        int status = -1;
        const std::string said = RunCommand(command, &status);
        EXPECT_EQ(status, 0) << said;
        EXPECT_EQ(said, "");
        auto image = GdiImage::Load(folder.File(png));
        return image ? FromImage(*image) : Picture();
    }

    ScratchFolder folder;
};
