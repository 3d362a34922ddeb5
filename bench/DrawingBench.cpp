// Drawing a 100-page synthetic score (staff lines, 50,000 glyphs, beams, slurs, text) through the recording
// context, by replaying its display lists, and through the PDF kit (ours), against the same primitives drawn
// straight to a cairo image or PDF surface through the platform's device context, whose calls are cairo's one to
// one (baseline). Also prints the display list's bytes per drawn item and the PDF size per page.

#include "BenchPage.h"
#include "Mensor/Output/Curves.h"
#include "Mensor/Output/DisplayList.h"
#include "Mensor/Output/DrawColors.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/FontState.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "Platform/Gdi/PdfKit.h"
#include "RatioReporter.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
// 100 pages of 10 systems with 50 glyphs each make the 50,000 glyphs.
constexpr int Pages = 100, Systems = 10, GlyphsPerSystem = 50, BeamsPerSystem = 2, SlursPerSystem = 1;
// Page units per pixel: 288 units an inch against 96 pixels, so the page of 816 by 1056 pixels
// measures 2448 by 3168 units.
constexpr float Mvpu = 3;

// The primitives of one page in page units, the same for every drawing path.
struct Glyph {
    int code;
    float x, y;
};
// Heights count upwards from the bottom of the page. A beam holds the x and y of its two ends, a
// slur its four Bézier points.
struct PageModel {
    std::vector<float> staffY;
    std::vector<Glyph> glyphs;
    std::vector<std::array<float, 4>> beams;
    std::vector<std::array<DPOINT, 4>> slurs;
};

PageModel MakePage(int page) {
    PageModel m;
    static const int codes[] = {207, 207, 250, 38, 63, 35, 98, 110, 206, 228, 46, 119};
    for (int s = 0; s < Systems; ++s) {
        // The top lines run from 3000 down to 3000 - 288 * 9 = 408, so the lowest staff line, at
        // 312, is still on the page.
        float top = 3000 - 288 * s;
        for (int l = 0; l < 5; ++l)
            m.staffY.push_back(top - 24 * l);
        // Heights fall in steps of half a staff space, from the top line (0) to the bottom line
        // (12 * 8 = 96 = 24 * 4). The last glyph starts at 100 + 45 * 49 = 2305, before the staff
        // lines end at 2400. Adding the page number varies both symbol and height from page to
        // page.
        for (int g = 0; g < GlyphsPerSystem; ++g)
            m.glyphs.push_back({codes[(g + page) % 12], 100 + 45.0f * g, top - 12 * ((g * 7 + page) % 9)});
        for (int b = 0; b < BeamsPerSystem; ++b)
            m.beams.push_back({300 + 900.0f * b, top + 60, 700 + 900.0f * b, top + 70});
        for (int r = 0; r < SlursPerSystem; ++r)
            m.slurs.push_back({DPOINT{200, top + 40}, {400, top + 90}, {900, top + 90}, {1100, top + 40}});
    }
    return m;
}

const std::vector<PageModel>& Model() {
    // Made once, on first use, and then shared, so both sides draw from the same numbers.
    static std::vector<PageModel> pages = [] {
        std::vector<PageModel> v;
        for (int p = 0; p < Pages; ++p)
            v.push_back(MakePage(p));
        return v;
    }();
    return pages;
}

// Draws with the global drawing state, so BeginPage has to come first. When a display list is
// recording, the page marker and the end marker enclose the page's items in it.
void DrawThroughContext(EGraphicsContextHardGDIplus& c, const PageModel& m, int page) {
    AppendPageMarker(static_cast<int16_t>(page));
    for (float y : m.staffY)
        c.Line(60, y, 2400, y);
    // 24 points are 32 pixels at 96 dpi, and the title's 12 points are 16: the sizes that Direct
    // passes in pixels.
    SetCurrentFont({0, 24, 0});
    for (const Glyph& g : m.glyphs)
        DrawCharacterAt(c, g.code, g.x, g.y, true, 1);
    for (const auto& b : m.beams)
        c.Beam(b[0], b[1], b[2], b[3], 12, 2, 0, 0);
    for (const auto& s : m.slurs)
        c.Slur(FSlur(s.data(), BezierMode::Absolute, 0, 8, 0, 8, 1));
    SetCurrentFont({1, 12, 0});
    TextRunArgs run;
    run.encoding = 1;
    // 19 is the length of the title in UTF-16 units and has to change with it. Direct and Pdf_ours
    // repeat the same title, and a change in one place alone would make the sides draw different
    // pages.
    c.DrawTextW(u"Sonatina in C major", 19, 100, 3100, nullptr, run);
    AddDisplayListMarkerEnd();
}

