// Saving and opening a binary score file of 24 staves of dense entries with texts and details, against zlib alone
// on the same section bytes: deflate and CRC-32 for the save, inflate and CRC-32 for the open. The document of 200
// measures holds about 50,000 notes; the one of 2000 measures checks that the cost per note stays the same (its
// runs are set against ten runs of the small one, the same number of notes). After the runs: the file's bytes
// per note and the peak memory per note. The text transport file of the small document: reading it against writing
// it.

#include "BenchTargets.h"
#include "RatioReporter.h"
#include "support/Mensor/File/SubsystemStandIns.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/ScoreFiles/TransportFile.h"
#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/EntryStore.h"
#include "Mensor/File/Stores/MeasSpecListMgr.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Stores/TextStore.h"
#include "Mensor/Util/MensorFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Builds two in-memory scores that differ in their number of measures, saves each to a temporary
// file and cuts the zlib streams back out of it, so that the baselines work on the very bytes the
// program wrote. Build must come before Capture, and Capture before the deflate and inflate
// baselines, which read the sections it collects. The file operations share one signature and
// return 0 for success, which lets Run time them interchangeably. Opening and reading fill a fresh
// document slot, close it off the clock and then make the built document current again.
constexpr int kStaves = 24;
// Adds up to 11 notes per staff measure: 24 staves of 200 measures give 52,800 notes, and of 2000
// measures 528,000.
constexpr int kNotesPerMeasure[] = {3, 4, 4}; // three entries per staff measure

struct Score {
    int measures = 0;
    int16_t document = 0;
    int64_t notes = 0;
    std::string path;
    std::string transportPath;
    std::vector<std::string> sections;   // uncompressed content of each compressed section
    std::vector<std::string> compressed; // the zlib streams of those sections
    int64_t fileBytes = 0;
};

// Globals, because the benchmark lambdas in main capture nothing and still need the scores while
// the benchmarks run.
Score small, large;

// Fills a new document slot and leaves it open, since the saves read from it later. Entry numbers
// run on through all staves and measures, so each entry has its own number and its own detail
// record.
void Build(Score& score, int measures) {
    score.measures = measures;
    // Recording is off while the records are stored and set to bulk at the end, which is the state
    // the timed runs start with.
    UndoRecordingState = kUndoRecordingOff;
    score.document = CreateDocumentSlot();
    uint8_t spec[kMeasureSpecSize] = {};
    for (int m = 1; m <= measures; ++m) {
        // Varies the first byte of the spec, which wraps at 256: measure 257 gets the same spec as
        // measure 1.
        spec[0] = static_cast<uint8_t>(m);
        GetMeasSpecListMgr()->AppendMeasure(spec, false);
    }
    int32_t number = 0;
    for (int s = 1; s <= kStaves; ++s) {
        for (int m = 1; m <= measures; ++m) {
            // Taken before the entry loop advances the counter, because the frame record below
            // needs the number of the measure's first entry.
            int32_t first = number + 1;
            for (int e = 0; e < 3; ++e) {
                ENTRYREC r{};
                r.number = ++number;
                // The links chain the three entries of one staff measure and end with 0 on both
                // sides. In the second measure, entries 4, 5 and 6 get the previous links 0, 4, 5
                // and the next links 5, 6, 0. The next link names an entry that the following pass
                // creates, so the numbers must stay consecutive.
                r.previous = e ? number - 1 : 0;
                r.next = e < 2 ? number + 1 : 0;
                r.wordA = static_cast<int16_t>(e * 1024);
                r.wordB = 1024;
                r.flags = kEntryValidFlag | 0x80000;
                r.count = static_cast<int16_t>(kNotesPerMeasure[e]);
                for (int n = 0; n < r.count; ++n)
                    r.notes[n] = {
                        {static_cast<uint16_t>(n + 1), static_cast<uint16_t>(((s + m + n) % 30) << 4), 0x8000}};
                SaveEntry(r);
                score.notes += r.count;
                int16_t articulation[5] = {static_cast<int16_t>(1 + e), 0, static_cast<int16_t>(-24 * e), 0, 0};
                // The entry number is split over the two 16-bit keys, as 2000 measures make
                // 144,000 entries, more than 16 bits hold. Entry 70,000 gets the keys 1 and 4464.
                SaveDetailInci(DetailTag::ArticAssign, static_cast<uint16_t>(number >> 16),
                               static_cast<uint16_t>(number & 0xFFFF), 0, articulation);
            }
            // Holds the first entry's number, high half first, under the staff and measure, which
            // ties the measure to its chain of entries.
            int16_t frame[5] = {static_cast<int16_t>(first >> 16), static_cast<int16_t>(first & 0xFFFF), 0, 0, 0};
            SaveDetailInci(DetailTag::BeamStartList, static_cast<uint16_t>(s), static_cast<uint16_t>(m), 0, frame);
            // Each measure appends to the one verse text of its staff, so that text grows with the
            // score: "la1 la2 la3 " after three measures.
            std::string syllable = "la" + std::to_string(m) + " ";
            AppendTextBytes(TextTag::Verse, static_cast<uint16_t>(s), syllable.c_str(),
                            static_cast<int>(syllable.size()));
        }
    }
    // One text block for every ten measures: 20 for 200 measures, none when there are fewer than
    // ten.
    for (int b = 1; b <= measures / 10; ++b)
        SaveTextZ(TextTag::Block, static_cast<uint16_t>(b), "^fontTxt(Times,12)Rehearsal text block");
    UndoRecordingState = kUndoRecordingBulk;
    // The measure count is part of the name, which keeps the files of the two scores apart.
    score.path = (std::filesystem::temp_directory_path() / ("scv-bench-" + std::to_string(measures) + ".scv")).string();
    score.transportPath =
        (std::filesystem::temp_directory_path() / ("scv-bench-" + std::to_string(measures) + ".txt")).string();
}

