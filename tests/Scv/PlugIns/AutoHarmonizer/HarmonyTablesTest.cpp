// The harmonizer's tables: voicing records, chord classes and chord recognition, key numbers, presets, the harmony
// table file's blank values and its reading, and the guitar voicing table's rules.

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyTables.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/EngineRun.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/GuitarVoicings.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyFile.h"
#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace harm;

// The tables have to exist before the first lookup, so AssignAllTheHarmonies comes first and
// FreeHarmonyVoicings last. Each result used more than once is kept in a local between the two
// calls.
TEST(HarmonyTables, VoicingRecordsOfTheTables) {
    AssignAllTheHarmonies();
    const TheHNote two = LookUpVoicing(2, 0, 0);
    // A target counts semitones up from the chord's root, not down from the melody. The E below a
    // melody C lies 8 semitones down, yet its target is 4.
    EXPECT_EQ(two.Target(kBasic, 1), 4) << "C major, melody C, two voices: the E below";
    EXPECT_EQ(two.Target(kAlternate, 1), 7);
    EXPECT_NE(two.Presence(kAlternate), 0);
    EXPECT_EQ(two.Target(kPassingAlternate, 1), 9);
    // Targets run downward from voice 1: 9, 7, 4 and 2 over C are A, G, E and D.
    const TheHNote four = LookUpVoicing(4, 0, 0);
    EXPECT_EQ((std::vector<int>{four.Target(kBasic, 1), four.Target(kBasic, 2), four.Target(kBasic, 3),
                                four.Target(kBasic, 4)}),
              (std::vector<int>{9, 7, 4, 2}));
    EXPECT_EQ(four.Presence(kAlternate), 0);
    // "p-" nowhere here: the passing variant takes the basic targets unless the cell gives its own.
    const TheHNote three = LookUpVoicing(3, 0, 1);
    EXPECT_EQ(three.Target(kPassing, 1), 8);
    EXPECT_EQ(LookUpVoicing(3, 0, 0).Target(kPassing, 1), 7);
    // For this cell a basic target of 0 stands beside a nonzero presence of the alternate, so the
    // presence of one variant tells nothing about the targets of another.
    const TheHNote none = LookUpVoicing(2, 9, 5);
    EXPECT_EQ(none.Target(kBasic, 1), 0);
    EXPECT_NE(none.Presence(kAlternate), 0);
    EXPECT_EQ(LookUpVoicing(3, 9, 5).Presence(kAlternate), 0);
    // A target can exceed 11. Code that needs a pitch class has to reduce it first: 20 becomes 8.
    EXPECT_EQ(LookUpVoicing(4, 8, 11).Target(kPassing, 4), 20);
    FreeHarmonyVoicings();
}

TEST(HarmonyTables, ChordClassesAndRecognition) {
    // The array is indexed by chord type and gives the chord class. Together with the recognition
    // below, tones 0, 5, 7 give type 184, and entry 184 gives class 4.
    EXPECT_EQ(HChordType()[185], 0);
    EXPECT_EQ(HChordType()[200], 0);
    EXPECT_EQ(HChordType()[33], 6);
    EXPECT_EQ(HChordType()[184], 4);
    // Tones are semitones above the root, and 256 ends the list. The last two cases hold both
    // thirds, 3 and 4, once in rising order and once with the root repeated and the minor third
    // last. Both come out as type 1, like the plain major triad.
    const struct {
        std::vector<int16_t> tones;
        int type;
    } cases[] = {{{0, 4, 7, 256}, 1},      {{0, 3, 7, 10, 256}, 19},  {{0, 3, 6, 10, 14, 256}, 34},
                 {{0, 5, 7, 256}, 184},    {{0, 5, 7, 10, 256}, 128}, {{0, 3, 4, 7, 256}, 1},
                 {{0, 4, 7, 0, 3, 256}, 1}};
    for (const auto& c : cases) {
        std::vector<int16_t> tones = c.tones;
        // The call passes a length of 16, so the list is padded to that length with the end mark
        // and no read goes past the vector.
        tones.resize(16, 256);
        EXPECT_EQ(RecognizeChordType(tones.data(), 16), c.type) << tones[1] << " " << tones[2] << " " << tones[3];
    }
    EXPECT_TRUE(ChordTypeHasInterval(6, 11)) << "type 6 has the major seventh";
    EXPECT_TRUE(ChordTypeHasInterval(5, 9)) << "a double-flat seventh is the sixth";
    EXPECT_FALSE(ChordTypeHasInterval(1, 2));
}

