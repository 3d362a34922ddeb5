// Drawing what a printed score carries besides its notes: every page of the 24-staff x 200-measure score of dense
// varied notation laid out and drawn with articulations on a third of the notes, lyrics on four staves, measure
// numbers every five measures and at system starts, and a repeated passage every eight measures, against the same
// score without them. Printed after the runs: microseconds per note of both and their ratio (target: at most 1.3).

#include "BenchScores.h"
#include "BenchTargets.h"

#include "Mensor/Edit/Entr/MeasureSpec.h"
#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Records/ArticDef.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Measures/MeasNumbRegion.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kStaves = 24;
const int kMeasures = SmokeOr(200, 8);
constexpr int kLyricStaves = 4;
constexpr int kRepeatLength = 8;
constexpr int kPageDpi = 72;
constexpr int kPageWidth = 612, kPageHeight = 792;
constexpr int16_t kStaccato = 1;
constexpr int32_t kDotCharacter = 46;

struct Figures {
    int64_t notes = 0;
    int pages = 0;
};
Figures plain, decorated;

// A staccato on every third note entry, a verse syllable under every note entry of the first staves.
void DecorateEntries() {
    ArticDef staccato;
    staccato.SetMainChar(kDotCharacter);
    staccato.flags = ArticDef::kRelativeToNotes;
    staccato.Save(kStaccato);
    std::string verse;
    int16_t syllable = 0;
    int noteEntry = 0;
    for (int16_t staff = 1; staff <= kStaves; ++staff)
        for (int16_t m = 1; m <= kMeasures; ++m) {
            TGRAF graph;
            graph.LoadFrame(staff, m, 0, false, nullptr, false, false, nullptr);
            for (int i = 0; i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
                const TENTRY& entry = *graph.GetEntry(i);
                ENTRYREC record;
                if (!entry.IsNote() || !LoadEntry(entry.entnum, record))
                    continue;
                if (noteEntry++ % 3 == 0) {
                    ArticAssign assign;
                    assign.def = kStaccato;
                    AppendArticulationAssign(entry.entnum, assign);
                    record.flags |= EntryFlag::Articulations;
                }
                if (staff <= kLyricStaves) {
                    const int16_t words[10] = {1, ++syllable};
                    AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry.entnum, 2, words);
                    record.flags |= EntryFlag::Lyrics;
                    verse += syllable % 4 == 0 ? "la " : "la-";
                }
                SaveEntry(record);
            }
        }
    SaveTextZ(static_cast<uint16_t>(TextTag::Verse), 1, verse.c_str());
}

void DecorateMeasures() {
    MeasNumbRegion region;
    region.InitDefault();
    region.flag |= MeasNumbRegion::kPartUsesScoreData;
    MeasNumbScorePartData data = region.GetData();
    data.flags = MeasNumbScorePartData::kAtSystemStart | MeasNumbScorePartData::kEveryN;
    data.incidence = 5;
    region.SetData(data, true);
    region.Save(0);
    for (int16_t m = 1; m <= kMeasures; m += kRepeatLength) {
        MSPEC first(m);
        first.meflag |= MeasureFlag::ForwardRepeat;
        first.Save();
        const auto lastMeasure = static_cast<int16_t>(std::min(m + kRepeatLength - 1, kMeasures));
        MSPEC last(lastMeasure);
        last.meflag |= MeasureFlag::BackwardRepeat;
        last.Save();
    }
}

void DrawAllPages(benchmark::State& state, Figures& f, bool withItems) {
    const BenchScoreCounts counts = BuildBenchScore(kMeasures, kNotation, kStaves);
    if (withItems) {
        DecorateEntries();
        DecorateMeasures();
        RespaceDocument();
    }
    const ScreenPageDrawing screen(kPageWidth, kPageHeight, kPageDpi);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetComputedPages();
        state.ResumeTiming();
        const DrawnPages drawn = DrawEveryPage();
        benchmark::DoNotOptimize(drawn.bytes);
        f.pages = drawn.pages;
        f.notes = counts.notes;
    }
}

void Decorated(benchmark::State& state) {
    DrawAllPages(state, decorated, true);
}

void Plain(benchmark::State& state) {
    DrawAllPages(state, plain, false);
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("NotationItems/ours", Decorated)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NotationItems/baseline", Plain)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Medians of the processor time (milliseconds per run), which a busy machine disturbs less than the clock.
    const double ours = reporter.Time("NotationItems/ours"), baseline = reporter.Time("NotationItems/baseline");
    if (plain.notes > 0 && decorated.notes > 0 && ours > 0 && baseline > 0) {
        const double withItems = ours * 1e3 / decorated.notes;
        const double without = baseline * 1e3 / plain.notes;
        std::printf("\n24 staves x %d measures, %lld notes: %d pages with the items, %d without\n", kMeasures,
                    static_cast<long long>(plain.notes), decorated.pages, plain.pages);
        std::printf(
            "  articulations, lyrics, measure numbers and repeats: %.2f us per note; without: %.2f us per note\n",
            withItems, without);
        Target("notation items: cost per note with the items / without", withItems / without, 1.3);
    }
    benchmark::Shutdown();
    return 0;
}