// The unnamed state parameter gives this the signature Run calls; nothing here is taken off the
// clock.
int WriteTransport(const Score& score, benchmark::State* = nullptr) {
    SetCurrentDocument(score.document);
    MENSORFILE file(score.transportPath.c_str());
    int status = file.Open(1);
    if (status == 0)
        status = WriteTransportFile(file);
    file.Close();
    return status;
}

// Closing a document that was read is not part of reading it: its time is left out.
void CloseUntimed(const Score& score, int16_t slot, benchmark::State* state) {
    // The state is null when main calls Open directly, outside a benchmark, and there is no timer
    // to pause.
    if (state)
        state->PauseTiming();
    CloseDocumentRecord(slot);
    if (state)
        state->ResumeTiming();
    // The slot just closed was the one being filled, so the built document is made current again
    // for whatever runs next.
    SetCurrentDocument(score.document);
}

// Needs the transport file to exist already. The slot is created before the file is opened and is
// closed on failure too, so repeated runs don't pile up documents.
int ReadTransport(const Score& score, benchmark::State* state = nullptr) {
    int16_t slot = CreateDocumentSlot();
    MENSORFILE file(score.transportPath.c_str());
    int status = file.Open(0);
    if (status == 0)
        status = ReadTransportFile(file);
    file.Close();
    CloseUntimed(score, slot, state);
    return status;
}

int Save(const Score& score, benchmark::State* = nullptr) {
    SetCurrentDocument(score.document);
    MENSORFILE file(score.path.c_str());
    int status = file.Open(1);
    if (status == 0)
        status = SaveScoreFile(file, nullptr);
    file.Close();
    return status;
}

int Open(const Score& score, benchmark::State* state = nullptr) {
    int16_t slot = CreateDocumentSlot();
    MENSORFILE file(score.path.c_str());
    int32_t kind = 0;
    int status = OpenScoreFile(nullptr, file, &kind, false, false, true);
    CloseUntimed(score, slot, state);
    return status;
}

