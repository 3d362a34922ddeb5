// Reading a 24-track, 200,000-event MIDI file into event lists with the program's reader, against a bare scan of
// the same bytes that only decodes the variable-length numbers and status bytes, and against the audio library's
// own MIDI-file reader.
#include "RatioReporter.h"

#include "Scv/Midi/MidiEventList.h"
#include "Tutorio/MidiVarLen.h"
#include "audio/MidiChunkReader.h"
#include "audio/MidiFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kTracks = 24;
// Shared out by integer division: 200000 / 24 gives 8,333 events a track, its end-of-track event
// included, so 199,992 in the file.
constexpr int kEvents = 200000;

// WriteMidiVarLen fills the buffer and returns the bytes used, so only that many are appended. The
// call is an argument of insert and so has finished before the buffer is copied.
void VarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[kMidiVarLenMaxBytes];
    out.insert(out.end(), bytes, bytes + WriteMidiVarLen(v, bytes));
}

// Most significant byte first, as MIDI files store lengths: 0x00012345 becomes 00 01 23 45. The
// shift must be signed, or the loop would not end after 0.
void U32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// Notes under running status, controllers and now and then a marker, spread over the tracks.
std::vector<uint8_t> MakeFile() {
    std::vector<uint8_t> file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, kTracks, 0x01, 0xE0};
    for (int t = 0; t < kTracks; ++t) {
        std::vector<uint8_t> track;
        const int events = kEvents / kTracks;
        for (int e = 0; e < events - 1; ++e) {
            // Events come in threes on one tick: a delta of 120, then two of 0.
            VarLen(track, e % 3 == 0 ? 120 : 0);
            // Tested before the controller case because 99 also ends in 9: of every hundred
            // events, one is a marker and nine are controllers.
            if (e % 100 == 99) {
                track.insert(track.end(), {0xFF, 0x06, 3, 'm', 'r', 'k'});
            } else if (e % 10 == 9) {
                track.insert(track.end(), {static_cast<uint8_t>(0xB0 | (t & 15)), 7, static_cast<uint8_t>(e & 0x7F)});
            } else {
                // The event before was a controller or a marker, or the track has just begun, so
                // the note-on status must be written here. The next eight notes leave it out and
                // rely on running status.
                if (e % 10 == 0)
                    track.push_back(static_cast<uint8_t>(0x90 | (t & 15)));
                // Odd events have velocity 0, which MIDI takes as a note-off, so notes end without
                // a change of status byte.
                track.insert(track.end(), {static_cast<uint8_t>(40 + e % 40), static_cast<uint8_t>(e % 2 ? 0 : 90)});
            }
        }
        track.insert(track.end(), {0, 0xFF, 0x2F, 0});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        // The chunk length goes before the data, so the track is built in its own buffer and
        // measured when complete.
        U32(file, static_cast<uint32_t>(track.size()));
        file.insert(file.end(), track.begin(), track.end());
    }
    return file;
}

const std::vector<uint8_t>& Bytes() {
    static const std::vector<uint8_t> bytes = MakeFile();
    return bytes;
}

const std::string& FilePath() {
    static const std::string path = [] {
        std::string p = (std::filesystem::temp_directory_path() / "scv_bench_read.mid").string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed out.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(Bytes().data()), Bytes().size());
        return p;
    }();
    return path;
}

// lists must hold at least as many entries as the header has tracks; both callers size it with
// kTracks, the number MakeFile writes there.
size_t ReadAll(MidiFile& reader, std::vector<MidiEventList>& lists) {
    size_t events = 0;
    reader.ReadHeader();
    for (int t = 0; t < reader.TrackCount(); ++t) {
        ReadTrackEvents(reader, t, lists[size_t(t)]);
        events += lists[size_t(t)].Size();
    }
    return events;
}

void Ours(benchmark::State& state) {
    MENSORFILE source(FilePath().c_str());
    MidiFile reader(source);
    // Opened once, outside the loop: a pass times the header and track reads, not the opening.
    reader.File().Open(0);
    size_t events = 0;
    for (auto _ : state) {
        // New lists each pass, so their allocation and release are part of the time;
        // OursIntoKeptLists is the variant that reuses them.
        std::vector<MidiEventList> lists(kTracks);
        events += ReadAll(reader, lists);
        benchmark::DoNotOptimize(lists.data());
    }
    reader.File().Close();
    state.counters["events"] = double(events) / double(state.iterations());
}

// The same into lists kept from the pass before, emptied: the reader's own cost.
void OursIntoKeptLists(benchmark::State& state) {
    MENSORFILE source(FilePath().c_str());
    MidiFile reader(source);
    reader.File().Open(0);
    std::vector<MidiEventList> lists(kTracks);
    for (auto _ : state) {
        for (auto& list : lists)
            list.Clear();
        benchmark::DoNotOptimize(ReadAll(reader, lists));
    }
    reader.File().Close();
}

// Only the numbers and status bytes, over the bytes in memory.
void BareScan(benchmark::State& state) {
    const std::vector<uint8_t>& b = Bytes();
    for (auto _ : state) {
        // MakeFile's header chunk is 14 bytes long, so the first track chunk starts here.
        size_t p = 14, events = 0;
        uint64_t ticks = 0;
        while (p + 8 <= b.size()) {
            const size_t size = size_t(b[p + 4]) << 24 | size_t(b[p + 5]) << 16 | size_t(b[p + 6]) << 8 | b[p + 7];
            size_t q = p + 8;
            // Clamped to the file's size, so a chunk length that is too large cannot move the end
            // past the buffer.
            const size_t end = std::min(b.size(), q + size);
            uint8_t running = 0;
            while (q < end) {
                uint32_t delta = 0;
                do
                    delta = delta << 7 | (b[q] & 0x7F);
                while (b[q++] & 0x80 && q < end);
                ticks += delta;
                // A byte with the high bit set is a status and is consumed. Any other is already
                // the first data byte, so q stays and the last channel status applies.
                uint8_t status = b[q] & 0x80 ? b[q++] : running;
                // A meta event is a type byte, a length and the data. For the marker FF 06 03 m r
                // k, q skips 06, reads 3 and moves on by 3. The running status is left alone.
                if (status == 0xFF) {
                    ++q;
                    uint32_t length = 0;
                    do
                        length = length << 7 | (b[q] & 0x7F);
                    while (b[q++] & 0x80 && q < end);
                    q += length;
                } else {
                    running = status;
                    // Program change and channel pressure carry one data byte, the other channel
                    // messages two.
                    q += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                }
                ++events;
            }
            p = end;
        }
        benchmark::DoNotOptimize(ticks);
        benchmark::DoNotOptimize(events);
    }
}

void Sonarel(benchmark::State& state) {
    for (auto _ : state) {
        OrbTrackList tracks;
        ReadMidiBytes(Bytes().data(), Bytes().size(), tracks, kOrbResolution, MidiChunkId('M', 'T', 'h', 'd'),
                      MidiChunkId('M', 'T', 'r', 'k'));
        size_t n = tracks.size();
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(Ours)->Name("smf_read/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BareScan)->Name("smf_read/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(OursIntoKeptLists)->Name("smf_read_kept_lists/ours")->Unit(benchmark::kMillisecond);
// BareScan is registered again under this prefix so that the kept-lists case has a baseline of its
// own name.
BENCHMARK(BareScan)->Name("smf_read_kept_lists/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->Name("smf_read_vs_sonarel/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(Sonarel)->Name("smf_read_vs_sonarel/baseline")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv);
}
