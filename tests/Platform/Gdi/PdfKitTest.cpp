/*
 * Checks PDF documents and print jobs by writing real files and reading them back with the Poppler
 * command line tools, which must be installed. WriteSample builds the two-page document that
 * several tests share: page one for fonts, text and colour, page two for clips and graphics state.
 * Text and document details are read with pdftotext and pdfinfo, and shapes are checked by
 * rendering one pixel at a time. The remaining tests cover refused input and what is left on disk
 * when a write fails or a job is dropped.
 */
#include "Platform/Gdi/PdfKit.h"
#include "Platform/Gdi/GdiPrinter.h"

#include "support/FileFaults.h"
#include "support/RunCommand.h"
#include "support/ScratchFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>

namespace {
// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::string TempPath(const char* name) {
    return std::string(::testing::TempDir()) + std::to_string(getpid()) + "-" + name;
}

// Two A5 pages: a staff with a clef and noteheads, a red filled rectangle, text, and document information.
void WriteSample(const std::string& path) {
    PdfDocument pdf;
    PdfDocumentInfo info;
    info.title = "Sonatina";
    info.author = "Test";
    pdf.SetDocumentInfo(info);
    // AddFont answers an index for SetCurrentFont, or -1 when the face is not found.
    int32_t music = pdf.AddFont("Cadenzo", false, false);
    int32_t text = pdf.AddFont("Times New Roman", false, false);
    ASSERT_GE(music, 0);
    ASSERT_GE(text, 0);
    ASSERT_TRUE(pdf.AddPage(420, 595));
    pdf.SetLineWidth(0.5);
    for (int i = 0; i < 5; ++i) {
        pdf.MoveTo(36, 400 + 6 * i);
        pdf.LineTo(384, 400 + 6 * i);
        pdf.StrokePath();
    }
    pdf.SetCurrentFont(music, 24);
    // The codes are 38 for the clef and 207 twice for the noteheads, in the music font's 8-bit
    // range.
    pdf.TextOut(40, 406, u"&\xCF\xCF");
    // The colour is 0x00BBGGRR, so this is red.
    pdf.SetFillColor(0x0000FF);
    pdf.Rect(100, 100, 50, 40);
    pdf.FillPath();
    pdf.SetFillGray(0);
    pdf.SetCurrentFont(text, 14);
    pdf.TextOut(36, 500, u"Allegro moderato");
    ASSERT_TRUE(pdf.AddPage(420, 595));
    // The clip is set inside a saved state because restoring that state is what ends it.
    pdf.SaveState();
    pdf.Rect(0, 0, 100, 100);
    pdf.ClipPath();
    pdf.Ellipse(50, 50, 150, 150);
    pdf.FillPath();
    pdf.RestoreState();
    // Outside the clip that ended, with a dash set and dropped by a restore, in a colour set while the path grew.
    pdf.SaveState();
    // If this dash outlived the restore, the line from x = 200 would have gaps at 204..208 and
    // 212..216, and the samples at 212 and 214 would find them.
    pdf.SetDash(4, 4);
    pdf.RestoreState();
    pdf.MoveTo(200, 300);
    pdf.LineTo(400, 300);
    // Width and colour are set after the path has been built; the stroke must use the values in
    // force when it is called.
    pdf.SetLineWidth(6);
    pdf.SetStrokeColor(0x0000FF);
    pdf.StrokePath();
    pdf.Rect(200, 200, 20, 20);
    pdf.FillPath();
    EXPECT_EQ(pdf.PageCount(), 2);
    std::string message;
    ASSERT_TRUE(pdf.Write(path, &message)) << message;
}
} // namespace

