#pragma once
// Runs the registered benchmarks and prints, for every pair named "<case>/ours" and "<case>/baseline", the
// ratio of their times (ours / baseline) measured in the same run. Each benchmark is repeated and the ratio
// taken of the medians, so that a busy machine disturbs it less.

#include "BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedCPUTime();
            else if (run.run_type == Run::RT_Iteration && !medians.count(name))
                singles[name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nratio (ours / baseline)\n");
        for (const auto& [name, ours] : Times()) {
            size_t at = name.find("/ours");
            if (at == std::string::npos)
                continue;
            std::string rest = name.substr(at + 5);
            auto base = Times().find(name.substr(0, at) + "/baseline" + rest);
            if (base != Times().end() && base->second > 0)
                std::printf("  %-36s %6.2f\n", (name.substr(0, at) + rest).c_str(), ours / base->second);
        }
    }

    // The CPU time of one benchmark by its full name (the median when repeated); 0 when it did not run.
    double Time(const std::string& name) const {
        auto it = Times().find(name);
        return it == Times().end() ? 0 : it->second;
    }

    // The ratio of the case's "<case>/ours" to its "<case>/baseline"; 0 when either did not run.
    double Ratio(const std::string& name) const {
        const double ours = Time(name + "/ours"), baseline = Time(name + "/baseline");
        return ours > 0 && baseline > 0 ? ours / baseline : 0;
    }

private:
    const std::map<std::string, double>& Times() const { return medians.empty() ? singles : medians; }

    std::map<std::string, double> medians, singles;
};

// The arguments of a benchmark program with what makes its figures fair, unless given: the repetitions of every
// benchmark run interleaved in a random order (so that the sides of a ratio share the machine's ups and downs
// alike, whatever order they were registered in), enough of them for a stable median, and only the aggregates
// shown. Initialises the library with them.
inline void InitializeFairly(int& argc, char**& argv, int repetitionCount = 9) {
    static std::vector<char*> args;
    args.assign(argv, argv + argc);
    auto given = [&](const char* flag) {
        for (int i = 1; i < argc; ++i)
            if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
                return true;
        return false;
    };
    static std::string repetitions;
    repetitions = "--benchmark_repetitions=" + std::to_string(repetitionCount);
    static char aggregatesOnly[] = "--benchmark_display_aggregates_only=true";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions")) {
        args.push_back(repetitions.data());
        args.push_back(aggregatesOnly);
    }
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleaving);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    benchmark::Initialize(&argc, argv);
}

// after, when given, prints figures of its own from the reporter's times.
inline int RunWithRatios(int argc, char** argv, const std::function<void(const RatioReporter&)>& after = {}) {
    InitializeFairly(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    if (after)
        after(reporter);
    benchmark::Shutdown();
    return 0;
}
