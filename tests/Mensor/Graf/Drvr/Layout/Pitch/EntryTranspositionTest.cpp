// Transposition of a frame's notes, diatonic and chromatic, with copies of the untransposed notes, the spelling a
// move back restores, and chord symbols held at their pitch when the key changes under them.

#include "Mensor/Graf/Drvr/Layout/Pitch/EntryTransposition.h"

#include "Mensor/File/Stores/DetailAccess.h"
#include "Mensor/File/Stores/DocumentRecords.h"
#include "Mensor/File/Stores/RecordTags.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/KeySigInfo.h"
#include "Mensor/Graf/Drvr/Layout/Pitch/ToneCode.h"
#include "support/Mensor/ScoreBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EntryTranspositionTest : public ScoreTest {};

constexpr uint16_t kKeyC = 0x0000;
constexpr uint16_t kKeyD = 0x0002;
constexpr uint16_t kKeyBFlat = 0x00FE;

int16_t ToneOf(int step, int alteration) {
    NoteRec note;
    note.SetToneCode(step, alteration, false, nullptr);
    return note.tcd;
}

// "step/alteration" of each note, as stored.
std::string Spelled(const TENTRY& entry) {
    std::string text;
    for (int i = 0; i < entry.NoteCount(); ++i) {
        int alteration = 0;
        const int step = entry.notes[i].DecodeToneCode(0, &alteration);
        text += (text.empty() ? "" : " ") + std::to_string(step) + "/" + std::to_string(alteration);
    }
    return text;
}

// C, E and G in C major (displacements 0, 2, 4) moved by an interval: diatonic keeps each note's alteration,
// chromatic keeps the interval's size.
TEST_F(EntryTranspositionTest, APassageMovesToDDFlatAndBFlatDiatonicallyAndChromatically) {
    struct Case {
        const char* what;
        bool chromatic;
        int steps, alteration;
        const char* spelled;
    } cases[] = {
        {"diatonic to D", false, 1, 0, "1/0 3/0 5/0"},
        {"chromatic to D: D F# A", true, 1, 0, "1/0 3/1 5/0"},
        {"chromatic to D flat: Db F Ab", true, 1, -1, "1/-1 3/0 5/-1"},
        {"diatonic down to B", false, -1, 0, "-1/0 1/0 3/0"},
        {"chromatic down to B flat: Bb D F", true, -1, 0, "-1/-1 1/0 3/0"},
    };
    for (const Case& c : cases) {
        TGRAF graph =
            MakeGraph({Note(QUARTER, {ToneOf(0, 0)}), Note(QUARTER, {ToneOf(2, 0)}), Note(QUARTER, {ToneOf(4, 0)})});
        const KeySigInfo& key = GetCMajorKeySigInfo();
        if (c.chromatic)
            EntryTransposition::TransposeChromatic(graph, 0, kEndOfMeasure, c.steps, c.alteration, false, key,
                                                   kTransposeWithoutRecord, false);
        else
            EntryTransposition::TransposeDiatonic(graph, 0, kEndOfMeasure, c.steps, key, kTransposeWithoutRecord,
                                                  false);
        std::string all;
        for (int i = 0; i < 3; ++i)
            all += (i ? " " : "") + Spelled(graph.entries[i]);
        EXPECT_EQ(all, c.spelled) << c.what;
    }
}

TEST_F(EntryTranspositionTest, OnlyEntriesInTheRangeMoveAndANullIntervalMovesNothing) {
    TGRAF graph =
        MakeGraph({Note(QUARTER, {ToneOf(0, 0)}), Note(QUARTER, {ToneOf(0, 0)}), Note(QUARTER, {ToneOf(0, 0)})});
    const KeySigInfo key(kKeyBFlat);
    EXPECT_FALSE(
        EntryTransposition::TransposeDiatonic(graph, QUARTER, QUARTER, 2, key, kTransposeWithoutRecord, false));
    EntryTransposition::TransposeChromatic(graph, 0, kEndOfMeasure, 0, 0, false, key, kTransposeWithoutRecord, false);
    EXPECT_EQ(Spelled(graph.entries[0]) + " " + Spelled(graph.entries[1]) + " " + Spelled(graph.entries[2]),
              "0/0 2/0 0/0");
}