// The same primitives straight to the surface, with the same fonts and sizes, placed as the screen context places
// them (whole device pixels for lines, beam corners and glyph origins; lines one pixel wide without smoothing), so
// that both sides ink the same page.
struct Direct {
    // The faces are looked up when the object is made, which the baselines do before their timed
    // loops.
    std::shared_ptr<GdiFace> music = GdiFace::Find("Cadenzo", false, false);
    std::shared_ptr<GdiFace> text = GdiFace::Find("Times New Roman", false, false);
    void Draw(GdiDC& dc, const PageModel& m) {
        auto X = [](double x) { return x / Mvpu; };
        // Turns the upward page units into downward pixels: y = 3000 becomes (3168 - 3000) / 3 =
        // 56.
        auto Y = [](double y) { return (PageHeight * Mvpu - y) / Mvpu; };
        // Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
        auto Whole = [](double v) { return std::floor(v + 0.5); };
        dc.SetAntialias(false);
        dc.NewPath();
        // All staff lines of the page are gathered in one path and filled together. With smoothing
        // off, the line at y = 3000 covers exactly pixel row 56.
        for (float y : m.staffY)
            dc.RectanglePath(Whole(X(60)), Whole(Y(y)), Whole(X(2400)), Whole(Y(y)) + 1);
        dc.FillPath(0, true);
        dc.SetAntialias(true);
        for (const Glyph& g : m.glyphs) {
            uint32_t glyph = music->GlyphIndex(g.code);
            double x = Whole(X(g.x));
            dc.DrawGlyphs(*music, 32, &glyph, &x, 1, Whole(Y(g.y)), 0);
        }
        for (const auto& b : m.beams) {
            dc.NewPath();
            dc.MoveTo(Whole(X(b[0])), Whole(Y(b[1])));
            dc.LineTo(Whole(X(b[2])), Whole(Y(b[3])));
            // The beam's 12 units are 4 pixels, added because y grows downwards here.
            dc.LineTo(Whole(X(b[2])), Whole(Y(b[3])) + 4);
            dc.LineTo(Whole(X(b[0])), Whole(Y(b[1])) + 4);
            dc.FillPath(0, false);
        }
        for (const auto& s : m.slurs) {
            // FSlur yields the two curves that bound the slur. The outline follows p, crosses to
            // the start of q, follows q and closes at the start of p. Unlike the lines and beams,
            // its points are not rounded to whole pixels.
            FSlur slur(s.data(), BezierMode::Absolute, 0, 8, 0, 8, 1);
            dc.NewPath();
            dc.MoveTo(X(slur.p[0].x), Y(slur.p[0].y));
            dc.CurveTo(X(slur.p[1].x), Y(slur.p[1].y), X(slur.p[2].x), Y(slur.p[2].y), X(slur.p[3].x), Y(slur.p[3].y));
            dc.LineTo(X(slur.q[0].x), Y(slur.q[0].y));
            dc.CurveTo(X(slur.q[1].x), Y(slur.q[1].y), X(slur.q[2].x), Y(slur.q[2].y), X(slur.q[3].x), Y(slur.q[3].y));
            dc.ClosePath();
            dc.FillPath(0, true);
        }
        std::u16string t = u"Sonatina in C major";
        std::vector<uint32_t> glyphs;
        std::vector<double> xs;
        double pen_x = Whole(X(100));
        for (char16_t ch : t) {
            glyphs.push_back(text->GlyphIndex(ch));
            xs.push_back(pen_x);
            // Scales the advance from font units to 16 pixels an em, so half an em moves the pen 8
            // pixels. Only the starting position is rounded; the fractions add up along the title.
            pen_x += text->Advance(ch) * 16.0 / text->UnitsPerEm();
        }
        dc.DrawGlyphs(*text, 16, glyphs.data(), xs.data(), static_cast<int>(glyphs.size()), Whole(Y(3100)), 0);
    }
};