TEST(HarmonyTables, KeyNumbers) {
    // No sharps gives 1 and three flags' worth of E flat, 3 semitones above C, gives 4: the
    // tonic's semitone plus one. Seven sharps, C sharp, would be 2 by that pattern but has the
    // number 13.
    EXPECT_EQ(MajorKeyOfSignature(0), 1);
    EXPECT_EQ(MajorKeyOfSignature(-3), 4);
    EXPECT_EQ(MajorKeyOfSignature(7), 13);
    EXPECT_EQ(ModNoteOfKeyNum[MajorKeyOfSignature(2)], 2) << "two sharps: D major";
    EXPECT_EQ(KeySigOfKeyNum[30], 4);
    EXPECT_EQ(KeySigOfKeyNum[19], 4) << "both 19 and 30 carry four sharps; the run takes the last";
}

TEST(HarmonyPresets, BuiltInPresets) {
    HarmPresets presets{};
    // The selection is set before the call so that the check can tell a kept value from a zeroed
    // one.
    presets[0].selection = 42;
    // Names come from the callback, which is given a text number. Entry 0 asks for 2001, so its
    // name becomes P2001.
    InitAllThePresets(presets, [](unsigned id) { return "P" + std::to_string(id); });
    EXPECT_EQ(presets[0].selection, 42) << "entry 0's selection stays";
    EXPECT_EQ(presets[0].voices, 1);
    EXPECT_EQ(presets[0].harmony, 107);
    EXPECT_EQ(presets[0].Name(), "P2001");
    EXPECT_EQ(presets[120].voices, 5);
    EXPECT_EQ(presets[120].harmony, 253);
    // Entry 120 is the last one filled here. Entry 121 ends with no voices, harmony 0 and an empty
    // name.
    EXPECT_EQ(presets[121].voices, 0);
    EXPECT_EQ(presets[121].harmony, 0);
    EXPECT_TRUE(presets[121].Name().empty());
    EXPECT_NE(presets[12].harmony, presets[44].harmony) << "Drop 2 of three and of four parts";
    DefinePluginPreset(presets, 8, 1, "Octave Below (Long Notes)", 6);
    EXPECT_EQ(presets[8].Name(), "Octave Below (Long Notes)");
    EXPECT_EQ(PresetVoices(presets, 300), 0);
}

TEST(HarmonyFile, BlankHarmoniesAndAShortFile) {
    BlankHarmony();
    // This is a reference into the shared table, so it follows whatever a later read does to
    // record 7.
    const THarmony& seven = Harmony()[7];
    EXPECT_EQ(seven.Name(), "Harmony # 7");
    EXPECT_EQ(Harmony()[0].Name(), "< no harmony >");
    EXPECT_EQ(seven.Text(HarmonyField::Memo, HarmonyField::MemoBytes), "No Memo");
    EXPECT_EQ(HarmonyVoiceCount(seven), 1);
    EXPECT_EQ(seven.Byte(HarmonyField::LowestNote), 36);
    // Fields kept per voice are runs of bytes, addressed as the field's offset plus the voice
    // index.
    EXPECT_EQ(seven.Byte(HarmonyField::RangeHigh + 3), 127);

    THarmony zero{};
    SetBlankHarmony(zero, 0);
    // The blank record counts one voice. Turning on index 4 as well makes it four, which shows
    // below that the record's own bytes were read.
    zero.SetByte(HarmonyField::VoiceOn + 4, 1);
    zero.SetText(HarmonyField::Name, HarmonyField::NameBytes, "Four");
    ReadHarmonyBytes(zero.bytes, kHarmonyBytes);
    EXPECT_EQ(Harmony()[0].Name(), "Four") << "a file of one record defines harmony 0 only";
    EXPECT_EQ(HarmonyVoiceCount(Harmony()[0]), 4);
    EXPECT_EQ(Harmony()[7].Name(), "Harmony # 7");

    // A name that fills its field without an end is read within the field.
    THarmony full{};
    std::memset(full.bytes, 'x', sizeof full.bytes);
    EXPECT_EQ(full.Name().size(), static_cast<size_t>(HarmonyField::NameBytes));
    // The count comes from the highest index in use, not from a tally: index 2 alone gives 3, and
    // index 4 alone gives 4. Indexes 5 and 6 add nothing, so with just those two on the count is
    // 0.
    const struct {
        int on[7];
        int count;
    } counts[] = {{{1, 0, 0, 0, 0, 0, 0}, 1},
                  {{1, 1, 0, 0, 0, 0, 0}, 2},
                  {{0, 0, 1, 0, 0, 0, 0}, 3},
                  {{0, 0, 0, 0, 1, 0, 0}, 4},
                  {{0, 0, 0, 0, 0, 1, 1}, 0}};
    for (const auto& c : counts) {
        THarmony h{};
        for (int v = 0; v < 7; ++v)
            h.SetByte(HarmonyField::VoiceOn + v, static_cast<uint8_t>(c.on[v]));
        EXPECT_EQ(HarmonyVoiceCount(h), c.count);
    }
    EXPECT_EQ(ReadHarmonyFile("/nonexistent/default.har"), HarmonyFileResult::Missing);
}

