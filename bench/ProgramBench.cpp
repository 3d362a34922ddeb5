// The program as a process, measured from outside. Start-up to the first drawn page of a one-page score (the print
// switch on Qt's offscreen platform: start, open, lay out, draw the page, end) against the same binary started with
// "--version" (the process floor), both in this run, with their ratio. The 24-staff scores of dense notation at 200
// and 1,000 measures (about 50,000 and 252,000 notes) opened from their binary score files, laid out and printed to
// PDF: microseconds and bytes of peak memory (/usr/bin/time) per note, and the cost per note at 1,000 measures
// against 200. Each of the project's MIDI pieces imported and printed to PDF. Where MuseScore 3 is installed
// (tools/packages-bench.txt, a yardstick only) it prints the same files side by side: the MIDI pieces, and the
// 24-staff scores as the program's own MIDI files of them, which the program prints too; the ratios are its times
// over the program's on the same file. MusicXML files of one measure and of 150 to 900 notes imported through the
// bridge's Java converter and printed, side by side with the yardstick on the same files, with both sides' peak
// memory; the share of the Java VM is the print of the file of one measure over the print of the native one-page score.

#include "BenchMusicXml.h"
#include "BenchScores.h"
#include "BenchSmoke.h"
#include "BenchTargets.h"
#include "support/Midi/MidiPieces.h"

#include "Mensor/File/ScoreFiles/FileKinds.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/Util/MensorFile.h"
#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/UiService.h"
#include "Scv/Midi/MidiFileWriter.h"
#include "Scv/OpenSave/ScoreFileWorkers.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kOnePageMeasures = 4;
constexpr int kLargeStaves = 24;
constexpr int kMeasures[] = {200, 1000};
constexpr double kUnmeasured = 1e30;
// The yardstick's program and its command line (PDF out, the input last).
constexpr const char* kPeerProgram = "mscore3";

fs::path folder;
std::string program;
bool peerInstalled = false;
double floorSeconds = kUnmeasured, firstPageSeconds = kUnmeasured;
bool anyRunFailed = false;

// One piece of music printed by the program and, where installed, by the yardstick: the best times of each.
struct PrintCase {
    std::string name;
    fs::path score;    // what the program opens
    fs::path peerFile; // what the yardstick opens (the same music), and the program too beside its own file
    int64_t notes = 0;
    double ours = kUnmeasured, peer = kUnmeasured, oursOnPeerFile = kUnmeasured;
    long peakKilobytes = 0, peerPeakKilobytes = 0;
};
std::vector<PrintCase> scoreCases, midiCases, xmlCases;
constexpr int64_t kMusicXmlNotes[] = {1, 150, 450, 900};
double smallXmlSeconds = kUnmeasured;

bool Save(const fs::path& path) {
    MENSORFILE file(path.u16string().c_str());
    return SaveDocumentWorker(nullptr, GetCurrentDocumentNumber(), file, false, false, false, FileKind::Score);
}

bool SaveMidi(const fs::path& path) {
    MENSORFILE file(path.u16string().c_str());
    return WriteStandardMidiFile(file, MidiExportMode::kSave) == 0;
}

// The print run of the program on a score, with settings of its own, run through the wrapper (none, or a program
// that measures it).
std::string PrintCommand(const fs::path& score, const std::string& wrapper = {}) {
    return "QT_QPA_PLATFORM=offscreen " + wrapper + " '" + program + "' -p -n -z '-i" +
           (folder / "scorvo.INI").string() + "' '" + score.string() + "' >/dev/null 2>&1";
}

// The yardstick's print to PDF of the same music, with a home of its own so that no settings of the user's are read.
std::string PeerCommand(const fs::path& file) {
    return "HOME='" + (folder / "peer-home").string() + "' QT_QPA_PLATFORM=offscreen " + kPeerProgram + " -o '" +
           (folder / "peer.pdf").string() + "' '" + file.string() + "' >/dev/null 2>&1";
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
            anyRunFailed = true;
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
}

// The peak resident memory of one print run of the score by the program, or of the file by the yardstick, in
// kilobytes (0 when /usr/bin/time is missing).
long PeakKilobytes(const fs::path& score, bool peer = false) {
    const fs::path report = folder / "peak.txt";
    const std::string time = "/usr/bin/time -f %M -o '" + report.string() + "'";
    const std::string command = peer ? "HOME='" + (folder / "peer-home").string() + "' QT_QPA_PLATFORM=offscreen " +
                                           time + " " + kPeerProgram + " -o '" + (folder / "peer.pdf").string() +
                                           "' '" + score.string() + "' >/dev/null 2>&1"
                                     : PrintCommand(score, time);
    if (std::system(command.c_str()) != 0)
        return 0;
    long kilobytes = 0;
    std::ifstream(report) >> kilobytes;
    return kilobytes;
}

