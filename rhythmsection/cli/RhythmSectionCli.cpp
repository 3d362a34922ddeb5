// rhythmsection-cli: a caller of the rhythm-section library from the command line. It fills one request from its
// options, binds the library's two exports by name, lets it write its MIDI file into a private folder beside a
// copy of the chosen style library, and puts the file where --out names it.

#include "rhythmsection/RhythmSectionExports.h"

#include "Platform/Mfc/WindowUiService.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/PathHelper.h"
#include "Platform/Win32/PrivateTempFolder.h"
#include "Platform/Win32/Utf8Utf16.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The number handed to the library's version entry; main goes on only when the same number comes
// back.
constexpr int32_t kInterfaceVersion = 1;
// Goes into the request without an extension; main reads the result back under this name with
// ".mid" added.
constexpr char kOutputName[] = "rhythmsection";
// Exit status for refused options, so a script can tell them from a failure during the run, which
// returns 1.
constexpr int kUsageError = 2;

const char kUsage[] =
    "usage: rhythmsection-cli --chords \"C|Am|F|G7|C\" --out FILE.mid [options]\n"
    "  --chords LIST   one text a measure, separated by |; a measure holds one chord or two (\"Dm7 G7\")\n"
    "  --out FILE      the Standard MIDI File written (replaced when it exists)\n"
    "  --style NAME    the style library styles/NAME.srl beside the program (default demo)\n"
    "  --feel NAME     slow, medium, fast or alternate (or 0 to 3; default medium)\n"
    "  --tempo N       quarter notes a minute (default 120)\n"
    "  --key N         sharps (positive) or flats (negative) of the key signature (default 0)\n"
    "  --minor         a minor key\n"
    "  --no-piano, --no-bass, --no-drums   leave that part out\n"
    "  --volume-piano P, --volume-bass P, --volume-drums P   percent of the part's velocities (default 100)\n";

// Counts the messages the library shows while it shows them as the program would: its message boxes, and its own
// error form, which holds the caller's windows while it is up.
class CliUiService : public WindowUiService {
public:
    // Counts first and then forwards to the base class, so the message still appears and its
    // answer still reaches the caller.
    int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT type) override {
        ++shown;
        return WindowUiService::MessageBox(owner, text, caption, type);
    }
    unsigned DisableMainWindows(HWND owner) override {
        ++shown;
        return WindowUiService::DisableMainWindows(owner);
    }
    // Read by main after the generation: a count above zero turns the exit status into a failure
    // even though the file was written.
    int shown = 0;
};

// The defaults hold for options left out; measures and out start empty because ParseOptions
// insists on both.
struct Options {
    std::vector<std::string> measures;
    std::string out;
    std::string style = "demo";
    // An index into the names of ParseFeel, so 1 is medium.
    int feel = 1;
    int tempo = 120;
    int key = 0;
    bool minor = false;
    bool piano = true, bass = true, drums = true;
    int pianoVolume = 100, bassVolume = 100, drumVolume = 100;
};

// Returns the code it is given, so that a caller can print and leave in one statement.
int Fail(const std::string& message, int code = 1) {
    std::fprintf(stderr, "rhythmsection-cli: %s\n", message.c_str());
    return code;
}

