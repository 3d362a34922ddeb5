/*
 * Turns one request into a MIDI file by filling shared state and then running a fixed chain of
 * stages over it. RunRequest checks folder, companion files and output name before it touches any
 * setting, then hands over to RunGenerator, which loads the style library, applies the request,
 * generates, writes and releases. The stages pass their data through the object behind Generator()
 * and through MidiOutSettings(), not through return values, so their order matters and runs must
 * not overlap. GenerationFailed in that state is what stops the later parts once one stage has
 * given up.
 */
#include "rhythmsection/RhythmSection.h"

#include "rhythmsection/BassLine.h"
#include "rhythmsection/ChordList.h"
#include "rhythmsection/DrumPart.h"
#include "rhythmsection/ErrorDialog.h"
#include "rhythmsection/GeneratorState.h"
#include "rhythmsection/MidiFileWriter.h"
#include "rhythmsection/PianoComping.h"
#include "rhythmsection/ProgressionAnalysis.h"
#include "rhythmsection/RuntimeUtils.h"
#include "rhythmsection/StyleLibrary.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace rhythm {

namespace {

constexpr char kStyleLibraryName[] = "default.srl";
constexpr char kChordMapName[] = "chordmap.txt";
constexpr std::array<uint8_t, kDrumKitEntries> kRequestDrumKit = {47, 43, 41, 38, 36, 46, 44, 49, 51, 75};

struct StyleSetting {
    bool altFeel;
    uint16_t tempo;
};

// Indexed by the request's Style: 1 gives tempo 140 in the ordinary feel, 3 the same tempo in the
// alternative feel.
constexpr StyleSetting kStyles[kStyleCodes] = {{false, 60}, {false, 140}, {false, 260}, {true, 140}};

// The error_code overload reports a missing or unreadable path as false instead of throwing.
bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string Cut(std::string text, size_t length) {
    if (text.size() > length)
        text.resize(length);
    return text;
}

// A name of a file inside the folder: no separator, no step up or in place.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

} // namespace

TMidiOutSettings& MidiOutSettings() {
    static TMidiOutSettings settings;
    return settings;
}

// The field need not hold a NUL. With "Cm7" and a NUL in an 8-byte field the result has 3
// characters; with 8 non-zero bytes it has all 8, and nothing beyond the field is read.
std::string FieldText(const char* field, size_t size) {
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}

// RunGenerator calls this after InitGenerator, so the values set here are the later ones. A Style
// outside the table leaves feel and tempo as they stand.
void ApplyRequest(const TRhySectionRequest& r) {
    GeneratorState& g = Generator();
    g.PianoChannel = kPianoChannel;
    g.BassChannel = kBassChannel;
    g.DrumChannel = kDrumChannel;
    g.PianoVelocityScale = g.BassVelocityScale = g.DrumVelocityScale = 100;
    g.DrumKitMap = kRequestDrumKit;
    if (r.Style >= 0 && r.Style < kStyleCodes) {
        g.AltFeel = kStyles[r.Style].altFeel;
        g.StyleTempo = kStyles[r.Style].tempo;
    }
    // A count of zero or above kMaxMeasures returns before the measure, chorus, intro, ending and
    // chord fields are written.
    const int n = r.MeasureCount;
    if (n == 0 || n > kMaxMeasures)
        return;
    g.IntroOn = g.EndingOn = false;
    g.MeasureCount = static_cast<uint16_t>(n);
    g.ChorusCount = 1;
    // The request counts its chords from 0, the state from 1: Chords[0] becomes ChordText[1].
    for (int i = 1; i <= n; ++i)
        g.ChordText[static_cast<size_t>(i)] = Cut(FieldText(r.Chords[i - 1], kChordTextBytes), kChordTextKept);
}

