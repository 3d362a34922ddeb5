// Importing a 24-staff MIDI file of 200 and of 1,000 measures into a fresh document (staff set-up, measures,
// quantisation, notation and the frames written), against reading the same file event by event with the reader
// alone. Reports microseconds per note; the cost per note at 1,000 measures against that at 200 shows whether the
// import is linear.
#include "RatioReporter.h"
#include "SmfBuilder.h"
#include "support/Mensor/File/SubsystemStandIns.h"

#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Midi/MidiEventList.h"
#include "Scv/Midi/MidiFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kStaves = 24;
constexpr uint32_t kQuarter = 480;

// order settles events on the same tick: note-offs (0) go before note-ons (2), so a key is
// released before it could be struck again. bytes holds the message without its delta time.
struct Event {
    uint32_t tick;
    int order;
    std::vector<uint8_t> bytes;
};

// Ticks are absolute here and written as differences, so the sort must come first: an earlier tick
// after a later one would wrap the unsigned subtraction. events is taken by value because it is
// sorted in place.
void AppendTrack(std::vector<uint8_t>& file, std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> track;
    uint32_t at = 0;
    for (const Event& e : events) {
        SmfBuilder::VarLen(track, e.tick - at);
        track.insert(track.end(), e.bytes.begin(), e.bytes.end());
        at = e.tick;
    }
    // The end-of-track event, with a delta of 0. It belongs to the chunk, so it is added before
    // the length is taken.
    track.insert(track.end(), {0, 0xFF, 0x2F, 0});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    SmfBuilder::U32(file, static_cast<uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
}

// A conductor track, then 24 tracks of quarters, eighths, a triplet beat and a chord in every measure, each note
// a little early or late as played; the notes struck.
std::vector<uint8_t> MakeFile(int measures, int64_t& notes) {
    std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    file.push_back(0);
    // The conductor track counts too, so the header announces 25 tracks.
    file.push_back(kStaves + 1);
    file.push_back(static_cast<uint8_t>(kQuarter >> 8));
    file.push_back(static_cast<uint8_t>(kQuarter & 0xFF));
    // Both events have tick 0 and order 1, so the stable sort keeps them as listed.
    AppendTrack(file, {{0, 1, {0xFF, 0x58, 4, 4, 2, 24, 8}}, {0, 1, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}}});
    notes = 0;
    for (int t = 0; t < kStaves; ++t) {
        // t % 15 runs from 0 to 14, and values from 9 up move on by one: track 8 gets channel 8,
        // track 9 gets 10, track 14 gets 15. Track 15 starts again at 0, so the last nine tracks
        // share channels with the first nine.
        const uint8_t channel = static_cast<uint8_t>(t % 15 < 9 ? t % 15 : t % 15 + 1); // never the drum channel
        const int base = 48 + (t % 4) * 7;
        std::vector<Event> events;
        // The delay is computed, not random, so each run gets the same file: start 480 with key 50
        // gives (3360 + 650) % 9 = 5, a note-on at 485. The lengths passed in leave room for it: a
        // triplet note of 140 ticks struck 8 late ends by 148, before the next at 160.
        auto note = [&](uint32_t start, uint32_t length, int key) {
            // Struck up to 8 ticks late, as a player would.
            const uint32_t on = start + (start * 7 + uint32_t(key) * 13) % 9;
            events.push_back({on, 2, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), 80}});
            events.push_back({on + length, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0}});
            ++notes;
        };
        // Each measure has 1 + 2 + 3 + 3 = 9 notes, so 24 staves give 43,200 notes at 200 measures
        // and 216,000 at 1,000.
        for (int m = 0; m < measures; ++m) {
            const uint32_t bar = uint32_t(m) * 4 * kQuarter;
            note(bar, kQuarter - 40, base + m % 5);
            note(bar + kQuarter, kQuarter / 2 - 20, base + 2);
            note(bar + 3 * kQuarter / 2, kQuarter / 2 - 20, base + 4);
            for (int i = 0; i < 3; ++i)
                note(bar + 2 * kQuarter + uint32_t(i) * kQuarter / 3, kQuarter / 3 - 20, base + 5 + i);
            for (int key : {base, base + 4, base + 7})
                note(bar + 3 * kQuarter, kQuarter - 40, key);
        }
        AppendTrack(file, std::move(events));
    }
    return file;
}

