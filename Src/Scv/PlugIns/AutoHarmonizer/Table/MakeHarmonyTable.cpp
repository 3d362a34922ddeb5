// Writes the harmonizer's harmony table file: the 256 harmonies, blank but for the ones the built-in presets name,
// each made from what its preset's name and number of parts say: voices below the melody on the chord tones of the
// voicing tables, voices raised an octave above it, the melody doubled an octave (or two) away, a drop voicing, or
// the guitar chord-melody voicing. Usage: scv_make_harmony_table STRINGS.txt OUT.har

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The number a preset's name ends with ("#2"), 1 without one.
int VariantOf(const std::string& name) {
    const size_t hash = name.rfind('#');
    return hash == std::string::npos ? 1 : std::max(1, std::atoi(name.c_str() + hash + 1));
}

// How the voices under the melody (voice 1 the nearest, the last the lowest) sit: each voice's octave, how often a
// single voice takes its second choice of chord tone, and how passing notes of the melody are voiced.
struct Voicing {
    int octaves[kIntervalVoices] = {};
    uint8_t alternateChance = 100;
    uint8_t passingStrength = 100;
    int16_t hold = 0;
};

// The numbered presets of a family differ: #2 holds the chord through the melody's passing notes (only the melody
// moves), #3 takes its lowest voice an octave further from the melody, #4 its nearest one.
void ApplyVariant(Voicing& v, int variant, int voices) {
    const auto further = [&](int k) { v.octaves[k] += v.octaves[k] > 0 ? 1 : -1; };
    if (voices == 0)
        return;
    if (variant == 2)
        v.hold = kLongNoteHold;
    else if (variant == 3)
        further(voices - 1);
    else if (variant == 4)
        further(0);
}

// The voicing each family's name says, for its number of voices under the melody.
Voicing VoicingOf(const std::string& name, int voices) {
    Voicing v;
    const int last = std::max(0, voices - 1);
    const auto raise = [&](int from, int count) {
        for (int k = from; k < from + count && k < voices; ++k)
            v.octaves[k] = 1;
    };
    const bool third = Has(name, "3rd") && !Has(name, "3rds"), sixth = Has(name, "6th") && !Has(name, "6ths");
    // One voice: the nearest chord tone below is about a third under the melody, the next one about a sixth.
    if (third)
        v.alternateChance = Has(name, "Above") ? 0 : 100;
    else if (sixth)
        v.alternateChance = Has(name, "Above") ? 100 : 0;
    else if (Has(name, "3rds & 6ths"))
        v.alternateChance = 50;
    if (Has(name, "6ths Above & Below")) {
        raise(0, 1);
    } else if (Has(name, "Barbershop")) {
        // The tenor sings above the lead: the lowest voice an octave up; close, the chord rings on through the
        // lead's passing notes; open, the baritone drops.
        v.octaves[last] = 1;
        if (Has(name, "Open") && voices > 2)
            v.octaves[1] = -1;
        else
            v.hold = kLongNoteHold;
    } else if (Has(name, "Guitar Drop 2")) {
        // Drop 2 with the third voice down too, as it lies on the strings.
        v.octaves[0] = -1;
        v.octaves[std::min(1, last)] = -1;
    } else if (Has(name, "Drop 2") || Has(name, "Drop Two")) {
        v.octaves[0] = -1;
    } else if (Has(name, "Drop 3")) {
        v.octaves[std::min(1, last)] = -1;
    } else if (Has(name, "Strings")) {
        // Spread: the second and fourth voices from the top an octave down.
        v.octaves[0] = -1;
        if (voices > 2)
            v.octaves[2] = -1;
    } else if (Has(name, "Super Brass")) {
        v.octaves[last] = -1;
    } else if (Has(name, "Swing Woodwinds")) {
        v.octaves[0] = -1;
        if (voices > 2)
            v.octaves[2] = -1;
        v.hold = kLongNoteHold;
    } else if (Has(name, "Female Choir")) {
        v.octaves[last] = 1;
        v.passingStrength = 0;
    } else if (Has(name, "Male Choir")) {
        for (int k = std::max(0, voices - 2); k < voices; ++k)
            v.octaves[k] = -1;
    } else if (Has(name, "Country Vocal")) {
        v.octaves[last] = 1;
    } else if (Has(name, "Swing Guitar")) {
        // Guitar voicings ring through the melody's passing notes.
        v.octaves[last] = -1;
        v.hold = kLongNoteHold;
    } else if (Has(name, "Three Below") || Has(name, "Four Below")) {
        // The block chord held under the melody's passing notes; the jazz pianist's moves with every note.
        v.hold = kLongNoteHold;
    } else if (Has(name, "Jazz Piano") && voices > 3) {
        // Five-part block chords: the left hand takes the lowest voice an octave down.
        v.octaves[last] = -1;
    } else if (Has(name, "Four Above")) {
        raise(0, 4);
    } else if (Has(name, "Three Above")) {
        raise(0, 3);
    } else if (Has(name, "Two Above")) {
        raise(0, 2);
    } else if (Has(name, "One Above")) {
        // The lowest voice above (a third over the melody); #2 with the nearest an octave down, #3 with the chord
        // held through passing notes.
        const int variant = VariantOf(name);
        v.octaves[last] = 1;
        if (variant == 2 && last > 0)
            v.octaves[0] = -1;
        if (variant == 3)
            v.hold = kLongNoteHold;
        return v;
    } else if (Has(name, "Above")) {
        // A third above is the lowest voice raised, a sixth the nearest; alternating, both in turn.
        if (third)
            v.octaves[last] = 1;
        else if (Has(name, "Alt") && VariantOf(name) == 1)
            v.octaves[last] = 1, v.octaves[0] = last > 0 ? -1 : 1;
        else if (Has(name, "Alt"))
            v.octaves[0] = 1, v.octaves[last] = last > 0 ? -1 : 1;
        else
            v.octaves[0] = 1;
        if (Has(name, "Alt"))
            return v;
    }
    if (Has(name, "Guitar 3rds"))
        v.hold = kLongNoteHold;
    ApplyVariant(v, VariantOf(name), voices);
    return v;
}