// Record_ours fills these lists, and Replay_ours and PrintSizes read them, so the recording has to
// run before both.
std::vector<DISPLIST>& Recorded() {
    static std::vector<DISPLIST> lists(Pages);
    return lists;
}

void Record_ours(benchmark::State& state) {
    EGraphicsContextHardGDIplus& c = ScreenPrinterContext();
    for (auto _ : state) {
        for (int p = 0; p < Pages; ++p) {
            std::unique_ptr<GdiDC> dc;
            BeginPage(dc);
            DISPLIST& list = Recorded()[p];
            // Empties the list left by the previous iteration, so that each one records a single
            // page again.
            list.Reset();
            list.BeginRecording(100);
            DrawThroughContext(c, Model()[p], p);
            list.EndRecording();
            // Ends the drawing before dc leaves its scope and takes the bitmap with it.
            GetGState().EndDrawing();
        }
    }
}

void Direct_baseline(benchmark::State& state) {
    Direct direct;
    for (auto _ : state) {
        for (int p = 0; p < Pages; ++p) {
            // A new bitmap for every page, as BeginPage makes one on the other side, so both
            // timings include that cost.
            std::unique_ptr<GdiDC> dc = GdiDC::CreateBitmap(PageWidth, PageHeight);
            direct.Draw(*dc, Model()[p]);
        }
    }
}

void Replay_ours(benchmark::State& state) {
    for (auto _ : state) {
        for (int p = 0; p < Pages; ++p) {
            std::unique_ptr<GdiDC> dc;
            BeginPage(dc);
            // Playing leaves the recording to be used again: every iteration replays the same
            // lists onto new bitmaps.
            Recorded()[p].PlayDisplayList(100, PlayMode::All, false, 0, false);
            GetGState().EndDrawing();
        }
    }
}

void Pdf_ours(benchmark::State& state) {
    for (auto _ : state) {
        PdfDocument pdf;
        // The fonts are added once for each document and their handles serve all its pages.
        int32_t music = pdf.AddFont("Cadenzo", false, false), text = pdf.AddFont("Times New Roman", false, false);
        for (int p = 0; p < Pages; ++p) {
            const PageModel& m = Model()[p];
            pdf.AddPage(612, 792);
            // A PDF page has its origin at the bottom left, so the model's upward heights need no
            // flip: y = 3000 lands at 750 of 792 points.
            pdf.Scale(0.25, 0.25); // MVPU: 288 per inch
            pdf.SetLineWidth(1.84375);
            for (float y : m.staffY) {
                pdf.MoveTo(60, y);
                pdf.LineTo(2400, y);
                pdf.StrokePath();
            }
            // Sizes are in scaled units too: 96 * 0.25 = 24 points, and 48 for the title gives 12.
            pdf.SetCurrentFont(music, 96);
            for (const Glyph& g : m.glyphs)
                pdf.TextOut(g.x, g.y, std::u16string(1, static_cast<char16_t>(g.code)));
            for (const auto& b : m.beams) {
                pdf.MoveTo(b[0], b[1]);
                pdf.LineTo(b[2], b[3]);
                // The thickness is subtracted, since y grows upwards here, while Direct adds it.
                pdf.LineTo(b[2], b[3] - 12);
                pdf.LineTo(b[0], b[1] - 12);
                pdf.FillPath();
            }
            for (const auto& s : m.slurs) {
                FSlur slur(s.data(), BezierMode::Absolute, 0, 8, 0, 8, 1);
                pdf.MoveTo(slur.p[0].x, slur.p[0].y);
                pdf.CurveTo(slur.p[1].x, slur.p[1].y, slur.p[2].x, slur.p[2].y, slur.p[3].x, slur.p[3].y);
                pdf.LineTo(slur.q[0].x, slur.q[0].y);
                pdf.CurveTo(slur.q[1].x, slur.q[1].y, slur.q[2].x, slur.q[2].y, slur.q[3].x, slur.q[3].y);
                pdf.ClosePath();
                pdf.FillPath();
            }
            pdf.SetCurrentFont(text, 48);
            pdf.TextOut(100, 3100, u"Sonatina in C major");
        }
        pdf.Write("/tmp/scv-bench-ours.pdf");
    }
}