void GenerateRhythmSection() {
    GeneratorState& g = Generator();
    SetPlayRange();
    g.ErrorFlags.fill(0);
    ResetMeasureInfo();
    g.GenerationFailed = false;
    ParseChordList();
    // 32 measures in one chorus with no intro or ending measures make 32; a 4-measure intro would
    // make 36. All three parts are generated to this same length.
    g.TotalMeasures = static_cast<int16_t>(g.MeasureCount * g.ChorusCount + g.IntroMeasures + g.EndingMeasures);
    if (HasChordErrors()) {
        ShowErrorMessage(
            " There are errors in the chord progression.  Measures containing errors will be highlighted. ", "", "",
            "");
        g.GenerationFailed = true;
        ResetMeasureInfo();
        EmptyEventBuffers();
        return;
    }
    // From here each stage runs only while the flag is clear, so bass, piano and drums can each
    // stop what follows.
    AnalyseProgression();
    if (!g.GenerationFailed)
        g.AltFeel ? GenerateAltBass(g.BassEvents, g.TotalMeasures) : GenerateBass(g.BassEvents, g.TotalMeasures);
    if (!g.GenerationFailed)
        GeneratePiano(g.PianoEvents, g.TotalMeasures);
    if (!g.GenerationFailed)
        GenerateDrums(g.DrumEvents, g.TotalMeasures);
    // A late failure leaves events of the earlier parts in their buffers; they are dropped so that
    // no partial arrangement is written.
    if (g.GenerationFailed)
        EmptyEventBuffers();
}

void RunGenerator(const TRhySectionRequest& request, const std::string& folder) {
    GeneratorState& g = Generator();
    // The names are joined without a separator, so the folder must already end in one. Load gives
    // null on failure, and the run goes on with no module.
    g.StyleModule = StyleLibrary::Load(folder + kStyleLibraryName);
    InitGenerator();
    ApplyRequest(request);
    GenerateRhythmSection();
    TMidiOutSettings& settings = MidiOutSettings();
    // OutputPath arrives as the bare name set by RunRequest and becomes the full path here. It
    // must be set afresh before each run, or the folder would be put in front twice.
    settings.OutputPath = Cut(folder + settings.OutputPath, kMaxPathChars);
    WriteMidiFile(settings);
    ReleaseGeneration();
}

bool RunRequest(const TRhySectionRequest& r) {
    // The sizeof in the check below counts the NUL, so "default.srl" takes 12 bytes and the folder
    // may have at most kLoadPathBytes - 12.
    const std::string folder = FieldText(r.LibraryFolder, kRequestFolderBytes);
    // The load path's buffer holds the folder and the library's name; a longer folder is refused, not cut.
    if (folder.size() + sizeof kStyleLibraryName > kLoadPathBytes)
        return false;
    if (!IsFile(Cut(folder + kStyleLibraryName, kMaxPathChars)) || !IsFile(Cut(folder + kChordMapName, kMaxPathChars)))
        return false;
    // The 4 in the length check is the room for ".mid". Because folder, name and extension fit
    // together, the cut in RunGenerator cannot shorten an accepted path.
    const std::string name = Cut(FieldText(r.OutputName, kRequestNameBytes), kMaxPathChars);
    // The file goes into the folder and nowhere else.
    if (!IsPlainName(name) || folder.size() + name.size() + 4 > kMaxPathChars)
        return false;
    TMidiOutSettings& s = MidiOutSettings();
    s.Tempo = r.Tempo;
    s.Resolution = r.Resolution;
    s.KeySig = r.KeySig;
    // Negative modes become 0 first; cast directly, -1 would turn into 65535.
    s.KeyMode = static_cast<uint16_t>(std::max<int16_t>(r.KeyMode, 0));
    s.PianoOn = r.PianoMode != kPartOff;
    s.BassOn = r.BassMode != kPartOff;
    s.DrumsOn = r.DrumMode != kPartOff;
    s.PianoVolume = r.PianoVolume;
    s.BassVolume = r.BassVolume;
    s.DrumVolume = r.DrumVolume;
    s.OutputPath = name;
    RunGenerator(r, folder);
    // Success is judged by the file being on disk, since RunGenerator returns nothing.
    return IsFile(folder + name + ".mid");
}

} // namespace rhythm