struct BenchFile {
    std::string path;
    int64_t notes = 0;
};

// Builds the file for a measure count on first request and reuses it afterwards; an empty path
// marks one not yet built. References to map elements survive later insertions, so callers may
// keep the result.
const BenchFile& File(int measures) {
    static std::map<int, BenchFile> files;
    BenchFile& f = files[measures];
    if (f.path.empty()) {
        const std::vector<uint8_t> bytes = MakeFile(measures, f.notes);
        f.path = (std::filesystem::temp_directory_path() / ("scv_bench_import_" + std::to_string(measures) + ".mid"))
                     .string();
        std::ofstream(f.path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    return f;
}

void Import(benchmark::State& state) {
    const BenchFile& f = File(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        ResetRegisteredGlobals();
        RegisterSubsystemStandIns();
        // The import's progress window and messages, answered as a run without windows.
        static WindowlessUiService windowless;
        // Passed by address, so the object is static and outlives the pass.
        SetUiService(&windowless);
        CreateDocumentSlot();
        UndoRecordingState = kUndoRecordingOff;
        state.ResumeTiming();
        // Opening and closing the file are timed here, once per import; ReadEvents opens its file
        // once, outside the loop.
        MENSORFILE source(f.path.c_str());
        MidiFile file(source);
        file.File().Open(0);
        benchmark::DoNotOptimize(file.Import());
        file.File().Close();
    }
    // A plain counter, not divided by the iterations: it is the number of notes in one pass.
    state.counters["notes"] = double(f.notes);
}

void ReadEvents(benchmark::State& state) {
    const BenchFile& f = File(static_cast<int>(state.range(0)));
    MENSORFILE source(f.path.c_str());
    MidiFile reader(source);
    reader.File().Open(0);
    for (auto _ : state) {
        reader.ReadHeader();
        // Sized from the header just read, so the conductor track gets a list too.
        std::vector<MidiEventList> lists(size_t(reader.TrackCount()));
        for (int t = 0; t < reader.TrackCount(); ++t)
            ReadTrackEvents(reader, t, lists[size_t(t)]);
        benchmark::DoNotOptimize(lists.data());
    }
    reader.File().Close();
    state.counters["notes"] = double(f.notes);
}

// The argument becomes the end of the name, as in "midi_import/ours/200", which main looks up;
// both benchmarks take the same measure counts so that they read the same files.
BENCHMARK(Import)->Name("midi_import/ours")->Arg(SmokeOr(200, 4))->Arg(SmokeOr(1000, 8))->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEvents)
    ->Name("midi_import/baseline")
    ->Arg(SmokeOr(200, 4))
    ->Arg(SmokeOr(1000, 8))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    RegisterSubsystemStandIns();
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        // File builds the file if no benchmark has, so the divisor is not zero. Time is in
        // milliseconds, hence the 1e3 below: 432 ms over 43,200 notes is 0.01 ms, printed as 10.00
        // us.
        const double perNote200 = reporter.Time("midi_import/ours/200") / double(File(200).notes);
        const double perNote1000 = reporter.Time("midi_import/ours/1000") / double(File(1000).notes);
        if (perNote200 > 0)
            std::printf(
                "\nimport per note: %.2f us at 200 measures, %.2f us at 1,000 (ratio %.2f, linear within 1.2)\n",
                perNote200 * 1e3, perNote1000 * 1e3, perNote1000 / perNote200);
    });
}
