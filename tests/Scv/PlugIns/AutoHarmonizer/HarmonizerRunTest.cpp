// The harmonizing run's rules that need no host: staff names as plain text, a chord suffix's tones, the order of a
// section's chords and notes, and the tidying of the harmony into voices with ties and spellings.

#include "Scv/PlugIns/AutoHarmonizer/AutoHarmonizer.h"

#include "Scv/PlugIns/AutoHarmonizer/Engine/HarmonyPresets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using harm::NoteChordEntry;

// Calls the run's helper functions directly on small hand-made texts, tone lists and entry lists.
// Several of them rewrite what they are given, so a test reads its result from the same buffer or
// list it passed in. In the entries, slot 0 holds the melody and the later slots hold the harmony
// voices, each with a displacement and alteration pair that tidying fills in. The key entry at the
// head of a list decides which tonic those displacements count from.
TEST(HarmonizerRun, StaffNamesAsPlainText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"B^flat()-Clarinet", "Bb-Clarinet"}, {"F^sharp()", "F#"},      {"^font(Times,4096)^size(12)Oboe", "Oboe"},
        {"Solo\r\nViolin", "SoloViolin"},     {"Horn ^nfx(1", "Horn "}, {"", ""}};
    for (const auto& c : cases) {
        // The stripping works in place, so each literal is first copied into a writable buffer,
        // which has to hold the whole unstripped text.
        char text[64];
        std::strcpy(text, c.in);
        autoharm::StripCaretCommands(text);
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST(HarmonizerRun, TonesOfASuffix) {
    // A zero ends the loaded list, so 11 and 14 in the last case are ignored, while the result
    // always begins with the root. A bare 3, 6 gains the diminished seventh, 9. A negative first
    // tone lifts the loaded tones by an octave: -5, 4 becomes 7, 16, and -12, 4, 7 becomes 0, 16,
    // 19, where the lifted -12 falls on the root and is not repeated.
    const struct {
        std::vector<int16_t> loaded;
        std::vector<int16_t> tones;
    } cases[] = {{{4, 7, 10, 0}, {0, 4, 7, 10}},
                 {{3, 6, 0}, {0, 3, 6, 9}},
                 {{-12, 4, 7, 0}, {0, 16, 19}},
                 {{-5, 4, 0}, {0, 7, 16}},
                 {{4, 7, 0, 11, 14}, {0, 4, 7}}};
    for (const auto& c : cases) {
        std::vector<int16_t> loaded = c.loaded;
        // Both lists are padded to 16 slots with 256, the filler the function leaves in unused
        // result slots, so the comparison also proves that nothing follows the last tone.
        loaded.resize(16, 256);
        int16_t tones[16];
        autoharm::ChordTonesFromSuffix(loaded.data(), tones);
        std::vector<int16_t> expected = c.tones;
        expected.resize(16, 256);
        EXPECT_EQ(std::vector<int16_t>(tones, tones + 16), expected) << c.loaded[0];
    }
}

NoteChordEntry Entry(int16_t kind, int32_t position, int16_t measure = 1) {
    NoteChordEntry e;
    e.kind = kind;
    e.measure = measure;
    e.position = position;
    return e;
}

TEST(HarmonizerRun, AChordGoesAheadOfTheNotesItDoesNotFollow) {
    // Notes at 0, 1024 and 2048, the chord at 1024 read after them.
    std::vector<NoteChordEntry> entries = {Entry(harm::kpKEY_TIME_SIG_TYPE, 0), Entry(harm::kpCHORD_TYPE, 0),
                                           Entry(harm::kpNOTE_TYPE, 0),         Entry(harm::kpNOTE_TYPE, 1024),
                                           Entry(harm::kpNOTE_TYPE, 2048),      Entry(harm::kpCHORD_TYPE, 1024),
                                           Entry(harm::kpNOTE_TYPE, 0, 2)};
    autoharm::OrderSection(entries, static_cast<int32_t>(entries.size()));
    std::vector<std::pair<int, int>> order;
    for (const NoteChordEntry& e : entries)
        order.emplace_back(e.kind, e.position);
    // Kind 2 is the key, 0 a chord and 1 a note. The late chord moves ahead of the note at its own
    // position 1024 but stays behind the note at 0. The last note also has position 0, yet keeps
    // its place because it belongs to measure 2.
    EXPECT_EQ(order,
              (std::vector<std::pair<int, int>>{{2, 0}, {0, 0}, {1, 0}, {0, 1024}, {1, 1024}, {1, 2048}, {1, 0}}));
}

// The first pitch is the melody and the rest are harmony voices in any order; a spelling belongs
// to the pitch in the same slot. The lists are copied without a length check, so they must fit the
// entry's arrays.
NoteChordEntry Melody(int16_t tie, std::vector<uint8_t> midi, std::vector<int8_t> spelling = {}) {
    NoteChordEntry e = Entry(harm::kpNOTE_TYPE, 0);
    e.tie = tie;
    e.voiceTags[0] = harm::kMelodyVoiceTag;
    std::copy(midi.begin(), midi.end(), e.midiNotes);
    std::copy(spelling.begin(), spelling.end(), e.spelling);
    // Every pair starts out empty, so a pair that holds a value after tidying was written there by
    // the tidying.
    for (int v = 0; v < harm::kHarmonyPairs; ++v)
        e.SetPair(v, harm::kEmptyPitch, harm::kEmptyPitch);
    return e;
}

// The low byte counts sharps and the high byte marks minor: 1 is G major, 0x0101 is E minor and 0
// is C major. The cast only fits the word into the signed field.
NoteChordEntry KeyWord(uint16_t word) {
    NoteChordEntry e = Entry(harm::kpKEY_TIME_SIG_TYPE, 0);
    e.rootOrPitch = static_cast<int16_t>(word);
    return e;
}

TEST(HarmonizerRun, VoicesAreSortedTiedAndSpelled) {
    // A tied pair whose upper voice keeps its pitch and whose lower one changes.
    std::vector<NoteChordEntry> results = {KeyWord(1), Entry(harm::kpCHORD_TYPE, 0),
                                           Melody(harm::kpSTART_TIE, {79, 71, 74, 5}),
                                           Melody(harm::kpEND_TIE, {79, 69, 74})};
    autoharm::TidyResults(results, 2, harm::kStavesAdded);
    const NoteChordEntry& start = results[2];
    const NoteChordEntry& end = results[3];
    EXPECT_EQ(start.afterChord, 1);
    EXPECT_EQ((std::vector<int>{start.midiNotes[1], start.midiNotes[2], start.midiNotes[3]}),
              (std::vector<int>{74, 71, 0}))
        << "sorted highest first, a note below 9 emptied";
    // The link equals the index of the tie's first note in results.
    EXPECT_EQ(end.tieLink, 2);
    // Ties are judged by voice after sorting. Voice 1 is 74 in both notes and gets the start and
    // end codes 126 and 127; voice 2 goes from 71 to 69, so both of its ends get 125.
    EXPECT_EQ((std::vector<int>{start.tieCodes[1], end.tieCodes[1]}), (std::vector<int>{126, 127}));
    EXPECT_EQ((std::vector<int>{start.tieCodes[2], end.tieCodes[2]}), (std::vector<int>{125, 125}));
    // In G major (one sharp) G is the tonic: D5 is step 4, B4 step 2.
    EXPECT_EQ(start.PairDisplacement(1), 4);
    EXPECT_EQ(start.PairDisplacement(2), 2);

    // The -1 is given in slot 2 with pitch 70. Sorting moves that pitch to voice 1 and its
    // spelling has to move along, or the G would be written as flattened.
    std::vector<NoteChordEntry> minor = {KeyWord(0x0101), Melody(harm::kpNO_TIE, {72, 67, 70}, {0, 0, -1})};
    autoharm::TidyResults(minor, 2, harm::kStavesAdded);
    // Sorted, the flat Bb comes first: B (step 4 above E) lowered; G is two steps above the tonic E.
    EXPECT_EQ((std::vector<int>{minor[1].PairDisplacement(1), minor[1].PairAlteration(1)}), (std::vector<int>{4, -1}));
    EXPECT_EQ((std::vector<int>{minor[1].PairDisplacement(2), minor[1].PairAlteration(2)}), (std::vector<int>{2, 0}));
    // These pitches are already in falling order, so each spelling stays in its slot. In C both
    // voices land on A, step 5, one lowered to 68 and the other raised to 70.
    std::vector<NoteChordEntry> flats = {KeyWord(0), Melody(harm::kpNO_TIE, {72, 70, 68}, {0, 0, -1})};
    autoharm::TidyResults(flats, 2, harm::kStavesAdded);
    EXPECT_EQ((std::vector<int>{flats[1].PairDisplacement(2), flats[1].PairAlteration(2)}), (std::vector<int>{5, -1}))
        << "Ab: A flattened";
    EXPECT_EQ((std::vector<int>{flats[1].PairDisplacement(1), flats[1].PairAlteration(1)}), (std::vector<int>{5, 1}))
        << "A# where no flat is asked";
}

TEST(HarmonizerRun, OnTheMelodysStaffDuplicateVoicesGo) {
    std::vector<NoteChordEntry> results = {KeyWord(0), Melody(harm::kpNO_TIE, {72, 67, 67, 64})};
    // The builder leaves the melody's own pair empty, so it is set by hand: C5 is seven steps
    // above the tonic C4.
    results[1].SetPair(0, 7, 0);
    autoharm::TidyResults(results, 3, harm::kSelectedStaff);
    // The second 67 is emptied where it stands and the 64 is not moved up, so voice 3 keeps its
    // slot and its pair, E two steps above C.
    EXPECT_EQ((std::vector<int>{results[1].midiNotes[1], results[1].midiNotes[2], results[1].midiNotes[3]}),
              (std::vector<int>{67, 0, 64}));
    EXPECT_FALSE(results[1].PairEmpty(1));
    EXPECT_TRUE(results[1].PairEmpty(2));
    EXPECT_EQ(results[1].PairDisplacement(3), 2);
}

TEST(HarmonizerRun, WebAddresses) {
    EXPECT_EQ(autoharm::WebAddressToOpen("www.tuttiband.example"), "http://www.tuttiband.example");
    EXPECT_EQ(autoharm::WebAddressToOpen("WwW.tuttiband.example"), "http://WwW.tuttiband.example");
    EXPECT_EQ(autoharm::WebAddressToOpen("http://www.tuttiband.example"), "http://www.tuttiband.example");
    EXPECT_EQ(autoharm::WebAddressToOpen("tuttiband.example"), "tuttiband.example");
}

TEST(HarmonizerRun, TheRunsListsAreMadeOnceOrNotAtAll) {
    // Both lists start with entries in them, which shows that a successful call empties them as
    // well as reserving room.
    std::vector<NoteChordEntry> section(3), results(2);
    ASSERT_TRUE(autoharm::AllocateRunEntries(40, section, results));
    EXPECT_TRUE(section.empty() && results.empty());
    EXPECT_GE(section.capacity(), 42u) << "the section's list holds two more than the count";
    EXPECT_GE(results.capacity(), 40u);
    // A count beyond what memory can hold: the out-of-memory message is shown and nothing is kept.
    EXPECT_FALSE(autoharm::AllocateRunEntries(section.max_size() + 1, section, results));
    // Zero capacity means the earlier reservation was given back too; merely clearing the lists
    // would have kept it.
    EXPECT_EQ(section.capacity(), 0u);
    EXPECT_EQ(results.capacity(), 0u);
}

} // namespace