// A harmony of the preset's voices (harmony voices, 1-5) as its name describes them.
THarmony MakeHarmony(int number, int voices, const std::string& name) {
    THarmony h{};
    SetBlankHarmony(h, number);
    h.SetText(HarmonyField::Name, HarmonyField::NameBytes, name);
    h.SetText(HarmonyField::Memo, HarmonyField::MemoBytes, name);
    // The melody's doublings: an octave above (8va), below (8vb), both, or two below. A fifth voice of a big
    // ensemble doubles the lead an octave below (SuperSax, big-band brass, choirs).
    int doublings = 0;
    if (Has(name, "Octaves 8va & 8vb") || Has(name, "8va & 8vb")) {
        SetOn(h, kDoublingVoiceAbove, 1);
        SetOn(h, kDoublingVoiceBelow, -1);
        doublings = 2;
    } else if (Has(name, "Two Octaves Below")) {
        SetOn(h, kDoublingVoiceBelow, -2);
        doublings = 1;
    } else if (Has(name, "Octave Below") || Has(name, "8vb") || Has(name, "SuperSax") || voices > kIntervalVoices) {
        SetOn(h, kDoublingVoiceBelow, -1);
        doublings = 1;
    } else if (Has(name, "Octave Above") || Has(name, "8va")) {
        SetOn(h, kDoublingVoiceAbove, 1);
        doublings = 1;
    }
    const int interval = std::min(kIntervalVoices, std::max(0, voices - doublings));
    const Voicing voicing = VoicingOf(name, interval);
    for (int v = 1; v <= interval; ++v)
        SetOn(h, v, voicing.octaves[v - 1]);
    h.SetByte(HarmonyField::AlternateChance, voicing.alternateChance);
    h.SetByte(HarmonyField::PassingStrength, voicing.passingStrength);
    if (voicing.hold != 0)
        h.SetWord(HarmonyField::HoldValue, voicing.hold);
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