TEST(GuitarVoicings, TheTableAndItsRules) {
    AssignGuitarChordsForChordMelodies();
    // The indexes mark where each class and interval begins and ends in GC, so they are worked out
    // after the voicings are in place.
    AssignTheStartAndEndIndexes();
    GuitarTableState& t = GuitarTable();
    EXPECT_EQ(t.gErrorDuringInit, 0) << "the table keeps every rule";
    EXPECT_EQ(t.Start[8][0], 0);
    EXPECT_EQ(t.End[8][0], 0) << "class 8 has no run of its own";
    // Searches the half-open run from Start to End for a voicing whose six frets and flags all
    // match. It returns the place in GC, or -1 when none does, so a check for 0 or more means
    // found.
    const auto slot = [&t](int chordClass, int interval, std::vector<int> frets, uint8_t flags) {
        for (int i = t.Start[chordClass][interval]; i < t.End[chordClass][interval]; ++i)
            if (std::vector<int>(t.GC[i].frets, t.GC[i].frets + 6) == frets && t.GC[i].flags == flags)
                return i;
        return -1;
    };
    // Frets are listed from the high E string down. Fret 1 of the B string is C, and the same
    // shape an octave up would be 13, 12, 14, 15.
    EXPECT_GE(slot(0, 0, {99, 1, 0, 2, 3, 99}, 0), 0) << "a voicing written an octave up is kept an octave lower";
    EXPECT_GE(slot(0, 0, {8, 99, 99, 5, 7, 99}, kStyleAFlag), 0);
    EXPECT_GE(slot(0, 0, {8, 8, 9, 12, 99, 99}, kStyleBFlag), 0);
    EXPECT_EQ(GetGuitarChordString(0),
              " Chord Type= Major  String=E string  Melody=C  popular=N embel=Exact  Name=Maj ");
    EXPECT_EQ(GetGuitarChordString(slot(0, 0, {8, 5, 5, 5, 99, 8}, kBarreFlag)),
              " Chord Type= Major  String=E string  Melody=C  popular=N embel=Exact  Name=Maj BARRE");
    // The A string is at index 4, and its fret 7 sounds E, which is the melody reported.
    EXPECT_EQ(GetGuitarChordString(slot(7, 4, {99, 99, 99, 99, 7, 6}, 0)),
              " Chord Type= Lydian 7  String=A string  Melody=E  popular=N embel=Exact  Name=7 ");

    // A second build starts the order check afresh; a mark applies to one voicing; names keep six characters.
    AssignGuitarChordsForChordMelodies();
    EXPECT_EQ(t.gErrorDuringInit, 0);
    const int16_t next = t.GChordIndex;
    // Taken before the two additions, since each GChord call appends at this index and moves it
    // on.
    MarkNextVoicingStyleB();
    GChord(7, 10, '2', 40, 6, 5, 5, 5, 99, 99, kExact, false, MakeString6("Maj9#11"));
    GChord(7, 10, '2', 40, 6, 5, 5, 5, 99, 99, kExact, false, MakeString6("7"));
    EXPECT_EQ(t.GC[next].flags, kStyleBFlag);
    EXPECT_EQ(t.GC[next + 1].flags, 0);
    EXPECT_EQ(t.GC[next].name.Str(), "Maj9#1");
    GChord(0, 0, '2', 40, 8, 8, 9, 10, 99, 99, kExact, false, MakeString6("Maj"));
    EXPECT_EQ(t.gErrorDuringInit, 16) << "a voicing out of order is kept and named";
    // The voicing 8, 8, 9, 10 on string '2' broke nothing but the order rule above. Each row
    // changes one thing in it, so the number reported belongs to that change. Fret 9 on the high E
    // string, for instance, is C sharp instead of the melody C.
    const struct {
        uint8_t f[6];
        char string;
        int rule;
    } broken[] = {{{99, 8, 9, 10, 99, 99}, '2', 11},
                  {{9, 8, 9, 10, 99, 99}, '2', 18},
                  {{8, 8, 9, 10, 99, 99}, '3', 11},
                  {{8, 8, 9, 30, 99, 99}, '2', 12}};
    for (const auto& b : broken) {
        t.gErrorDuringInit = 0;
        // The last voicings added were of class 7. Without this reset a class 0 voicing could be
        // reported as out of order, rule 16, instead of under the rule being tested.
        t.previousKey = 0;
        GChord(0, 0, b.string, 40, b.f[0], b.f[1], b.f[2], b.f[3], b.f[4], b.f[5], kExact, false, MakeString6("x"));
        EXPECT_EQ(t.gErrorDuringInit, b.rule);
    }
    FreeGuitarVoicings();
}

} // namespace
