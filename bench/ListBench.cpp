// SCVLIST against std::vector doing the same work on the same element type. After the runs, one line per
// operation gives the time ratio ours/baseline.

#include "Mensor/Util/ScvList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Rec4 {
    int32_t a;
};
struct Rec12 {
    int32_t a, b, c;
};
static_assert(sizeof(Rec4) == 4 && sizeof(Rec12) == 12);

template <class T> T Make(int i) {
    T t{};
    t.a = i;
    return t;
}

template <class T> struct Ours {
    static constexpr const char* name = "SCVLIST";
    SCVLIST<T> list;
    void Append(const T& v) { list.Append(v, false); }
    void Insert(int at, const T& v) { list.InsertAt(at, 1, &v, false); }
    void Remove(int at) { list.RemoveAt(at, false); }
    int Size() const { return list.GetSize(); }
    const void* Data() const { return list.GetPointer(0); }
};

template <class T> struct Baseline {
    static constexpr const char* name = "std::vector";
    std::vector<T> v;
    void Append(const T& x) { v.push_back(x); }
    void Insert(int at, const T& x) { v.insert(v.begin() + at, x); }
    void Remove(int at) { v.erase(v.begin() + at); }
    int Size() const { return static_cast<int>(v.size()); }
    const void* Data() const { return v.data(); }
};

enum class Where { Front, Middle, Back };

int PositionIn(int size, Where where) {
    switch (where) {
    case Where::Front:
        return 0;
    case Where::Middle:
        return size / 2;
    case Where::Back:
        break;
    }
    return size;
}

template <class List, class T> void Append(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        List list;
        for (int i = 0; i < n; ++i)
            list.Append(Make<T>(i));
        benchmark::DoNotOptimize(list.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class List, class T, Where where> void Insert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        List list;
        for (int i = 0; i < n; ++i)
            list.Insert(PositionIn(list.Size(), where), Make<T>(i));
        benchmark::DoNotOptimize(list.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The list is filled by appending (the same work on both sides), then emptied one removal at a time.
template <class List, class T, Where where> void Remove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        List list;
        for (int i = 0; i < n; ++i)
            list.Append(Make<T>(i));
        while (list.Size() > 0)
            list.Remove(where == Where::Back ? list.Size() - 1 : PositionIn(list.Size(), where));
        benchmark::DoNotOptimize(list.Data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Registers each operation for both lists under "operation/element/list".
template <class T> void RegisterFor(const std::string& element) {
    auto both = [&](const std::string& op, auto ours, auto baseline, int n) {
        benchmark::RegisterBenchmark((op + "/" + element + "/" + Ours<T>::name).c_str(), ours)->Arg(n);
        benchmark::RegisterBenchmark((op + "/" + element + "/" + Baseline<T>::name).c_str(), baseline)->Arg(n);
    };
    both("Append", Append<Ours<T>, T>, Append<Baseline<T>, T>, 10000);
    both("InsertAt front", Insert<Ours<T>, T, Where::Front>, Insert<Baseline<T>, T, Where::Front>, 2000);
    both("InsertAt middle", Insert<Ours<T>, T, Where::Middle>, Insert<Baseline<T>, T, Where::Middle>, 2000);
    both("RemoveAt front", Remove<Ours<T>, T, Where::Front>, Remove<Baseline<T>, T, Where::Front>, 2000);
    both("RemoveAt middle", Remove<Ours<T>, T, Where::Middle>, Remove<Baseline<T>, T, Where::Middle>, 2000);
    both("RemoveAt back", Remove<Ours<T>, T, Where::Back>, Remove<Baseline<T>, T, Where::Back>, 10000);
}

// Prints the usual table and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    // One line per operation: ours/baseline, marked when above the 1.5 target.
    void PrintRatios() const {
        std::printf("\nratio ours/baseline (SCVLIST / std::vector, time per iteration):\n");
        const std::string ours = std::string("/") + Ours<int>::name;
        for (const auto& [name, time] : times) {
            std::size_t at = name.find(ours);
            if (at == std::string::npos)
                continue;
            std::string key = name.substr(0, at);
            std::string rest = name.substr(at + ours.size()); // argument suffix such as "/2000"
            auto baseline = times.find(key + "/" + Baseline<int>::name + rest);
            if (baseline == times.end() || baseline->second <= 0)
                continue;
            double ratio = time / baseline->second;
            std::printf("  %-32s %6.2f%s\n", (key + rest).c_str(), ratio, ratio > 1.5 ? "  above 1.5" : "");
        }
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterFor<Rec4>("4-byte");
    RegisterFor<Rec12>("12-byte");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
