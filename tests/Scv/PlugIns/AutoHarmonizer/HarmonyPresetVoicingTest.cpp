// The built-in presets as the build's harmony table file makes them: each voices an eight-measure melody in F as its
// name says, no two presets of one size alike, close voicings without a minor second between neighbouring upper
// voices, the singing ones by the rules of four-part writing, and every note harmonized but the passing notes a
// preset leaves alone.

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineRun.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/NoteChordRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace harm;

constexpr uint16_t kOneFlat = 0x00FF;
constexpr int32_t kQuarter = 1024;

NoteChordEntry Key(uint16_t word) {
    NoteChordEntry e;
    e.bar = e.measure = 1;
    e.kind = kpKEY_TIME_SIG_TYPE;
    e.rootOrPitch = static_cast<int16_t>(word);
    e.duration = 4096;
    return e;
}

NoteChordEntry Chord(int16_t measure, int16_t degree, std::vector<int16_t> tones) {
    NoteChordEntry e;
    e.bar = e.measure = measure;
    e.kind = kpCHORD_TYPE;
    e.rootOrPitch = degree;
    tones.resize(kEntrySlots, kEmptyPitch);
    std::copy(tones.begin(), tones.end(), e.tonesOrPitches);
    return e;
}

NoteChordEntry Note(int16_t measure, int16_t displacement, int32_t tick, int32_t duration) {
    NoteChordEntry e;
    e.bar = e.measure = measure;
    e.tick = e.position = tick;
    e.duration = duration;
    e.kind = kpNOTE_TYPE;
    e.rootOrPitch = displacement;
    return e;
}

// The melody in F (displacements from F4), one chord a measure: F, Dm, Bb, C7, F, Gm7, C7, F.
std::vector<NoteChordEntry> Melody(std::vector<size_t>& notes) {
    const std::vector<int16_t> major = {0, 4, 7}, minor = {0, 3, 7}, dominant = {0, 4, 7, 10},
                               minorSeventh = {0, 3, 7, 10};
    const struct {
        int16_t degree;
        std::vector<int16_t> tones;
        std::vector<int16_t> melody;
    } measures[] = {{0, major, {9, 11, 10, 9}},    {5, minor, {7, 9, 12, 9}},  {3, major, {10, 12, 7, 8}},
                    {4, dominant, {8, 6, 10, 11}}, {0, major, {7, 9, 11, 14}}, {1, minorSeventh, {12, 10, 8, 7}},
                    {4, dominant, {6, 8, 10, 11}}, {0, major, {9, 7}}};
    std::vector<NoteChordEntry> entries = {Key(kOneFlat)};
    int16_t m = 1;
    for (const auto& measure : measures) {
        entries.push_back(Chord(m, measure.degree, measure.tones));
        const int32_t length = 4 * kQuarter / static_cast<int32_t>(measure.melody.size());
        for (size_t i = 0; i < measure.melody.size(); ++i) {
            notes.push_back(entries.size());
            entries.push_back(Note(m, measure.melody[i], static_cast<int32_t>(i) * length, length));
        }
        ++m;
    }
    return entries;
}

// Every note of the melody as the preset voices it: its pitches, highest first.
std::vector<std::vector<int>> Voiced(int preset) {
    UserPrefs().SelectedPreset = preset;
    ResetRandom();
    std::vector<size_t> notes;
    NoteChordRecord().entries = Melody(notes);
    NoteChordRecord().count = static_cast<int32_t>(NoteChordRecord().entries.size());
    ProcessNoteChordRecord();
    std::vector<std::vector<int>> voiced;
    for (size_t index : notes) {
        const NoteChordEntry& e = NoteChordRecord().entries[index];
        std::vector<int> pitches;
        for (int s = 0; s < kEntrySlots && e.midiNotes[s]; ++s)
            pitches.push_back(e.midiNotes[s]);
        std::sort(pitches.rbegin(), pitches.rend());
        voiced.push_back(pitches);
    }
    NoteChordRecord().entries.clear();
    return voiced;
}

class HarmonyPresetVoicing : public ::testing::Test {
protected:
    void SetUp() override {
        // The table the build writes beside the program.
        HarmonyFileFolder() = SCV_HARMONY_TABLE_FOLDER;
        ASSERT_EQ(ReadHarmonyFile(std::string(SCV_HARMONY_TABLE_FOLDER) + "/" + kHarmonyFileName),
                  HarmonyFileResult::Loaded);
        EngineMessageBox() = [this](const std::string& caption, const std::string& text) {
            messages.push_back(caption + ": " + text);
        };
        HarmPresetArray() = std::make_unique<HarmPresets>();
        // The names are the table's own: each harmony is named after its preset.
        InitAllThePresets(*HarmPresetArray(), [](unsigned) { return std::string(); });
    }
    void TearDown() override {
        HarmPresetArray().reset();
        EngineMessageBox() = nullptr;
        NoteChordRecord().entries.clear();
    }
    static std::string Name(int preset) {
        return Harmony()[static_cast<size_t>((*HarmPresetArray())[static_cast<size_t>(preset)].harmony & 0xFF)].Name();
    }
    std::vector<std::string> messages;
};

TEST_F(HarmonyPresetVoicing, NoTwoPresetsOfOneSizeVoiceTheMelodyAlike) {
    std::map<std::vector<std::vector<int>>, int> seen[8];
    for (int preset = 0; preset < kBuiltInPresets; ++preset) {
        const int parts = PresetVoices(*HarmPresetArray(), preset) + 1;
        const std::vector<std::vector<int>> voiced = Voiced(preset);
        ASSERT_EQ(voiced.size(), 30u);
        const auto [at, added] = seen[parts].emplace(voiced, preset);
        EXPECT_TRUE(added) << parts << " parts: \"" << Name(preset) << "\" (" << preset << ") voices as \""
                           << Name(at->second) << "\" (" << at->second << ")";
    }
    EXPECT_TRUE(messages.empty());
}

