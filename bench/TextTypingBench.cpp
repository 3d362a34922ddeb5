// Typing one character into the middle of a 2,000-character text block shown on a page: the incremental re-layout
// and redraw of the edited lines (ours) against laying out and drawing the whole block again after the same
// insertion (baseline).

#include "BenchPage.h"
#include "Mensor/Nutx/AlignedTextBlock.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {
constexpr int Characters = 2000;
// Edits between two fresh copies of the block, so that it stays near its size.
constexpr int EditsPerCopy = 64;

const ALIGNED_TEXT_BLOCK& Original() {
    static const ALIGNED_TEXT_BLOCK block = [] {
        std::u16string text;
        const std::u16string words = u"The ^nfx(1)quick^nfx(0) brown fox jumps over the lazy dog, and sings. ";
        while (text.size() < Characters)
            text += words;
        ALIGNED_TEXT_BLOCK b;
        b.SetFromCaretText(text.c_str(), MENSORFONT{1, 12, 0}, TextColor{}, 0, true);
        b.definition.width = 1800;
        b.definition.flag |= TextBlockFlag::WordWrap;
        b.SetAnchor(72, 3000, TextAlign::LeftOrTop, TextAlign::LeftOrTop);
        return b;
    }();
    return block;
}

struct Page {
    Page() { BeginPage(dc); }
    ~Page() { GetGState().EndDrawing(); }
    std::unique_ptr<GdiDC> dc;
};

// A copy of the block laid out, drawn and shown as edited, so that an edit redraws what it changed.
std::unique_ptr<ALIGNED_TEXT_BLOCK> Fresh() {
    auto block = std::make_unique<ALIGNED_TEXT_BLOCK>(Original());
    block->Layout();
    block->Place();
    block->outlineState = 2;
    block->Draw(false, nullptr, 0, 0);
    return block;
}

template <class Edit> void Typing(benchmark::State& state, Edit edit) {
    Page page;
    std::unique_ptr<ALIGNED_TEXT_BLOCK> block;
    int edits = EditsPerCopy;
    TEXTSTYLE_LISTELEM style;
    style.style.font = MENSORFONT{1, 12, 0};
    for (auto _ : state) {
        if (edits == EditsPerCopy) {
            state.PauseTiming();
            block = Fresh();
            edits = 0;
            state.ResumeTiming();
        }
        edit(*block, Characters / 2 + edits++, style);
    }
}

void Typing_ours(benchmark::State& state) {
    Typing(state, [](ALIGNED_TEXT_BLOCK& block, int at, const TEXTSTYLE_LISTELEM& style) {
        block.InsertText(at, at, &style, nullptr, u"x", 1, 0);
    });
}

void Typing_baseline(benchmark::State& state) {
    Typing(state, [](ALIGNED_TEXT_BLOCK& block, int at, const TEXTSTYLE_LISTELEM& style) {
        block.STYLED_TEXT_STREAM::InsertText(at, at, &style, nullptr, u"x", 1, 0);
        block.Layout();
        block.Place();
        block.Draw(true, nullptr, 0, 0);
    });
}

BENCHMARK(Typing_ours)->Name("typing/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(Typing_baseline)->Name("typing/baseline")->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv);
}
