// The Others record store against a plain std::unordered_map of std::vector of 12-byte incidents doing the
// same work: insert, load, overwrite, iterate and delete 1,000,000 incidents over 100,000 keys (two tags of
// 50,000 cmpers, ten incidents each, keys visited in shuffled orders). After the runs, one line per
// operation gives the time ratio ours/baseline, and one line the ratio of the memory each holds when full.

#include "Mensor/File/Stores/DatabaseGlobals.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/OtherAccess.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/File/Undo/UndoState.h"
#include "Mensor/File/Undo/UndoTransactions.h"

#include "BenchTargets.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Must not exceed 65535, because Keys narrows each cmper to uint16_t and larger numbers would wrap
// onto existing keys. The short pass works on 2 x 2,000 x 10 = 40,000 incidents.
const int kCmpers = SmokeOr(50000, 2000);
constexpr int kIncidents = 10;
constexpr int16_t kTags[2] = {OtherTag::ExpressionOrder, OtherTag::MarkingCategory};

struct Key {
    int16_t tag;
    uint16_t cmper;
};

// Every phase visits the keys in an order of its own, so that no phase meets them in the order in which the
// heap handed out their memory.
enum class Phase { Insert, Load, Overwrite, Delete, Count };

// The orders are built together on the first call and live until the program ends, so the returned
// reference stays valid. Iterate has no order here because it follows the container's own.
const std::vector<Key>& Keys(Phase phase = Phase::Insert) {
    static const std::vector<std::vector<Key>> orders = [] {
        std::vector<std::vector<Key>> all;
        for (int p = 0; p < static_cast<int>(Phase::Count); ++p) {
            std::vector<Key> k;
            for (int16_t tag : kTags)
                for (int c = 1; c <= kCmpers; ++c)
                    k.push_back({tag, static_cast<uint16_t>(c)});
            // Each phase is seeded with 12345 plus its index, so Load uses 12346. The store and
            // the map therefore meet the keys in the same order, on each run.
            std::shuffle(k.begin(), k.end(), std::mt19937(12345u + static_cast<unsigned>(p)));
            all.push_back(std::move(k));
        }
        return all;
    }();
    return orders[static_cast<size_t>(phase)];
}

using Incident = std::array<unsigned char, 12>;

// Puts a * 31 + b into bytes 0 to 3 and a into bytes 8 to 11, leaving 4 to 7 zero. Make(2, 3)
// holds 65 and 2. The largest value used, 50000 * 31 + 109 = 1550109, fits easily in 32 bits.
Incident Make(int a, int b) {
    Incident v{};
    int32_t x = a * 31 + b;
    std::memcpy(v.data(), &x, 4);
    std::memcpy(v.data() + 8, &a, 4);
    return v;
}

// The object has no data of its own: the records live in the database globals, which constructor
// and destructor both reset. Two instances alive at once would therefore wipe each other's
// records, so callers delete one before making the next.
struct Ours {
    static constexpr const char* name = "store";
    Ours() {
        ResetDatabaseGlobals();
        // The baseline keeps no undo history, so the store is timed with its recording off as
        // well.
        UndoRecordingState = kUndoRecordingOff;
        CreateDocumentSlot();
    }
    ~Ours() { ResetDatabaseGlobals(); }
    void Insert() {
        // The incident number is the outer loop, so a key gets its second incident only after each
        // key has its first. Lists thus grow in turns instead of being filled one after another,
        // and the pass number r is also the incident's place in its list.
        for (int r = 0; r < kIncidents; ++r)
            for (const Key& k : Keys()) {
                Incident v = Make(k.cmper, r);
                AppendOtherInci(k.tag, k.cmper, v.data());
            }
    }
    int64_t Load() {
        // The sum gives the loaded bytes a use; the caller hands it to DoNotOptimize so that the
        // reads cannot be dropped.
        int64_t sum = 0;
        Incident v;
        for (int r = 0; r < kIncidents; ++r)
            for (const Key& k : Keys(Phase::Load)) {
                LoadOtherInci(k.tag, k.cmper, static_cast<int16_t>(r), v.data());
                sum += v[0];
            }
        return sum;
    }
    void Overwrite() {
        for (int r = 0; r < kIncidents; ++r)
            for (const Key& k : Keys(Phase::Overwrite)) {
                // Adding 100 makes the new value differ from the inserted one: for cmper 1,
                // incident 0 changes from 31 to 131.
                Incident v = Make(k.cmper, r + 100);
                SaveOtherInci(k.tag, k.cmper, static_cast<int16_t>(r), v.data());
            }
    }
    int64_t Iterate() {
        int64_t sum = 0;
        Incident v;
        for (int16_t tag : kTags) {
            OtherTagCursor cursor(tag, -1);
            // Next() comes before the first Load(), so a tag without records adds nothing. The
            // order of the visit does not affect the sum.
            while (cursor.Next()) {
                cursor.Load(v.data());
                sum += v[0];
            }
        }
        return sum;
    }
    void Delete() {
        for (int r = kIncidents - 1; r >= 0; --r)
            for (const Key& k : Keys(Phase::Delete))
                DeleteOtherInci(k.tag, k.cmper, static_cast<int16_t>(r));
    }
};

