// Laying out and drawing 10,000 wrapped text blocks of title and lyric size with mixed styles (ours), against a
// plain FreeType advance-width sum over the same characters (the measuring floor, baseline). Layout alone is
// measured too. Prints microseconds per character and per block.

#include "BenchPage.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/EGraphicsContextHardGDIplus.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "Platform/Gdi/GdiFonts.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
const int Blocks = SmokeOr(10000, 500);

const char16_t* const kTitles[] = {
    u"Sonata in ^nfx(1)E flat^nfx(0) major for violin and piano, second movement",
    u"^nfx(2)Variations^nfx(0) on a theme by an old master, ^size(18)opus 12",
    u"Three ^nfx(1)Songs^nfx(0) of the Evening for voice and string quartet",
};
const char16_t* const kLyrics[] = {
    u"Oh the ^nfx(2)morning^nfx(0) light is falling on the river and the hill",
    u"Sing a-gain the ^nfx(1)old^nfx(0) re-frain, and let the voi-ces ring",
    u"Down by the wa-ter ^size(10)where the willows^size(12) bend and sway",
};

std::vector<std::unique_ptr<ALIGNED_TEXT_BLOCK>>& TheBlocks() {
    static std::vector<std::unique_ptr<ALIGNED_TEXT_BLOCK>> blocks = [] {
        std::vector<std::unique_ptr<ALIGNED_TEXT_BLOCK>> v;
        for (int i = 0; i < Blocks; ++i) {
            auto block = std::make_unique<ALIGNED_TEXT_BLOCK>();
            const bool title = i % 2 == 0;
            block->SetFromCaretText(title ? kTitles[i % 3] : kLyrics[i % 3],
                                    title ? MENSORFONT{1, 24, 0} : MENSORFONT{1, 12, 0}, TextColor{}, title ? 2 : 0,
                                    true);
            block->definition.width = title ? 1440 : 480;
            block->definition.flag |= TextBlockFlag::WordWrap;
            block->SetAnchor(72 + (i % 7) * 20, 2900 - (i % 40) * 60, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
            v.push_back(std::move(block));
        }
        return v;
    }();
    return blocks;
}

int64_t Characters() {
    int64_t n = 0;
    for (const auto& b : TheBlocks())
        n += b->GetSize();
    return n;
}

// Seconds per character and per block.
void PerItem(benchmark::State& state) {
    const double runs = static_cast<double>(state.iterations());
    const auto flags = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(Characters()) * runs, flags);
    state.counters["per_block"] = benchmark::Counter(Blocks * runs, flags);
}

void LayoutAndDraw_ours(benchmark::State& state) {
    std::unique_ptr<GdiDC> dc;
    BeginPage(dc);
    for (auto _ : state) {
        for (auto& block : TheBlocks()) {
            block->Layout();
            block->Place();
            block->Draw(false, nullptr, 0, 0);
        }
    }
    GetGState().EndDrawing();
    PerItem(state);
}

void Layout_ours(benchmark::State& state) {
    std::unique_ptr<GdiDC> dc;
    BeginPage(dc);
    for (auto _ : state)
        for (auto& block : TheBlocks())
            block->Layout();
    GetGState().EndDrawing();
    PerItem(state);
}

// The floor: one FreeType advance per character, summed per block in the block's face.
void AdvanceSum_baseline(benchmark::State& state) {
    std::shared_ptr<GdiFace> face = GdiFace::Find("Times New Roman", false, false);
    std::vector<std::u16string> texts;
    for (const auto& b : TheBlocks()) {
        std::u16string t;
        for (int i = 0; i < b->GetSize(); ++i)
            t += static_cast<char16_t>((*b)[i]);
        texts.push_back(std::move(t));
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const std::u16string& t : texts)
            for (char16_t c : t)
                sum += face->Advance(c);
        benchmark::DoNotOptimize(sum);
    }
    PerItem(state);
}

BENCHMARK(LayoutAndDraw_ours)->Name("blocks/ours/layout_draw")->Unit(benchmark::kMillisecond);
BENCHMARK(AdvanceSum_baseline)->Name("blocks/baseline/layout_draw")->Unit(benchmark::kMillisecond);
BENCHMARK(Layout_ours)->Name("blocks/ours/layout")->Unit(benchmark::kMillisecond);
BENCHMARK(AdvanceSum_baseline)->Name("blocks/baseline/layout")->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    const int64_t characters = Characters();
    std::printf("%d blocks, %lld characters (%.1f a block)\n", Blocks, static_cast<long long>(characters),
                static_cast<double>(characters) / Blocks);
    return RunWithRatios(argc, argv);
}