// Close voicings keep their upper voices within an octave, none a semitone from its neighbour.
TEST_F(HarmonyPresetVoicing, CloseVoicingsHaveNoMinorSecondBetweenNeighbouringVoices) {
    int checked = 0;
    for (int preset = 0; preset < kBuiltInPresets; ++preset) {
        const std::string name = Name(preset);
        if (name.find("Close") == std::string::npos)
            continue;
        ++checked;
        const std::vector<std::vector<int>> voiced = Voiced(preset);
        for (size_t n = 0; n < voiced.size(); ++n) {
            const std::vector<int>& pitches = voiced[n];
            // A passing note the chord rings on under sounds alone.
            if (pitches.size() == 1)
                continue;
            ASSERT_GE(pitches.size(), 3u) << name << ", note " << n;
            EXPECT_LE(pitches.front() - pitches.back(), 12) << name << ", note " << n;
            for (size_t k = 0; k + 1 < pitches.size(); ++k)
                EXPECT_NE(pitches[k] - pitches[k + 1], 1)
                    << name << ", note " << n << ": " << pitches[k] << " over " << pitches[k + 1];
        }
    }
    EXPECT_GE(checked, 2);
}

// Every melody note as the preset voices it, each voice in its place (the melody first): 0 where a voice is silent.
std::vector<std::vector<int>> VoicesInOrder(int preset) {
    UserPrefs().SelectedPreset = preset;
    ResetRandom();
    std::vector<size_t> notes;
    NoteChordRecord().entries = Melody(notes);
    NoteChordRecord().count = static_cast<int32_t>(NoteChordRecord().entries.size());
    ProcessNoteChordRecord();
    std::vector<std::vector<int>> voiced;
    for (size_t index : notes) {
        const NoteChordEntry& e = NoteChordRecord().entries[index];
        voiced.emplace_back(e.midiNotes, e.midiNotes + kEntrySlots);
    }
    NoteChordRecord().entries.clear();
    return voiced;
}

// The faults of four-part writing between consecutive chords: two voices a perfect fifth or an octave (or unison)
// apart that both move the same way into the same interval again, and a voice that crosses another.
struct PartWriting {
    int parallels = 0, crossings = 0, alone = 0;
};
PartWriting Check(const std::vector<std::vector<int>>& chords) {
    PartWriting faults;
    const std::vector<int>* before = nullptr;
    for (const std::vector<int>& chord : chords) {
        const auto voices = static_cast<size_t>(std::count_if(chord.begin(), chord.end(), [](int p) { return p; }));
        if (voices <= 1) {
            ++faults.alone;
            continue;
        }
        if (before)
            for (size_t a = 0; a < chord.size(); ++a)
                for (size_t b = a + 1; b < chord.size(); ++b) {
                    const int p0 = (*before)[a], q0 = (*before)[b], p1 = chord[a], q1 = chord[b];
                    if (!p0 || !q0 || !p1 || !q1)
                        continue;
                    const int was = std::abs(p0 - q0) % 12, now = std::abs(p1 - q1) % 12;
                    const bool perfect = (was == 0 || was == 7) && was == now;
                    if (perfect && p0 != p1 && (p1 - p0 > 0) == (q1 - q0 > 0))
                        ++faults.parallels;
                    if ((p0 - q0) * (p1 - q1) < 0)
                        ++faults.crossings;
                }
        before = &chord;
    }
    return faults;
}

bool IsChoral(const std::string& name) {
    for (const char* word : {"Choir", "Vocal", "Barbershop", "Chorale"})
        if (name.find(word) != std::string::npos)
            return true;
    return false;
}

// The choir, vocal, barbershop and chorale presets keep the rules of four-part writing: no parallel fifths or
// octaves between any two voices, no voice crossing; and they harmonize every note of the melody but the passing
// notes their harmony leaves alone.
TEST_F(HarmonyPresetVoicing, ChoirPresetsKeepTheRulesOfFourPartWriting) {
    int checked = 0, faulty = 0;
    std::string table;
    for (int preset = 0; preset < kBuiltInPresets; ++preset) {
        const std::string name = Name(preset);
        const PartWriting faults = Check(VoicesInOrder(preset));
        faulty += faults.parallels > 0;
        table += std::to_string(preset) + " " + name + ": " + std::to_string(faults.parallels) + " parallels, " +
                 std::to_string(faults.crossings) + " crossings, " + std::to_string(faults.alone) + " alone\n";
        // A harmony that holds its chord under the passing notes sounds them alone, as a guitar's chord melody
        // does between its chords; every other one harmonizes every note.
        const THarmony& harmony =
            Harmony()[static_cast<size_t>((*HarmPresetArray())[static_cast<size_t>(preset)].harmony & 0xFF)];
        if (harmony.Word(HarmonyField::HoldValue) == 0 && harmony.Byte(HarmonyField::GuitarMode) == 0 &&
            PresetVoices(*HarmPresetArray(), preset) > 0) {
            EXPECT_EQ(faults.alone, 0) << name << " (" << preset << ")";
        }
        if (!IsChoral(name))
            continue;
        ++checked;
        EXPECT_EQ(faults.parallels, 0) << name;
        EXPECT_EQ(faults.crossings, 0) << name;
    }
    std::printf("%s%d presets with parallels\n", table.c_str(), faulty);
    EXPECT_GE(checked, 5);
}

} // namespace