struct Baseline {
    static constexpr const char* name = "std::unordered_map";
    std::unordered_map<uint32_t, std::vector<Incident>> map;
    // Tag in the upper 16 bits, cmper in the lower, so different pairs cannot collide: tag 3 with
    // cmper 5 gives 3 * 65536 + 5 = 196613.
    static uint32_t K(const Key& k) { return (static_cast<uint32_t>(k.tag) << 16) | k.cmper; }
    void Insert() {
        for (int r = 0; r < kIncidents; ++r)
            for (const Key& k : Keys())
                map[K(k)].push_back(Make(k.cmper, r));
    }
    int64_t Load() {
        int64_t sum = 0;
        Incident v;
        for (int r = 0; r < kIncidents; ++r)
            for (const Key& k : Keys(Phase::Load)) {
                auto it = map.find(K(k));
                // A missing key or incident number reads as twelve zero bytes. After a full Insert
                // neither occurs, but the checks remain part of the timed work.
                if (it != map.end() && r < static_cast<int>(it->second.size()))
                    v = it->second[static_cast<size_t>(r)];
                else
                    v.fill(0);
                sum += v[0];
            }
        return sum;
    }
    void Overwrite() {
        for (int r = 0; r < kIncidents; ++r)
            for (const Key& k : Keys(Phase::Overwrite)) {
                std::vector<Incident>& list = map[K(k)];
                // Saving past the end fills the gap with zeroed incidents: writing number 3 to a
                // list of one makes it four long, with 1 and 2 zero. In this benchmark the ten
                // incidents already exist, so the list keeps its length.
                if (static_cast<int>(list.size()) <= r)
                    list.resize(static_cast<size_t>(r) + 1);
                list[static_cast<size_t>(r)] = Make(k.cmper, r + 100);
            }
    }
    int64_t Iterate() {
        int64_t sum = 0;
        for (const auto& [key, list] : map)
            for (const Incident& v : list)
                sum += v[0];
        return sum;
    }
    void Delete() {
        // Counting down keeps the remaining numbers valid and lets erase take the last element
        // without moving others. Counting up would shift the list at each pass: after numbers 0 to
        // 4 only five incidents would be left, and number 5 would no longer be found.
        for (int r = kIncidents - 1; r >= 0; --r)
            for (const Key& k : Keys(Phase::Delete)) {
                auto it = map.find(K(k));
                if (it == map.end() || static_cast<int>(it->second.size()) <= r)
                    continue;
                it->second.erase(it->second.begin() + r);
                // Lists become empty only in the last pass, r = 0, so the map itself shrinks
                // there.
                if (it->second.empty())
                    map.erase(it);
            }
    }
};

enum class Op { Insert, Load, Overwrite, Iterate, Delete };

