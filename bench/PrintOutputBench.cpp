// Writing pages: every page of the 24-staff x 200-measure notation score written as one PostScript document and as
// one PDF file (through the export of the PDF context), against drawing the same pages into display lists only
// (baseline). Printed after the runs: the two ratios, microseconds per note, and the PostScript bytes per page
// (target: writing a page costs at most 1.5 times recording it). Also the TrueType to Type 1 conversion of a
// 256-glyph face against reading the same glyphs' boxes through FreeType.

#include "BenchScores.h"
#include "BenchSmoke.h"
#include "BenchTargets.h"

#include "Mensor/Graf/Drvr/Layout/Pages/PageSpecs.h"
#include "Mensor/Graf/Drvr/Notation/LayoutUpdate.h"
#include "Mensor/Graf/Drvr/Notation/StaffSystemInfo.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/GState.h"
#include "Mensor/Output/TrueTypeToType1.h"
#include "Mensor/Output/Type1OutputStream.h"
#include "Mensor/Post/GraphicExport.h"
#include "Mensor/Post/PSDocument.h"
#include "Mensor/Post/PSFontDownload.h"
#include "Mensor/Post/PostScriptContext.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Set once at program start, so the page benchmarks and the printed summary agree on the length of
// the score.
const int kMeasures = SmokeOr(200, 8);

// The 1e30 stands for "not measured": any real time replaces it through std::min, and main
// compares against it. For the Type 1 conversion, pages holds the number of glyphs written.
struct Figures {
    double seconds = 1e30;
    int pages = 0;
    uintmax_t bytes = 0;
};
// Filled by the benchmark functions and read by main after the runs, since the ratios need results
// from two benchmarks at once.
Figures lists, postScript, pdf, type1, freetype;
int64_t notes = 0;

// Keeps the fastest pass, not the mean: times of 0.9, 0.7 and 0.8 s leave 0.7. As the figures are
// global, the minimum also spans repeated calls of the same benchmark function.
void Keep(Figures& f, Clock::time_point from) {
    f.seconds = std::min(f.seconds, std::chrono::duration<double>(Clock::now() - from).count());
}

std::string Scratch(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("scv-bench-") + name)).string();
}

// Builds the score on first use, with a nonzero note count as the sign that it exists. Page
// benchmarks call this before counting pages and outside their timed loops, so whichever runs
// first does not pay for the building in its figure. If just the Type 1 pair is selected, notes
// stays 0 and main leaves out the page report.
void EnsureScore() {
    if (notes != 0)
        return;
    notes = BuildBenchScore(kMeasures, kNotation).notes;
    EnsurePagesExist();
}

void DisplayLists(benchmark::State& state) {
    EnsureScore();
    // 612 x 792 pixels at 72 per inch is a page of 8.5 x 11 inches.
    auto dc = GdiDC::CreateBitmap(612, 792, 72, 72);
    GState& g = GetGState();
    g.SetOutputType(OutputType::Screen);
    // Drawing is opened once around the whole loop, so its setup stays out of the baseline time.
    // The PostScript benchmark opens and closes drawing inside its timed section, as part of
    // producing a document.
    g.BeginDrawingOn(dc.get(), 100, OutputType::Screen, 0);
    const int16_t pages = static_cast<int16_t>(PageSpec::CountPages());
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int16_t page = 1; page <= pages; ++page) {
            // A new list for each page, destroyed at the end of the pass through this loop, so
            // freeing the recording counts towards the time too.
            DISPLIST list;
            list.BeginRecording(100);
            GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
            list.EndRecording();
        }
        Keep(lists, t0);
        lists.pages = pages;
    }
    g.EndDrawing();
}

// Writes the complete document in each iteration, to the same path. The stages nest and are closed
// in reverse: drawing, font download, document, then the single pages inside. Keep these pairs in
// order when changing the sequence, and keep EndDrawing ahead of Keep so that finishing the output
// is part of the measured cost.
void PostScriptPages(benchmark::State& state) {
    EnsureScore();
    const std::string path = Scratch("pages.ps");
    const int16_t pages = static_cast<int16_t>(PageSpec::CountPages());
    GState& g = GetGState();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        g.SetOutputType(OutputType::Screen);
        g.BeginDrawing(100, OutputType::PostScriptFile, 0);
        EGraphicsContextPostScript& c = PostScriptContext();
        // The context and the font table are reset in every iteration, before the document begins,
        // so that the second document does not start from what the first one left behind.
        c.ResetState();
        c.OutputFile().SetPathAnsi(path.c_str());
        ResetFontTable();
        BeginFontDownload(true);
        PSDocumentRequest request;
        request.pageCount = pages;
        BeginPSDocument(c, request);
        for (int16_t page = 1; page <= pages; ++page) {
            BeginPSPage(c, page, 0);
            GetCurrentReportTable().DrawPage(page, 0, nullptr, true, 0, nullptr, true);
            EndPSPage(c, page, 0);
        }
        EndPSDocument(c, pages, 0);
        EndFontDownload(c);
        g.EndDrawing();
        Keep(postScript, t0);
        postScript.pages = pages;
    }
    // Read after the loop and before the file is removed, so this is the size of the last document
    // written. Dividing by the page count in main gives bytes per page.
    postScript.bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
}