void Register(const std::string& name, const std::string& command, double& best) {
    benchmark::RegisterBenchmark(name.c_str(),
                                 [command, &best](benchmark::State& state) { Measure(state, command, best); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

void RegisterCases(const char* group, std::vector<PrintCase>& cases) {
    for (PrintCase& c : cases) {
        Register(std::string(group) + "/" + c.name + "/ours", PrintCommand(c.score), c.ours);
        if (!peerInstalled)
            continue;
        Register(std::string(group) + "/" + c.name + "/musescore", PeerCommand(c.peerFile), c.peer);
        if (c.peerFile != c.score)
            Register(std::string(group) + "/" + c.name + "/ours-same-file", PrintCommand(c.peerFile), c.oursOnPeerFile);
    }
}

// Microseconds per note above the process floor.
double PerNote(double seconds, int64_t notes) {
    return (seconds - floorSeconds) * 1e6 / static_cast<double>(notes);
}

// The yardstick against the program on the same file.
void PrintPeer(const PrintCase& c) {
    const double ours = c.peerFile != c.score ? c.oursOnPeerFile : c.ours;
    if (!peerInstalled || c.peer >= kUnmeasured || ours >= kUnmeasured)
        return;
    std::printf("  the same music as a MIDI file, printed by both: the program %.3f s, MuseScore 3 %.3f s\n", ours,
                c.peer);
    Target("program: MuseScore 3's time over the program's, " + c.name + " as a MIDI file", c.peer / ours, 3,
           TargetSide::AtLeast);
}

bool BuildScores() {
    BuildBenchScore(kOnePageMeasures, kNotation, 1);
    if (!Save(folder / "OnePage.mus"))
        return false;
    for (int full : kMeasures) {
        const int measures = SmokeOr(full, full / 50);
        PrintCase c;
        c.name = std::to_string(kLargeStaves) + "x" + std::to_string(measures);
        c.notes = BuildBenchScore(measures, kNotation, kLargeStaves).notes;
        c.score = folder / (c.name + ".mus");
        c.peerFile = folder / (c.name + ".mid");
        if (!Save(c.score) || (peerInstalled && !SaveMidi(c.peerFile)))
            return false;
        scoreCases.push_back(c);
    }
    // The short pass prints two of the pieces.
    const std::vector<midi_pieces::Piece> all = midi_pieces::AllPieces();
    const size_t pieces = SmokeOr(all.size(), size_t{2});
    for (const midi_pieces::Piece& piece : all) {
        if (midiCases.size() == pieces)
            break;
        PrintCase c;
        c.name = piece.name;
        c.notes = piece.struck;
        c.score = c.peerFile = folder / (piece.name + ".mid");
        std::ofstream out(c.score, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(piece.bytes.data()), static_cast<std::streamsize>(piece.bytes.size()));
        if (!out)
            return false;
        midiCases.push_back(c);
    }
    // A one-measure file first: the Java VM's start and the converter's with hardly any music.
    for (int64_t wanted : kMusicXmlNotes) {
        PrintCase c;
        c.name = wanted == 1 ? std::string("musicxml-one-measure") : "musicxml-" + std::to_string(wanted);
        c.score = c.peerFile = folder / (c.name + ".musicxml");
        c.notes = WriteBenchMusicXml(c.score, wanted);
        if (c.notes == 0)
            return false;
        xmlCases.push_back(c);
    }
    return true;
}

void Report(long onePagePeakKilobytes) {
    if (floorSeconds < kUnmeasured && firstPageSeconds < kUnmeasured) {
        std::printf("\nstart-up to the first drawn page: %.3f s; process floor (--version): %.3f s; ratio %.1f\n",
                    firstPageSeconds, floorSeconds, firstPageSeconds / floorSeconds);
        Target("program: start-up to the first drawn page", firstPageSeconds, 0.07, TargetSide::AtMost, " s");
    }
    if (floorSeconds >= kUnmeasured)
        return;
    std::printf("\nnative score file -> PDF, whole process (per note: above the --version floor):\n");
    for (const PrintCase& c : scoreCases) {
        if (c.ours >= kUnmeasured)
            continue;
        std::printf("  %s staves x measures, %lld notes: %.3f s; peak memory %ld KB\n", c.name.c_str(),
                    static_cast<long long>(c.notes), c.ours, c.peakKilobytes);
        Target("program: native score file -> PDF, " + c.name + ", per note", PerNote(c.ours, c.notes), 10,
               TargetSide::AtMost, " us");
        if (onePagePeakKilobytes > 0 && c.peakKilobytes > 0)
            Target("program: native score file -> PDF, " + c.name + ", peak memory per note above the one-page run",
                   static_cast<double>(c.peakKilobytes - onePagePeakKilobytes) / static_cast<double>(c.notes), 0.7,
                   TargetSide::AtMost, " KB");
        PrintPeer(c);
    }
    if (scoreCases.size() == 2 && scoreCases[0].ours < kUnmeasured && scoreCases[1].ours < kUnmeasured)
        Target("program: native score file -> PDF, cost per note at " + std::to_string(kMeasures[1]) +
                   " measures against " + std::to_string(kMeasures[0]),
               PerNote(scoreCases[1].ours, scoreCases[1].notes) / PerNote(scoreCases[0].ours, scoreCases[0].notes),
               1.2);
    std::printf("\nMIDI file -> PDF, whole process%s:\n",
                peerInstalled ? "; MuseScore 3's time over the program's (target 3)" : "");
    std::printf("  %-20s %6s %9s %12s %10s %6s\n", "file", "notes", "ours s", "us per note", "MuseScore", "ratio");
    for (const PrintCase& c : midiCases) {
        if (c.ours >= kUnmeasured)
            continue;
        std::printf("  %-20s %6lld %9.3f %12.1f", c.name.c_str(), static_cast<long long>(c.notes), c.ours,
                    PerNote(c.ours, c.notes));
        if (peerInstalled && c.peer < kUnmeasured)
            std::printf(" %10.3f %6.2f", c.peer, c.peer / c.ours);
        std::printf("\n");
    }
    for (const PrintCase& c : midiCases)
        if (peerInstalled && c.peer < kUnmeasured && c.ours < kUnmeasured)
            Target("program: MIDI file -> PDF, MuseScore 3's time over the program's, " + c.name, c.peer / c.ours, 3,
                   TargetSide::AtLeast);
    std::printf("\nMusicXML file -> PDF, whole process with the Java VM's start%s:\n",
                peerInstalled ? "; MuseScore 3's time over the program's (target 3)" : "");
    std::printf("  %-20s %6s %9s %12s %10s %6s %10s %10s\n", "file", "notes", "ours s", "us per note", "MuseScore",
                "ratio", "ours KB", "its KB");
    for (const PrintCase& c : xmlCases) {
        if (c.ours >= kUnmeasured)
            continue;
        std::printf("  %-20s %6lld %9.3f %12.1f", c.name.c_str(), static_cast<long long>(c.notes), c.ours,
                    PerNote(c.ours, c.notes));
        if (peerInstalled && c.peer < kUnmeasured)
            std::printf(" %10.3f %6.2f %10ld %10ld", c.peer, c.peer / c.ours, c.peakKilobytes, c.peerPeakKilobytes);
        std::printf("\n");
    }
    for (const PrintCase& c : xmlCases) {
        if (!peerInstalled || c.peer >= kUnmeasured || c.ours >= kUnmeasured)
            continue;
        Target("program: MusicXML file -> PDF, MuseScore 3's time over the program's, " + c.name, c.peer / c.ours, 3,
               TargetSide::AtLeast);
        if (c.peakKilobytes > 0 && c.peerPeakKilobytes > 0)
            Target("program: MusicXML file -> PDF, peak memory over MuseScore 3's, " + c.name,
                   static_cast<double>(c.peakKilobytes) / static_cast<double>(c.peerPeakKilobytes), 1);
    }
    if (smallXmlSeconds < kUnmeasured && firstPageSeconds < kUnmeasured)
        std::printf("  the Java VM's share: a one-measure MusicXML file prints in %.3f s, the native one-page score "
                    "in %.3f s: %.3f s for the VM's start and the converter\n",
                    smallXmlSeconds, firstPageSeconds, smallXmlSeconds - firstPageSeconds);
    if (!peerInstalled)
        std::printf("  (MuseScore 3 is not installed: tools/packages-bench.txt; no side-by-side figures)\n");
}

} // namespace

int main(int argc, char** argv) {
    InitializeFairly(argc, argv, 3);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    program = (fs::absolute(fs::path(argv[0])).parent_path() / "scorvo").string();
    peerInstalled =
        !SmokePass() && std::system((std::string("command -v ") + kPeerProgram + " >/dev/null 2>&1").c_str()) == 0;
    folder =
        fs::temp_directory_path() / ("scv-bench-program-" + std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(folder / "peer-home");
    if (!BuildScores()) {
        std::fprintf(stderr, "the benchmark scores could not be written in %s\n", folder.c_str());
        return 1;
    }
    Register("startup/version", "'" + program + "' --version >/dev/null", floorSeconds);
    Register("startup/first-page", PrintCommand(folder / "OnePage.mus"), firstPageSeconds);
    RegisterCases("print", scoreCases);
    RegisterCases("midi", midiCases);
    RegisterCases("musicxml", xmlCases);
    benchmark::RunSpecifiedBenchmarks();
    for (PrintCase& c : scoreCases)
        c.peakKilobytes = PeakKilobytes(c.score);
    for (PrintCase& c : xmlCases)
        if (peerInstalled) {
            c.peakKilobytes = PeakKilobytes(c.score);
            c.peerPeakKilobytes = PeakKilobytes(c.score, true);
        }
    if (!xmlCases.empty())
        smallXmlSeconds = xmlCases.front().ours;
    Report(PeakKilobytes(folder / "OnePage.mus"));
    fs::remove_all(folder);
    benchmark::Shutdown();
    return SmokePass() && anyRunFailed ? 1 : 0;
}