// Needs a whole zlib stream, as the input is handed over once and not refilled. A section of
// 300,000 bytes comes out in passes of 131,072, 131,072 and 37,856 bytes. Any result but Z_OK ends
// the loop, be it the end of the stream or an error, and what was produced until then is returned.
std::string Inflated(const std::string& stream) {
    std::string out;
    z_stream z{};
    inflateInit(&z);
    std::vector<char> buffer(1 << 17);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    int result;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&z, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - z.avail_out);
    } while (result == Z_OK);
    inflateEnd(&z);
    return out;
}

// The compressed sections of the saved file and what they hold.
void Capture(Score& score) {
    // The file is written first because everything below is read back from it.
    Save(score);
    std::ifstream in(score.path, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    score.fileBytes = static_cast<int64_t>(file.size());
    int16_t header;
    // The 16-bit value at offset 96 is where the first section starts. Values are copied out with
    // memcpy since a section can start at an odd offset.
    std::memcpy(&header, file.data() + 96, 2);
    for (size_t at = static_cast<size_t>(header); at + 6 <= file.size();) {
        uint16_t id;
        int32_t length;
        std::memcpy(&id, file.data() + at, 2);
        std::memcpy(&length, file.data() + at + 2, 4);
        bool zlib = id == ChunkId::Others || id == ChunkId::Details || id == ChunkId::Entries || id == ChunkId::Texts;
        if (zlib && length > 10) {
            // The length counts from the start of the section, including the 10 bytes ahead of the
            // stream: a length of 1010 means 1000 compressed bytes. Both lists grow together, so
            // equal indexes belong to the same section.
            score.compressed.push_back(file.substr(at + 10, static_cast<size_t>(length - 10)));
            score.sections.push_back(Inflated(score.compressed.back()));
        }
        at += static_cast<size_t>(length);
    }
}

// With Z_FINISH, deflate returns Z_OK while output is still pending and Z_STREAM_END when done, so
// the same buffer is reused until the section is finished. The compressed bytes are counted and
// dropped. Sizes and checksums go into the result, which keeps the work from being optimized away.
uint64_t DeflateAll(const Score& score) {
    uint64_t total = 0;
    std::vector<Bytef> out(1 << 17);
    for (const std::string& section : score.sections) {
        z_stream z{};
        deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(section.data()));
        z.avail_in = static_cast<uInt>(section.size());
        int result;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            result = deflate(&z, Z_FINISH);
            total += out.size() - z.avail_out;
        } while (result == Z_OK);
        deflateEnd(&z);
        total += crc32(0, reinterpret_cast<const Bytef*>(section.data()), static_cast<uInt>(section.size()));
    }
    return total;
}

uint64_t InflateAll(const Score& score) {
    uint64_t total = 0;
    for (const std::string& stream : score.compressed) {
        std::string content = Inflated(stream);
        total += content.size() +
                 crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
    }
    return total;
}

// A status other than 0 marks the benchmark as failed, with the number in the message. The string
// is static, so the text behind the pointer outlives this block.
template <typename Work> void Run(benchmark::State& state, const Score& score, int repeat, Work work) {
    for (auto _ : state)
        for (int i = 0; i < repeat; ++i)
            if (int status = work(score, &state)) {
                static std::string message;
                message = "the file was not saved or opened: " + std::to_string(status);
                state.SkipWithError(message.c_str());
            }
}

template <typename Baseline> void RunBaseline(benchmark::State& state, const Score& score, Baseline baseline) {
    for (auto _ : state)
        benchmark::DoNotOptimize(baseline(score));
}

