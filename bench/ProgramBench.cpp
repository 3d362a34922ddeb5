// The program as a process, measured from outside. Start-up to the first drawn page of a one-page score (the print
// switch on Qt's offscreen platform: start, open, lay out, draw the page, end) against the same binary started with
// "--version" (the process floor), both in this run, with their ratio. And the 24-staff x 200-measure score of dense
// notation (about 50,000 notes) opened from its binary score file, laid out and printed to PDF: microseconds and
// bytes of peak memory (/usr/bin/time) per note.

#include "BenchScores.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Win/Scv1/SCVFILE/ScoreFileWorkers.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOnePageMeasures = 4;
constexpr int kLargeMeasures = 200;
constexpr int kLargeStaves = 24;

fs::path folder;
std::string program;
int64_t largeNotes = 0;
double floorSeconds = 1e30, firstPageSeconds = 1e30, largeSeconds = 1e30;
long largePeakKilobytes = 0;

bool Save(const fs::path& path) {
    MENSORFILE file(path.u16string().c_str());
    return SaveDocumentWorker(nullptr, GetCurrentDocumentNumber(), file, false, false, false, FileKind::Score);
}

// The print run of the program on a score, with settings of its own, run through the wrapper (none, or a program
// that measures it).
std::string PrintCommand(const fs::path& score, const std::string& wrapper = {}) {
    return "QT_QPA_PLATFORM=offscreen " + wrapper + " '" + program + "' -p -n -z '-i" +
           (folder / "scorvo.INI").string() + "' '" + score.string() + "' >/dev/null 2>&1";
}

double Run(const std::string& command) {
    const auto t0 = Clock::now();
    if (std::system(command.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Measure(benchmark::State& state, const std::string& command, double& best) {
    for (auto _ : state) {
        const double seconds = Run(command);
        if (seconds < 0) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
}

void Floor(benchmark::State& state) {
    Measure(state, "'" + program + "' --version >/dev/null", floorSeconds);
}

void FirstPage(benchmark::State& state) {
    Measure(state, PrintCommand(folder / "OnePage.mus"), firstPageSeconds);
}

void LargeScore(benchmark::State& state) {
    Measure(state, PrintCommand(folder / "Large.mus"), largeSeconds);
}

// The peak resident memory of one print run of the score, in kilobytes (0 when /usr/bin/time is missing).
long PeakKilobytes(const fs::path& score) {
    const fs::path report = folder / "peak.txt";
    const std::string command = PrintCommand(score, "/usr/bin/time -f %M -o '" + report.string() + "'");
    if (std::system(command.c_str()) != 0)
        return 0;
    long kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    return kilobytes;
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    program = (fs::absolute(fs::path(argv[0])).parent_path() / "scorvo").string();
    folder =
        fs::temp_directory_path() / ("scv-bench-program-" + std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(folder);
    BuildBenchScore(kOnePageMeasures, kNotation, 1);
    const bool onePage = Save(folder / "OnePage.mus");
    largeNotes = BuildBenchScore(kLargeMeasures, kNotation, kLargeStaves).notes;
    const bool large = Save(folder / "Large.mus");
    if (!onePage || !large) {
        std::fprintf(stderr, "the benchmark scores could not be written in %s\n", folder.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("startup/version", Floor)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/first-page", FirstPage)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("print/24x200", LargeScore)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    largePeakKilobytes = PeakKilobytes(folder / "Large.mus");
    const long onePagePeakKilobytes = PeakKilobytes(folder / "OnePage.mus");

    if (floorSeconds < 1e30 && firstPageSeconds < 1e30)
        std::printf("\nstart-up to the first drawn page: %.3f s; process floor (--version): %.3f s; ratio %.1f "
                    "(target: under 0.07 s)\n",
                    firstPageSeconds, floorSeconds, firstPageSeconds / floorSeconds);
    if (largeSeconds < 1e30 && largeNotes > 0)
        std::printf("24 staves x 200 measures, %lld notes, opened, laid out and printed to PDF: %.3f s, %.2f us per "
                    "note (target 10); peak memory %ld KB, %.2f KB per note (target 0.7)\n",
                    static_cast<long long>(largeNotes), largeSeconds, largeSeconds * 1e6 / largeNotes,
                    largePeakKilobytes, static_cast<double>(largePeakKilobytes) / largeNotes);
    if (largeSeconds < 1e30 && largeNotes > 0 && onePagePeakKilobytes > 0 && firstPageSeconds < 1e30)
        std::printf(
            "  beyond the one-page run (start-up, fonts and libraries: %.3f s, %ld KB): %.2f us and %.2f KB per "
            "note\n",
            firstPageSeconds, onePagePeakKilobytes, (largeSeconds - firstPageSeconds) * 1e6 / largeNotes,
            static_cast<double>(largePeakKilobytes - onePagePeakKilobytes) / largeNotes);
    fs::remove_all(folder);
    benchmark::Shutdown();
    return 0;
}