// Takes the whole text or nothing: an empty text fails on *text, and "12x" fails because strtol
// stops at the x. A number too long for a long comes back from strtol as the largest or smallest
// long, which the range check refuses for the ranges used here. The value is untouched on failure,
// so a default survives.
bool ParseInt(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Keeps empty measures: "C||G" gives three texts, the middle one empty. An empty list gives no
// measures, which ParseOptions refuses by count.
std::vector<std::string> SplitMeasures(const std::string& list) {
    std::vector<std::string> measures;
    std::string measure;
    std::istringstream in(list);
    while (std::getline(in, measure, '|'))
        measures.push_back(measure);
    // getline does not report an empty piece after the last separator, so "C|" would come back as
    // one measure; this adds the second.
    if (!list.empty() && list.back() == '|')
        measures.emplace_back();
    return measures;
}

// A name's place in the table is its number, so "fast" and "2" both give 2. Names must match in
// case; other texts have to be a number from 0 to 3.
bool ParseFeel(const std::string& text, int& feel) {
    static const char* const kFeels[] = {"slow", "medium", "fast", "alternate"};
    for (int i = 0; i < 4; ++i)
        if (text == kFeels[i]) {
            feel = i;
            return true;
        }
    return ParseInt(text.c_str(), 0, 3, feel);
}

// The options, or the message that refuses them.
std::string ParseOptions(int argc, char** argv, Options& o) {
    bool haveChords = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        // Steps i past the value it reads, and only when there is one; a missing value and a bad
        // one both end in the caller's message.
        auto number = [&](int low, int high, int& value) { return hasValue && ParseInt(argv[++i], low, high, value); };
        if (a == "--chords" && hasValue) {
            o.measures = SplitMeasures(argv[++i]);
            haveChords = true;
        } else if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--style" && hasValue) {
            o.style = argv[++i];
        } else if (a == "--feel") {
            if (!hasValue || !ParseFeel(argv[++i], o.feel))
                return "--feel takes slow, medium, fast, alternate or 0 to 3";
        } else if (a == "--tempo") {
            if (!number(4, 999, o.tempo))
                return "--tempo takes a number from 4 to 999";
        } else if (a == "--key") {
            if (!number(-7, 7, o.key))
                return "--key takes a number from -7 to 7";
        } else if (a == "--minor") {
            o.minor = true;
        } else if (a == "--no-piano") {
            o.piano = false;
        } else if (a == "--no-bass") {
            o.bass = false;
        } else if (a == "--no-drums") {
            o.drums = false;
        } else if (a == "--volume-piano" || a == "--volume-bass" || a == "--volume-drums") {
            // Binds to the field of the named part, so that one range check and one message serve
            // the three options.
            int& v = a == "--volume-piano" ? o.pianoVolume : a == "--volume-bass" ? o.bassVolume : o.drumVolume;
            if (!number(0, 100, v))
                return a + " takes a percentage from 0 to 100";
        } else {
            return "unknown option " + a;
        }
    }
    // Checked after the loop, so the options may come in whatever order. haveChords tells a
    // missing --chords from one with an empty list, which gets the message about the count
    // instead.
    if (!haveChords || o.out.empty())
        return "--chords and --out are needed";
    if (o.measures.empty() || o.measures.size() > rhythm::kMaxMeasures)
        return "a chord list holds 1 to " + std::to_string(rhythm::kMaxMeasures) + " measures";
    // The limit leaves one byte for the closing zero, so CopyText does not cut a chord text later
    // on.
    for (const std::string& m : o.measures)
        if (m.size() >= rhythm::kChordTextBytes)
            return "the chords of a measure take at most " + std::to_string(rhythm::kChordTextBytes - 1) +
                   " characters: " + m;
    if (o.style.empty() || o.style.find('/') != std::string::npos || o.style[0] == '.')
        return "--style names a style library of the program's styles folder";
    // An empty text means accepted; main tests for that.
    return {};
}

// Clears the field first, so the text ends in a zero and no old bytes follow it. Text beyond size
// - 1 bytes is cut without notice, so callers check lengths themselves; size must be at least 1.
void CopyText(char* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The result ends in a slash, ready for a name to be appended. It is empty on failure, and then
// "styles/" is looked up from the current folder.
std::string ProgramFolder() {
    WCHAR path[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, path, MAX_PATH))
        return {};
    std::string utf8;
    if (!PathToUtf8(path, utf8))
        return {};
    return utf8.substr(0, utf8.rfind('/') + 1);
}