// Peak resident memory of the process so far, in bytes.
int64_t PeakMemory() {
    // The line gives the peak in kB after a six-character label: 2048 becomes 2,097,152 bytes. The
    // result is 0 where the file or the line is absent.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    RegisterSubsystemStandIns();
    ResetDatabaseGlobals();
    // The peak of a process does not fall again, so the small score is measured as growth over
    // this value, and before the large one is built.
    int64_t before = PeakMemory();
    Build(small, SmokeOr(200, 4));
    Capture(small);
    int64_t peakSmall = PeakMemory() - before;
    Open(small);
    peakSmall = std::max(peakSmall, PeakMemory() - before);
    Build(large, SmokeOr(2000, 8));
    Capture(large);
    auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("save 200 measures/ours", [](benchmark::State& s) {
        Run(s, small, 1, Save);
    })->Unit(ms);
    benchmark::RegisterBenchmark("save 200 measures/baseline", [](benchmark::State& s) {
        RunBaseline(s, small, DeflateAll);
    })->Unit(ms);
    benchmark::RegisterBenchmark("open 200 measures/ours", [](benchmark::State& s) {
        Run(s, small, 1, Open);
    })->Unit(ms);
    benchmark::RegisterBenchmark("open 200 measures/baseline", [](benchmark::State& s) {
        RunBaseline(s, small, InflateAll);
    })->Unit(ms);
    benchmark::RegisterBenchmark("save per note, 2000 against 200 measures/ours", [](benchmark::State& s) {
        Run(s, large, 1, Save);
    })->Unit(ms);
    benchmark::RegisterBenchmark("save per note, 2000 against 200 measures/baseline", [](benchmark::State& s) {
        // Ten runs of 52,800 notes equal the 528,000 notes of one large run, so a ratio of 1 means
        // the cost per note is the same.
        Run(s, small, 10, Save);
    })->Unit(ms);
    benchmark::RegisterBenchmark("open per note, 2000 against 200 measures/ours", [](benchmark::State& s) {
        Run(s, large, 1, Open);
    })->Unit(ms);
    benchmark::RegisterBenchmark("open per note, 2000 against 200 measures/baseline", [](benchmark::State& s) {
        Run(s, small, 10, Open);
    })->Unit(ms);
    // The read benchmark is registered ahead of the write benchmark, so its file has to be there
    // before the runs start.
    WriteTransport(small);
    benchmark::RegisterBenchmark("transport read against write, 200 measures/ours", [](benchmark::State& s) {
        Run(s, small, 1, ReadTransport);
    })->Unit(ms);
    benchmark::RegisterBenchmark("transport read against write, 200 measures/baseline", [](benchmark::State& s) {
        Run(s, small, 1, WriteTransport);
    })->Unit(ms);
    int status = RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        // The names must match the registered ones up to the slash. The number is the target
        // handed on with the ratio, such as 1.2 for the cost per note at ten times the size.
        const std::pair<const char*, double> targets[] = {{"save 200 measures", 2},
                                                          {"open 200 measures", 2},
                                                          {"save per note, 2000 against 200 measures", 1.2},
                                                          {"open per note, 2000 against 200 measures", 1.2},
                                                          {"transport read against write, 200 measures", 3}};
        for (const auto& [name, target] : targets)
            if (const double ratio = reporter.Ratio(name); ratio > 0)
                Target(std::string("score file: ") + name, ratio, target);
    });
    std::printf("notes: %lld (200 measures), %lld (2000 measures)\n", static_cast<long long>(small.notes),
                static_cast<long long>(large.notes));
    std::printf("file bytes per note: %.2f (200 measures), %.2f (2000 measures)\n",
                static_cast<double>(small.fileBytes) / static_cast<double>(small.notes),
                static_cast<double>(large.fileBytes) / static_cast<double>(large.notes));
    std::printf("peak memory per note, building, saving and opening 200 measures: %.0f bytes\n",
                static_cast<double>(peakSmall) / static_cast<double>(small.notes));
    // The large score has no transport file to remove, as WriteTransport is called for the small
    // one alone.
    std::filesystem::remove(small.path);
    std::filesystem::remove(large.path);
    std::filesystem::remove(small.transportPath);
    return status;
}
