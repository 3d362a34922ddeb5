// Key-relative spelling (ours: each note spelled in its key) against a lookup in a table of the same spellings
// computed beforehand (baseline): 1,000,000 notes in random major and minor keys, random key numbers and requests.

#include "Mensor/Edit/Entr/TGraf.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Both benchmarks draw the same notes and address keys and requests by index. The baseline fills
// its table with the very function being measured, so its loop costs only the lookup.
constexpr int kNotes = 1000000;
constexpr int kKeys = 30; // counts -7 .. +7, major and minor
constexpr int kKeyNumbers = 128;
constexpr int kRequests = 3;
constexpr uint32_t kRequestFlags[kRequests] = {0, ChromaticNoteFlag::SpellToNeighbour,
                                               ChromaticNoteFlag::SpellToNeighbour | ChromaticNoteFlag::NeighbourAbove};

// The request index repeats what the note's flags already hold; the spelling call reads the flags,
// the table needs the index.
struct Input {
    uint8_t key;
    NoteRec note;
    uint8_t request;
};

// A key's index is minor * 15 + count + 7, so index 22 is minor with count 0, word 0x0100. The
// mask keeps a negative count in the low byte: -7 becomes 0xF9.
std::vector<KeySigInfo> Keys() {
    std::vector<KeySigInfo> keys;
    for (int minor = 0; minor <= 1; ++minor)
        for (int count = -7; count <= 7; ++count)
            keys.emplace_back(static_cast<uint16_t>((minor << 8) | (count & 0xFF)));
    return keys;
}

// The fixed seed gives both benchmarks the same million notes. The remainders keep every index
// inside the baseline's table.
std::vector<Input> Inputs() {
    std::vector<Input> inputs(kNotes);
    uint32_t seed = 2024;
    for (Input& in : inputs) {
        seed = seed * 1664525 + 1013904223;
        in.key = static_cast<uint8_t>((seed >> 24) % kKeys);
        in.request = static_cast<uint8_t>((seed >> 8) % kRequests);
        in.note.tcd = static_cast<int16_t>((seed >> 12) % kKeyNumbers);
        in.note.flags = kRequestFlags[in.request] | 0x80010000;
    }
    return inputs;
}

void Ours(benchmark::State& state) {
    std::vector<KeySigInfo> keys = Keys();
    std::vector<Input> inputs = Inputs();
    NoteRec out;
    for (auto _ : state)
        for (const Input& in : inputs) {
            SpellChromatic(in.note, keys[in.key], &out);
            // Makes each result count as used, so the compiler cannot drop the spelling of notes
            // that the next one overwrites.
            benchmark::DoNotOptimize(out);
        }
}

void Base(benchmark::State& state) {
    std::vector<KeySigInfo> keys = Keys();
    std::vector<Input> inputs = Inputs();
    // 30 * 128 * 3 = 11,520 entries, filled before the timed loop.
    auto table = std::make_unique<int16_t[]>(kKeys * kKeyNumbers * kRequests);
    for (int k = 0; k < kKeys; ++k)
        for (int n = 0; n < kKeyNumbers; ++n)
            for (int r = 0; r < kRequests; ++r) {
                NoteRec note{static_cast<int16_t>(n), kRequestFlags[r]}, spelled;
                SpellChromatic(note, keys[static_cast<size_t>(k)], &spelled);
                // The request varies fastest: key 2, number 60, request 1 lands at (2 * 128 + 60)
                // * 3 + 1 = 949. The timed lookup must use the same formula.
                table[(k * kKeyNumbers + n) * kRequests + r] = spelled.tcd;
            }
    NoteRec out;
    for (auto _ : state)
        for (const Input& in : inputs) {
            out.tcd = table[(in.key * kKeyNumbers + in.note.tcd) * kRequests + in.request];
            out.flags = in.note.flags & 0xFF1F0000;
            benchmark::DoNotOptimize(out);
        }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("Key spelling of 1,000,000 notes/ours", Ours)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Key spelling of 1,000,000 notes/baseline", Base)->Unit(benchmark::kMillisecond);
    return RunWithRatios(argc, argv);
}
