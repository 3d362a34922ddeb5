// Writes the harmonizer's harmony table file: the 256 harmonies, blank but for the ones the built-in presets name,
// each made from what its preset's name and number of parts say: voices below the melody on the chord tones of the
// voicing tables, voices raised an octave above it, the melody doubled an octave (or two) away, a drop voicing, or
// the guitar chord-melody voicing. Usage: scv_make_harmony_table STRINGS.txt OUT.har

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

using namespace harm;

constexpr int kDoublingVoiceAbove = 5;
constexpr int kDoublingVoiceBelow = 6;
constexpr int kIntervalVoices = 4;
constexpr int16_t kLongNoteHold = 300;

// The texts of the string table's lines: id Name "text".
std::map<unsigned, std::string> ReadStrings(const char* path) {
    std::map<unsigned, std::string> texts;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        unsigned id = 0;
        std::string name;
        if (!(fields >> id >> name))
            continue;
        const size_t open = line.find('"'), close = line.rfind('"');
        if (open == std::string::npos || close <= open)
            continue;
        std::string text;
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close)
                ++i;
            text += line[i];
        }
        texts[id] = text;
    }
    return texts;
}

bool Has(const std::string& name, const char* word) {
    return name.find(word) != std::string::npos;
}

void SetOn(THarmony& h, int v, int octave) {
    h.SetByte(HarmonyField::VoiceOn + v, 1);
    h.SetWord(HarmonyField::VoiceOctave + 2 * v, static_cast<int16_t>(octave));
}

// A harmony of the preset's voices (harmony voices, 1-5) as its name describes them.
THarmony MakeHarmony(int number, int voices, const std::string& name) {
    THarmony h{};
    SetBlankHarmony(h, number);
    h.SetText(HarmonyField::Name, HarmonyField::NameBytes, name);
    h.SetText(HarmonyField::Memo, HarmonyField::MemoBytes, name);
    // The melody's doublings: an octave above (8va), below (8vb), both, or two below.
    int doublings = 0;
    if (Has(name, "Octaves 8va & 8vb") || Has(name, "8va & 8vb")) {
        SetOn(h, kDoublingVoiceAbove, 1);
        SetOn(h, kDoublingVoiceBelow, -1);
        doublings = 2;
    } else if (Has(name, "Two Octaves Below")) {
        SetOn(h, kDoublingVoiceBelow, -2);
        doublings = 1;
    } else if (Has(name, "Octave Below") || Has(name, "8vb")) {
        SetOn(h, kDoublingVoiceBelow, -1);
        doublings = 1;
    } else if (Has(name, "Octave Above") || Has(name, "8va")) {
        SetOn(h, kDoublingVoiceAbove, 1);
        doublings = 1;
    }
    const int interval = std::min(kIntervalVoices, std::max(0, voices - doublings));
    // Voices above the melody: the voicing's voices below it raised an octave, as many as the name counts.
    int raised = 0;
    if (Has(name, "Above")) {
        raised = Has(name, "Four Above") ? 4 : Has(name, "Three Above") ? 3 : Has(name, "Two Above") ? 2 : 1;
        if (Has(name, "Below"))
            raised = 1;
    }
    for (int v = 1; v <= interval; ++v) {
        int octave = v <= raised ? 1 : 0;
        // Drop 2 takes the second voice from the top an octave down, drop 3 the third; an open voicing drops the
        // second too.
        if ((Has(name, "Drop 2") || Has(name, "Drop Two") || Has(name, "Open")) && v == 1)
            octave = -1;
        if (Has(name, "Drop 3") && v == 2)
            octave = -1;
        SetOn(h, v, octave);
    }
    if (Has(name, "Long Notes"))
        h.SetWord(HarmonyField::HoldValue, kLongNoteHold);
    if (name.rfind("Guitar", 0) == 0 && !Has(name, "3rds") && !Has(name, "Drop"))
        h.SetByte(HarmonyField::GuitarMode, 1);
    return h;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scv_make_harmony_table STRINGS.txt OUT.har\n");
        return 2;
    }
    const std::map<unsigned, std::string> strings = ReadStrings(argv[1]);
    HarmPresets presets{};
    InitAllThePresets(presets, [&strings](unsigned id) {
        const auto found = strings.find(id);
        return found == strings.end() ? std::string() : found->second;
    });
    HarmonyTable& table = Harmony();
    for (int n = 0; n < kHarmonies; ++n)
        SetBlankHarmony(table[static_cast<size_t>(n)], n);
    for (int i = 0; i < kBuiltInPresets; ++i) {
        const HarmPreset& preset = presets[static_cast<size_t>(i)];
        table[static_cast<size_t>(preset.harmony & 0xFF)] =
            MakeHarmony(preset.harmony & 0xFF, preset.voices, preset.Name());
    }
    const std::string temporary = std::string(argv[2]) + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(table.data()), kHarmonyTableBytes);
        if (!out) {
            std::fprintf(stderr, "%s: not written\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "%s: not renamed\n", argv[2]);
        return 1;
    }
    return 0;
}
