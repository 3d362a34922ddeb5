// Turning rests into notes on a staff, and finding the notes of stored entries by id, tone code, step and key.
#include "support/Mensor/ScoreBuilder.h"

#include "Mensor/File/DetailAccess.h"
#include "Mensor/File/RecordTags.h"
#include "Mensor/Graf/Drvr/EntryNoteFinders.h"
#include "Mensor/Graf/Drvr/KeySigInfo.h"
#include "Mensor/Graf/Drvr/StaffSpec.h"
#include "Mensor/Graf/Drvr/ToneCode.h"

#include <gtest/gtest.h>

namespace {

class EntryNotesTest : public ScoreTest {};

constexpr uint16_t kGMajor = 1;

TEST_F(EntryNotesTest, ARestBecomesOneNoteOnTheMiddleLineOfTheStaffsClef) {
    struct Case {
        const char* what;
        uint8_t clef;
        uint16_t key;
        int displacement;
    };
    const Case cases[] = {
        {"treble: B4", 0, 0, 6}, {"alto: C4", 1, 0, 0}, {"bass: D3", 3, 0, -6}, {"treble in G major", 0, kGMajor, 2}};
    ScoreBuilder().Measures(1).Staff(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffSpec spec(1);
        spec.clefs[0] = c.clef;
        ASSERT_TRUE(spec.Save(1));
        KeySigInfo key(c.key);
        TENTRY rest;
        rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
        rest.dura = QUARTER;
        rest.MakeNote(1, 1, 0, &key);
        EXPECT_TRUE(rest.IsNote());
        EXPECT_FALSE(rest.ef & EntryFlag::FloatingRest);
        ASSERT_EQ(rest.NoteCount(), 1);
        EXPECT_EQ(rest.notes[0].DecodeToneCode(0, nullptr), c.displacement);
        // A note entry stays as it is.
        rest.notes[0].SetToneCode(1, 0, false, nullptr);
        rest.MakeNote(1, 1, 0, &key);
        EXPECT_EQ(rest.notes[0].DecodeToneCode(0, nullptr), 1);
    }
}

TEST_F(EntryNotesTest, ARestOnATablatureStaffBecomesANoteOnTheMiddleStringAtTheLowFret) {
    ScoreBuilder().Measures(1).Staff(1);
    StaffSpec spec(1);
    spec.flag |= StaffFlag::Tablature;
    spec.botLines = 6;
    spec.capoLowFret = 0x0102;
    ASSERT_TRUE(spec.Save(1));
    TENTRY rest;
    rest.ef = EntryFlag::Valid | EntryFlag::FloatingRest;
    rest.entnum = CreateEntry();
    ASSERT_NE(rest.entnum, 0);
    rest.MakeNote(1, 1, 0, nullptr);
    ASSERT_EQ(rest.NoteCount(), 1);
    // String 4 of the default six strings is open D3; three frets up is F3, four steps below middle C.
    int alteration = 9;
    EXPECT_EQ(rest.notes[0].DecodeToneCode(0, &alteration), -4);
    EXPECT_EQ(alteration, 0);
    EXPECT_TRUE(rest.ef & EntryFlag::NoteDetails);
    int16_t stored[5] = {};
    ASSERT_TRUE(LoadEntryDetailInci(DetailTag::StringAssign, rest.entnum, 0, stored));
    EXPECT_EQ(stored[0], rest.notes[0].GetNoteID());
    EXPECT_EQ(stored[1], 4);
}

ENTRYREC ChordRecord(uint32_t flags) {
    TENTRY chord;
    chord.entnum = 7;
    chord.ef = flags;
    chord.ReserveNotes(3);
    const int steps[] = {0, 2, 4}; // C4 E4 G4
    for (int i = 0; i < 3; ++i) {
        chord.notes[i].SetToneCode(steps[i], 0, false, nullptr);
        chord.notes[i].SetNoteID(3 - i);
    }
    ENTRYREC record;
    chord.ToRecord(record, 0, 0);
    return record;
}

TEST_F(EntryNotesTest, TheNotesOfAStoredChordAreFoundByIdToneCodeStepAndKey) {
    const ENTRYREC chord = ChordRecord(EntryFlag::Valid | EntryFlag::Note);
    const ENTRYREC rest = ChordRecord(EntryFlag::Valid);
    KeySigInfo key(0);
    NotePitchContext context(&key, chord);
    constexpr int16_t kChromatic = 2 | (1 << 8); // two steps up, raised: E to G sharp
    struct Case {
        const char* what;
        int (*find)(const ENTRYREC&, const KeySigInfo&, const NotePitchContext&);
        int index;
        int inRest;
    };
    const Case cases[] = {
        {"id 2", [](const ENTRYREC& e, const KeySigInfo&, const NotePitchContext&) { return FindNoteIndexById(e, 2); },
         1, -1},
        {"id 9", [](const ENTRYREC& e, const KeySigInfo&, const NotePitchContext&) { return FindNoteIndexById(e, 9); },
         -1, -1},
        {"tone code of G",
         [](const ENTRYREC& e, const KeySigInfo&, const NotePitchContext& c) {
             return FindNoteByToneCode(e, NoteRec::PackToneCode(4, 0, false, nullptr), c, nullptr);
         },
         2, -1},
        {"step of E",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByStep(e, 2, k, 0, false, nullptr);
         },
         1, -1},
        {"step of G: E two steps up",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByStep(e, 4, k, 2, false, nullptr);
         },
         1, -1},
        {"key 64",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByMidiKey(e, 64, k, 0, false, nullptr);
         },
         1, -1},
        {"key 63",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByMidiKey(e, 63, k, 0, false, nullptr);
         },
         -1, -1},
        {"key 68 after a chromatic move",
         [](const ENTRYREC& e, const KeySigInfo& k, const NotePitchContext&) {
             return FindNoteByMidiKey(e, 68, k, kChromatic, true, nullptr);
         },
         1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.find(chord, key, context), c.index);
        EXPECT_EQ(c.find(rest, key, context), c.inRest);
    }
    NoteRec found;
    ASSERT_EQ(FindNoteByStep(chord, 4, key, 0, false, &found), 2);
    EXPECT_EQ(found.GetNoteID(), 1);
}

TEST_F(EntryNotesTest, AnEntryFindsItsCurrentNoteByStep) {
    TENTRY chord(ChordRecord(EntryFlag::Valid | EntryFlag::Note));
    NotePitchContext context;
    EXPECT_EQ(chord.FindNoteByStep(4, context), 2);
    EXPECT_EQ(chord.FindNoteByStep(3, context), -1);
    chord.ef &= ~EntryFlag::Note;
    EXPECT_EQ(chord.FindNoteByStep(4, context), -1);
}

} // namespace
