// SCVLIST (ours) against std::vector (baseline) doing the same work on the same element type.

#include "Mensor/Util/ScvList.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Rec4 {
    int32_t a;
};
struct Rec12 {
    int32_t a, b, c;
};
// The labels "4-byte" and "12-byte" that main passes are true only while neither struct has
// padding.
static_assert(sizeof(Rec4) == 4 && sizeof(Rec12) == 12);

// T{} zeroes the record first, so in Rec12 b and c stay 0 and only a carries the index. T needs a
// member named a.
template <class T> T Make(int i) {
    T t{};
    t.a = i;
    return t;
}

// Has the same member names and signatures as Baseline, so one benchmark template drives either
// list and the timed loops stay identical.
template <class T> struct Ours {
    static constexpr const char* name = "ours";
    SCVLIST<T> list;
    void Append(const T& v) { list.Append(v, false); }
    void Insert(int at, const T& v) { list.InsertAt(at, 1, &v, false); }
    void Remove(int at) { list.RemoveAt(at, false); }
    int Size() const { return list.GetSize(); }
    const void* Data() const { return list.GetPointer(0); }
};

template <class T> struct Baseline {
    static constexpr const char* name = "baseline";
    std::vector<T> v;
    void Append(const T& x) { v.push_back(x); }
    void Insert(int at, const T& x) { v.insert(v.begin() + at, x); }
    void Remove(int at) { v.erase(v.begin() + at); }
    int Size() const { return static_cast<int>(v.size()); }
    const void* Data() const { return v.data(); }
};

enum class Where { Front, Middle, Back };

// For a size of 5 the results are 0, 2 and 5. The last is one past the final element: valid for an
// insertion, but there is nothing there to erase, so Remove uses size - 1 for the back.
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
        // Built inside the timed loop, so growth from empty and the release of the storage count
        // in every pass.
        List list;
        for (int i = 0; i < n; ++i)
            list.Append(Make<T>(i));
        benchmark::DoNotOptimize(list.Data());
        // The line above lets the data pointer escape; this one makes the compiler assume that
        // memory is read, so the writes cannot be dropped as dead.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <class List, class T, Where where> void Insert(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        List list;
        // The position follows the growing list: for Middle, sizes 0, 1, 2 and 3 give indexes 0,
        // 0, 1 and 1.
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
    // n counts the removals, but the measured time also covers the n appends that filled the list.
    state.SetItemsProcessed(state.iterations() * n);
}

// Registers each operation for both lists under "operation/element/list".
template <class T> void RegisterFor(const std::string& element) {
    auto both = [&](const std::string& op, auto ours, auto baseline, int n) {
        benchmark::RegisterBenchmark((op + "/" + element + "/" + Ours<T>::name).c_str(), ours)->Arg(n);
        benchmark::RegisterBenchmark((op + "/" + element + "/" + Baseline<T>::name).c_str(), baseline)->Arg(n);
    };
    both("Append", Append<Ours<T>, T>, Append<Baseline<T>, T>, 10000);
    // Away from the end, a vector shifts every element behind the position, so the work grows with
    // the square of n: 2,000 front insertions move 0 + 1 + ... + 1,999 = 1,999,000 elements. Hence
    // 2,000 here against 10,000 for the cases at the end.
    both("InsertAt front", Insert<Ours<T>, T, Where::Front>, Insert<Baseline<T>, T, Where::Front>, 2000);
    both("InsertAt middle", Insert<Ours<T>, T, Where::Middle>, Insert<Baseline<T>, T, Where::Middle>, 2000);
    both("RemoveAt front", Remove<Ours<T>, T, Where::Front>, Remove<Baseline<T>, T, Where::Front>, 2000);
    both("RemoveAt middle", Remove<Ours<T>, T, Where::Middle>, Remove<Baseline<T>, T, Where::Middle>, 2000);
    both("RemoveAt back", Remove<Ours<T>, T, Where::Back>, Remove<Baseline<T>, T, Where::Back>, 10000);
}

} // namespace

int main(int argc, char** argv) {
    RegisterFor<Rec4>("4-byte");
    RegisterFor<Rec12>("12-byte");
    return RunWithRatios(argc, argv);
}