TEST(PdfKitTest, PagesFontsTextAndInformationReachTheFile) {
    std::string path = TempPath("sample.pdf");
    WriteSample(path);
    std::string info = RunCommand("pdfinfo " + path);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("420 x 595 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Sonatina"), std::string::npos) << info;
    std::string fonts = RunCommand("pdffonts " + path);
    EXPECT_NE(fonts.find("Cadenzo"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
    // pdffonts prints yes or no in its embedded, subset and Unicode columns, so no font may have a
    // "no" in any of them.
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << "every font is embedded:\n" << fonts;
    // Each face is embedded as a subset of the glyphs shown, with its characters for text extraction.
    EXPECT_EQ(std::count(fonts.begin(), fonts.end(), '+'), 2) << fonts;
    // The limit would be hard to keep with whole font files embedded.
    EXPECT_LT(std::filesystem::file_size(path), 40000u);
    std::string text = RunCommand("pdftotext -f 1 -l 1 " + path + " -");
    EXPECT_NE(text.find("Allegro moderato"), std::string::npos) << text;
    std::remove(path.c_str());
}

// Pages are packed while the next one is drawn: each page keeps its own content, in order, and the objects of the
// file stand where its cross-reference table says, in a document written twice.
TEST(PdfKitTest, ManyPagesKeepTheirOwnContentInOrder) {
    constexpr int kPages = 30;
    PdfDocument pdf;
    const int32_t text = pdf.AddFont("Times New Roman", false, false);
    ASSERT_GE(text, 0);
    for (int page = 1; page <= kPages; ++page) {
        ASSERT_TRUE(pdf.AddPage(300, 400));
        pdf.SetCurrentFont(text, 12);
        const std::string label = "leaf " + std::to_string(page) + " of the set";
        pdf.TextOut(20, 360, std::u16string(label.begin(), label.end()));
        // Page n has 40 * n lines, from 40 on the first to 1200 on the last, so pages take unequal
        // time to pack and a mix-up in their order could show. The remainder keeps y within
        // 10..309.
        for (int line = 0; line < 40 * page; ++line) {
            pdf.MoveTo(10, 10 + line % 300);
            pdf.LineTo(290, 10 + line % 300);
            pdf.StrokePath();
        }
    }
    const std::string first = TempPath("many-1.pdf"), second = TempPath("many-2.pdf");
    ASSERT_TRUE(pdf.Write(first));
    ASSERT_TRUE(pdf.Write(second));
    const std::string bytes = RunCommand("cat " + first);
    // Writing must not use up or change the document, and nothing that varies between writes may
    // reach the file.
    EXPECT_EQ(RunCommand("cat " + second), bytes);
    EXPECT_NE(RunCommand("pdfinfo " + first).find("Pages:           30"), std::string::npos);
    for (int page : {1, 2, 17, kPages}) {
        const std::string shown =
            RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + first + " -");
        EXPECT_NE(shown.find("leaf " + std::to_string(page) + " of the set"), std::string::npos) << page << shown;
    }
    const size_t table = bytes.rfind("\nxref\n0 ");
    ASSERT_NE(table, std::string::npos);
    // Object 0 heads the free list with generation 65535; its entry ends with these 9 characters,
    // and object 1 follows.
    size_t at = bytes.find("65535 f \n", table);
    ASSERT_NE(at, std::string::npos);
    at += 9;
    // Cross-reference entries are exactly 20 bytes, with the offset in the first ten digits. The
    // walk ends at the trailer, so every object in the table is checked.
    for (int object = 1; bytes.compare(at, 7, "trailer") != 0; ++object, at += 20) {
        const size_t offset = std::stoul(bytes.substr(at, 10));
        EXPECT_EQ(bytes.compare(offset, std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"), 0)
            << object;
    }
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST(PdfKitTest, RenderedPagesShowTheirShapesWhereTheCoordinatesSay) {
    std::string path = TempPath("render.pdf");
    WriteSample(path);
    std::string png = TempPath("render");
    // With -singlefile the picture's name gets no page number, so it is just the given name and
    // ".png".
    RunCommand("pdftoppm -r 72 -f 1 -l 1 -png -singlefile " + path + " " + png);
    // The red rectangle at (100..150, 100..140) from the lower-left corner of a 595-point page.
    FILE* file = std::fopen((png + ".png").c_str(), "rb");
    ASSERT_TRUE(file) << "pdftoppm made no picture";
    std::fclose(file);
    // pdftoppm counts y from the top, so a height of 120 becomes 595 - 120 = 475. At 72 dpi a
    // pixel is a point, and the last three bytes of the one-pixel picture are its red, green and
    // blue.
    std::string pixel = RunCommand("pdftoppm -r 72 -f 1 -l 1 -x 120 -y " + std::to_string(595 - 120) + " -W 1 -H 1 " +
                                   path + " | tail -c 3 | od -An -tu1");
    EXPECT_NE(pixel.find("255   0   0"), std::string::npos) << pixel;
    std::string white =
        RunCommand("pdftoppm -r 72 -f 1 -l 1 -x 200 -y 300 -W 1 -H 1 " + path + " | tail -c 3 | od -An -tu1");
    EXPECT_NE(white.find("255 255 255"), std::string::npos) << white;
    std::remove(path.c_str());
    std::remove((png + ".png").c_str());
}

TEST(PdfKitTest, AClipEndsWithItsStateAndAPathTakesThePaintingCallsState) {
    std::string path = TempPath("state.pdf");
    WriteSample(path);
    // Takes y from the bottom, as the drawing calls do, and turns it round for pdftoppm. A gray
    // picture has one byte a pixel, hence the single byte at the end.
    auto gray = [&](int x, int yUp) {
        return RunCommand("pdftoppm -r 72 -f 2 -l 2 -gray -x " + std::to_string(x) + " -y " +
                          std::to_string(595 - yUp) + " -W 1 -H 1 " + path + " | tail -c 1 | od -An -tu1");
    };
    auto colour = [&](int x, int yUp) {
        return RunCommand("pdftoppm -r 72 -f 2 -l 2 -x " + std::to_string(x) + " -y " + std::to_string(595 - yUp) +
                          " -W 1 -H 1 " + path + " | tail -c 3 | od -An -tu1");
    };
    // Both of the first two points lie in the ellipse, but the clip stops at 100: (70, 70) is
    // painted and (120, 120) stays white.
    EXPECT_NE(gray(70, 70).find(" 0"), std::string::npos) << "the ellipse inside the clip";
    EXPECT_NE(gray(120, 120).find("255"), std::string::npos) << "the ellipse outside the clip";
    EXPECT_NE(gray(210, 210).find(" 0"), std::string::npos) << "a fill after the clip ended";
    // The line is solid (the dash ended with its state) and red.
    for (int x : {210, 212, 214, 216, 218})
        EXPECT_NE(colour(x, 300).find("255   0   0"), std::string::npos) << x;
    std::remove(path.c_str());
}

TEST(PdfKitTest, RefusedSizesFontsAndUnwritableFilesAreReported) {
    PdfDocument pdf;
    EXPECT_FALSE(pdf.AddPage(0, 100));
    EXPECT_FALSE(pdf.AddPage(100, -5));
    EXPECT_EQ(pdf.AddFont("No Such Face 987", false, false), -1);
    // No font has been added, so no index is valid.
    EXPECT_FALSE(pdf.SetCurrentFont(3, 12));
    EXPECT_EQ(pdf.AddImage("/nonexistent.png"), -1);
    pdf.PlaceImage(7, 0, 0, 10, 10); // no such image: nothing
    // The document still works after the refusals, and with a page in it the failure below comes
    // from the path.
    ASSERT_TRUE(pdf.AddPage(100, 100));
    std::string message;
    EXPECT_FALSE(pdf.Write("/nonexistent-folder/out.pdf", &message));
    EXPECT_FALSE(message.empty());

    // A write that fails leaves the file that had the name as it was, and nothing beside it.
    ScratchFolder folder;
    folder.Write("kept.pdf", "the earlier export");
    {
        // The injected error is a full disk. The block ends before the folder is read back, so the
        // checks run without the faults object.
        FileFaults faults({{FileOperation::Write, 0, ENOSPC}});
        EXPECT_FALSE(pdf.Write(folder.File("kept.pdf"), &message));
    }
    EXPECT_EQ(folder.Read("kept.pdf"), "the earlier export");
    // One entry means that no partly written file was left beside the kept one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST(GdiPrintJobTest, TheFileBackEndWritesTheJobsPagesAsPdf) {
    std::string path = TempPath("job.pdf");
    {
        auto job = GdiPrintJob::Start("file:" + path, "Quartet", 595, 842, 300);
        ASSERT_TRUE(job);
        GdiDC* dc = job->DC();
        EXPECT_EQ(dc->LogPixelsX(), 300);
        // The job draws in device pixels: at 300 dpi, 300..600 is the second inch, 72..144 points.
        dc->FillRect(300, 300, 600, 600, 0);
        dc->ShowPage();
        dc->FillRect(100, 100, 200, 200, 0);
        // End also finishes the page in progress: one ShowPage and the marks after it make two
        // pages.
        EXPECT_TRUE(job->End());
        EXPECT_FALSE(job->End()); // once only
    }
    std::string info = RunCommand("pdfinfo " + path);
    EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Quartet"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 842 pts"), std::string::npos) << info;
    // The white paper under the marks hides none of them and adds no ink: at 72 dpi the first square is at 72..144.
    auto pixel = [&](int x, int y) {
        // Here y needs no turning round, as both the job's surface and pdftoppm count from the
        // top.
        return RunCommand("pdftoppm -r 72 -f 1 -l 1 -gray -x " + std::to_string(x) + " -y " + std::to_string(y) +
                          " -W 1 -H 1 " + path + " | tail -c 1 | od -An -tu1");
    };
    EXPECT_NE(pixel(100, 100).find(" 0"), std::string::npos);
    EXPECT_NE(pixel(300, 300).find("255"), std::string::npos);
    EXPECT_NE(pixel(10, 10).find("255"), std::string::npos);
    std::remove(path.c_str());
    // A file that cannot be created is reported by Start, before anything is drawn.
    EXPECT_FALSE(GdiPrintJob::Start("file:/nonexistent-folder/job.pdf", "x"));
}

namespace {
// A set gives the names in a fixed order, whatever order the directory lists them in.
std::set<std::string> FilesIn(const ScratchFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.insert(entry.path().filename().string());
    return names;
}
} // namespace

// A job destroyed before its end is cancelled: the file it was to replace stays as it was, and nothing of the job
// is left, whether or not its path held a file.
TEST(GdiPrintJobTest, AJobDestroyedBeforeItsEndIsCancelledAndLeavesNothing) {
    ScratchFolder folder;
    folder.Write("job.pdf", "the file before");
    for (const char* name : {"job.pdf", "new.pdf"}) {
        SCOPED_TRACE(name);
        auto job = GdiPrintJob::Start("file:" + folder.File(name), "Abandoned");
        ASSERT_TRUE(job);
        job->DC()->FillRect(10, 10, 100, 100, 0);
        // A finished page makes sure that the cancelled job had output to throw away.
        job->DC()->ShowPage();
        job.reset();
        // The same result is expected in both rounds: job.pdf survives, and new.pdf never appears.
        EXPECT_EQ(FilesIn(folder), std::set<std::string>{"job.pdf"});
        EXPECT_EQ(folder.Read("job.pdf"), "the file before");
    }
    // The same drawing with End called shows that it is the missing End that cancels a job.
    auto job = GdiPrintJob::Start("file:" + folder.File("job.pdf"), "Ended");
    ASSERT_TRUE(job);
    job->DC()->FillRect(10, 10, 100, 100, 0);
    EXPECT_TRUE(job->End());
    job.reset();
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"job.pdf"});
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // PDF signature there.
    EXPECT_EQ(folder.Read("job.pdf").rfind("%PDF", 0), 0u) << "an ended job replaces the file";
}
