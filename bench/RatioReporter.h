#pragma once
// Runs the registered benchmarks and prints, for every pair named "<case>/ours" and "<case>/baseline", the
// ratio of their times (ours / baseline) measured in the same run.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\n%-40s %10s\n", "ratio (ours / baseline)", "");
        for (const auto& [name, ours] : times) {
            size_t slash = name.rfind("/ours");
            if (slash == std::string::npos)
                continue;
            std::string base = name.substr(0, slash) + "/baseline" + name.substr(slash + 5);
            auto found = times.find(base);
            if (found != times.end() && found->second > 0)
                std::printf("%-40s %10.2f\n", (name.substr(0, slash) + name.substr(slash + 5)).c_str(),
                            ours / found->second);
        }
    }

private:
    std::map<std::string, double> times;
};

inline int RunWithRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
