// An apply run of the expressive playback over its model of a score (ours): eight staves of a hundred 4/4
// measures of eighths (7,200 notes: the marimba plays two-note chords) with accents, trills, tremolos and a piano's
// broken chords, through the interpretation passes that work on the model alone (tempo index, cadences,
// accompaniment figures, pedalling, ornament plans, accents, triplet alignment, chord and note shaping), against
// copying the same model and touching every note once (baseline). Reports notes per second of both.

#include "Scv/PlugIns/VivenzaPlayback/engine/Accents.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/AccompanimentFigures.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Articulations.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Cadences.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/ChordShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteLoaders.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/NoteShaping.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/Ornaments.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/PedalPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TempoMap.h"
#include "Scv/PlugIns/VivenzaPlayback/engine/TimingPasses.h"
#include "Scv/PlugIns/VivenzaPlayback/instruments/InstrumentTable.h"
#include "Scv/PlugIns/VivenzaPlayback/preferences/VzpSettings.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vzp;

// Builds one score model on first use and lets both benchmarks work on copies of it, so the passes
// and the baseline start from identical notes. Slots and measures count from 1 throughout, which
// is why the family table is read at slot - 1.
constexpr int16_t kSlots = 8, kMeasures = 100;
constexpr int32_t kEighth = 512, kEighthsPerMeasure = 8;
// Flute, oboe, violin, viola, cello, marimba, piano and timpani.
constexpr uint32_t kFamilies[kSlots] = {Family::kSustaining | Family::kWind | 3,
                                        Family::kSustaining | Family::kWind | 4,
                                        Family::kSustaining | Family::kBowedStrings | 1,
                                        Family::kSustaining | Family::kBowedStrings | 2,
                                        Family::kSustaining | Family::kBowedStrings | 3,
                                        Family::kPitchedPercussion | 0x33,
                                        Family::kKeyboard | 'P',
                                        Family::kTimpani};

// Builds the score on the first call and returns the same object afterwards. Callers hold it as
// const and change only their copies; a change made here would carry over into every later run.
PerformanceScore& Model() {
    static PerformanceScore score;
    static bool built = false;
    if (built)
        return score;
    built = true;
    score.ResetScore(1);
    // Slots 1 to 8 and measures 1 to 100, both ends included, the same bounds as the loops below.
    score.region = RunRegion{0, 1, kSlots, 1, kMeasures};
    score.SetRange(kMeasures, kSlots, 1);
    score.settings.interpretFlags = 0xFFFF;
    score.settings.mood = 30;
    uint32_t seed = 2026;
    for (int16_t slot = 1; slot <= kSlots; ++slot)
        for (int16_t m = 1; m <= kMeasures; ++m) {
            MeasureCell cell;
            cell.slot = slot;
            cell.measure = m;
            cell.measureDuration = kEighthsPerMeasure * kEighth;
            // Four beats of 1024 fill the measure exactly: 4 * 1024 = 8 * 512 = 4096. These
            // numbers have to change together with the eighth's length and count.
            PlainBeatGroups(4, 1024, cell.beatGroups);
            cell.instrument.familyWord = kFamilies[slot - 1];
            // Taken before any note of the measure is appended, so it is the index the first one
            // will get. The matching last index is inclusive and therefore read after the loop as
            // the count less one.
            cell.layers[0].firstNote = score.NoteCount();
            for (int32_t k = 0; k < kEighthsPerMeasure; ++k) {
                // One draw per eighth from a fixed seed, with unsigned wrap-around, so each build
                // gives the same score. Drawing outside the chord loop gives both notes of a
                // marimba chord the same marks.
                seed = seed * 1664525 + 1013904223;
                const bool chord = kFamilies[slot - 1] & Family::kPitchedPercussion;
                for (int16_t j = 0; j < (chord ? 2 : 1); ++j) {
                    PerfNote note;
                    note.slot = slot;
                    note.measure = m;
                    note.position = k * kEighth;
                    note.duration = note.notatedDuration = kEighth;
                    note.entryFlags = EntryBit::kValid | EntryBit::kNote;
                    note.noteFlags = NoteFlag::kSounds;
                    // Read before AppendNote, so it equals the index at which this note is stored.
                    // The two notes of a chord thus get different numbers.
                    note.entryNumber = score.NoteCount();
                    note.chordSize = chord ? 2 : 1;
                    note.chordIndex = j;
                    // Broken chords on the piano, a scale elsewhere.
                    note.notePitch0 = static_cast<int16_t>(slot == 7 ? (k % 4) * 2 : (k + m) % 7);
                    // Chord notes share the pitch step and differ by 4 in key. In slot 6, measure
                    // 4, k = 5 the step is (5 + 4) % 7 = 2, which gives keys 52 and 56; the
                    // piano's k = 3 gives step 6 and key 60.
                    note.midiKey = static_cast<int16_t>(48 + 2 * note.notePitch0 + 4 * j);
                    // A value from 0 to 15: 0, 1 and 2 each choose a mark, 3 sets a pass flag, and
                    // the other twelve leave the note plain, so about a quarter of the eighths
                    // carry something.
                    const uint32_t r = (seed >> 16) % 16;
                    note.markCodes[0] = r == 0   ? MarkCode::kTrill
                                        : r == 1 ? MarkCode::kTremolo2
                                        : r == 2 ? MarkCode::kUpperMordent
                                                 : int16_t{0};
                    note.passFlags = r == 3 ? 0x100000u : 0;
                    score.AppendNote(note);
                }
            }
            cell.layers[0].lastNote = score.NoteCount() - 1;
            // Stored last, when the cell's first and last note indexes are both known.
            score.StoreCell(cell);
        }
    return score;
}

void Ours(benchmark::State& state) {
    const PerformanceScore& model = Model();
    for (auto _ : state) {
        // The passes change the score, so each iteration needs a fresh copy. The copy is timed, as
        // it is in the baseline, while building the model stays outside the loop.
        PerformanceScore score = model;
        BuildTempoIndex(score);
        CadencePass(score);
        AccompanimentFigurePass(score);
        PedalMarkingsPass(score);
        AutoPedalPass(score);
        OrnamentsPass(score);
        PlayAccents(score);
        TripletAlignmentPass(score);
        ShapeChords(score);
        ShapeNotes(score);
        benchmark::DoNotOptimize(score.GetNote(1));
    }
    // The library multiplies the count by the iterations and divides by the time: 7,200 notes in
    // 100 iterations over 0.5 s show as 1.44 million per second.
    state.counters["notes/s"] = benchmark::Counter(model.NoteCount(), benchmark::Counter::kIsIterationInvariantRate);
}

void Base(benchmark::State& state) {
    const PerformanceScore& model = Model();
    for (auto _ : state) {
        PerformanceScore score = model;
        // Notes are visited from index 1, the index the score's first note is also read from
        // below.
        for (int32_t i = 1; i < score.NoteCount(); ++i)
            score.NoteAt(i).velocityShift = static_cast<int16_t>(score.GetNote(i).velocityShift + 1);
        benchmark::DoNotOptimize(score.GetNote(1));
    }
    state.counters["notes/s"] = benchmark::Counter(model.NoteCount(), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Apply run of 7,200 notes/ours", Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Apply run of 7,200 notes/baseline", Base)->Unit(benchmark::kMillisecond);
    return RunWithRatios(argc, argv);
}
