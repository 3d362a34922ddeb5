// One engine run over a key section: the harmony of the selected preset read from the harmony table file, each
// melody note voiced on the chord that sounds at it (the next beat's when it anticipates it), and the pitches,
// voice tags and spellings written back; a missing file leaves the melody alone and says so.

#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineRun.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/NoteChordRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace harm;

constexpr int kJazzHarmony = 26;
constexpr int kGuitarHarmony = 108;

class EngineRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("harmonizer-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        HarmonyFileFolder() = folder_.string();
        EngineMessageBox() = [this](const std::string& caption, const std::string& text) {
            messages_.push_back(caption + ": " + text);
        };
        HarmPresetArray() = std::make_unique<HarmPresets>();
        DefinePluginPreset(*HarmPresetArray(), 0, 3, "Four", kJazzHarmony);
        UserPrefs().SelectedPreset = 0;
        ResetRandom();
    }
    void TearDown() override {
        HarmPresetArray().reset();
        EngineMessageBox() = nullptr;
        NoteChordRecord().entries.clear();
        std::filesystem::remove_all(folder_);
    }
    // A table file whose harmony 26 sounds the melody and voices 1-3.
    void WriteTable() {
        std::vector<THarmony> table(kHarmonies);
        for (int n = 0; n < kHarmonies; ++n)
            SetBlankHarmony(table[static_cast<size_t>(n)], n);
        for (int v = 0; v <= 3; ++v)
            table[kJazzHarmony].SetByte(HarmonyField::VoiceOn + v, 1);
        for (int v = 0; v <= 2; ++v)
            table[kGuitarHarmony].SetByte(HarmonyField::VoiceOn + v, 1);
        table[kGuitarHarmony].SetByte(HarmonyField::GuitarMode, 1);
        std::ofstream out(folder_ / kHarmonyFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(table.data()), kHarmonyTableBytes);
    }
    static NoteChordEntry Key(uint16_t word) {
        NoteChordEntry e;
        e.bar = 1;
        e.measure = 1;
        e.kind = kpKEY_TIME_SIG_TYPE;
        e.rootOrPitch = static_cast<int16_t>(word);
        e.duration = 4096;
        return e;
    }
    static NoteChordEntry Chord(int16_t degree, int32_t tick, int16_t alteration = 0) {
        std::vector<int16_t> tones = {0, 4, 7};
        NoteChordEntry e;
        e.rootOrPitchAlteration = alteration;
        e.bar = 1;
        e.measure = 1;
        e.tick = e.position = tick;
        e.kind = kpCHORD_TYPE;
        e.rootOrPitch = degree;
        tones.resize(kEntrySlots, kEmptyPitch);
        std::copy(tones.begin(), tones.end(), e.tonesOrPitches);
        return e;
    }
    static NoteChordEntry Note(int16_t displacement, int32_t tick, int32_t duration = 1024) {
        NoteChordEntry e;
        e.bar = 1;
        e.measure = 1;
        e.tick = e.position = tick;
        e.duration = duration;
        e.kind = kpNOTE_TYPE;
        e.rootOrPitch = displacement;
        return e;
    }
    static void Run(std::vector<NoteChordEntry> entries) {
        NoteChordRecord().entries = std::move(entries);
        NoteChordRecord().count = static_cast<int32_t>(NoteChordRecord().entries.size());
        ProcessNoteChordRecord();
    }
    static std::vector<int> Notes(int index) {
        const NoteChordEntry& e = NoteChordRecord().entries[static_cast<size_t>(index)];
        std::vector<int> notes;
        for (int s = 0; s < kEntrySlots && e.midiNotes[s]; ++s)
            notes.push_back(e.midiNotes[s]);
        return notes;
    }

    std::filesystem::path folder_;
    std::vector<std::string> messages_;
};

TEST_F(EngineRun, FourVoicesOnTheChordAtTheNote) {
    WriteTable();
    // E5 over C: the voices C5, A4 and G4 below it, tagged by voice.
    Run({Key(0), Chord(0, 0), Note(9, 0)});
    EXPECT_EQ(Notes(2), (std::vector<int>{76, 72, 69, 67}));
    const NoteChordEntry& e = NoteChordRecord().entries[2];
    EXPECT_EQ((std::vector<int>{e.voiceTags[0], e.voiceTags[1], e.voiceTags[2], e.voiceTags[3]}),
              (std::vector<int>{2, 3, 4, 5}));
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(Engine().HPInittedAlready) << "each run ends the engine";

    // The same melody in D major (two sharps) is E5 a step higher up the scale: F#5 over D (degree 0).
    Run({Key(2), Chord(0, 0), Note(9, 0)});
    EXPECT_EQ(Notes(2), (std::vector<int>{78, 74, 71, 69}));
    EXPECT_EQ(NoteChordRecord().entries[2].spelling[0], 1) << "F# over D takes the root's sharps";
}

TEST_F(EngineRun, ANoteLateInItsBeatTakesTheNextBeatsChord) {
    WriteTable();
    // C5 at 80 ticks into beat 1 (683 MDUR), long enough to reach the next beat: F's voicing (A4 F4 D4);
    // at 60 ticks (512 MDUR) it keeps C's (A4 G4 E4).
    Run({Key(0), Chord(0, 0), Chord(3, 1024), Note(7, 683)});
    EXPECT_EQ(Notes(3), (std::vector<int>{72, 69, 65, 62}));
    Run({Key(0), Chord(0, 0), Chord(3, 1024), Note(7, 512)});
    EXPECT_EQ(Notes(3), (std::vector<int>{72, 69, 67, 64}));
}

