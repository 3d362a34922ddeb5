// Reading every program option from a settings file of 2,000 keys (the store's own keys among them) through the
// settings layer, against a plain parse of the same file into a std::unordered_map. Each round reads the file
// afresh, as a program start does: the kept parse is dropped first.

#include "Platform/Win32/GlobalResets.h"
#include "Platform/Win32/IniProfile.h"
#include "Platform/Win32/PathHelper.h"
#include "RatioReporter.h"
#include "Scv/Win/Prefs/ProgramOptions.h"
#include "Scv/Win/Prefs/Settings.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>

namespace {

// Counts key lines, not section headers. SettingsText fills up to this number, and the 2000 in the
// two benchmark names is a literal that has to be changed along with it.
constexpr int kKeys = 2000;

// The store's sections with their keys, then other sections of the program up to 2,000 keys.
std::string SettingsText() {
    // The fixed seed gives the same text on each run, so times from separate runs refer to the
    // same input.
    std::mt19937 random(2012);
    std::string text;
    int keys = 0;
    // Makes count values from -500 to 1499 with single spaces between them and none after the
    // last.
    auto numbers = [&random](int count) {
        std::string line;
        for (int i = 0; i < count; ++i)
            line += std::to_string(static_cast<int>(random() % 2000) - 500) + (i + 1 < count ? " " : "");
        return line;
    };
    text += "[Program Options]\nMaxProgOpts=465\nSavePrefs=1\n";
    keys += 2;
    // A key is named after the first of the ten slots it holds: g0 carries slots 0 to 9, g10
    // carries 10 to 19. The counter advances with k, once per line written.
    for (int k = 0; k < kProgramOptionSlots; k += 10, ++keys)
        text += "g" + std::to_string(k) + "=" + numbers(10) + "\n";
    text += "[MIDI]\nMIDIEcho=1\nMIDIFixedEchoChannel=3\n";
    keys += 2;
    for (int k = 0; k < 130; k += 10, ++keys)
        text += "MIDIEcho" + std::to_string(k) + "=" + numbers(10) + "\n";
    text += "[Colors]\nUseColor=1\nUseLayerColor=0\n";
    keys += 2;
    for (int c = 1; c <= 26; ++c, ++keys)
        text += "c" + std::to_string(c) + "=" + std::to_string(random() % 16777216) + "\n";
    for (int c = 1; c <= 16; ++c, ++keys)
        text += "cc" + std::to_string(c) + "=" + std::to_string(random() % 16777216) + "\n";
    text += "[Chromatic Spelling Tables]\nChromCount=36\nChromMode=1\n";
    keys += 2;
    for (int k = 0; k < 40; k += 10, ++keys)
        text += "g" + std::to_string(k) + "=" + numbers(10) + "\n";
    // The sections above come to 67 keys plus one for each ten option slots, and the palettes
    // supply the rest at up to 40 keys each. The inner loop tests the total too, so the last
    // palette can end early and the count stops exactly at kKeys.
    for (int section = 0; keys < kKeys; ++section) {
        text += "[Palette " + std::to_string(section) + "]\n";
        for (int i = 0; i < 40 && keys < kKeys; ++i, ++keys)
            text += "Item" + std::to_string(i) + "=" + numbers(4) + "\n";
    }
    return text;
}

struct BenchFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "scv-bench-options.ini";
    std::u16string wide;
    BenchFile() {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. A
        // stream still open could write after the time is set back below and make the file look
        // new again.
        std::ofstream(path, std::ios::binary) << SettingsText();
        // Old enough for its parse to be kept, as a settings file is at start-up.
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        wide = PathFromUtf8(path.native());
    }
    ~BenchFile() { std::filesystem::remove(path); }
};

// The file is written on the first call, shared by both benchmarks, and removed when the static is
// destroyed at program exit.
const BenchFile& File() {
    static const BenchFile file;
    return file;
}

void Ours(benchmark::State& state) {
    const std::u16string& path = File().wide;
    // copy() writes no terminator, so the zero is stored separately.
    path.copy(SettingsFilePath, path.size());
    SettingsFilePath[path.size()] = 0;
    for (auto _ : state) {
        // With section, key and value all null this sets no key; it is the profile call's form for
        // flushing its cache. Without it, rounds after the first would time lookups in a parse
        // already made.
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, SettingsFilePath);
        benchmark::DoNotOptimize(LoadProgramOptions(false));
    }
    // The file sets MIDIEcho=1, so another mode here means that its values did not arrive.
    // RatioReporter leaves out runs marked with an error.
    if (GetEchoMode() != 1)
        state.SkipWithError("the options were not read");
}

// Lets the map treat names without regard to case, as profile files do. The cast matters because
// tolower is undefined for negative char values.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Baseline(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(File().path, std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::unordered_map<std::string, std::string> values;
        std::string section;
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            // A view into bytes, which stays unchanged for the whole parse; only the names and
            // values stored in the map are copied.
            std::string_view line(bytes.data() + start, end - start);
            start = end + 1;
            if (!line.empty() && line.front() == '[') {
                // For "[MIDI]" the bracket is found at 5, so four characters from position 1 are
                // taken and the section becomes "midi".
                section = Lower(line.substr(1, line.find(']') - 1));
                continue;
            }
            const size_t equals = line.find('=');
            // The section has to be part of the key, as g0 occurs under both [Program Options] and
            // [Chromatic Spelling Tables]. A newline cannot occur inside a line, so the joined key
            // is unambiguous. Of duplicate keys emplace keeps the first, and lines without '=' are
            // skipped.
            if (equals != std::string_view::npos)
                values.emplace(section + '\n' + Lower(line.substr(0, equals)), std::string(line.substr(equals + 1)));
        }
        benchmark::DoNotOptimize(values.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    ResetRegisteredGlobals();
    // The two names must differ only in their ending, /ours against /baseline, for RatioReporter
    // to pair them.
    benchmark::RegisterBenchmark("ReadProgramOptions/2000 keys/ours", Ours);
    benchmark::RegisterBenchmark("ReadProgramOptions/2000 keys/baseline", Baseline);
    return RunWithRatios(argc, argv);
}