// Times the whole export, including the setting up of its settings and options, which are built
// afresh for each iteration. The page count comes from the score, not from the exporter.
void PdfPages(benchmark::State& state) {
    EnsureScore();
    const std::string path = Scratch("pages.pdf");
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ExportPageSettings settings;
        const std::u16string wide(path.begin(), path.end());
        std::copy(wide.begin(), wide.end(), settings.pattern);
        PostScriptExportOptions options;
        ExportPDF exporter(settings, options);
        exporter.Export(OutputType::Screen);
        Keep(pdf, t0);
        pdf.pages = static_cast<int>(PageSpec::CountPages());
    }
    pdf.bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
}

void Type1Conversion(benchmark::State& state) {
    // Looked up once, outside the loop, so finding the font is not part of the conversion time.
    std::shared_ptr<GdiFace> face = GdiFace::Find("Times New Roman", false, false);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        FaceTableSource source(*face);
        CTTtoT1 converter(source);
        size_t bytes = 0;
        // The output is counted and dropped, so no disk access enters the time. The lambda holds
        // bytes by reference, which is why bytes is declared before the writer.
        Type1OutputStream writer([&bytes](const char*, int32_t count) {
            bytes += static_cast<size_t>(count);
            return true;
        });
        converter.SetWriter(&writer);
        if (converter.Load())
            converter.Write();
        // Flushed before bytes is used, so that output still held by the writer is counted.
        writer.Flush();
        benchmark::DoNotOptimize(bytes);
        Keep(type1, t0);
        type1.pages = converter.GlyphsWritten();
    }
}

void FreeTypeGlyphs(benchmark::State& state) {
    std::shared_ptr<GdiFace> face = GdiFace::Find("Times New Roman", false, false);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        int sum = 0;
        for (uint32_t code = 0; code < 256; ++code) {
            // Zeroed for each code, so a glyph for which nothing is filled in adds 0 and not the
            // previous glyph's extent.
            int box[4] = {};
            face->GlyphBox(code, box);
            sum += box[2] - box[0];
        }
        // Makes the sum count as used; otherwise the compiler could drop work whose result nobody
        // reads.
        benchmark::DoNotOptimize(sum);
        Keep(freetype, t0);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The page benchmarks are fixed at two iterations, so the library does not repeat these long
    // passes to reach its minimum time. Keep then takes the faster of the two.
    benchmark::RegisterBenchmark("Pages/display lists", DisplayLists)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("Pages/PostScript", PostScriptPages)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("Pages/PDF", PdfPages)->Unit(benchmark::kMillisecond)->Iterations(2);
    benchmark::RegisterBenchmark("Type1/converter", Type1Conversion)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Type1/FreeType", FreeTypeGlyphs)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    // Both values are divisors below or come from the baseline, so the report needs the display
    // lists to have run. For scale, 0.5 s over 50,000 notes prints as 10.00 us per note.
    if (lists.pages > 0 && notes > 0) {
        std::printf("\n24 staves x %d measures, dense notation: %lld notes, %d pages\n", kMeasures,
                    static_cast<long long>(notes), lists.pages);
        std::printf("  display lists: %.2f us per note\n", lists.seconds * 1e6 / notes);
        std::printf("  PostScript: %.2f us per note, %.0f bytes per page\n", postScript.seconds * 1e6 / notes,
                    static_cast<double>(postScript.bytes) / std::max(1, postScript.pages));
        Target("print output: PostScript pages / display lists", postScript.seconds / lists.seconds, 1.5);
        std::printf("  PDF: %.2f us per note, %.0f bytes per page\n", pdf.seconds * 1e6 / notes,
                    static_cast<double>(pdf.bytes) / std::max(1, pdf.pages));
        Target("print output: PDF pages / display lists", pdf.seconds / lists.seconds, 1.5);
    }
    // The ratio needs both measurements, so a filter that leaves out either benchmark also
    // suppresses this line.
    if (type1.seconds < 1e30 && freetype.seconds < 1e30)
        std::printf("TrueType to Type 1 of %d glyphs: ratio to reading them through FreeType %.1f\n", type1.pages,
                    type1.seconds / freetype.seconds);
    benchmark::Shutdown();
    return 0;
}