TEST_F(EngineRun, AMissingTableFileLeavesTheMelodyAlone) {
    Run({Key(0), Chord(0, 0), Note(9, 0), Note(10, 1024)});
    EXPECT_EQ(Notes(2), (std::vector<int>{76}));
    EXPECT_EQ(Notes(3), (std::vector<int>{77}));
    EXPECT_EQ(NoteChordRecord().entries[2].voiceTags[0], 2);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], "Harmonies File Missing: No Harmonies will be available. Cannot find \"" +
                                (folder_ / kHarmonyFileName).string() +
                                "\". This file should be in the same folder with the main program files.");
    Run({Key(0), Note(9, 0)});
    EXPECT_EQ(messages_.size(), 2u) << "every run reads the file again";
}

TEST_F(EngineRun, SpellingsOfBlackKeys) {
    WriteTable();
    const struct {
        uint16_t key;
        int16_t degree, alteration;
        int note;
        int spelling;
    } cases[] = {{0, 0, 0, 68, -1}, {4, 5, -1, 68, 1}, {0, 0, 0, 67, 0}, {0, 1, 0, 66, 1}, {0x00FE, 0, 0, 63, -1}};
    // Ab over C: flat in C major, sharp in E major (C is its lowered sixth degree); F# over D takes D's sharps;
    // D# over Bb is spelled Eb in Bb major.
    for (const auto& c : cases) {
        NoteChordRecord().entries = {Key(c.key), Chord(c.degree, 0, c.alteration), Note(0, 0)};
        NoteChordRecord().count = 3;
        AddTheHarmonytoTheStructure();
        EXPECT_EQ(MIDINoteFlatOrSharp(static_cast<int16_t>(c.note), 2), c.spelling)
            << "key " << c.key << ", degree " << c.degree << ", note " << c.note;
        FreeUpTrackMemoryAndOtherPointersAtEndOfProgram();
    }
}

TEST_F(EngineRun, GuitarChordMelodyPutsTheMelodyOnTopOfAFingering) {
    WriteTable();
    DefinePluginPreset(*HarmPresetArray(), 0, 2, "Guitar", kGuitarHarmony);
    // Quarters C5 E5 G5 C5 over C in each of three measures: each on a beat, long enough for a chord.
    const int16_t displacements[] = {7, 9, 11, 7};
    const int melody[] = {72, 76, 79, 72};
    std::vector<NoteChordEntry> entries = {Key(0)};
    std::vector<std::pair<size_t, int>> notesAt;
    for (int16_t measure = 1; measure <= 3; ++measure) {
        const auto inMeasure = [measure](NoteChordEntry e) {
            e.bar = e.measure = measure;
            return e;
        };
        entries.push_back(inMeasure(Chord(0, 0)));
        for (int i = 0; i < 4; ++i) {
            notesAt.emplace_back(entries.size(), melody[i]);
            entries.push_back(inMeasure(Note(displacements[i], i * 1024)));
        }
    }
    Run(entries);
    int chords = 0;
    for (const auto& [index, pitch] : notesAt) {
        const NoteChordEntry& e = NoteChordRecord().entries[index];
        const std::vector<int> notes = Notes(static_cast<int>(index));
        ASSERT_FALSE(notes.empty());
        int melodyTags = 0;
        for (size_t s = 0; s < notes.size(); ++s) {
            EXPECT_LE(notes[s], pitch) << "the melody string is the highest";
            if (e.voiceTags[s] == kMelodyVoiceTag) {
                EXPECT_EQ(notes[s], pitch);
                ++melodyTags;
            } else {
                EXPECT_EQ(e.voiceTags[s], kMelodyVoiceTag + 1);
                const int pc = notes[s] % 12;
                EXPECT_TRUE(pc == 0 || pc == 2 || pc == 4 || pc == 7 || pc == 9 || pc == 11) << notes[s];
            }
        }
        EXPECT_EQ(melodyTags, 1);
        chords += notes.size() > 1 ? 1 : 0;
    }
    EXPECT_GE(chords, 2) << "beats of quarter notes take chords";
}

TEST_F(EngineRun, MinorKeysTakeTheLastMatchingKeyNumber) {
    WriteTable();
    NoteChordRecord().entries = {Key(kpKEY_IS_MINOR | 4), Note(0, 0)};
    NoteChordRecord().count = 2;
    AddTheHarmonytoTheStructure();
    EXPECT_EQ(Engine().SongKeyNum, 30);
    EXPECT_TRUE(Engine().minor);
    BigEvent melody{};
    GetEvent(Track(kMelodyTrack), 0, melody);
    EXPECT_EQ(melody.data1, 61) << "displacement 0 of C# minor (four sharps) is its tonic, C#4";
    EXPECT_EQ(melody.time, 960) << "measure 1 starts after the timeline's two empty measures";
    FreeUpTrackMemoryAndOtherPointersAtEndOfProgram();
}

} // namespace
