// Opening a score of 24 staves and 200 measures written in the oldest layout the upgrade reads (the block format:
// 16-byte records and the older entry records, upgraded from data version 0) against opening the same music saved in
// the current layout. And the decoder of imploded sections against zlib's inflate of the same bytes deflated.

#include "BenchTargets.h"
#include "RatioReporter.h"
#include "support/Mensor/File/SubsystemStandIns.h"

#include "Mensor/File/ScoreFiles/ScoreFile.h"
#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DocumentDatabase.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Transport/DclExplode.h"
#include "Mensor/Util/MensorFile.h"
#include "support/Mensor/File/OlderFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <zlib.h>

namespace {

constexpr int kStaves = 24;
constexpr int kMeasures = 200;
// The link arithmetic in OlderMusic is written for exactly three entries a measure (it ends the
// chain at e == 2), so this value cannot change alone. The score comes to 24 x 200 x 3 = 14,400
// entries.
constexpr int kEntriesPerMeasure = 3;

// Filled once by main before the benchmarks run, then only read by them, so every iteration works
// on the same files and bytes.
std::string olderPath, currentPath;
std::string detailRecords, imploded, deflated;
int16_t home = 0;

// Each entry: a head record with two notes, and for the entries of four notes a note record with two more.
std::string OlderMusic(std::string& details) {
    using namespace OlderFiles;
    // A blank record takes index 0, so real records count from 1 and a link of 0 can mean no
    // neighbour.
    std::string entries = OlderEntry({0, 0, 0, 0}, 0, 0, {0, 0, 0});
    int32_t record = 0;
    for (int s = 1; s <= kStaves; ++s)
        for (int m = 1; m <= kMeasures; ++m)
            for (int e = 0; e < kEntriesPerMeasure; ++e) {
                // Record numbers run on through the whole score. A measure takes five: one for the
                // first entry and two for each of the others, 24,000 in all.
                const int32_t head = ++record;
                const bool four = e > 0;
                auto note = [&](int n) {
                    // The low half holds a value from 0 to 29 shifted left by four, the next bits
                    // the note's number from 1. For s = 1, m = 1, note(0) gives 0x80010020 and
                    // note(1) gives 0x80020030.
                    return static_cast<int32_t>(0x80000000u | (static_cast<uint32_t>(n + 1) << 16) |
                                                static_cast<uint32_t>(((s + m + n) % 30) << 4));
                };
                // Links join head records and step over the note records between them. In the
                // first measure the heads are 1, 2 and 4: head 2 points back to 1 and on to 4, and
                // head 4 points back to 2, past note record 3.
                const int32_t previous = e ? head - (e == 1 ? 1 : 2) : 0;
                const int32_t next = e < 2 ? head + (four ? 2 : 1) : 0;
                entries += OlderEntry({previous, next, 0, four ? head + 1 : 0}, static_cast<int16_t>(e * 1024), 1024,
                                      {static_cast<int32_t>(0x80080000u), note(0), note(1)});
                // The note record must follow its head directly, because the head already links to
                // head + 1.
                if (four) {
                    ++record;
                    entries += OlderEntry({0, 0, 1, 0}, 0, 0, {0, note(2), note(3)});
                }
                // The detail is keyed by its entry's head record number, split into high and low
                // 16-bit halves.
                details += DetailRecord(DetailTag::ArticAssign, static_cast<int16_t>(head >> 16),
                                        static_cast<int16_t>(head & 0xFFFF),
                                        {static_cast<int16_t>(1 + e), 0, static_cast<int16_t>(-24 * e), 0, 0});
            }
    return entries;
}

// Returns the open's status, 0 for success. Creating the slot and the file object is timed along
// with the open; closing the document is not.
int Open(const std::string& path, benchmark::State* state) {
    const int16_t slot = CreateDocumentSlot();
    MENSORFILE file(path.c_str());
    int32_t kind = 0;
    const int status = OpenScoreFile(nullptr, file, &kind, false, false, true);
    if (state)
        state->PauseTiming();
    // The document is closed whatever the status, so slots do not pile up over the iterations, and
    // home becomes current again in place of the closed one.
    CloseDocumentRecord(slot);
    SetCurrentDocument(home);
    if (state)
        state->ResumeTiming();
    return status;
}

void RunOpen(benchmark::State& state, const std::string& path) {
    for (auto _ : state)
        if (Open(path, &state) != 0)
            state.SkipWithError("open failed");
}

// The state ExplodeDcl's two callbacks share: how far the input has been read and how many bytes
// came out.
struct Stream {
    const std::string* in;
    size_t at = 0;
    size_t out = 0;
};

size_t Explode() {
    Stream s{&imploded};
    ExplodeDcl(
        [](void* c, uint8_t* buffer, int32_t room) {
            Stream& st = *static_cast<Stream*>(c);
            // The last block is cut to what is left; after it the reader returns 0 bytes.
            const size_t n = std::min(static_cast<size_t>(room), st.in->size() - st.at);
            std::memcpy(buffer, st.in->data() + st.at, n);
            st.at += n;
            return static_cast<int32_t>(n);
        },
        &s, [](void* c, const uint8_t*, int32_t count) { return static_cast<Stream*>(c)->out += count, 0; }, &s);
    return s.out;
}

// The output buffer is allocated inside the timed call, whereas Explode only counts its output. On
// entry n is the room in the buffer; uncompress replaces it with the number of bytes written.
size_t Inflate() {
    std::string out(detailRecords.size(), '\0');
    uLongf n = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(deflated.data()),
               deflated.size());
    return n;
}

} // namespace