// Times one operation on a fresh store per iteration. Building, the filling that the operations
// other than Insert need, and freeing happen while the clock is paused. A fresh store is required
// because Delete leaves nothing behind and a second Insert would append to full lists.
template <class Store, Op op> void Run(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto* store = new Store;
        if (op != Op::Insert)
            store->Insert();
        state.ResumeTiming();
        switch (op) {
        case Op::Insert:
            store->Insert();
            break;
        case Op::Load:
            benchmark::DoNotOptimize(store->Load());
            break;
        case Op::Overwrite:
            store->Overwrite();
            break;
        case Op::Iterate:
            benchmark::DoNotOptimize(store->Iterate());
            break;
        case Op::Delete:
            store->Delete();
            break;
        }
        // Makes the compiler treat the operation's writes as observed, so they are carried out
        // before the clock stops.
        benchmark::ClobberMemory();
        state.PauseTiming();
        delete store;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kIncidents * static_cast<int64_t>(Keys().size()));
}

// Bytes the heap holds for a full store of each kind.
template <class Store> size_t FullBytes() {
    // The difference covers the store object and whatever its constructor allocates as well as the
    // records. The key orders must exist beforehand, or their memory would be counted with the
    // first store measured.
    size_t before = mallinfo2().uordblks;
    auto* store = new Store;
    store->Insert();
    size_t after = mallinfo2().uordblks;
    delete store;
    return after - before;
}

class OperationRatios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    void PrintRatios() const {
        std::printf("\nratio ours/baseline (Others store / %s, median time per iteration; target 1.5):\n",
                    Baseline::name);
        for (const char* op : {"Insert", "Load", "Overwrite", "Iterate", "Delete"}) {
            auto ours = times.find(std::string(op) + "/" + Ours::name);
            auto base = times.find(std::string(op) + "/" + Baseline::name);
            // An operation that lacks either side, for instance because a filter left it out, gets
            // no line; the last test also prevents a division by zero.
            if (ours == times.end() || base == times.end() || Median(base->second) <= 0)
                continue;
            Target(std::string("record store: ") + op + " / " + Baseline::name,
                   Median(ours->second) / Median(base->second), 1.5);
        }
    }

private:
    // Repetitions (--benchmark_repetitions) give several times per run; the ratio takes their medians.
    static double Median(std::vector<double> v) {
        // v is a copy, so sorting leaves the recorded times in their order. With an even count the
        // upper of the two middle values is taken: 1, 2, 3, 4 gives 3.
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    std::map<std::string, std::vector<double>> times;
};

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the shuffled orders now; otherwise the first Insert would do it inside its timed
    // part.
    Keys();
    // The names are put together exactly as PrintRatios looks them up, such as "Insert/store", so
    // a change to one needs the same change in the other.
    auto both = [](const char* op, auto ours, auto base) {
        benchmark::RegisterBenchmark((std::string(op) + "/" + Ours::name).c_str(), ours)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(op) + "/" + Baseline::name).c_str(), base)
            ->Unit(benchmark::kMillisecond);
    };
    both("Insert", Run<Ours, Op::Insert>, Run<Baseline, Op::Insert>);
    both("Load", Run<Ours, Op::Load>, Run<Baseline, Op::Load>);
    both("Overwrite", Run<Ours, Op::Overwrite>, Run<Baseline, Op::Overwrite>);
    both("Iterate", Run<Ours, Op::Iterate>, Run<Baseline, Op::Iterate>);
    both("Delete", Run<Ours, Op::Delete>, Run<Baseline, Op::Delete>);
    OperationRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    // Measured one after the other once the runs are over: each call frees its store before
    // returning, so the second starts without the first one's records.
    size_t ours = FullBytes<Ours>();
    size_t base = FullBytes<Baseline>();
    std::printf("  memory when full: %zu bytes / %zu bytes\n", ours, base);
    Target(std::string("record store: memory / ") + Baseline::name,
           static_cast<double>(ours) / static_cast<double>(base), 1.5);
    benchmark::Shutdown();
    return 0;
}