// FALSE lets the copy replace a file that already exists.
bool Copy(const std::string& from, const std::string& to) {
    return CopyFileW(Utf8ToUtf16(from).c_str(), Utf8ToUtf16(to).c_str(), FALSE);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    // Help is recognised only as the sole argument; next to other options it is refused as
    // unknown.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (const std::string refused = ParseOptions(argc, argv, o); !refused.empty()) {
        std::fputs(kUsage, stderr);
        return Fail(refused, kUsageError);
    }
    const std::string styles = ProgramFolder() + "styles/";
    const std::string library = styles + o.style + ".srl";

    // Installed before the library is loaded, so that messages shown through the service during
    // the generation are counted.
    CliUiService ui;
    SetUiService(&ui);
    WCHAR temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    PrivateTempFolder work(temp);
    std::string folder;
    if (!work.IsMade() || !PathToUtf8(work.Path().c_str(), folder))
        return Fail("no private folder could be made for the generation");
    // File names are appended directly from here on, and the request's LibraryFolder carries the
    // slash too.
    folder += "/";
    // The chosen style takes a fixed name in the private folder; the request itself carries no
    // style name, just this folder.
    if (!Copy(library, folder + "default.srl"))
        return Fail("there is no style library " + library);
    if (!Copy(styles + "chordmap.txt", folder + "chordmap.txt"))
        return Fail("there is no chord map " + styles + "chordmap.txt");

    HMODULE module = LoadLibraryA(kRhythmSectionLibrary);
    RhythmGenerateProc generate = nullptr;
    RhythmVersionProc version = nullptr;
    if (!module || !BindEntry(module, generate, kGenerateEntryName) || !BindEntry(module, version, kVersionEntryName))
        return Fail("the rhythm-section library could not be loaded");
    // Settled before the request is filled, since the request crosses to the library as a plain
    // block of memory whose layout both sides must share.
    if (version(kInterfaceVersion) != kInterfaceVersion)
        return Fail("the rhythm-section library does not answer its version");

    auto request = std::make_unique<rhythm::TRhySectionRequest>();
    // Zeroes the fields that are not set below as well as the chord entries after MeasureCount.
    std::memset(request.get(), 0, sizeof *request);
    request->Tempo = static_cast<uint16_t>(o.tempo);
    request->Resolution = rhythm::kTicksPerQuarter;
    request->KeySig = static_cast<int16_t>(o.key);
    request->KeyMode = o.minor ? 1 : 0;
    request->Style = static_cast<int16_t>(o.feel);
    // The mode fields work the other way round from the options: 0 keeps a part, kPartOff leaves
    // it out.
    request->PianoMode = o.piano ? 0 : rhythm::kPartOff;
    request->BassMode = o.bass ? 0 : rhythm::kPartOff;
    request->DrumMode = o.drums ? 0 : rhythm::kPartOff;
    request->MeasureCount = static_cast<uint16_t>(o.measures.size());
    request->PianoVolume = static_cast<int16_t>(o.pianoVolume);
    request->BassVolume = static_cast<int16_t>(o.bassVolume);
    request->DrumVolume = static_cast<int16_t>(o.drumVolume);
    CopyText(request->LibraryFolder, sizeof request->LibraryFolder, folder);
    CopyText(request->OutputName, sizeof request->OutputName, kOutputName);
    for (size_t i = 0; i < o.measures.size(); ++i)
        CopyText(request->Chords[i], sizeof request->Chords[i], o.measures[i]);
    // sizeof "default.srl" is 12 with its closing zero, so the folder and the file name must fit
    // the field together. CopyText may already have cut the folder, but this return comes before
    // generate can see it.
    if (folder.size() + sizeof "default.srl" > sizeof request->LibraryFolder)
        return Fail("the temporary folder's path is too long: " + folder);

    // Success is judged by what is left behind: the file in the folder and the count of messages
    // shown.
    generate(request.get());
    // Both entry pointers are dead after this; the result is read from disk and does not need the
    // module.
    FreeLibrary(module);

    // MIDI data is binary: text mode on Windows would turn a 13, 10 byte pair into a single 10 and
    // stop at a 26.
    std::ifstream in(folder + kOutputName + ".mid", std::ios::binary);
    if (!in)
        return Fail("the rhythm-section library wrote no file");
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!WriteWholeFile(Utf8ToUtf16(o.out).c_str(), bytes.data(), bytes.size()))
        return Fail("the file " + o.out + " could not be written");
    // Taken out while ui still exists, because the service was registered by the address of this
    // local object.
    SetUiService(nullptr);
    if (ui.shown)
        return Fail(o.out + " written without its parts");
    std::printf("%s written: %zu measures\n", o.out.c_str(), o.measures.size());
    return 0;
}