int main(int argc, char** argv) {
    RegisterSubsystemStandIns();
    ResetDatabaseGlobals();
    // Made before any score is opened, so that there is a document to go back to after each close.
    home = CreateDocumentSlot();
    const auto folder = std::filesystem::temp_directory_path();
    olderPath = (folder / "scv-bench-older.blk").string();
    currentPath = (folder / "scv-bench-current.scv").string();
    // This call also fills detailRecords, so it has to finish before the block file is put
    // together from both strings.
    const std::string entries = OlderMusic(detailRecords);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // file is opened below.
    std::ofstream(olderPath, std::ios::binary)
        << OlderFiles::BlockFile("", detailRecords + OlderFiles::DetailEndRecord(), entries);
    // The same music in the current layout: the upgraded document saved.
    const int16_t upgraded = CreateDocumentSlot();
    MENSORFILE older(olderPath.c_str());
    int32_t kind = 0;
    if (OpenScoreFile(nullptr, older, &kind, false, false, true) != 0) {
        std::fprintf(stderr, "the older file does not open\n");
        return 1;
    }
    MENSORFILE current(currentPath.c_str());
    current.Open(1);
    // No document is passed here, so the upgraded one must still be open and current; it is closed
    // only after the save.
    SaveScoreFile(current, nullptr);
    current.Close();
    CloseDocumentRecord(upgraded);
    SetCurrentDocument(home);
    // Both packed forms come from the same bytes, without the end record that the file carries.
    imploded = OlderFiles::Implode(detailRecords);
    deflated = OlderFiles::Deflate(detailRecords);

    auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("open 200 measures of the block format/ours", [](benchmark::State& s) {
        RunOpen(s, olderPath);
    })->Unit(ms);
    benchmark::RegisterBenchmark("open 200 measures of the block format/baseline", [](benchmark::State& s) {
        RunOpen(s, currentPath);
    })->Unit(ms);
    benchmark::RegisterBenchmark("explode against inflate/ours", [](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(Explode());
    })->Unit(ms);
    benchmark::RegisterBenchmark("explode against inflate/baseline", [](benchmark::State& s) {
        for (auto _ : s)
            benchmark::DoNotOptimize(Inflate());
    })->Unit(ms);
    // Ratio is asked for the name shared by the "/ours" and "/baseline" runs, so the names must
    // match up to the slash. Without a positive ratio no target is reported.
    const int status = RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        if (const double ratio = reporter.Ratio("open 200 measures of the block format"); ratio > 0)
            Target("older file: opening 200 measures of the block format / the current layout", ratio, 2);
    });
    std::printf("file bytes: %lld (block format), %lld (current layout); section of %zu bytes: %zu imploded, %zu "
                "deflated\n",
                static_cast<long long>(std::filesystem::file_size(olderPath)),
                static_cast<long long>(std::filesystem::file_size(currentPath)), detailRecords.size(), imploded.size(),
                deflated.size());
    // The files go only now, since the runs open them and the line above reads their sizes.
    std::filesystem::remove(olderPath);
    std::filesystem::remove(currentPath);
    return status;
}
