// Chord symbols and lyrics. Every page of a 4-staff x 60-measure score laid out and drawn with a chord symbol and
// its fretboard diagram on every half measure of the first staff, against the same score without chords. The hyphens
// and word extensions of a verse of a syllable on every note of a 200-measure staff placed again from nothing
// (UpdateLyricsAfterEdit, forced), against loading that staff's frame graphs. Printed after the runs: the ratios,
// microseconds per chord and per syllable.

#include "BenchScores.h"

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/File/Options/DocumentOptions.h"
#include "Mensor/File/Records/BaselineRecords.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Graf/Drvr/Layout/Chords/ChordAssign.h"
#include "Mensor/Graf/Drvr/Layout/Lyrics/LyricShapeUpdater.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Notation/Chords/DefaultChordLibrary.h"
#include "Mensor/Graf/Drvr/Notation/SpacingDriver.h"
#include "Mensor/Output/GState.h"
#include "Platform/Gdi/GdiDevice.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <string>

namespace {

constexpr int kChordStaves = 4, kChordMeasures = 60;
constexpr int kLyricMeasures = 200;
constexpr int kPageDpi = 72;
constexpr int kPageWidth = 612, kPageHeight = 792;
constexpr int32_t kHalfMeasure = 2048;
constexpr int32_t kChordBaseline = 288, kFretboardBaseline = 246;
const char* const kChordTexts[] = {"C", "Am7", "F/A", "G7sus4", "Dm", "E7", "Bb", "F#m7b5"};

int chords = 0;
int64_t syllables = 0;

// Two chords a measure over the first staff, each with the diagram of its root.
void AddChords() {
    CreateDefaultChordLibrary();
    BaselineRecord baseline;
    baseline.offset = kChordBaseline;
    SaveBaseline(baseline, BaselineType::Chord, 0, 0, false);
    baseline.offset = kFretboardBaseline;
    SaveBaseline(baseline, BaselineType::Fretboard, 0, 0, false);
    GetDocOptions().fretboardT55W2 = true;
    chords = 0;
    for (int16_t m = 1; m <= kChordMeasures; ++m)
        for (int half = 0; half < 2; ++half) {
            ChordAssign chord;
            const char* text = kChordTexts[chords % std::size(kChordTexts)];
            if (chord.ParseText(nullptr, text, KeySigInfo(0), nullptr, nullptr, false) != 1)
                continue;
            chord.horzEdu = half * kHalfMeasure;
            chord.lineadd = 0;
            if (chord.Add(1, m) >= 0)
                ++chords;
        }
}

void DrawPages(benchmark::State& state, bool withChords) {
    BuildBenchScore(kChordMeasures, kPlain, kChordStaves);
    if (withChords)
        AddChords();
    RespaceDocument();
    const ScreenPageDrawing screen(kPageWidth, kPageHeight, kPageDpi);
    for (auto _ : state) {
        state.PauseTiming();
        ForgetComputedPages();
        state.ResumeTiming();
        benchmark::DoNotOptimize(DrawEveryPage().bytes);
    }
}

// A verse of two-syllable words ending on an extension, a syllable under every note of staff 1.
void AddVerse() {
    std::string verse;
    syllables = 0;
    for (int16_t m = 1; m <= kLyricMeasures; ++m) {
        TGRAF graph;
        graph.LoadFrame(1, m, 0, false, nullptr, false, false, nullptr);
        for (int i = 0; i < graph.GetEntryCount() && graph.GetEntry(i)->IsValid(); ++i) {
            const int32_t entry = graph.GetEntry(i)->entnum;
            ENTRYREC record;
            if (!graph.GetEntry(i)->IsNote() || !LoadEntry(entry, record))
                continue;
            const int16_t words[10] = {1, static_cast<int16_t>(++syllables)};
            AppendEntryDetailIncis(DetailTag::VerseLyricAssign, entry, 2, words);
            record.flags |= EntryFlag::Lyrics;
            SaveEntry(record);
            verse += syllables % 2 == 1 ? "la-" : syllables % 8 == 0 ? "la_ " : "la ";
        }
    }
    SaveTextZ(static_cast<uint16_t>(TextTag::Verse), 1, verse.c_str());
    GetDocOptions().smartHyphens = true;
    GetDocOptions().smartWordExtensions = true;
}

void ChordsOurs(benchmark::State& state) {
    DrawPages(state, true);
}

void ChordsBaseline(benchmark::State& state) {
    DrawPages(state, false);
}

void LyricsOurs(benchmark::State& state) {
    BuildBenchScore(kLyricMeasures, kPlain, 1);
    AddVerse();
    for (auto _ : state)
        benchmark::DoNotOptimize(UpdateLyricsAfterEdit(true, true, 0, true));
}

void LyricsBaseline(benchmark::State& state) {
    BuildBenchScore(kLyricMeasures, kPlain, 1);
    AddVerse();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadEveryFrame(kLyricMeasures, 1));
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 5);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("ChordFretboards/ours", ChordsOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ChordFretboards/baseline", ChordsBaseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LyricShapes/ours", LyricsOurs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LyricShapes/baseline", LyricsBaseline)->Unit(benchmark::kMillisecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // Medians of the processor time (milliseconds per run).
    const double withChords = reporter.Time("ChordFretboards/ours"),
                 without = reporter.Time("ChordFretboards/baseline");
    if (chords > 0 && withChords > 0 && without > 0)
        std::printf("\n%d staves x %d measures, %d chords with diagrams: %.1f us per chord above the score alone\n",
                    kChordStaves, kChordMeasures, chords, (withChords - without) * 1e3 / chords);
    const double update = reporter.Time("LyricShapes/ours");
    if (syllables > 0 && update > 0)
        std::printf("a verse of %lld syllables over %d measures: %.2f us per syllable to place its shapes again\n",
                    static_cast<long long>(syllables), kLyricMeasures, update * 1e3 / syllables);
    benchmark::Shutdown();
    return 0;
}