// The copies stay at the end, a transposed note on a copy's pitch is a unison and goes (the first stays), and each
// note's details go with its id through the sort.
TEST_F(EntryTranspositionTest, KeptCopiesLoseTheirUnisonsAndDetailsFollowTheNoteIds) {
    ScoreBuilder().Measures(1);
    const int32_t number = StoreEntryRun({Note(QUARTER, {ToneOf(0, 0), ToneOf(2, 0)})})[0];
    ENTRYREC record;
    ASSERT_TRUE(LoadEntry(number, record));
    TENTRY entry(record);
    entry.entnum = number;
    entry.AssignNoteIds(false);
    const int16_t code[5] = {1, 44};
    ASSERT_GE(AppendEntryDetailInci(DetailTag::NoteCode, number, code), 0);
    entry.ef |= EntryFlag::NoteDetails;

    EntryTransposition::TransposeDiatonic(entry, 2, GetCMajorKeySigInfo(), kTransposeWithoutRecord, true, false);
    // C E moved a third: E G, with the copies C and E; the copy of E is the unison.
    EXPECT_EQ(Spelled(entry), "0/0 2/0 4/0");
    const int withCode = entry.FindNoteIndexById(1);
    ASSERT_GE(withCode, 0);
    int alteration = 0;
    EXPECT_EQ(entry.notes[withCode].DecodeToneCode(0, &alteration), 2);
    // The removed copy took its details with it; the kept copy of C has the note code of its source.
    int16_t words[5] = {};
    EXPECT_EQ(entry.notes[0].GetNoteID(), 3);
    EXPECT_GE(FindEntryDetailByValue(DetailTag::NoteCode, number, 3, words), 0);
    EXPECT_EQ(words[1], 44);
    EXPECT_EQ(CountEntryDetailIncis(DetailTag::NoteCode, number), 2);
}

// A plain-pitch entry shows C sharp respelled as D flat. Up a step (recorded) and back down (restoring), it returns
// to its stored C sharp, shown respelled again.
TEST_F(EntryTranspositionTest, ARecordedRespellingIsRestoredByTheMoveBack) {
    TENTRY entry;
    entry.ef = EntryFlag::Valid | EntryFlag::Note;
    entry.xef = kExtraFlagPlainPitch;
    entry.ReserveNotes(1);
    entry.storedNotes[0].SetToneCode(0, 1, false, nullptr);
    entry.notes[0].SetToneCode(1, -1, false, nullptr);
    entry.storedNotes[0].flags = entry.notes[0].flags = NoteFlag::Present;
    entry.SetRespelled(0, true);
    const KeySigInfo& key = GetCMajorKeySigInfo();

    EntryTransposition::TransposeDiatonic(entry, 1, key, kTransposeRecordRespellings, false, true);
    EXPECT_EQ(Spelled(entry), "2/-1");
    EXPECT_FALSE(entry.IsNoteRespelled(0, false));

    EntryTransposition::TransposeDiatonic(entry, -1, key, kTransposeWithoutRecord, false, true);
    EXPECT_EQ(entry.notes[0].tcd, entry.storedNotes[0].tcd);
    EXPECT_TRUE(entry.IsNoteRespelled(0, false));

    // Without the record the same moves give plain D flat.
    entry.notes[0].SetToneCode(1, -1, false, nullptr);
    entry.respellMemory = 0;
    EntryTransposition::TransposeDiatonic(entry, 1, key, kTransposeWithoutRecord, false, true);
    EntryTransposition::TransposeDiatonic(entry, -1, key, kTransposeWithoutRecord, false, true);
    EXPECT_EQ(Spelled(entry), "1/-1");
}

// Chord symbols of a staff measure: root C (degree 0) and bass E (degree 2), bit 15 (minor) kept.
TEST_F(EntryTranspositionTest, AKeyChangeKeepsAChordSymbolsSoundingPitch) {
    struct Case {
        const char* what;
        int mode;
        uint16_t oldKey, newKey;
        uint16_t root, bass;
    } cases[] = {
        // In D major, C natural is the seventh degree lowered, E the second degree.
        {"keep the pitch, C to D", 2, kKeyC, kKeyD, 0x8F06, 0x0001},
        {"respell from the pitch, C to D", 5, kKeyC, kKeyD, 0x8F06, 0x0001},
        // In B flat major, C is the second degree and E the fourth raised.
        {"keep the pitch, C to B flat", 2, kKeyC, kKeyBFlat, 0x8001, 0x0103},
        {"other modes leave the chord", 1, kKeyC, kKeyD, 0x8000, 0x0002},
    };
    for (const Case& c : cases) {
        ScoreBuilder().Measures(1);
        int16_t words[15] = {static_cast<int16_t>(0x8000), 0x0002, 7};
        ASSERT_TRUE(SaveDetailIncis(DetailTag::ChordAssign, 1, 1, 0, 3, words));
        HoldChordPitchesForKeyChange(1, 1, c.mode, c.newKey, c.oldKey);
        int16_t after[15] = {};
        ASSERT_EQ(LoadDetailIncis(DetailTag::ChordAssign, 1, 1, 0, 3, after), 3);
        EXPECT_EQ(static_cast<uint16_t>(after[0]), c.root) << c.what;
        EXPECT_EQ(static_cast<uint16_t>(after[1]), c.bass) << c.what;
        EXPECT_EQ(after[2], 7) << c.what;
    }
}

} // namespace