void Pdf_baseline(benchmark::State& state) {
    Direct direct;
    for (auto _ : state) {
        // 612 by 792 points at 96 dpi are 816 by 1056 pixels, the coordinates in which Direct
        // draws.
        std::unique_ptr<GdiDC> dc = GdiDC::CreatePdf("/tmp/scv-bench-baseline.pdf", 612, 792, 96);
        for (int p = 0; p < Pages; ++p) {
            direct.Draw(*dc, Model()[p]);
            dc->ShowPage();
        }
        // Completes the file within the timed loop, as Write does for the other side.
        dc->Finish();
    }
}

BENCHMARK(Record_ours)->Name("page/ours/record")->Unit(benchmark::kMillisecond);
// Direct_baseline is registered under two names, so that recording and replaying each have a
// baseline to be compared with.
BENCHMARK(Direct_baseline)->Name("page/baseline/record")->Unit(benchmark::kMillisecond);
BENCHMARK(Replay_ours)->Name("page/ours/replay")->Unit(benchmark::kMillisecond);
BENCHMARK(Direct_baseline)->Name("page/baseline/replay")->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf_ours)->Name("pdf/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Pdf_baseline)->Name("pdf/baseline")->Unit(benchmark::kMillisecond);

// Counts every pixel that is not pure white, so the faint edges left by smoothing count in full.
int Ink(GdiDC& dc) {
    int n = 0;
    for (int y = 0; y < PageHeight; ++y)
        for (int x = 0; x < PageWidth; ++x)
            n += dc.GetPixel(x, y) != 0xFFFFFFu;
    return n;
}

// Both paths draw the same page: their inked pixels are printed side by side, and the pixels in which they differ.
void PrintInk() {
    std::unique_ptr<GdiDC> ours;
    BeginPage(ours);
    // A list of its own keeps this comparison independent of which benchmarks ran.
    DISPLIST list;
    list.BeginRecording(100);
    DrawThroughContext(ScreenPrinterContext(), Model()[0], 0);
    list.EndRecording();
    GetGState().EndDrawing();
    std::unique_ptr<GdiDC> replayed;
    BeginPage(replayed);
    list.PlayDisplayList(100, PlayMode::All, false, 0, false);
    GetGState().EndDrawing();
    std::unique_ptr<GdiDC> direct = GdiDC::CreateBitmap(PageWidth, PageHeight);
    Direct().Draw(*direct, Model()[0]);
    int differing = 0;
    for (int y = 0; y < PageHeight; ++y)
        for (int x = 0; x < PageWidth; ++x)
            differing += ours->GetPixel(x, y) != direct->GetPixel(x, y);
    std::printf("inked pixels of page 1: recorded %d, replayed %d, direct %d; pixels that differ between recorded "
                "and direct: %d\n",
                Ink(*ours), Ink(*replayed), Ink(*direct), differing);
}

void PrintSizes() {
    PrintInk();
    size_t bytes = 0, items = 0;
    for (const DISPLIST& list : Recorded()) {
        // Takes the memory of the whole list, markers and state items included, so the figure per
        // drawn item carries their share.
        bytes += list.MemoryBytes();
        for (int i = 0; i < list.ItemCount(); ++i)
            items += IsDrawingItem(list.Item(i)->type);
    }
    // Without a recording there are no items, and the check avoids dividing by zero.
    if (items)
        std::printf("display list: %zu drawn items, %.1f bytes per drawn item\n", items,
                    static_cast<double>(bytes) / items);
    auto size = [](const char* path) {
        FILE* f = std::fopen(path, "rb");
        if (!f)
            return 0L;
        std::fseek(f, 0, SEEK_END);
        long n = std::ftell(f);
        std::fclose(f);
        return n;
    };
    std::printf("PDF per page: ours %.1f KB, baseline %.1f KB\n", size("/tmp/scv-bench-ours.pdf") / 1024.0 / Pages,
                size("/tmp/scv-bench-baseline.pdf") / 1024.0 / Pages);
}
} // namespace

int main(int argc, char** argv) {
    // The benchmarks come first because PrintSizes reads the lists and PDF files they leave
    // behind. Its figures do not affect the exit status.
    int status = RunWithRatios(argc, argv);
    PrintSizes();
    return status;
}
